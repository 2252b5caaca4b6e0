// Device contexts: memory DCs and bitmaps, fills and raster operations, clipping, mapping, text,
// lines, blits, scrolling of pixels, and DCs that share a surface; read back pixel by pixel.
#include <platform/dc.h>
#include <platform_testing/canvas.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>

// Rectangles print as their edges in failure messages.
void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

using platform_testing::CountDCPixels;
using platform_testing::TestSurface;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kNavy = RGB(0, 0, 128);

// A memory DC with a w x h bitmap selected, filled white.
struct MemCanvas {
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    MemCanvas(int w, int h)
    {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, w, h);
        old = dc.SelectObject(&bmp);
        dc.PatBlt(0, 0, w, h, WHITENESS);
    }
    ~MemCanvas() { dc.SelectObject(old); }
};

void SelectFont(CDC& dc, CFont& font, const char* face, int height)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, face);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
}

TEST(DcTest, MemoryDcDrawsIntoTheSelectedBitmap)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    EXPECT_EQ(CDC::FromHandle(dc.GetSafeHdc()), &dc);
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 20, 10));
    BITMAP info{};
    bmp.GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 20);
    EXPECT_EQ(info.bmHeight, 10);
    // The first bitmap is the DC's own one-pixel one; selecting it back is how callers restore.
    CBitmap* first = dc.SelectObject(&bmp);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetBitmapDimension(), CSize(1, 1));
    EXPECT_EQ(dc.GetPixel(5, 5), kBlack); // a new bitmap starts black

    dc.FillSolidRect(CRect(2, 3, 6, 5), kRed);
    EXPECT_EQ(dc.GetBkColor(), kRed); // the fill colour becomes the background colour
    EXPECT_EQ(CountDCPixels(dc, CRect(0, 0, 20, 10), kRed), 4 * 2);
    EXPECT_EQ(dc.GetPixel(2, 3), kRed);
    EXPECT_EQ(dc.GetPixel(5, 4), kRed);
    EXPECT_EQ(dc.GetPixel(6, 4), kBlack); // right and bottom edges are outside
    EXPECT_EQ(dc.GetPixel(20, 0), CLR_INVALID);
    EXPECT_EQ(dc.GetPixel(-1, 0), CLR_INVALID);
    EXPECT_EQ(dc.SelectObject(first), &bmp);

    // The pixels stay with the bitmap, and another DC can read them.
    CDC other;
    other.CreateCompatibleDC(&dc);
    other.SelectObject(&bmp);
    EXPECT_EQ(other.GetPixel(3, 4), kRed);
    EXPECT_EQ(dc.GetDeviceCaps(RASTERCAPS) & RC_BITBLT, RC_BITBLT);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
}

TEST(DcTest, SelectingReturnsThePreviousObjectAndCopiesItsDescription)
{
    MemCanvas c(10, 10);
    CBrush red(kRed), navy(kNavy);
    CBrush* stock = c.dc.SelectObject(&red);
    EXPECT_EQ(stock, CBrush::FromHandle(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(c.dc.SelectObject(&navy), &red);
    CPen pen(PS_SOLID, 1, kRed);
    EXPECT_EQ(c.dc.SelectObject(&pen), CPen::FromHandle(GetStockObject(BLACK_PEN)));
    CFont font;
    SelectFont(c.dc, font, "Arial", -12);
    EXPECT_EQ(c.dc.GetCurrentFont(), &font);
    EXPECT_EQ(c.dc.SelectObject(static_cast<CBrush*>(nullptr)), nullptr);
    EXPECT_EQ(c.dc.GetCurrentBrush(), &navy);

    // A deleted brush leaves the DC with what it copied: drawing goes on safely.
    navy.DeleteObject();
    c.dc.PatBlt(0, 0, 3, 3, PATCOPY);
    EXPECT_EQ(c.dc.GetPixel(1, 1), kNavy);
    EXPECT_FALSE(CBrush::FromHandle(GetStockObject(BLACK_BRUSH))->DeleteObject()); // stock objects stay
}

TEST(DcTest, RasterOperationsOnABand)
{
    struct Case {
        DWORD rop;
        COLORREF before;
        COLORREF after;
    } cases[] = {
        {PATCOPY, kWhite, kRed},                       // the brush
        {BLACKNESS, kWhite, kBlack},
        {WHITENESS, kRed, kWhite},
        {DSTINVERT, RGB(10, 200, 30), RGB(245, 55, 225)},
        {PATINVERT, RGB(0, 255, 0), RGB(255, 255, 0)}, // green xor red
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.rop);
        MemCanvas c(8, 8);
        c.dc.FillSolidRect(CRect(0, 0, 8, 8), t.before);
        CBrush brush(kRed);
        c.dc.SelectObject(&brush);
        EXPECT_TRUE(c.dc.PatBlt(2, 1, 3, 4, t.rop));
        EXPECT_EQ(CountDCPixels(c.dc, CRect(2, 1, 5, 5), t.after), 12);
        EXPECT_EQ(CountDCPixels(c.dc, CRect(0, 0, 8, 8), t.before), 64 - 12);
    }
    MemCanvas c(4, 4);
    EXPECT_FALSE(c.dc.PatBlt(0, 0, 4, 4, SRCCOPY)); // not a pattern operation
}

TEST(DcTest, AnInvertedBandDrawnTwiceRestoresThePixels)
{
    // On a surface at twice the pixel density, as a drag line or caret bar is drawn.
    TestSurface surface(60, 40, 2);
    CDC dc;
    surface.Attach(dc);
    CFont font;
    SelectFont(dc, font, "Arial", -12);
    dc.TextOut(3, 3, "Band 12.50");
    dc.FillSolidRect(CRect(30, 20, 50, 35), kNavy);
    const auto before = surface.Snapshot();

    dc.PatBlt(17, 0, 1, 40, DSTINVERT);
    EXPECT_FALSE(surface.SameImage(*before));
    EXPECT_EQ(surface.ImagePixel(34, 10), RGB(0, 0, 0)); // both image columns of x = 17
    EXPECT_EQ(surface.ImagePixel(35, 10), RGB(0, 0, 0));
    EXPECT_EQ(surface.ImagePixel(36, 10), kWhite);
    dc.PatBlt(17, 0, 1, 40, DSTINVERT);
    EXPECT_TRUE(surface.SameImage(*before));

    // A patterned frame drawn with PATINVERT twice goes away as well.
    CBitmap pat;
    const BYTE rows[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    ASSERT_TRUE(pat.CreateBitmap(8, 8, 1, 1, rows));
    CBrush checker;
    ASSERT_TRUE(checker.CreatePatternBrush(&pat));
    dc.SelectObject(&checker);
    dc.PatBlt(25, 15, 30, 4, PATINVERT);
    EXPECT_FALSE(surface.SameImage(*before));
    dc.PatBlt(25, 15, 30, 4, PATINVERT);
    EXPECT_TRUE(surface.SameImage(*before));
}

TEST(DcTest, PatternBrushesTileFromTheOrigin)
{
    CBitmap pat;
    // Row y has bit x set where (x + y) is even: a checkerboard (1 white, 0 black), each row
    // padded to 16 bits.
    BYTE rows[16] = {};
    for (int y = 0; y < 8; ++y)
        rows[2 * y] = (y % 2 == 0) ? 0xAA : 0x55;
    ASSERT_TRUE(pat.CreateBitmap(8, 8, 1, 1, rows));
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&pat));
    pat.DeleteObject(); // the brush keeps its own copy
    MemCanvas c(20, 12);
    c.dc.FillRect(CRect(0, 0, 20, 12), &brush);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(c.dc.GetPixel(x, y), ((x + y) % 2 == 0) ? kWhite : kBlack) << x << "," << y;
    c.dc.PatBlt(0, 0, 20, 12, WHITENESS);
    c.dc.SelectObject(&brush);
    c.dc.PatBlt(3, 5, 10, 4, PATCOPY);
    EXPECT_EQ(c.dc.GetPixel(4, 5), kBlack);
    EXPECT_EQ(c.dc.GetPixel(3, 5), kWhite);
}

TEST(DcTest, ClipRegionsCombineAndLimitDrawing)
{
    MemCanvas c(40, 30);
    CDC& dc = c.dc;
    CRect box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 40, 30));

    EXPECT_EQ(dc.IntersectClipRect(5, 5, 25, 20), SIMPLEREGION);
    EXPECT_EQ(dc.ExcludeClipRect(10, 5, 15, 20), COMPLEXREGION);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(5, 5, 25, 20));
    dc.FillSolidRect(CRect(0, 0, 40, 30), kRed);
    EXPECT_EQ(CountDCPixels(dc, CRect(0, 0, 40, 30), kRed), (20 - 5) * 15);
    EXPECT_EQ(dc.GetPixel(12, 10), CLR_INVALID); // outside the clip

    struct Case {
        int mode;
        CRect add;
        int kind;
        CRect boxAfter;
    } cases[] = {
        {RGN_COPY, CRect(1, 1, 4, 4), SIMPLEREGION, CRect(1, 1, 4, 4)},
        {RGN_AND, CRect(20, 0, 40, 10), SIMPLEREGION, CRect(20, 5, 25, 10)},
        {RGN_OR, CRect(30, 25, 35, 30), COMPLEXREGION, CRect(5, 5, 35, 30)},
        {RGN_DIFF, CRect(0, 0, 40, 12), COMPLEXREGION, CRect(5, 12, 25, 20)},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.mode);
        dc.SelectClipRgn(nullptr);
        dc.IntersectClipRect(5, 5, 25, 20);
        dc.ExcludeClipRect(10, 5, 15, 20);
        CRgn rgn;
        rgn.CreateRectRgnIndirect(&t.add);
        EXPECT_EQ(dc.SelectClipRgn(&rgn, t.mode), t.kind);
        dc.GetClipBox(&box);
        EXPECT_EQ(box, t.boxAfter);
    }
    // No region with RGN_COPY removes the clip; with another mode it is an error.
    EXPECT_EQ(dc.SelectClipRgn(nullptr, RGN_AND), RGN_ERROR);
    EXPECT_EQ(dc.SelectClipRgn(nullptr), SIMPLEREGION);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 40, 30));
    EXPECT_EQ(dc.IntersectClipRect(50, 50, 60, 60), NULLREGION);
    dc.GetClipBox(&box);
    EXPECT_TRUE(box.IsRectNull());
}

TEST(DcTest, AnisotropicMappingConvertsBothWays)
{
    TestSurface surface(100, 80);
    CDC dc;
    surface.Attach(dc);
    EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(20, 30);
    dc.SetWindowOrg(5, 0);
    dc.SetViewportOrg(4, 6);

    CPoint pts[2] = {CPoint(5, 0), CPoint(15, 10)};
    dc.LPtoDP(pts, 2);
    EXPECT_EQ(pts[0], CPoint(4, 6));
    EXPECT_EQ(pts[1], CPoint(24, 36));
    dc.DPtoLP(pts, 2);
    EXPECT_EQ(pts[0], CPoint(5, 0));
    EXPECT_EQ(pts[1], CPoint(15, 10));
    CPoint half(5, 6); // device (5, 6) lies half a unit right of logical 5: rounded away from zero
    dc.DPtoLP(&half);
    EXPECT_EQ(half, CPoint(6, 0));
    CSize ext(20, 30);
    dc.DPtoLP(&ext);
    EXPECT_EQ(ext, CSize(10, 10));

    // What is drawn lands where the mapping puts it, and the clip box comes back in logical units.
    dc.FillSolidRect(CRect(5, 0, 10, 2), kRed);
    EXPECT_EQ(surface.BoundsOf(kRed), CRect(4, 6, 14, 12));
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(5 - 2, -2, 5 + 48, 25));

    // The 1:1 anisotropic mapping the sheet views use changes nothing.
    CDC one;
    surface.Attach(one);
    one.SetMapMode(MM_ANISOTROPIC);
    one.SetWindowExt(10, 10);
    one.SetViewportExt(10, 10);
    one.SetWindowOrg(7, 3);
    CPoint p(7, 3);
    one.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(0, 0));
    // Extents count only in the scalable modes.
    one.SetMapMode(MM_TEXT);
    EXPECT_EQ(one.SetWindowExt(3, 3), CSize(1, 1));
}

TEST(DcTest, TextIsPlacedByItsAlignment)
{
    TestSurface surface(120, 40);
    CDC dc;
    surface.Attach(dc);
    CFont font;
    SelectFont(dc, font, "Arial", -12);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const CSize ext = dc.GetTextExtent("Hx", 2);

    // Opaque background: the text's whole cell takes the background colour.
    dc.SetBkColor(kNavy);
    dc.SetTextColor(kWhite);
    dc.TextOut(10, 5, "Hx", 2);
    EXPECT_EQ(surface.CountPixels(CRect(10, 5, 10 + ext.cx, 5 + ext.cy), kNavy) +
                  surface.CountPixels(CRect(10, 5, 10 + ext.cx, 5 + ext.cy), kWhite),
              ext.cx * ext.cy);
    EXPECT_EQ(surface.BoundsOf(kNavy), CRect(10, 5, 10 + ext.cx, 5 + ext.cy));

    // Transparent, on the baseline and right-aligned: the ink ends left of x and sits on the
    // baseline (an "H" has no descent).
    TestSurface s2(120, 40);
    CDC dc2;
    s2.Attach(dc2);
    dc2.SelectObject(&font);
    dc2.SetBkMode(TRANSPARENT);
    dc2.SetTextColor(kBlack);
    dc2.SetTextAlign(TA_RIGHT | TA_BASELINE);
    dc2.TextOut(100, 30, "HH", 2);
    const CRect ink = s2.BoundsOf(kBlack);
    EXPECT_EQ(ink.bottom, 30);
    EXPECT_LE(ink.right, 100);
    EXPECT_GE(ink.right, 98);
    EXPECT_GE(ink.top, 30 - tm.tmAscent);
    EXPECT_EQ(s2.CountPixels(CRect(0, 0, 120, 40), kWhite) + s2.CountPixels(CRect(0, 0, 120, 40), kBlack),
              120 * 40); // no antialiased greys

    // The current position moves with TA_UPDATECP.
    dc2.SetTextAlign(TA_UPDATECP);
    dc2.MoveTo(2, 2);
    dc2.TextOut(0, 0, "Hx", 2);
    EXPECT_EQ(dc2.GetCurrentPosition(), CPoint(2 + ext.cx, 2));
}

TEST(DcTest, ExtTextOutFillsAndClipsToItsRectangle)
{
    TestSurface surface(100, 30);
    CDC dc;
    surface.Attach(dc);
    CFont font;
    SelectFont(dc, font, "Arial", -16);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(kRed);
    dc.SetTextColor(kBlack);
    const CRect field(20, 5, 40, 25);
    dc.ExtTextOut(10, 6, ETO_OPAQUE | ETO_CLIPPED, &field, "WWWWWWWW", 8);
    EXPECT_EQ(surface.CountPixels(field, kRed) + surface.CountPixels(field, kBlack), field.Width() * field.Height());
    EXPECT_GT(surface.CountPixels(field, kBlack), 0);
    // Nothing outside the field, though the text is far wider.
    EXPECT_EQ(surface.CountPixels(CRect(0, 0, 100, 30), kWhite), 100 * 30 - field.Width() * field.Height());
}

TEST(DcTest, DrawTextMeasuresAndLaysOut)
{
    TestSurface surface(120, 60);
    CDC dc;
    surface.Attach(dc);
    CFont font;
    SelectFont(dc, font, "Arial", -12);
    const CSize ext = dc.GetTextExtent("Total", 5);

    CRect calc(10, 10, 10, 10);
    EXPECT_EQ(dc.DrawText("Total", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX), ext.cy);
    EXPECT_EQ(calc, CRect(10, 10, 10 + ext.cx, 10 + ext.cy));

    // Centred on both axes in a cell: the opaque cell of the text sits in the middle.
    dc.SetBkColor(kNavy);
    CRect cell(0, 0, 120, 40);
    dc.DrawText(CString("Total"), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const CRect bg = surface.BoundsOf(kNavy);
    EXPECT_EQ(bg.Width(), ext.cx);
    EXPECT_LE(std::abs((bg.left + bg.right) - 120), 1);
    EXPECT_LE(std::abs((bg.top + bg.bottom) - 40), 1);

    // Right-aligned, and a mnemonic "&" is not drawn.
    CRect right(0, 40, 120, 60);
    CRect measured = right;
    dc.DrawText("&Total", -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(measured.Width(), ext.cx);
    dc.SetBkColor(kRed);
    dc.DrawText("&Total", -1, &right, DT_RIGHT | DT_SINGLELINE);
    EXPECT_EQ(surface.BoundsOf(kRed).right, 120);
    // Word breaks make lines.
    CRect narrow(0, 0, ext.cx + 2, 0);
    EXPECT_EQ(dc.DrawText("Total Total Total", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 3 * ext.cy);
}

TEST(DcTest, LinesAndRectanglesFollowTheSystemsPixelRules)
{
    MemCanvas c(30, 30);
    CDC& dc = c.dc;
    CPen red(PS_SOLID, 1, kRed);
    dc.SelectObject(&red);
    dc.MoveTo(2, 5);
    EXPECT_TRUE(dc.LineTo(12, 5)); // up to, not including, the end point
    EXPECT_EQ(CountDCPixels(dc, CRect(0, 0, 30, 30), kRed), 10);
    EXPECT_EQ(dc.GetPixel(11, 5), kRed);
    EXPECT_EQ(dc.GetPixel(12, 5), kWhite);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(12, 5));
    dc.MoveTo(0, 10);
    dc.LineTo(5, 15); // a diagonal also stops short
    EXPECT_EQ(dc.GetPixel(4, 14), kRed);
    EXPECT_EQ(dc.GetPixel(5, 15), kWhite);

    dc.PatBlt(0, 0, 30, 30, WHITENESS);
    CBrush navy(kNavy);
    dc.SelectObject(&navy);
    dc.Rectangle(5, 5, 15, 12);
    EXPECT_EQ(CountDCPixels(dc, CRect(0, 0, 30, 30), kRed), 2 * 10 + 2 * 5); // the outline
    EXPECT_EQ(CountDCPixels(dc, CRect(0, 0, 30, 30), kNavy), 8 * 5);         // the inside
    dc.PatBlt(0, 0, 30, 30, WHITENESS);
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(5, 5, 15, 12); // without a pen one pixel less on the right and bottom
    EXPECT_EQ(CountDCPixels(dc, CRect(0, 0, 30, 30), kNavy), 9 * 6);

    CBrush frame(kBlack);
    dc.FrameRect(CRect(20, 20, 25, 24), &frame);
    EXPECT_EQ(CountDCPixels(dc, CRect(20, 20, 25, 24), kBlack), 2 * 5 + 2 * 2);
}

TEST(DcTest, BlitsCopyBetweenBitmapsAndSurfaces)
{
    MemCanvas src(8, 6);
    src.dc.FillSolidRect(CRect(0, 0, 4, 6), kRed);
    src.dc.SetPixel(7, 5, kNavy);
    EXPECT_EQ(src.dc.GetPixel(7, 5), kNavy);

    // Into a surface at twice the density, through the destination's origin.
    TestSurface surface(40, 30, 2);
    CDC dc;
    surface.Attach(dc);
    dc.SetViewportOrg(10, 10);
    EXPECT_TRUE(dc.BitBlt(0, 0, 8, 6, &src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(surface.BoundsOf(kRed), CRect(10, 10, 14, 16));
    EXPECT_EQ(surface.ImagePixel(2 * 17 + 1, 2 * 15 + 1), kNavy);
    EXPECT_EQ(surface.Pixel(14, 10), kWhite);

    // Stretched twice as large, pixel for pixel.
    dc.SetViewportOrg(0, 0);
    EXPECT_TRUE(dc.StretchBlt(20, 0, 16, 12, &src.dc, 0, 0, 8, 6, SRCCOPY));
    EXPECT_EQ(surface.CountPixels(CRect(20, 0, 40, 30), kRed), 8 * 12);
    EXPECT_EQ(surface.Pixel(27, 11), kRed);
    EXPECT_EQ(surface.Pixel(34, 10), kNavy);
    EXPECT_EQ(surface.Pixel(35, 11), kNavy);
    EXPECT_EQ(surface.Pixel(33, 11), kWhite);

    // A bitmap compatible with this DC takes its density; drawing through it keeps the detail.
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap off;
    off.CreateCompatibleBitmap(&dc, 10, 10);
    EXPECT_EQ(off.GetBitmapDimension(), CSize(10, 10));
    CBitmap* old = mem.SelectObject(&off);
    mem.PatBlt(0, 0, 10, 10, WHITENESS);
    mem.PatBlt(3, 0, 1, 10, DSTINVERT);
    dc.BitBlt(0, 20, 10, 10, &mem, 0, 0, SRCCOPY);
    EXPECT_EQ(surface.ImagePixel(6, 40), kBlack);
    EXPECT_EQ(surface.ImagePixel(7, 40), kBlack);
    EXPECT_EQ(surface.ImagePixel(8, 40), kWhite);
    mem.SelectObject(old);
    EXPECT_FALSE(dc.BitBlt(0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
}

TEST(DcTest, ScrollDcMovesPixelsAndReportsTheUncoveredBand)
{
    for (int ratio : {1, 2}) {
        SCOPED_TRACE(ratio);
        TestSurface surface(50, 40, ratio);
        CDC dc;
        surface.Attach(dc);
        for (int y = 0; y < 40; y += 10)
            dc.FillSolidRect(CRect(0, y, 50, y + 5), RGB(0, 0, 10 * y));
        const CRect client(0, 10, 50, 40); // below a header band that stays
        CRgn update;
        update.CreateRectRgn(0, 0, 0, 0);
        CRect bounds;
        surface.ResetChanged();
        ASSERT_TRUE(dc.ScrollDC(0, -10, &client, &client, &update, &bounds));
        EXPECT_EQ(bounds, CRect(0, 30, 50, 40));
        EXPECT_TRUE(update.PtInRegion(5, 35));
        EXPECT_FALSE(update.PtInRegion(5, 25));
        EXPECT_EQ(surface.Pixel(3, 10), RGB(0, 0, 200)); // the band from y = 20
        EXPECT_EQ(surface.Pixel(3, 20), RGB(0, 0, 255 & 300)); // from y = 30
        EXPECT_EQ(surface.Pixel(3, 0), RGB(0, 0, 0)); // the header is untouched
        EXPECT_EQ(surface.ImagePixel(ratio * 3, ratio * 15 - 1), RGB(0, 0, 200));
        EXPECT_EQ(surface.ImagePixel(ratio * 3, ratio * 15), kWhite);
        EXPECT_FALSE(CRect(surface.ChangedBounds()).IsRectEmpty());

        // Sideways, inside a clip that keeps a left band.
        CRect bounds2;
        const CRect right(10, 0, 50, 40);
        dc.ScrollDC(5, 0, &right, &right, nullptr, &bounds2);
        EXPECT_EQ(bounds2, CRect(10, 0, 15, 40));
    }
}

TEST(DcTest, TwoDcsOnOneSurfaceKeepTheirOwnState)
{
    // A window DC held by a view while a paint DC of the same window, clipped to the invalid
    // area, draws too.
    TestSurface surface(60, 30);
    CDC held;
    surface.Attach(held);
    held.SetViewportOrg(10, 0);
    CBrush red(kRed);
    held.SelectObject(&red);

    CDC paint;
    const CRect invalid(30, 0, 60, 30);
    surface.Attach(paint, &invalid);
    paint.FillSolidRect(CRect(0, 0, 60, 30), kNavy);
    held.PatBlt(0, 0, 10, 10, PATCOPY);
    paint.FillSolidRect(CRect(0, 20, 60, 30), kBlack);
    held.PatBlt(20, 0, 10, 30, PATCOPY);

    EXPECT_EQ(surface.BoundsOf(kNavy), CRect(40, 0, 60, 20));
    EXPECT_EQ(surface.Pixel(12, 2), kRed);
    EXPECT_EQ(surface.Pixel(35, 25), kRed);
    EXPECT_EQ(surface.Pixel(45, 25), kBlack);
    EXPECT_EQ(surface.Pixel(20, 25), kWhite);
    CRect box;
    paint.GetClipBox(&box);
    EXPECT_EQ(box, invalid);
    held.GetClipBox(&box);
    EXPECT_EQ(box, CRect(-10, 0, 50, 30));
}

TEST(DcTest, ADrawingCallInsideAnotherOnTheSameSurfaceStillDraws)
{
    // The second DC draws while the first one's call still holds the surface's painter: they
    // share it, each with its own clip and colours.
    TestSurface surface(40, 20);
    CDC outer, inner;
    surface.Attach(outer);
    const CRect right(20, 0, 40, 20);
    surface.Attach(inner, &right);
    surface.OnChanged([&] { inner.FillSolidRect(CRect(0, 0, 40, 20), kNavy); });
    CBrush red(kRed);
    outer.FillRect(CRect(0, 0, 30, 10), &red);
    outer.FillRect(CRect(0, 10, 30, 20), &red); // the painter state is back after the inner call
    EXPECT_EQ(surface.Pixel(5, 5), kRed);
    EXPECT_EQ(surface.Pixel(5, 15), kRed);
    EXPECT_EQ(surface.Pixel(35, 5), kNavy);
    EXPECT_EQ(surface.Pixel(25, 15), kRed);
    EXPECT_EQ(surface.CountPixels(CRect(0, 0, 20, 20), kNavy), 0);
}

TEST(DcTest, DeviceIndependentBitsReachTheDevice)
{
    // A 3 x 2 bottom-up 8-bit DIB with two colours: the first row in memory is the bottom row.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[2];
    } info{};
    info.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    info.colours[0] = RGBQUAD{0, 0, 255, 0}; // red
    info.colours[1] = RGBQUAD{128, 0, 0, 0}; // navy
    const BYTE bits[8] = {0, 1, 0, 0, 1, 1, 1, 0};
    MemCanvas c(6, 4);
    EXPECT_EQ(c.dc.SetDIBitsToDevice(1, 1, 3, 2, 0, 0, 0, 2, bits, reinterpret_cast<const BITMAPINFO*>(&info),
                                     DIB_RGB_COLORS),
              2);
    EXPECT_EQ(c.dc.GetPixel(1, 1), kNavy); // top row
    EXPECT_EQ(c.dc.GetPixel(1, 2), kRed);  // bottom row
    EXPECT_EQ(c.dc.GetPixel(2, 2), kNavy);
    EXPECT_EQ(c.dc.GetPixel(4, 1), kWhite);
    // Headers no bitmap could hold, as a damaged file gives them, draw nothing.
    for (LONG height : {LONG(1) << 20, LONG(INT_MIN)}) {
        info.h.biWidth = LONG(1) << 20;
        info.h.biHeight = height;
        EXPECT_EQ(c.dc.SetDIBitsToDevice(0, 0, 3, 2, 0, 0, 0, 1, bits, reinterpret_cast<const BITMAPINFO*>(&info),
                                         DIB_RGB_COLORS),
                  0)
            << height;
    }
    EXPECT_EQ(c.dc.GetPixel(1, 1), kNavy);
}

} // namespace

namespace {

BOOL DrawTestBitmap(UINT nID, CBitmap* pBitmap)
{
    if (nID != 202)
        return FALSE;
    // Resource code draws its bitmaps through a memory DC.
    if (!pBitmap->CreateBitmap(8, 8, 1, 32, nullptr))
        return FALSE;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(pBitmap);
    dc.PatBlt(0, 0, 8, 8, WHITENESS);
    dc.SetPixel(0, 0, kRed);
    dc.SelectObject(old);
    return TRUE;
}

TEST(DcTest, BitmapResourcesPalettesAndRefusedBitmaps)
{
    RegisterBitmapResources(DrawTestBitmap);
    CBitmap art, missing;
    ASSERT_TRUE(art.LoadBitmap(202));
    EXPECT_FALSE(missing.LoadBitmap(999));
    EXPECT_EQ(missing.GetSafeHandle(), nullptr);
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&art));
    MemCanvas c(16, 8);
    c.dc.FillRect(CRect(0, 0, 16, 8), &brush);
    EXPECT_EQ(c.dc.GetPixel(8, 0), kRed);
    EXPECT_EQ(c.dc.GetPixel(9, 0), kWhite);
    RegisterBitmapResources(nullptr);

    // Palettes keep their entries for nearest-colour look-ups; realising one changes nothing here.
    struct {
        WORD version, count;
        PALETTEENTRY entries[3];
    } lp{0x300, 3, {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 128, 0}}};
    CPalette pal;
    ASSERT_TRUE(pal.CreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp)));
    EXPECT_EQ(pal.GetEntryCount(), 3);
    EXPECT_EQ(pal.GetNearestPaletteIndex(RGB(250, 10, 10)), 1u);
    EXPECT_EQ(pal.GetNearestPaletteIndex(RGB(0, 0, 100)), 2u);
    CPalette* old = c.dc.SelectPalette(&pal, FALSE);
    EXPECT_NE(old, nullptr);
    EXPECT_EQ(c.dc.RealizePalette(), 0u);
    EXPECT_EQ(c.dc.SelectPalette(old, FALSE), &pal);

    CBitmap huge, negative;
    EXPECT_FALSE(huge.CreateCompatibleBitmap(&c.dc, 100000, 100000));
    EXPECT_FALSE(negative.CreateCompatibleBitmap(&c.dc, -1, 4));
    EXPECT_FALSE(c.dc.SelectObject(&huge)); // a bitmap never made cannot be selected
}

TEST(DcTest, ADcOutlivingItsWindowImageDrawsHarmlessly)
{
    CDC held;
    {
        TestSurface surface(20, 20);
        surface.Attach(held);
    }
    held.FillSolidRect(CRect(0, 0, 20, 20), kRed);
    held.PatBlt(0, 0, 20, 20, DSTINVERT);
    EXPECT_EQ(held.GetPixel(3, 3), RGB(0, 255, 255));
    held.DeleteDC();
    EXPECT_EQ(held.GetSafeHdc(), nullptr);
    EXPECT_FALSE(held.TextOut(0, 0, "gone"));
}

} // namespace
