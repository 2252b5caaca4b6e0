// Pixels moved inside one surface: every overlapping direction keeps each moved pixel, whatever
// order the rows and columns are copied in.
#include <platform/dc.h>
#include <platform_testing/canvas.h>

#include <gtest/gtest.h>

namespace {

using platform_testing::TestSurface;

TEST(ScrollPixels, OverlappingMovesInEveryDirectionKeepEachPixel)
{
    struct {
        int dx, dy;
    } moves[] = {{0, 7}, {0, -7}, {6, 0}, {-6, 0}, {3, 4}, {-3, -4}};
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << m.dx << "," << m.dy);
        TestSurface surface(40, 30);
        CDC dc;
        surface.Attach(dc);
        // Every pixel its own colour, so a row read after it was overwritten shows.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                dc.SetPixel(x, y, RGB(x * 6, y * 8, 100));
        const CRect all(0, 0, 40, 30);
        dc.ScrollDC(m.dx, m.dy, &all, &all, nullptr, nullptr);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const int sx = x - m.dx, sy = y - m.dy;
                if (sx < 0 || sx >= 40 || sy < 0 || sy >= 30)
                    continue;
                ASSERT_EQ(surface.Pixel(x, y), RGB(sx * 6, sy * 8, 100)) << x << "," << y;
            }
    }
}

} // namespace
