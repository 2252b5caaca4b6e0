/*
 * Loads the toolbar strips and mode button faces from the resources and counts the pixels that
 * differ from the button-face grey, so a blank picture fails. Picture keeps one bitmap selected
 * into a memory DC while a test reads it.
 */
#include <support/AppFixture.h>

#include <resources/resource.h>

#include <platform/dc.h>
#include <platform/gdi.h>

namespace {

using ToolbarArtTest = AppFixture;

struct Picture {
    CBitmap bmp;
    CDC dc;
    CBitmap* pOld = nullptr;
    explicit Picture(UINT nID)
    {
        if (bmp.LoadBitmap(nID) && dc.CreateCompatibleDC(nullptr))
            pOld = dc.SelectObject(&bmp);
    }
    // Puts the old bitmap back while both members still exist, so bmp is not selected when it is
    // deleted.
    ~Picture()
    {
        if (pOld)
            dc.SelectObject(pOld);
    }
    CSize Size() const
    {
        BITMAP bm{};
        bmp.GetBitmap(&bm);
        return {bm.bmWidth, bm.bmHeight};
    }
    // How many pixels of the rectangle differ from the button face.
    int Marked(int x, int y, int cx, int cy)
    {
        int n = 0;
        for (int j = y; j < y + cy; ++j)
            for (int i = x; i < x + cx; ++i)
                n += dc.GetPixel(i, j) != RGB(0xC0, 0xC0, 0xC0);
        return n;
    }
};

} // namespace

TEST_F(ToolbarArtTest, EveryToolbarImageAndModeButtonFaceIsDrawn)
{
    const struct {
        UINT nID;
        int nImages;
    } strips[] = {{IDR_TOOLBAR, 22}, {IDR_FORMATBAR, 12}};
    for (const auto& s : strips) {
        Picture pic(s.nID);
        // 22 images make 462 pixels. Asserted first, so the rectangles below stay inside the
        // bitmap.
        ASSERT_EQ(pic.Size(), CSize(21 * s.nImages, 17)) << s.nID;
        for (int i = 0; i < s.nImages; ++i)
            EXPECT_GT(pic.Marked(i * 21, 0, 21, 17), 10) << "bitmap " << s.nID << " image " << i;
    }
    for (UINT nID : {IDB_CALCMODE_DOWN, IDB_EDITMODE_UP, IDB_CALCMODE_UP, IDB_EDITMODE_DOWN}) {
        Picture pic(nID);
        ASSERT_EQ(pic.Size(), CSize(58, 24)) << nID;
        // The margins, 10 pixels at the sides and 6 above and below, keep the border out of the
        // count.
        EXPECT_GT(pic.Marked(10, 6, 38, 12), 20) << "the label of " << nID;
    }
    // Up and down faces differ, so the mode in force shows.
    Picture up(IDB_EDITMODE_UP), down(IDB_EDITMODE_DOWN);
    EXPECT_NE(up.dc.GetPixel(5, 5), down.dc.GetPixel(5, 5));
}
