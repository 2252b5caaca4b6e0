/*
 * Keeps two parallel tables of fonts under the same slot numbers, one for the screen and one for
 * the printer, and measures each font by drawing "_" and "p" on memory bitmaps. The order of calls
 * is look up, create, take: FindFont gives a match or a free slot, a create call fills the slot
 * with a use count of 0, and a take call then claims it. Releasing the last use destroys the font
 * but keeps the record for the next font. A printer font scales its underline from the screen slot
 * of the same number, so that slot has to be filled first. Slot number 0 means none or failure.
 */
#include <shell/SharedFonts.h>

#include <document/TolvaDoc.h>
#include <platform/beep.h>
#include <shell/TolvaApp.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr COLORREF WHITE = 0xFFFFFF;
constexpr COLORREF BLACK = 0x000000;
constexpr UINT STANDARD_BEEP = 0xFFFFFFFF;
constexpr UINT DEFAULT_SOUND = 0;

bool ValidSlot(WORD nSlot) { return nSlot >= 1 && nSlot <= SHARED_FONT_SLOTS; }

// Width is left out because RealizeFont overwrites it with the realised value, while a look-up may
// still carry 0. The style bytes count as set for whatever nonzero value they hold. Height is
// compared exactly, so the same point size at another zoom is another font.
bool SameFont(const SharedFontSlot& slot, const LOGFONT& lf, SHORT nPoints)
{
    const LOGFONT& a = slot.m_logFont;
    return slot.m_nPoints == nPoints && a.lfHeight == lf.lfHeight && a.lfWeight == lf.lfWeight
        && (a.lfItalic != 0) == (lf.lfItalic != 0) && (a.lfUnderline != 0) == (lf.lfUnderline != 0)
        && (a.lfStrikeOut != 0) == (lf.lfStrikeOut != 0)
        && std::strncmp(a.lfFaceName, lf.lfFaceName, LF_FACESIZE) == 0;
}

// Creates the font twice, the second time with the width the first one reports, so that the
// slot holds exactly the description the system realised. nullptr after the beep on failure.
std::unique_ptr<CFont> RealizeFont(LOGFONT& lf, UINT nFirstBeep, UINT nSecondBeep)
{
    auto pFont = std::make_unique<CFont>();
    if (!pFont->CreateFontIndirect(&lf)) {
        MessageBeep(nFirstBeep);
        return nullptr;
    }
    LOGFONT readBack{};
    if (pFont->GetLogFont(&readBack))
        lf.lfWidth = readBack.lfWidth;
    // The CFont object is used again, so the first font must go before the second is attached.
    pFont->DeleteObject();
    if (!pFont->CreateFontIndirect(&lf)) {
        MessageBeep(nSecondBeep);
        return nullptr;
    }
    return pFont;
}

// Steps common to both tables once the font exists: the metrics on pDC with the font selected.
void FillSlotMetrics(SharedFontSlot& slot, CDC* pDC, int t)
{
    const int q = MeasureFontDescent(pDC, slot.m_pFont.get());
    // The old font goes back at once: the slot may free its font later, and it must not still be
    // selected then.
    CFont* pOld = pDC->SelectObject(slot.m_pFont.get());
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    pDC->SelectObject(pOld);
    const SlotLineMetrics m = ComputeSlotLineMetrics(tm.tmHeight, tm.tmAscent, tm.tmDescent, tm.tmInternalLeading, t, q);
    slot.m_nUnderline = SHORT(t);
    slot.m_nLineHeight = SHORT(m.nLineHeight);
    slot.m_nAscent = SHORT(tm.tmAscent);
    slot.m_nDescent = SHORT(tm.tmDescent);
    slot.m_nBaseline = SHORT(m.nBaseline);
}

// Giving back 2 of 3 uses leaves the font alive; giving back the third destroys it. The record
// itself stays in the table, marked free.
void ReleaseSlot(SharedFontSlot* pSlot, int nCount)
{
    if (!pSlot || pSlot->m_bFree || nCount <= 0)
        return;
    // A count above the uses held would leave the slot looking used for ever; it frees it.
    pSlot->m_nUseCount = std::max(0, pSlot->m_nUseCount - nCount);
    if (pSlot->m_nUseCount == 0) {
        pSlot->m_bFree = 1;
        pSlot->m_pFont.reset();
    }
}

} // namespace

// u is the space above the character cell and v the extra space below it; 2 more rows are always
// added. Small font, H=16 A=13 D=3 L=3 t=1 q=1: u=1, v=max(0,-1)=0, so height 19 and baseline 14.
// Larger font, H=36 A=29 D=7 L=6 t=2 q=1: u=max(5,3)=5, v=1 and one more because q is below 2, so
// height 45 and baseline 34.
SlotLineMetrics ComputeSlotLineMetrics(int H, int A, int D, int L, int t, int q)
{
    const int u = H <= 16 ? t : std::max(H / 9 + 1, t + 1);
    int v = std::max(0, u - D - t + L - 1);
    if (H > 16 && q < 2)
        v += 2 - q;
    if (H <= 16 && q >= 2)
        v = std::max(0, v - q + 1);
    return SlotLineMetrics{u + H + v + 2, u + A};
}

// The result is negative because a negative lfHeight asks for character height, not cell height.
// Rounding happens twice: 10 points at 96 dpi give 13, and zoom 200 makes that -26, where a single
// rounding would give -27. CreateScreenFont rounds in the same two steps, and FindFont matches
// only while they agree.
LONG CharacterHeight(int nPoints, int nDpi, int nZoom)
{
    return -MulDiv(MulDiv(nPoints, nDpi, 72), nZoom, 100);
}

int MeasureUnderlineThickness(CFont* pFont)
{
    CDC dc;
    if (!pFont || !dc.CreateCompatibleDC(nullptr))
        return 1;
    CFont* pOldFont = dc.SelectObject(pFont);
    const CSize ext = dc.GetTextExtent("_", 1);
    int nCount = 0;
    CBitmap bitmap;
    if (ext.cx > 0 && ext.cy > 0 && bitmap.CreateCompatibleBitmap(&dc, ext.cx, ext.cy)) {
        CBitmap* pOldBitmap = dc.SelectObject(&bitmap);
        dc.SetTextColor(BLACK);
        dc.SetBkColor(WHITE);
        dc.FillSolidRect(0, 0, ext.cx, ext.cy, WHITE);
        dc.TextOut(0, 0, "_", 1);
        if (dc.GetDeviceCaps(RASTERCAPS) & RC_BITBLT) {
            const int x = ext.cx / 2;
            for (int y = ext.cy - 1; y >= 0; --y) {
                // Partly shaded pixels count as ink too; a pixel that cannot be read does not.
                const COLORREF c = dc.GetPixel(x, y);
                if (c != CLR_INVALID && (c & 0xFFFFFF) != WHITE)
                    ++nCount;
            }
        }
        dc.SelectObject(pOldBitmap);
    }
    dc.SelectObject(pOldFont);
    dc.DeleteDC();
    return std::max(1, nCount);
}

int MeasureFontDescent(CDC* pDC, CFont* pFont)
{
    CDC dc;
    if (!pFont || !dc.CreateCompatibleDC(pDC))
        return 1;
    CFont* pOldFont = dc.SelectObject(pFont);
    const CSize ext = dc.GetTextExtent("p", 1);
    int nResult = 1;
    CBitmap bitmap;
    if ((dc.GetDeviceCaps(RASTERCAPS) & RC_BITBLT) && ext.cx > 0 && ext.cy > 0
        && bitmap.CreateCompatibleBitmap(&dc, ext.cx, ext.cy)) {
        CBitmap* pOldBitmap = dc.SelectObject(&bitmap);
        dc.SetTextColor(BLACK);
        dc.SetBkColor(WHITE);
        dc.FillSolidRect(0, 0, ext.cx, ext.cy, WHITE);
        dc.TextOut(0, 0, "p", 1);
        // Rows are read from the bottom up to the first one with ink. In a 16-row cell whose
        // lowest ink is in row 13, rows 15 and 14 are white and the result is 3.
        for (int y = ext.cy - 1; y >= 0; --y) {
            bool bWhite = true;
            for (int x = 0; x < ext.cx && bWhite; ++x)
                bWhite = (dc.GetPixel(x, y) & 0xFFFFFF) == WHITE;
            if (!bWhite)
                break;
            ++nResult;
        }
        dc.SelectObject(pOldBitmap);
    }
    dc.SelectObject(pOldFont);
    dc.DeleteDC();
    return nResult;
}

// The record returned may be a free one whose m_pFont is null, so a caller has to check m_bFree
// before drawing with it.
SharedFontSlot* ScreenFontSlot(WORD nSlot)
{
    CTolvaApp* pApp = TolvaApp();
    return pApp && ValidSlot(nSlot) ? pApp->m_screenFonts[nSlot] : nullptr;
}

void FreeUnusedScreenFont(WORD nSlot)
{
    SharedFontSlot* pSlot = ScreenFontSlot(nSlot);
    // A freshly created slot is in just this state, not free and with no uses, so this call must
    // not come between creating a font and taking it.
    if (pSlot && !pSlot->m_bFree && pSlot->m_nUseCount <= 0) {
        pSlot->m_nUseCount = 0;
        pSlot->m_bFree = 1;
        pSlot->m_pFont.reset();
    }
}

SharedFontSlot* PrintFontSlot(WORD nSlot)
{
    CTolvaApp* pApp = TolvaApp();
    return pApp && ValidSlot(nSlot) ? pApp->m_printFonts[nSlot] : nullptr;
}

namespace {

// One screen-compatible context serves every measure made without a view: lines are measured
// on every display change, and a context per measure would cost more than the measuring. It
// lives to the end of the program (a context may not outlive the toolkit it draws with).
CDC* SharedMeasureDC()
{
    static CDC* s_pDC = [] {
        CDC* pDC = new CDC;
        if (!pDC->CreateCompatibleDC(nullptr))
            pDC->CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        // A font of its own stays selected between measures, so the font a measure restores is
        // never one that a slot has freed meanwhile.
        static CFont s_neutral;
        LOGFONT lf{};
        lf.lfHeight = -13;
        lf.lfWeight = FW_NORMAL;
        std::strncpy(lf.lfFaceName, "Arial", LF_FACESIZE - 1);
        s_neutral.CreateFontIndirect(&lf);
        pDC->SelectObject(&s_neutral);
        return pDC;
    }();
    return s_pDC;
}

} // namespace

// The context is borrowed either way and never deleted here; a lent one must outlive this object.
MeasureContext::MeasureContext(CDC* pDC) : m_pDC(pDC ? pDC : SharedMeasureDC())
{
    m_pOldFont = m_pDC->GetCurrentFont();
}

MeasureContext::~MeasureContext()
{
    if (m_pOldFont)
        m_pDC->SelectObject(m_pOldFont);
}

// ---- the application's tables -----------------------------------------------------------------

WORD CTolvaApp::FindFont(const LOGFONT& lf, SHORT nPoints, WORD& nFreeSlot) const
{
    // nFreeSlot is the lowest free slot passed before the search ends, so it can be set even when
    // a match is returned: with 2 free and 3 matching, the result is 3 and nFreeSlot is 2. Both
    // being 0 means the table is full.
    nFreeSlot = 0;
    for (WORD i = 1; i <= SHARED_FONT_SLOTS; ++i) {
        const SharedFontSlot* pSlot = m_screenFonts[i];
        if (!pSlot || pSlot->m_bFree) {
            if (nFreeSlot == 0)
                nFreeSlot = i;
            continue;
        }
        if (SameFont(*pSlot, lf, nPoints))
            return i;
    }
    return 0;
}

WORD CTolvaApp::CreateScreenFont(LOGFONT& lf, SHORT nPoints, WORD nSlot, CDC* pDC, CTolvaDoc* pDoc)
{
    if (!ValidSlot(nSlot))
        return 0;
    SharedFontSlot*& pSlot = m_screenFonts[nSlot];
    // A slot in use keeps its font: other fields and sheets draw with it.
    if (pSlot && !pSlot->m_bFree && pSlot->m_nUseCount > 0) {
        MessageBeep(STANDARD_BEEP);
        return 0;
    }
    if (!pSlot)
        pSlot = new SharedFontSlot;
    MeasureContext dc(pDC);
    lf.lfQuality = PROOF_QUALITY;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfWidth = 0;
    // p is the height before zoom and is kept in m_nPixelHeight; only lfHeight carries the zoom.
    // 12 points at 96 dpi give p=16, and zoom 150 gives lfHeight -24.
    const int p = MulDiv(nPoints, dc->GetDeviceCaps(LOGPIXELSY), 72);
    lf.lfHeight = -MulDiv(p, pDoc ? pDoc->m_nZoom : 100, 100);
    // Nothing in the slot has changed yet, so a failure leaves its earlier contents as they were,
    // and a new record stays free.
    std::unique_ptr<CFont> pFont = RealizeFont(lf, STANDARD_BEEP, STANDARD_BEEP);
    if (!pFont)
        return 0;
    pSlot->m_nPoints = nPoints;
    pSlot->m_pFont = std::move(pFont);
    pSlot->m_logFont = lf;
    pSlot->m_nPixelHeight = SHORT(p);
    pSlot->m_bFree = 0;
    pSlot->m_nUseCount = 0;
    FillSlotMetrics(*pSlot, dc.Get(), MeasureUnderlineThickness(pSlot->m_pFont.get()));
    return nSlot;
}

WORD CTolvaApp::CreatePrintFont(LOGFONT& lf, SHORT nPoints, WORD nSlot, CDC* pDC, CTolvaDoc* pDoc)
{
    if (!ValidSlot(nSlot) || !pDC)
        return 0;
    SharedFontSlot*& pSlot = m_printFonts[nSlot];
    lf.lfQuality = PROOF_QUALITY;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfWidth = 0;
    // The height must be set before the slot is compared below, since SameFont checks it. Sheet
    // zoom plays no part in print.
    lf.lfHeight = -MulDiv(nPoints, pDC->GetDeviceCaps(LOGPIXELSY), 72);
    // Another sheet printing the same screen slot holds this printer font already.
    if (pSlot && !pSlot->m_bFree && pSlot->m_nUseCount > 0) {
        if (SameFont(*pSlot, lf, nPoints))
            return nSlot;
        MessageBeep(STANDARD_BEEP);
        return 0;
    }
    if (!pSlot)
        pSlot = new SharedFontSlot;
    std::unique_ptr<CFont> pFont = RealizeFont(lf, DEFAULT_SOUND, STANDARD_BEEP);
    if (!pFont)
        return 0;
    pSlot->m_nPoints = nPoints;
    pSlot->m_pFont = std::move(pFont);
    pSlot->m_logFont = lf;
    pSlot->m_bFree = 0;
    pSlot->m_nUseCount = 0;

    // The printer's underline follows the screen's in proportion to the font's size; a thin
    // screen rule must still print, so it is never below 1.
    TEXTMETRIC tm{};
    {
        CFont* pOld = pDC->SelectObject(pSlot->m_pFont.get());
        pDC->GetTextMetrics(&tm);
        pDC->SelectObject(pOld);
    }
    int t = 1;
    const SharedFontSlot* pScreen = m_screenFonts[nSlot];
    // With 100 rows of ascent plus descent on the printer, 20 on the screen and a screen underline
    // of 2, t is 100*2/20-1=9. The sum is tested first because it is the divisor; without a usable
    // screen slot t stays 1.
    if (pScreen && !pScreen->m_bFree && pScreen->m_nAscent + pScreen->m_nDescent > 0)
        t = (tm.tmAscent + tm.tmDescent) * pScreen->m_nUnderline / (pScreen->m_nAscent + pScreen->m_nDescent) - 1;
    FillSlotMetrics(*pSlot, pDC, std::max(1, t));
    return nSlot;
}

void CTolvaApp::TakeScreenFont(WORD nSlot, int nCount)
{
    // A free slot takes no uses, so the font has to be created first.
    if (ValidSlot(nSlot) && m_screenFonts[nSlot] && !m_screenFonts[nSlot]->m_bFree && nCount > 0)
        m_screenFonts[nSlot]->m_nUseCount += nCount;
}

void CTolvaApp::TakePrintFont(WORD nSlot, int nCount)
{
    if (ValidSlot(nSlot) && m_printFonts[nSlot] && !m_printFonts[nSlot]->m_bFree && nCount > 0)
        m_printFonts[nSlot]->m_nUseCount += nCount;
}

void CTolvaApp::ReleaseScreenFont(WORD nSlot, int nCount)
{
    if (ValidSlot(nSlot))
        ReleaseSlot(m_screenFonts[nSlot], nCount);
}

void CTolvaApp::ReleasePrintFont(WORD nSlot, int nCount)
{
    if (ValidSlot(nSlot))
        ReleaseSlot(m_printFonts[nSlot], nCount);
}

// Use counts are ignored here, and slot pointers obtained earlier become invalid. Clearing the
// entries lets the call be repeated without deleting twice.
void CTolvaApp::DeleteSharedFonts()
{
    for (int i = 1; i <= SHARED_FONT_SLOTS; ++i) {
        delete m_screenFonts[i];
        m_screenFonts[i] = nullptr;
        delete m_printFonts[i];
        m_printFonts[i] = nullptr;
    }
}
