/*
 * Checks integer scaling with rounding, and rectangle intersection, union and hit testing, against
 * fixed expected values.
 */
#include <platform/types.h>

#include <gtest/gtest.h>

#include <climits>

TEST(MulDiv, RoundsHalfAwayFromZeroAndReportsFailures)
{
    // 5*1/2 is 2.5 and gives 3; a zero divisor or a quotient beyond int gives -1, as INT_MAX*2/1
    // does.
    struct Case {
        int a, b, c, expected;
    } cases[] = {
        {5, 1, 2, 3},     {-5, 1, 2, -3},   {5, -1, 2, -3},  {-5, -1, 2, 3},
        {7, 1, 3, 2},     {8, 1, 3, 3},     {-8, 1, 3, -3},  {1, 1, 0, -1},
        {INT_MAX, 2, 1, -1}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, -1, 1, -1}, {100, 96, 72, 133}, {3, 1, 2, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(CRect, IntersectAndUnionFollowWindows)
{
    CRect a(0, 0, 10, 10), b(5, 5, 20, 20), r;
    EXPECT_TRUE(r.IntersectRect(&a, &b));
    EXPECT_EQ(r, CRect(5, 5, 10, 10));
    CRect far(30, 30, 40, 40);
    EXPECT_FALSE(r.IntersectRect(&a, &far));
    EXPECT_TRUE(r.IsRectNull());
    EXPECT_TRUE(r.UnionRect(&a, &far));
    EXPECT_EQ(r, CRect(0, 0, 40, 40));
    // The right edge is exclusive: x = 10 lies outside a rectangle from 0 to 10.
    EXPECT_FALSE(a.PtInRect(CPoint(10, 5)));
}
