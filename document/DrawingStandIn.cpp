/*
 * Imitates device drawing with integer arithmetic: a font is just its description, and glyphs are
 * filled rectangles in a bitmap's pixel array. A device context keeps pointers to the selected
 * font and bitmap, so both must outlive their selection. Measuring needs a font, filling needs a
 * bitmap, and text output needs both. Text output and measuring share the same width and metric
 * helpers, so a text's measured width equals the distance its drawing advances.
 */
#include <document/DrawingStandIn.h>

#include <algorithm>
#include <cstring>

namespace {

int g_nScreenDpi = 96;
constexpr int PRINTER_DPI = 600;

// The em of a description: a negative height is the character height, a positive one the cell.
int EmOf(const LOGFONT& lf)
{
    if (lf.lfHeight < 0)
        return -lf.lfHeight;
    // A cell is about 1.12 times its em, close to the ascent plus descent that MetricsOf computes.
    // Integer division rounds down: a cell of 18 gives an em of 16, which MetricsOf turns into a
    // height of 17.
    if (lf.lfHeight > 0)
        return std::max(1, int(lf.lfHeight * 100 / 112));
    return 16;
}

struct FakeMetrics {
    int em, ascent, descent, height;
};

// Ascent and descent are rounded to the nearest pixel, with a descent of at least 1. An em of 16
// gives an ascent of 14, a descent of 3 and a height of 17.
FakeMetrics MetricsOf(const LOGFONT& lf)
{
    FakeMetrics m{};
    m.em = EmOf(lf);
    m.ascent = (m.em * 905 + 500) / 1000;
    m.descent = std::max(1, (m.em * 212 + 500) / 1000);
    m.height = m.ascent + m.descent;
    return m;
}

// Widths are thousandths of the em, rounded to the nearest pixel and never below 1, so text always
// advances. All digits are equally wide, which keeps numbers aligned: at an em of 16 a digit takes
// 9 pixels, or 10 in bold.
int CharWidth(const LOGFONT& lf, char c)
{
    const int em = EmOf(lf);
    int w;
    if (c >= '0' && c <= '9')
        w = em * 556;
    else if (c == '.' || c == ',' || c == ' ' || c == 'i' || c == 'l' || c == '1')
        w = em * 278;
    else if (c >= 'A' && c <= 'Z')
        w = em * 667;
    else if (c == 'm' || c == 'w' || c == 'M' || c == 'W')
        w = em * 833;
    else
        w = em * 500;
    w = (w + 500) / 1000;
    if (lf.lfWeight >= FW_BOLD)
        w += 1;
    return std::max(1, w);
}

} // namespace

int GetScreenDpi() { return g_nScreenDpi; }
// Zero or a negative value restores the default of 96.
void SetScreenDpi(int nDpi) { g_nScreenDpi = nDpi > 0 ? nDpi : 96; }

// Only the handle is cleared, so a second call returns FALSE; a font's description and a bitmap's
// pixels stay in their members.
BOOL CGdiObject::DeleteObject()
{
    BOOL had = m_hObject != nullptr;
    m_hObject = nullptr;
    return had;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    if (!lpLogFont)
        return FALSE;
    m_logFont = *lpLogFont;
    // The object's own address serves as its handle; being non-null is what marks the font as
    // created.
    m_hObject = this;
    return TRUE;
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    if (!pLogFont || !m_hObject)
        return 0;
    *pLogFont = m_logFont;
    return int(sizeof(LOGFONT));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int nWidth, int nHeight)
{
    // A refused size returns before anything is changed, so an earlier bitmap keeps its pixels.
    if (nWidth <= 0 || nHeight <= 0)
        return FALSE;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // Pixels are stored row by row from the top, and start at 0, which is black.
    m_pixels.assign(std::size_t(nWidth) * std::size_t(nHeight), 0);
    m_hObject = this;
    return TRUE;
}

CDC::~CDC() = default;

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    m_bMemory = TRUE;
    // A memory context takes over the printer flag, so it reports the same resolution as the
    // context it was made from; without one it counts as a screen.
    m_bPrinter = pDC ? pDC->m_bPrinter : FALSE;
    m_hDC = this;
    return TRUE;
}

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR, LPCTSTR, const void*)
{
    // Only the exact name "DISPLAY" makes a screen context; any other name, or null, makes a
    // printer.
    m_bPrinter = !(lpszDriverName && std::strcmp(lpszDriverName, "DISPLAY") == 0);
    m_hDC = this;
    return TRUE;
}

// The font and bitmap are deselected, not deleted; they remain the caller's.
BOOL CDC::DeleteDC()
{
    BOOL had = m_hDC != nullptr;
    m_hDC = nullptr;
    m_pFont = nullptr;
    m_pBitmap = nullptr;
    return had;
}

int CDC::GetDeviceCaps(int nIndex) const
{
    switch (nIndex) {
    case LOGPIXELSX:
    case LOGPIXELSY: return m_bPrinter ? PRINTER_DPI : g_nScreenDpi;
    case TECHNOLOGY: return m_bPrinter ? DT_RASPRINTER : DT_RASDISPLAY;
    case RASTERCAPS: return RC_BITBLT;
    default: return 0;
    }
}

// Returns the previous font so that the caller can put it back; null is accepted and leaves no
// font selected.
CFont* CDC::SelectObject(CFont* pFont)
{
    CFont* old = m_pFont;
    m_pFont = pFont;
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    CBitmap* old = m_pBitmap;
    m_pBitmap = pBitmap;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF cr)
{
    COLORREF old = m_crText;
    m_crText = cr;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF cr)
{
    COLORREF old = m_crBack;
    m_crBack = cr;
    return old;
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // The background colour changes even when there is no bitmap to fill.
    m_crBack = clr;
    if (!m_pBitmap)
        return;
    // The loop bounds clip the rectangle to the bitmap: x = -2 with cx = 5 fills columns 0 to 2.
    for (int yy = std::max(0, y); yy < std::min(m_pBitmap->m_nHeight, y + cy); ++yy)
        for (int xx = std::max(0, x); xx < std::min(m_pBitmap->m_nWidth, x + cx); ++xx)
            m_pBitmap->m_pixels[std::size_t(yy) * std::size_t(m_pBitmap->m_nWidth) + std::size_t(xx)] = clr;
}

// Draws only the glyph boxes, in the text colour, and leaves the background as it is. Without a
// bitmap, font or string nothing is drawn, and the result only tells whether the context exists.
BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    if (!m_pBitmap || !m_pFont || !lpszString)
        return m_hDC != nullptr;
    const LOGFONT& lf = m_pFont->m_logFont;
    const FakeMetrics m = MetricsOf(lf);
    for (int i = 0; i < nCount; ++i) {
        const char c = lpszString[i];
        const int w = CharWidth(lf, c);
        int top, bottom; // glyph rows [top, bottom) in the cell
        if (c == '_') {
            // The underscore lies below the baseline: at an em of 16 it fills row 15 alone of a
            // cell 17 high.
            top = m.ascent + 1;
            bottom = std::min(m.height, top + std::max(1, (m.em + 8) / 16));
        } else if (c == 'p' || c == 'g' || c == 'q' || c == 'y' || c == 'j') {
            // Letters with descenders reach below the baseline: at an em of 16 they fill rows 6 to
            // 15, while the default case fills rows 3 to 13.
            top = m.ascent - m.em / 2;
            bottom = m.ascent + (m.descent * 2 + 2) / 3;
        } else if (c == ' ') {
            top = bottom = 0;
        } else {
            top = m.ascent - (m.em * 7) / 10;
            bottom = m.ascent;
        }
        // An eighth of the width stays clear on each side, so neighbouring glyphs remain apart: a
        // 9 pixel digit fills 7 columns. Widths below 8 leave no gap.
        for (int yy = y + top; yy < y + bottom; ++yy)
            for (int xx = x + w / 8; xx < x + w - w / 8; ++xx)
                if (xx >= 0 && yy >= 0 && xx < m_pBitmap->m_nWidth && yy < m_pBitmap->m_nHeight)
                    m_pBitmap->m_pixels[std::size_t(yy) * std::size_t(m_pBitmap->m_nWidth) + std::size_t(xx)] = m_crText;
        x += w;
    }
    return TRUE;
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    CSize size;
    size.cx = 0;
    size.cy = 0;
    if (!m_pFont)
        return size;
    const LOGFONT& lf = m_pFont->m_logFont;
    for (int i = 0; i < nCount && lpszString; ++i)
        size.cx += CharWidth(lf, lpszString[i]);
    // The height depends on the font alone, so an empty or null string still has the height of a
    // line.
    size.cy = MetricsOf(lf).height;
    return size;
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent(LPCTSTR(str), str.GetLength()); }

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    if (!lpMetrics || !m_pFont)
        return FALSE;
    const LOGFONT& lf = m_pFont->m_logFont;
    const FakeMetrics m = MetricsOf(lf);
    // The metrics are gathered in a zeroed local, so fields not set below reach the caller as 0.
    TEXTMETRIC tm{};
    tm.tmHeight = m.height;
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmInternalLeading = std::max(0, m.height - m.em);
    tm.tmAveCharWidth = CharWidth(lf, 'x');
    tm.tmMaxCharWidth = CharWidth(lf, 'W');
    // A weight of 0 in the description means "unspecified" and is reported as normal.
    tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    *lpMetrics = tm;
    return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    // CLR_INVALID marks a point outside the bitmap, or no bitmap at all, and is no colour a caller
    // should compare as a pixel.
    if (!m_pBitmap || x < 0 || y < 0 || x >= m_pBitmap->m_nWidth || y >= m_pBitmap->m_nHeight)
        return CLR_INVALID;
    return m_pBitmap->m_pixels[std::size_t(y) * std::size_t(m_pBitmap->m_nWidth) + std::size_t(x)];
}
