// Printer DCs: PDF output page by page, the printer's resolution and page, fonts at printer
// resolution, and a document that is aborted or cannot be written.
#include <platform/dc.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string TempPdf(const char* name)
{
    return std::string(::testing::TempDir()) + "/tolva2_" + std::to_string(getpid()) + "_" + name + ".pdf";
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int CountOf(const std::string& hay, const std::string& needle)
{
    int n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
        ++n;
    return n;
}

TEST(DcPrintTest, APdfPrinterWritesItsPages)
{
    const std::string path = TempPdf("pages");
    std::remove(path.c_str());
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, "PDF", path.c_str(), nullptr));
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
    EXPECT_EQ(dpi, 600);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), dpi);
    const int width = dc.GetDeviceCaps(HORZRES), height = dc.GetDeviceCaps(VERTRES);
    EXPECT_GT(width, 4 * dpi); // at least a narrow sheet of paper
    EXPECT_GT(height, width);
    EXPECT_GE(dc.GetDeviceCaps(PHYSICALWIDTH), width + dc.GetDeviceCaps(PHYSICALOFFSETX));
    EXPECT_GE(dc.GetDeviceCaps(PHYSICALHEIGHT), height + dc.GetDeviceCaps(PHYSICALOFFSETY));
    EXPECT_TRUE(dc.GetDeviceCaps(RASTERCAPS) & RC_BITBLT);

    // Fonts are made at the printer's resolution: ten points are 10/72 of an inch high.
    CFont font;
    LOGFONT lf{};
    lf.lfHeight = -MulDiv(10, dpi, 72);
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "Arial");
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, MulDiv(10, dpi, 72));

    DOCINFO di{int(sizeof(DOCINFO)), "Sheet1", nullptr, nullptr, 0};
    ASSERT_GT(dc.StartDoc(&di), 0);
    EXPECT_LE(dc.StartDoc("again"), 0); // one document at a time
    for (int page = 1; page <= 2; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        dc.TextOut(0, 0, page == 1 ? "Page one" : "Page two");
        CBrush black(RGB(0, 0, 0));
        dc.FillRect(CRect(0, 200, width, 210), &black);
        EXPECT_TRUE(dc.PatBlt(0, 300, 100, 10, BLACKNESS));
        EXPECT_FALSE(dc.PatBlt(0, 300, 100, 10, DSTINVERT)); // a printer takes no raster operations
        EXPECT_EQ(dc.GetPixel(5, 205), CLR_INVALID);          // nor can be read back
        ASSERT_GT(dc.EndPage(), 0);
    }
    EXPECT_LE(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    const std::string pdf = ReadAll(path);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(CountOf(pdf, "/Type /Page\n") + CountOf(pdf, "/Type /Page ") + CountOf(pdf, "/Type /Page/"), 2);
    std::remove(path.c_str());
}

TEST(DcPrintTest, AnAbortedDocumentLeavesNoFile)
{
    const std::string path = TempPdf("aborted");
    std::remove(path.c_str());
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, "PDF", path.c_str(), nullptr));
        ASSERT_GT(dc.StartDoc("Sheet1"), 0);
        dc.StartPage();
        dc.TextOut(10, 10, "half");
        EXPECT_GT(dc.AbortDoc(), 0);
    }
    EXPECT_FALSE(std::ifstream(path).good());
    {
        // A DC that goes away in the middle of a document discards it too.
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, "PDF", path.c_str(), nullptr));
        dc.StartDoc("Sheet1");
        dc.StartPage();
    }
    EXPECT_FALSE(std::ifstream(path).good());
}

TEST(DcPrintTest, PrintersThatCannotBeHad)
{
    CDC noFile;
    EXPECT_FALSE(noFile.CreateDC(nullptr, "PDF", nullptr, nullptr));
    EXPECT_EQ(noFile.GetSafeHdc(), nullptr);
    CDC unknown;
    EXPECT_FALSE(unknown.CreateDC("WINSPOOL", "No Such Printer 42", nullptr, nullptr));
    CDC unwritable;
    ASSERT_TRUE(unwritable.CreateDC(nullptr, "PDF", "/nonexistent-folder/x/out.pdf", nullptr));
    EXPECT_LE(unwritable.StartDoc("Sheet1"), 0);
    EXPECT_LE(unwritable.StartPage(), 0);

    // The display's DC answers for the screen.
    CDC screen;
    ASSERT_TRUE(screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr));
    EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_FALSE(screen.IsPrinting());
    EXPECT_TRUE(screen.TextOut(0, 0, "nowhere")); // drawn nowhere, harmlessly
}

} // namespace
