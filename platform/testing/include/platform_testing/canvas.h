// Drawing surfaces for the tests: an image that stands for a window's backing image, so that DCs
// can be bound to it as a window's are, and what was drawn read back pixel by pixel.
#pragma once

#include <platform/dc.h>
#include <platform/types.h>

#include <functional>
#include <memory>

namespace platform_testing {

class TestSurface {
public:
    // width x height logical pixels at a whole pixel ratio, filled with fill.
    TestSurface(int width, int height, int ratio = 1, COLORREF fill = RGB(255, 255, 255));
    ~TestSurface();
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;

    // Binds dc to the surface as a window DC, limited to clip (logical; the whole surface when null),
    // as BeginPaint limits a paint DC to the invalid area.
    void Attach(CDC& dc, const RECT* clip = nullptr);
    // The pixel at a logical position (its top-left image pixel); CLR_INVALID outside.
    COLORREF Pixel(int x, int y) const;
    // The image's own pixels.
    COLORREF ImagePixel(int x, int y) const;
    int ImageWidth() const;
    int ImageHeight() const;
    // Logical pixels of r that have colour c.
    int CountPixels(const RECT& r, COLORREF c) const;
    // The smallest logical rectangle around the pixels that have colour c (empty when none).
    CRect BoundsOf(COLORREF c) const;
    // What the surface was told had changed since the last reset.
    CRect ChangedBounds() const;
    void ResetChanged();
    // Runs fn each time the surface is told of a change (as a window schedules its update then).
    void OnChanged(std::function<void()> fn);
    // Whether every image pixel equals the other surface's.
    bool SameImage(const TestSurface& other) const;
    // A copy of the pixels, to compare with later.
    std::unique_ptr<TestSurface> Snapshot() const;
    bool SavePng(const char* pszPath) const;

    struct Impl;

private:
    TestSurface() = default;
    std::shared_ptr<Impl> m;
};

// Pixels of a memory DC's selected bitmap with colour c inside r (logical units of the DC).
int CountDCPixels(CDC& dc, const RECT& r, COLORREF c);

} // namespace platform_testing
