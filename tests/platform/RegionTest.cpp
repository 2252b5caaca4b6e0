// Regions: rectangles combined in every mode, their kinds and boxes, and the window shape the
// calculator uses (its rectangle less one pixel at each corner).
#include <platform/region.h>

#include <gtest/gtest.h>

namespace {

TEST(RegionTest, CombiningTwoOverlappingRectangles)
{
    CRgn a, b;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    // The three points tell the modes apart: (0,0) lies only in a, (7,7) in both and (12,12) only
    // in b. XOR keeps the full 15 by 15 box although its middle is gone, and DIFF keeps a's box
    // because an L shape is left. COPY takes a and ignores b.
    struct Case {
        int mode;
        int kind;
        RECT box;
        bool in00, in77, in1212;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, false, true, false},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, true, true, true},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, true, false, true},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, true, false, false},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, true, true, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.mode);
        CRgn r;
        // CombineRgn stores into a region that already exists, so an empty one is made first.
        r.CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(r.CombineRgn(&a, &b, t.mode), t.kind);
        CRect box;
        EXPECT_EQ(r.GetRgnBox(&box), t.kind);
        EXPECT_EQ(box, CRect(t.box));
        EXPECT_EQ(bool(r.PtInRegion(0, 0)), t.in00);
        EXPECT_EQ(bool(r.PtInRegion(7, 7)), t.in77);
        EXPECT_EQ(bool(r.PtInRegion(12, 12)), t.in1212);
        EXPECT_FALSE(r.PtInRegion(15, 15)); // right and bottom edges are outside
    }
    CRgn apart;
    apart.CreateRectRgn(20, 20, 30, 30);
    CRgn none;
    none.CreateRectRgn(0, 0, 0, 0);
    // The rectangles share nothing, and an empty result is a kind of its own, not an error. An
    // unknown mode is an error.
    EXPECT_EQ(none.CombineRgn(&a, &apart, RGN_AND), NULLREGION);
    EXPECT_EQ(none.CombineRgn(&a, &b, 99), RGN_ERROR);
}

TEST(RegionTest, MovingComparingAndTesting)
{
    CRgn r;
    EXPECT_EQ(r.OffsetRgn(1, 1), RGN_ERROR); // not made yet
    ASSERT_TRUE(r.CreateRectRgn(10, 10, 0, 0)); // corners in either order
    // The corners were sorted to 0,0,10,10 when the region was made, so the move gives 5,-5,15,5.
    EXPECT_EQ(r.OffsetRgn(CPoint(5, -5)), SIMPLEREGION);
    CRect box;
    r.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(5, -5, 15, 5));
    CRgn same;
    same.CreateRectRgn(5, -5, 15, 5);
    EXPECT_TRUE(r.EqualRgn(&same));
    // Starts at x 15, the region's right edge, which is already outside. The other rectangle
    // shares just the pixel (14,4).
    const CRect touching(15, 0, 20, 3);
    const CRect crossing(14, 4, 20, 9);
    EXPECT_FALSE(r.RectInRegion(&touching));
    EXPECT_TRUE(r.RectInRegion(&crossing));
    CRgn copy;
    EXPECT_EQ(copy.CopyRgn(&r), SIMPLEREGION);
    EXPECT_TRUE(copy.EqualRgn(&r));
    EXPECT_TRUE(r.DeleteObject());
    EXPECT_FALSE(r.PtInRegion(6, 0));
    // A deleted region equals nothing, while the copy made earlier is independent of it.
    EXPECT_FALSE(copy.EqualRgn(&r));
}

TEST(RegionTest, ARectangleLessItsCornerPixels)
{
    const int w = 40, h = 30;
    CRgn shape, corner;
    // One larger than w and h, so the region covers x 0 to 40 and y 0 to 30. The corners at the
    // right and bottom are therefore two pixels wide or high there: x 39 and 40, y 29 and 30.
    shape.CreateRectRgn(0, 0, w + 1, h + 1);
    corner.CreateRectRgn(0, 0, 0, 0);
    const RECT corners[] = {{0, 0, 1, 1}, {w - 1, 0, w + 1, 1}, {w - 1, h - 1, w + 1, h + 1}, {0, h - 1, 1, h + 1}};
    for (const RECT& c : corners) {
        corner.SetRectRgn(&c);
        // The region is both source and target, so each pass cuts one more corner from what the
        // last one left.
        shape.CombineRgn(&shape, &corner, RGN_DIFF);
    }
    EXPECT_FALSE(shape.PtInRegion(0, 0));
    EXPECT_TRUE(shape.PtInRegion(1, 0));
    EXPECT_TRUE(shape.PtInRegion(0, 1));
    EXPECT_FALSE(shape.PtInRegion(w - 1, 0));
    EXPECT_TRUE(shape.PtInRegion(w - 2, 0));
    EXPECT_FALSE(shape.PtInRegion(w - 1, h - 1));
    EXPECT_FALSE(shape.PtInRegion(0, h - 1));
    EXPECT_TRUE(shape.PtInRegion(w / 2, h / 2));
}

} // namespace
