// Fonts: the face table, heights as the system defines them, metrics from the installed fonts,
// and the face list.
#include <platform/dc.h>
#include <platform/font.h>
#include <platform_testing/fake_fonts.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the face name
// stays terminated however long it is. The sign of the height matters: negative asks for a
// character height, positive for a cell height.
LOGFONT Describe(const char* face, int height, int weight = FW_NORMAL)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

struct Measured {
    TEXTMETRIC tm{};
    CSize digits;
    CSize word;
};

// Measures in a memory DC compatible with the screen. The old font is selected back before
// returning, so that the local font is not destroyed while the DC still uses it.
Measured Measure(const LOGFONT& lf)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    Measured m;
    dc.GetTextMetrics(&m.tm);
    m.digits = dc.GetTextExtent("0123456789", 10);
    m.word = dc.GetTextExtent(CString("Tolva sheet"));
    dc.SelectObject(old);
    return m;
}

TEST(FontTest, StandardFacesMeasureAsTheirInstalledTwins)
{
    struct Case {
        const char* face;
        const char* twin;
    } cases[] = {{"Arial", "Liberation Sans"},
                 {"Times New Roman", "Liberation Serif"},
                 {"Courier New", "Liberation Mono"},
                 {"MS Sans Serif", "Liberation Sans"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(MapFaceName(c.face), CString(c.twin));
        EXPECT_TRUE(IsFaceInstalled(c.face));
        // Both names are measured at the same size and compared with each other, so these checks
        // hold no fixed pixel numbers.
        const Measured a = Measure(Describe(c.face, -12));
        const Measured b = Measure(Describe(c.twin, -12));
        EXPECT_EQ(a.tm.tmHeight, b.tm.tmHeight);
        EXPECT_EQ(a.tm.tmAscent, b.tm.tmAscent);
        EXPECT_EQ(a.digits.cx, b.digits.cx);
        EXPECT_EQ(a.word.cx, b.word.cx);
    }
    // The three twins are different fonts, not one fallback for all.
    EXPECT_NE(Measure(Describe("Arial", -12)).word.cx, Measure(Describe("Times New Roman", -12)).word.cx);
    EXPECT_NE(Measure(Describe("Arial", -12)).word.cx, Measure(Describe("Courier New", -12)).word.cx);
    EXPECT_EQ(MapFaceName("Liberation Sans"), CString("Liberation Sans"));
    EXPECT_FALSE(IsFaceInstalled("No Such Face At All"));
}

TEST(FontTest, TwelvePixelArialHasTheMetricsOfLiberationSans)
{
    // Liberation Sans: ascent 0.905 em, descent 0.212 em, digits 0.556 em wide.
    const Measured m = Measure(Describe("Arial", -12));
    // At 12 pixels: 0.905 * 12 = 10.86 gives 11, 0.212 * 12 = 2.54 gives 3, and the height is
    // their sum, 14. Internal leading is what exceeds the character height, 14 - 12 = 2.
    EXPECT_EQ(m.tm.tmAscent, 11);
    EXPECT_EQ(m.tm.tmDescent, 3);
    EXPECT_EQ(m.tm.tmHeight, 14);
    EXPECT_EQ(m.tm.tmInternalLeading, 2);
    EXPECT_EQ(m.digits.cy, 14);
    // Each digit is rounded by itself: 0.556 * 12 = 6.67 gives 7, and ten of them 70. Rounding
    // only the total would give 67.
    EXPECT_EQ(m.digits.cx, 70);
    EXPECT_EQ(m.tm.tmWeight, FW_NORMAL);
    EXPECT_TRUE(m.tm.tmPitchAndFamily & TMPF_FIXED_PITCH); // set means variable pitch
}

TEST(FontTest, NegativeHeightIsTheCharacterHeightPositiveTheCell)
{
    for (int h : {8, 12, 13, 16, 20, 27, 40}) {
        SCOPED_TRACE(h);
        const Measured neg = Measure(Describe("Arial", -h));
        // Cell height less internal leading is the character height, which must be met exactly.
        EXPECT_EQ(neg.tm.tmHeight - neg.tm.tmInternalLeading, h);
        const Measured pos = Measure(Describe("Arial", h));
        // A positive height may miss by one pixel, because ascent and descent are whole pixels.
        // With the ratios above, 12 pixel characters make a cell of 14 and 11 pixel ones 10 + 2 =
        // 12, so neither gives 13.
        EXPECT_LE(std::abs(pos.tm.tmHeight - h), 1);
    }
}

TEST(FontTest, WeightStyleAndPitchReachTheMetrics)
{
    const Measured normal = Measure(Describe("Arial", -16));
    const Measured bold = Measure(Describe("Arial", -16, FW_BOLD));
    EXPECT_GT(bold.word.cx, normal.word.cx);
    EXPECT_EQ(bold.tm.tmWeight, FW_BOLD);

    LOGFONT lf = Describe("Arial", -16);
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    const Measured styled = Measure(lf);
    EXPECT_EQ(styled.tm.tmItalic, 1);
    EXPECT_EQ(styled.tm.tmUnderlined, 1);
    EXPECT_EQ(styled.tm.tmStruckOut, 1);

    // A fixed-pitch face: every character advances the same.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont mono;
    LOGFONT m = Describe("Courier New", -14);
    mono.CreateFontIndirect(&m);
    dc.SelectObject(&mono);
    // The narrowest and widest letters would differ clearly in a proportional face.
    EXPECT_EQ(dc.GetTextExtent("iiii", 4).cx, dc.GetTextExtent("WWWW", 4).cx);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
}

TEST(FontTest, PrefixesMeasureAsPartsOfTheWhole)
{
    // Carets are placed by the extents of prefixes: without kerning, the widths add up.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    LOGFONT lf = Describe("Arial", -13);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    // AV, To and Ty are pairs that kerning would pull together, which would make the whole
    // narrower than the sum of its characters.
    const CString text("AVATAR To.Ty 1,234.50");
    int sum = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        sum += dc.GetTextExtent(text.c_str() + i, 1).cx;
    EXPECT_EQ(dc.GetTextExtent(text).cx, sum);
}

// The underscore's thickness as the shared fonts measure it: "_" drawn black on white in a bitmap
// of its own extent, the non-white pixels of the middle column counted.
int UnderscoreThickness(int height, bool* pAllPure)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    LOGFONT lf = Describe("Arial", -height);
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc.SelectObject(&font);
    // The extent depends on the selected font, so the font goes in first and the bitmap is then
    // made to fit.
    const CSize ext = dc.GetTextExtent("_", 1);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, ext.cx, ext.cy);
    CBitmap* oldBmp = dc.SelectObject(&bmp);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    // A new bitmap has no defined contents; filled with white, it lets every other colour be
    // counted as part of the glyph.
    dc.PatBlt(0, 0, ext.cx, ext.cy, WHITENESS);
    dc.TextOut(0, 0, "_", 1);
    int n = 0;
    for (int y = ext.cy - 1; y >= 0; --y) {
        // The middle column stays clear of the ends of the stroke. A pixel outside the bitmap
        // reads as CLR_INVALID and is not counted.
        const COLORREF c = dc.GetPixel(ext.cx / 2, y);
        n += (c != CLR_INVALID && c != RGB(255, 255, 255)) ? 1 : 0;
    }
    for (int y = 0; y < ext.cy; ++y)
        for (int x = 0; x < ext.cx; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            // The flag is only ever cleared here, so the caller must start it as true and can
            // gather the result of several calls in it.
            if (c != RGB(0, 0, 0) && c != RGB(255, 255, 255))
                *pAllPure = false;
        }
    // Bitmap and font are both taken out of the DC before their objects are destroyed.
    dc.SelectObject(oldBmp);
    dc.SelectObject(oldFont);
    return n;
}

TEST(FontTest, GlyphPixelsCanBeCounted)
{
    // Text on images is drawn without antialiasing: pixels are black or white, and the rule of
    // an underscore thickens with the size.
    bool pure = true;
    const int small = UnderscoreThickness(12, &pure);
    const int large = UnderscoreThickness(48, &pure);
    EXPECT_TRUE(pure);
    EXPECT_GE(small, 1);
    EXPECT_GT(large, small);
}

TEST(FontTest, DescriptionsAreKeptAsGiven)
{
    CFont font;
    LOGFONT lf = Describe("Times New Roman", -17, FW_BOLD);
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    EXPECT_FALSE(font.CreateFontIndirect(&lf)); // already made
    LOGFONT back{};
    EXPECT_EQ(font.GetLogFont(&back), int(sizeof(LOGFONT)));
    // Compares every byte, including the unused tail of the face name. That works because Describe
    // zeroes the whole structure first.
    EXPECT_EQ(std::memcmp(&back, &lf, sizeof(LOGFONT)), 0);
    EXPECT_FALSE(CFont().CreateFontIndirect(nullptr));

    CFont made;
    ASSERT_TRUE(made.CreateFont(15, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                                PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial"));
    made.GetLogFont(&back);
    EXPECT_EQ(back.lfHeight, 15);
    EXPECT_STREQ(back.lfFaceName, "Arial");
}

TEST(FontTest, PointFontsUseTheDeviceResolution)
{
    CFont ten;
    // The size is in tenths of a point: 100 is 10 pt, and 10 * 96 / 72 = 13.3 gives 13, negative
    // because it is a character height.
    ASSERT_TRUE(ten.CreatePointFont(100, "Arial"));
    EXPECT_EQ(ten.m_logFont.lfHeight, -13); // 10 pt at 96 dpi
    // The resolution must be set before the DC is made. The DC keeps the value it was made with,
    // as it still reports 120 after the setting is back at 96. The setting is shared, so later
    // tests need it restored.
    SetScreenDpi(120);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont big;
    big.CreatePointFont(100, "Arial", &dc);
    SetScreenDpi(96);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 120);
    // 10 * 120 / 72 = 16.7 gives 17.
    EXPECT_EQ(big.m_logFont.lfHeight, -17);
}

struct Listed {
    std::vector<std::string> names;
    std::vector<DWORD> types;
    // A negative value means the listing is not cut short.
    int stopAfter = -1;
};

// Gets its Listed through lParam, so that object must outlive the enumeration. The face is
// recorded before the limit is checked: with stopAfter at 2, the second call returns 0, which ends
// the listing and becomes the result of EnumFontFamilies.
int CALLBACK_Collect(const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type, LPARAM lParam)
{
    auto* out = reinterpret_cast<Listed*>(lParam);
    out->names.push_back(lf->lfFaceName);
    out->types.push_back(type);
    EXPECT_EQ(lf->lfCharSet, ANSI_CHARSET);
    EXPECT_GT(tm->tmHeight, 0);
    return out->stopAfter >= 0 && int(out->names.size()) >= out->stopAfter ? 0 : 1;
}

TEST(FontTest, TheFaceListOffersTheStandardFacesFirst)
{
    Listed all;
    EXPECT_EQ(EnumFontFamilies(nullptr, nullptr, CALLBACK_Collect, reinterpret_cast<LPARAM>(&all)), 1);
    // An assertion, because the lines below read the first four entries.
    ASSERT_GE(all.names.size(), 4u);
    EXPECT_EQ(all.names[0], "Arial");
    EXPECT_EQ(all.names[1], "Courier New");
    EXPECT_EQ(all.names[2], "Times New Roman");
    EXPECT_EQ(all.names[3], "MS Sans Serif");
    EXPECT_EQ(all.types[0], TRUETYPE_FONTTYPE);
    EXPECT_EQ(all.types[3], RASTER_FONTTYPE);

    Listed one;
    // Given a family name, the enumeration reports that face alone.
    EnumFontFamilies(nullptr, "Courier New", CALLBACK_Collect, reinterpret_cast<LPARAM>(&one));
    EXPECT_EQ(one.names, std::vector<std::string>{"Courier New"});

    Listed stopped;
    stopped.stopAfter = 2;
    EXPECT_EQ(EnumFontFamilies(nullptr, nullptr, CALLBACK_Collect, reinterpret_cast<LPARAM>(&stopped)), 0);
    EXPECT_EQ(stopped.names.size(), 2u);
}

TEST(FontTest, AStandardFaceIsOfferedOnlyWhenItsTwinIsInstalled)
{
    platform_testing::FakeFontFaces faces;
    // Only the serif twin is present, so Times New Roman is offered ahead of the installed names,
    // while the faces that need Liberation Sans or Liberation Mono drop out. The twin is still
    // listed under its own name.
    faces.Set({"Liberation Serif", "DejaVu Sans"});
    Listed got;
    EnumFontFamilies(nullptr, nullptr, CALLBACK_Collect, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.names, (std::vector<std::string>{"Times New Roman", "Liberation Serif", "DejaVu Sans"}));
    EXPECT_FALSE(IsFaceInstalled("Arial"));
    EXPECT_TRUE(IsFaceInstalled("Times New Roman"));
    EXPECT_TRUE(IsFaceInstalled("DejaVu Sans"));
}

} // namespace
