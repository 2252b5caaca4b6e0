/*
 * Gives a CDC a QImage to draw on, so that a test can draw as usual and then inspect the pixels.
 * Attach hands the DC the shared Impl; changes reported to Impl::changed are gathered into one
 * rectangle, and the query methods read the image and that rectangle. Pixel, CountPixels and
 * BoundsOf work in logical coordinates, ImagePixel in device pixels, and the two differ once the
 * ratio is above 1.
 */
#include <platform_testing/canvas.h>

#include "gdi_internal.h"
#include "surface.h"

#include <QImage>

namespace platform_testing {

// The surface itself: an image that records what it is told changed.
struct TestSurface::Impl : platform_internal::Surface {
    QImage img;
    int ratio = 1;
    QRect changedRect;
    std::function<void()> onChanged;

    QImage* image() override { return &img; }
    int pixelRatio() const override { return ratio; }
    void changed(const QRect& logical) override
    {
        // A union, so two separate changes yield one rectangle that also covers the gap between
        // them.
        changedRect |= logical;
        if (onChanged) {
            // Once: what the callback draws reports its own change.
            auto fn = std::move(onChanged);
            // Cleared before the call, not after it, so that fn can install a new callback with
            // OnChanged and keep it.
            onChanged = nullptr;
            fn();
        }
    }
};

TestSurface::TestSurface(int width, int height, int ratio, COLORREF fill) : m(std::make_shared<Impl>())
{
    m->ratio = ratio < 1 ? 1 : ratio;
    m->img = platform_internal::MakeSurfaceImage(QSize(width, height), m->ratio, platform_internal::ToQRgb(fill));
}

TestSurface::~TestSurface() = default;

void TestSurface::Attach(CDC& dc, const RECT* clip)
{
    QRegion base(QRect(QPoint(0, 0), m->logicalSize()));
    if (clip)
        base &= QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
    platform_internal::AttachSurface(&dc, m, base);
}

COLORREF TestSurface::Pixel(int x, int y) const
{
    // Samples the top-left device pixel of the logical one: at ratio 2, logical (3, 4) reads image
    // pixel (6, 8).
    return ImagePixel(x * m->ratio, y * m->ratio);
}

COLORREF TestSurface::ImagePixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m->img.width() || y >= m->img.height())
        return CLR_INVALID;
    return platform_internal::FromQRgb(m->img.pixel(x, y));
}

int TestSurface::ImageWidth() const { return m->img.width(); }
int TestSurface::ImageHeight() const { return m->img.height(); }

int TestSurface::CountPixels(const RECT& r, COLORREF c) const
{
    int n = 0;
    // Right and bottom are exclusive, and points off the image read as CLR_INVALID, so r may reach
    // past the edges.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += Pixel(x, y) == c ? 1 : 0;
    return n;
}

CRect TestSurface::BoundsOf(COLORREF c) const
{
    QRect b;
    const QSize s = m->logicalSize();
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (Pixel(x, y) == c)
                b |= QRect(x, y, 1, 1);
    if (b.isEmpty())
        return CRect(0, 0, 0, 0);
    // QRect's right() and bottom() are inclusive, CRect's edges exclusive: a single match at (5,
    // 7) gives (5, 7, 6, 8).
    return CRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
}

CRect TestSurface::ChangedBounds() const
{
    const QRect& b = m->changedRect;
    if (b.isEmpty())
        return CRect(0, 0, 0, 0);
    return CRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
}

void TestSurface::ResetChanged()
{
    m->changedRect = QRect();
}

void TestSurface::OnChanged(std::function<void()> fn)
{
    m->onChanged = std::move(fn);
}

bool TestSurface::SameImage(const TestSurface& other) const
{
    return m->img == other.m->img;
}

std::unique_ptr<TestSurface> TestSurface::Snapshot() const
{
    std::unique_ptr<TestSurface> copy(new TestSurface());
    copy->m = std::make_shared<Impl>();
    copy->m->ratio = m->ratio;
    // A deep copy, so later drawing leaves the snapshot alone. The changed rectangle and the
    // callback are not carried over.
    copy->m->img = m->img.copy();
    return copy;
}

bool TestSurface::SavePng(const char* pszPath) const
{
    return pszPath && m->img.save(QString::fromUtf8(pszPath), "PNG");
}

int CountDCPixels(CDC& dc, const RECT& r, COLORREF c)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += dc.GetPixel(x, y) == c ? 1 : 0;
    return n;
}

} // namespace platform_testing
