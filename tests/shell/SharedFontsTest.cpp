/*
 * Checks the table of shared fonts that sheets use by slot number, along with the functions that
 * turn a point size into pixels and measure lines and underlines. The fixture's Take follows the
 * path of a sheet: look for an equal font, make one in a free slot if there is none, then count
 * the uses. Slot numbers start at 1, and 0 means no font. A printer font goes in a second table
 * under its screen font's slot number.
 */
#include "../document/DocFixture.h"

#include <shell/SharedFonts.h>

#include <cstring>

namespace {

class SharedFontsTest : public doctest::AppTest {
protected:
    LOGFONT Arial(LONG height, LONG weight = FW_NORMAL, const char* face = "Arial")
    {
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfWeight = weight;
        // Copies at most LF_FACESIZE - 1 characters into the zeroed structure, so the name stays
        // terminated.
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        return lf;
    }
    // Finds or makes the font as the sheets do, and takes nUses on it.
    WORD Take(LOGFONT lf, SHORT points, int nUses = 1)
    {
        WORD nFree = 0;
        // Returns the matching slot, or 0 and a free slot in nFree. If both are 0 the table is
        // full, and Take returns 0 without counting a use.
        WORD n = app->FindFont(lf, points, nFree);
        if (!n && nFree)
            n = app->CreateScreenFont(lf, points, nFree, nullptr, nullptr);
        if (n)
            app->TakeScreenFont(n, nUses);
        return n;
    }
};

TEST(SlotLineMetrics, GapsAroundTheTextFollowHeightUnderlineAndDescent)
{
    struct Case {
        int H, A, D, L, t, q, lineHeight, baseline;
    } cases[] = {
        {16, 13, 3, 3, 1, 3, 19, 14}, // small font: top gap is the underline, descent gap trimmed
        {19, 15, 4, 3, 1, 1, 25, 18}, // large font whose "p" nearly touches the cell: 1 row added
        {14, 12, 1, 5, 1, 2, 19, 13},
        {30, 24, 6, 6, 2, 3, 37, 28}, // H / 9 + 1 = 4 beats t + 1
    };
    for (const Case& c : cases) {
        // The expected numbers show the gaps. Baseline less A is the gap above the text: 1, 3, 1
        // and 4. Line height less H and that gap is what lies below: 2, 3, 4 and 3.
        SlotLineMetrics m = ComputeSlotLineMetrics(c.H, c.A, c.D, c.L, c.t, c.q);
        EXPECT_EQ(m.nLineHeight, c.lineHeight) << c.H;
        EXPECT_EQ(m.nBaseline, c.baseline) << c.H;
    }
}

TEST(CharacterHeight, PointsBecomePixelsAtTheResolutionAndZoom)
{
    struct Case {
        int points, dpi, zoom;
        // Negative, which in a LOGFONT asks for a character height, not a cell height. Rounding
        // happens twice: 10 points at 96 dpi is 13.33, rounded to 13, and only then zoomed. So
        // 200% gives 26 and not 27, and 150% gives 19.5, rounded to 20.
        LONG height;
    } cases[] = {{10, 96, 100, -13}, {10, 96, 150, -20}, {8, 96, 100, -11}, {12, 96, 100, -16},
                 {10, 96, 50, -7},   {10, 96, 200, -26}, {10, 600, 100, -83}};
    for (const Case& c : cases)
        EXPECT_EQ(CharacterHeight(c.points, c.dpi, c.zoom), c.height) << c.points << "pt " << c.zoom << "%";
}

TEST_F(SharedFontsTest, EqualFontsShareASlotAndFaceNamesCompareWithCase)
{
    const WORD a = Take(Arial(-13), 10);
    const WORD b = Take(Arial(-13), 10);
    ASSERT_NE(a, 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(app->m_screenFonts[a]->m_nUseCount, 2);
    EXPECT_NE(Take(Arial(-13, FW_NORMAL, "arial"), 10), a);
    EXPECT_NE(Take(Arial(-13, FW_BOLD), 10), a);
    EXPECT_NE(Take(Arial(-13), 11), a); // same pixels, other points
    LOGFONT italic = Arial(-13);
    italic.lfItalic = 5; // any non-zero value is italic
    const WORD i1 = Take(italic, 10);
    italic.lfItalic = 1;
    EXPECT_EQ(Take(italic, 10), i1);

    const SharedFontSlot& s = *app->m_screenFonts[a];
    EXPECT_EQ(s.m_logFont.lfHeight, -13);
    EXPECT_EQ(s.m_nPixelHeight, 13);
    // Set by the slot itself, since the request left quality and precision at zero.
    EXPECT_EQ(s.m_logFont.lfQuality, PROOF_QUALITY);
    EXPECT_EQ(s.m_logFont.lfOutPrecision, OUT_TT_PRECIS);
    EXPECT_GE(s.m_nUnderline, 1);
    EXPECT_GT(s.m_nLineHeight, s.m_nAscent + s.m_nDescent);
    EXPECT_GT(s.m_nBaseline, s.m_nAscent - 1);
}

TEST_F(SharedFontsTest, ReleasingFreesTheFontAtZeroAndNeverBelow)
{
    const WORD a = Take(Arial(-13), 10, 2);
    app->ReleaseScreenFont(a, 1);
    ASSERT_FALSE(app->m_screenFonts[a]->m_bFree);
    EXPECT_NE(app->m_screenFonts[a]->m_pFont, nullptr);
    app->ReleaseScreenFont(a, 1);
    EXPECT_TRUE(app->m_screenFonts[a]->m_bFree);
    EXPECT_EQ(app->m_screenFonts[a]->m_pFont, nullptr);
    WORD nFree = 0;
    EXPECT_EQ(app->FindFont(Arial(-13), 10, nFree), 0);
    // The freed slot is the one offered for the next font.
    EXPECT_EQ(nFree, a);

    // Releasing more than is held frees the slot instead of leaving it counted below zero.
    const WORD b = Take(Arial(-13), 10, 1);
    // One use is held and five are given back, so the count must stop at 0, not reach -4.
    app->ReleaseScreenFont(b, 5);
    EXPECT_TRUE(app->m_screenFonts[b]->m_bFree);
    EXPECT_EQ(app->m_screenFonts[b]->m_nUseCount, 0);
    app->ReleaseScreenFont(b, 1); // on a free slot: nothing
    EXPECT_EQ(app->m_screenFonts[b]->m_nUseCount, 0);
}

TEST_F(SharedFontsTest, AllSlotsInUseReportNoFreeSlotAndAUsedSlotIsNotOverwritten)
{
    for (int i = 0; i < SHARED_FONT_SLOTS; ++i)
        ASSERT_NE(Take(Arial(-(10 + i)), SHORT(10 + i)), 0) << i;
    // Starts at 99 so that the 0 written for a full table can be seen.
    WORD nFree = 99;
    EXPECT_EQ(app->FindFont(Arial(-200), 150, nFree), 0);
    EXPECT_EQ(nFree, 0);
    LOGFONT lf = Arial(-200);
    EXPECT_EQ(app->CreateScreenFont(lf, 150, 1, nullptr, nullptr), 0);
    EXPECT_EQ(app->m_screenFonts[1]->m_nPoints, 10);
    // The request said -10, but the slot holds -13: the height is worked out from the 10 points.
    // The refused call left it as it was.
    EXPECT_EQ(app->m_screenFonts[1]->m_logFont.lfHeight, -13);
}

TEST_F(SharedFontsTest, UnderlineThicknessIsAtLeastOnePixelAndGrowsWithTheFont)
{
    EXPECT_EQ(MeasureUnderlineThickness(nullptr), 1);
    CFont small, large;
    LOGFONT s = Arial(-8), l = Arial(-80);
    small.CreateFontIndirect(&s);
    large.CreateFontIndirect(&l);
    EXPECT_GE(MeasureUnderlineThickness(&small), 1);
    EXPECT_GT(MeasureUnderlineThickness(&large), MeasureUnderlineThickness(&small));
    // A null device context is accepted here.
    EXPECT_GE(MeasureFontDescent(nullptr, &large), 1);
}

TEST_F(SharedFontsTest, PrinterSlotIsTheScreenFontAtThePrintersResolution)
{
    CDC printer;
    ASSERT_TRUE(printer.CreateDC("PDF", nullptr, TempPath("sheet.pdf").c_str(), nullptr));
    const int dpi = printer.GetDeviceCaps(LOGPIXELSY);
    const WORD a = Take(Arial(-13), 10);
    LOGFONT lf = app->m_screenFonts[a]->m_logFont;
    ASSERT_EQ(app->CreatePrintFont(lf, 10, a, &printer, nullptr), a);
    const SharedFontSlot& p = *app->m_printFonts[a];
    // The height comes from the points and the printer's resolution, not from the screen height;
    // at 600 dpi it would be -83.
    EXPECT_EQ(p.m_logFont.lfHeight, -MulDiv(10, dpi, 72));
    EXPECT_EQ(p.m_logFont.lfCharSet, ANSI_CHARSET);
    EXPECT_GE(p.m_nUnderline, 1);
    EXPECT_GT(p.m_nLineHeight, app->m_screenFonts[a]->m_nLineHeight);
    app->TakePrintFont(a, 1);
    app->ReleasePrintFont(a, 1);
    EXPECT_TRUE(app->m_printFonts[a]->m_bFree);
    printer.DeleteDC();
}

TEST_F(SharedFontsTest, PrinterUnderlineNeverDropsBelowOnePixel)
{
    // At the screen's own resolution the proportional rule comes out at t - 1 = 0.
    CDC screenLike;
    // A memory context made from null matches the screen, so it has the screen's resolution.
    screenLike.CreateCompatibleDC(nullptr);
    const WORD a = Take(Arial(-13), 10);
    LOGFONT lf = app->m_screenFonts[a]->m_logFont;
    ASSERT_EQ(app->CreatePrintFont(lf, 10, a, &screenLike, nullptr), a);
    EXPECT_EQ(app->m_printFonts[a]->m_nUnderline, 1);
}

} // namespace
