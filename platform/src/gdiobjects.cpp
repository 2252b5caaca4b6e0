/*
 * Gives pens, brushes, bitmaps and palettes their create and delete steps and holds the shared set
 * of stock objects. A create call checks its arguments and that m_hObject is still null, fills the
 * object's own fields and calls MarkCreated last, so a refused call leaves the object as it was.
 * Deleting goes through CGdiObject::DeleteObject first, and a derived class frees its data only if
 * that succeeds. Pixels of bitmaps and patterns sit in a shared ImageSurface. Stock objects are
 * built once by GetStockGdiObject, which both CBrush::CreateStockObject and GetStockObject use.
 */
#include <platform/dc.h>
#include <platform/gdi.h>

#include "gdi_internal.h"

#include <algorithm>
#include <climits>
#include <cstring>

using platform_internal::ImageSurface;
using platform_internal::MakeSurfaceImage;

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

BOOL CGdiObject::DeleteObject()
{
    // An object never created, already deleted or marked stock gives FALSE, and the derived
    // versions then keep their data.
    if (!m_hObject || m_bStock)
        return FALSE;
    m_hObject = nullptr;
    return TRUE;
}

// ---- Pens ----------------------------------------------------------------------------------

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    if (m_hObject || nPenStyle < PS_SOLID || nPenStyle > PS_INSIDEFRAME)
        return FALSE;
    m_nStyle = nPenStyle;
    m_nWidth = nWidth < 0 ? 0 : nWidth;
    m_crColor = crColor;
    MarkCreated();
    return TRUE;
}

BOOL CPen::DeleteObject()
{
    return CGdiObject::DeleteObject();
}

// ---- Brushes -------------------------------------------------------------------------------

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    if (m_hObject)
        return FALSE;
    m_nStyle = BS_SOLID;
    m_crColor = crColor;
    MarkCreated();
    return TRUE;
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    if (m_hObject || !pBitmap || !pBitmap->m_hObject || !pBitmap->m_surface)
        return FALSE;
    // A pattern is at most 8 x 8 pixels of the bitmap, taken at one pixel per unit.
    const QImage* src = pBitmap->m_surface->image();
    const int ratio = pBitmap->m_surface->pixelRatio();
    // With a ratio of 2, a bitmap 12 pixels wide is 6 units, so the pattern is 6 wide and its
    // column 5 reads pixel 10.
    const int w = std::min(8, src->width() / ratio);
    const int h = std::min(8, src->height() / ratio);
    if (w <= 0 || h <= 0)
        return FALSE;
    QImage pat(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pat.setPixel(x, y, src->pixel(x * ratio, y * ratio));
    m_pattern = std::make_shared<ImageSurface>(pat);
    m_nStyle = BS_PATTERN;
    m_crColor = 0;
    MarkCreated();
    return TRUE;
}

BOOL CBrush::CreateStockObject(int nIndex)
{
    // The cast gives null for an unknown index and for a stock pen, font or palette, so only
    // brushes pass. Style and colour are copied but m_bStock is not, which leaves this brush
    // deletable.
    auto* stock = dynamic_cast<CBrush*>(GetStockGdiObject(nIndex));
    if (m_hObject || !stock)
        return FALSE;
    m_nStyle = stock->m_nStyle;
    m_crColor = stock->m_crColor;
    MarkCreated();
    return TRUE;
}

BOOL CBrush::DeleteObject()
{
    if (!CGdiObject::DeleteObject())
        return FALSE;
    m_pattern.reset();
    return TRUE;
}

// ---- Bitmaps -------------------------------------------------------------------------------

namespace {
BitmapResourceFn g_pfnBitmapResources = nullptr;

// A bitmap is refused past this size, as the system refuses one it cannot allocate.
constexpr long long kMaxBitmapPixels = 1LL << 28;
} // namespace

// One loader serves the whole program; LoadBitmap fails until it is set, and a later call replaces
// it.
void RegisterBitmapResources(BitmapResourceFn pfnLoad)
{
    g_pfnBitmapResources = pfnLoad;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    // The product is taken in 64 bits because 65536 x 65536 would overflow an int and could slip
    // under the limit.
    if (m_hObject || nWidth < 0 || nHeight < 0 || (long long)nWidth * nHeight > kMaxBitmapPixels)
        return FALSE;
    int ratio = 1;
    if (pDC && pDC->State())
        ratio = std::max(1, pDC->State()->compatibleRatio);
    // A bitmap of no size is still a bitmap (one pixel, as the system makes it).
    QImage img = MakeSurfaceImage(QSize(std::max(1, nWidth), std::max(1, nHeight)), ratio, 0xFF000000);
    if (img.isNull())
        return FALSE;
    m_surface = std::make_shared<ImageSurface>(std::move(img));
    MarkCreated();
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    // Only one plane of 1 or 32 bits is taken, and unlike CreateCompatibleBitmap a zero size is
    // refused.
    if (m_hObject || nWidth <= 0 || nHeight <= 0 || nPlanes != 1 || (nBitcount != 1 && nBitcount != 32) ||
        (long long)nWidth * nHeight > kMaxBitmapPixels)
        return FALSE;
    QImage img = MakeSurfaceImage(QSize(nWidth, nHeight), 1, 0xFF000000);
    if (img.isNull())
        return FALSE;
    if (lpBits) {
        const auto* bits = static_cast<const BYTE*>(lpBits);
        if (nBitcount == 1) {
            // Rows of 1-bit data are padded to 16 bits: a width of 17 gives 32 / 16 * 2 = 4 bytes.
            const int stride = ((nWidth + 15) / 16) * 2;
            for (int y = 0; y < nHeight; ++y)
                for (int x = 0; x < nWidth; ++x) {
                    // The leftmost pixel is the highest bit: x = 9 reads byte 1, shifted right by
                    // 6.
                    const bool white = (bits[y * stride + x / 8] >> (7 - x % 8)) & 1;
                    img.setPixel(x, y, white ? 0xFFFFFFFF : 0xFF000000);
                }
        } else {
            for (int y = 0; y < nHeight; ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                const BYTE* row = bits + static_cast<size_t>(y) * nWidth * 4;
                for (int x = 0; x < nWidth; ++x) {
                    DWORD v;
                    // Copied as bytes, since the caller's buffer need not be aligned for a DWORD.
                    std::memcpy(&v, row + x * 4, 4);
                    line[x] = 0xFF000000u | (v & 0x00FFFFFFu);
                }
            }
        }
    }
    m_surface = std::make_shared<ImageSurface>(std::move(img));
    MarkCreated();
    return TRUE;
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    if (m_hObject || !g_pfnBitmapResources)
        return FALSE;
    // The loader receives this still empty bitmap and has to create it. A failed load is deleted
    // so that no half-made bitmap stays behind, and a loader that reports success without creating
    // anything still ends in FALSE.
    if (!g_pfnBitmapResources(nIDResource, this)) {
        DeleteObject();
        return FALSE;
    }
    return m_hObject != nullptr;
}

BOOL CBitmap::DeleteObject()
{
    if (!CGdiObject::DeleteObject())
        return FALSE;
    // A DC that still has the bitmap selected keeps drawing into these pixels; they go with it.
    m_surface.reset();
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    if (!m_hObject || !pBitMap || !m_surface)
        return 0;
    // Describes the surface, not the source: a bitmap made from 1-bit data also reports 32 bits,
    // with rows of width * 4 bytes and no pointer to the pixels.
    const QSize s = m_surface->logicalSize();
    *pBitMap = BITMAP{0, s.width(), s.height(), s.width() * 4, 1, 32, nullptr};
    return int(sizeof(BITMAP));
}

CSize CBitmap::GetBitmapDimension() const
{
    if (!m_hObject || !m_surface)
        return CSize(0, 0);
    const QSize s = m_surface->logicalSize();
    return CSize(s.width(), s.height());
}

// ---- Palettes ------------------------------------------------------------------------------

BOOL CPalette::CreatePalette(const LOGPALETTE* lpLogPalette)
{
    if (m_hObject || !lpLogPalette || lpLogPalette->palNumEntries == 0)
        return FALSE;
    m_nEntries = lpLogPalette->palNumEntries;
    // The entries are copied, so the caller's LOGPALETTE may go away afterwards.
    m_entries = std::shared_ptr<PALETTEENTRY[]>(new PALETTEENTRY[m_nEntries]);
    std::memcpy(m_entries.get(), lpLogPalette->palPalEntry, sizeof(PALETTEENTRY) * m_nEntries);
    MarkCreated();
    return TRUE;
}

BOOL CPalette::DeleteObject()
{
    if (!CGdiObject::DeleteObject())
        return FALSE;
    m_entries.reset();
    m_nEntries = 0;
    return TRUE;
}

UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, PALETTEENTRY* lpPaletteColors) const
{
    if (!m_hObject || nStartIndex >= UINT(m_nEntries))
        return 0;
    // With 16 entries, a start of 10 and a count of 20 give 6. The check above keeps the
    // subtraction from wrapping, and a null buffer just asks for that count.
    const UINT n = std::min(nNumEntries, UINT(m_nEntries) - nStartIndex);
    if (lpPaletteColors)
        std::memcpy(lpPaletteColors, m_entries.get() + nStartIndex, sizeof(PALETTEENTRY) * n);
    return n;
}

UINT CPalette::GetNearestPaletteIndex(COLORREF crColor) const
{
    if (!m_hObject)
        return CLR_INVALID;
    UINT best = 0;
    long bestDist = LONG_MAX;
    for (int i = 0; i < m_nEntries; ++i) {
        const long dr = long(m_entries[i].peRed) - GetRValue(crColor);
        const long dg = long(m_entries[i].peGreen) - GetGValue(crColor);
        const long db = long(m_entries[i].peBlue) - GetBValue(crColor);
        const long d = dr * dr + dg * dg + db * db;
        // Strictly less, so of equally near entries the lowest index wins. The squared distance is
        // at most 3 * 255 * 255 = 195075, well inside a long.
        if (d < bestDist) {
            bestDist = d;
            best = UINT(i);
        }
    }
    return best;
}

// ---- Stock objects -------------------------------------------------------------------------

namespace {

// Here and in the stock types below, m_bStock makes DeleteObject refuse, so one user cannot empty
// an object that others share.
struct StockBrush : CBrush {
    StockBrush(UINT style, COLORREF c)
    {
        m_nStyle = style;
        m_crColor = c;
        m_bStock = true;
        MarkCreated();
    }
};
struct StockPen : CPen {
    StockPen(int style, COLORREF c)
    {
        m_nStyle = style;
        m_crColor = c;
        m_bStock = true;
        MarkCreated();
    }
};
struct StockFont : CFont {
    explicit StockFont(const LOGFONT& lf)
    {
        m_logFont = lf;
        m_bStock = true;
        MarkCreated();
    }
};
struct StockPalette : CPalette {
    StockPalette()
    {
        LOGPALETTE lp{0x300, 1, {{0, 0, 0, 0}}};
        CreatePalette(&lp);
        m_bStock = true;
    }
};

} // namespace

CGdiObject* GetStockGdiObject(int nIndex)
{
    // Made on the first call and kept until the program ends, so the pointers handed out stay
    // valid between calls.
    static StockBrush white(BS_SOLID, RGB(255, 255, 255));
    static StockBrush ltgray(BS_SOLID, RGB(192, 192, 192));
    static StockBrush gray(BS_SOLID, RGB(128, 128, 128));
    static StockBrush dkgray(BS_SOLID, RGB(64, 64, 64));
    static StockBrush black(BS_SOLID, RGB(0, 0, 0));
    static StockBrush null(BS_NULL, 0);
    static StockPen whitePen(PS_SOLID, RGB(255, 255, 255));
    static StockPen blackPen(PS_SOLID, RGB(0, 0, 0));
    static StockPen nullPen(PS_NULL, 0);
    static StockFont systemFont(platform_internal::DefaultLogFont());
    static StockPalette palette;
    switch (nIndex) {
    case WHITE_BRUSH: return &white;
    case LTGRAY_BRUSH: return &ltgray;
    case GRAY_BRUSH: return &gray;
    case DKGRAY_BRUSH: return &dkgray;
    case BLACK_BRUSH: return &black;
    case NULL_BRUSH: return &null;
    case WHITE_PEN: return &whitePen;
    case BLACK_PEN: return &blackPen;
    case NULL_PEN: return &nullPen;
    // These seven font indexes share one font, made from DefaultLogFont.
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: return &systemFont;
    case DEFAULT_PALETTE: return &palette;
    default: return nullptr;
    }
}

HGDIOBJ GetStockObject(int nIndex)
{
    CGdiObject* p = GetStockGdiObject(nIndex);
    return p ? p->m_hObject : nullptr;
}
