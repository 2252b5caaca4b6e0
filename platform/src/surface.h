// What a device context paints on: a window's retained backing image, an off-screen bitmap or a
// printer. Several DCs may draw on one surface at once (a window DC held while a nested paint of
// the same window runs), so a DC keeps all of its state itself and borrows the surface's painter
// only for the length of one drawing call.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <memory>

class CDC;

namespace platform_internal {

class Surface {
public:
    Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    virtual ~Surface();

    // The pixels, for surfaces that have them (windows, bitmaps); null for a printer. An image
    // carries its whole device pixel ratio, so a painter on it works in logical pixels while
    // pixel-moving operations work on the image's own pixels.
    virtual QImage* image() = 0;
    // The device painted on; the image unless a subclass paints elsewhere (a printer).
    virtual QPaintDevice* device() { return image(); }
    // Whole device pixels per logical pixel (1 for bitmaps used to count pixels and printers).
    virtual int pixelRatio() const;
    // Called after a drawing call changed pixels inside `logical` (logical surface pixels, before
    // any DC clipping is taken into account), so a window can schedule its screen update.
    virtual void changed(const QRect& logical);
    // A printer takes no raster operations and has its own resolution and page.
    virtual bool isPrinter() const { return false; }
    // Logical size of the surface in pixels (the image's size divided by the ratio).
    virtual QSize logicalSize();

    // A painter for one drawing call. Calls nest: an inner call made while an outer one holds the
    // painter (another DC on the same surface) shares it, with the painter's state saved and
    // restored around it. Null when the surface cannot be painted (an empty image).
    QPainter* acquirePainter();
    void releasePainter();
    // Ends any painter held open across calls (a printer's, from StartDoc to EndDoc). The image of
    // an image surface may be replaced only while no painter is active.
    bool isPainting() const { return m_depth > 0; }

protected:
    // Opens the painter for the outermost acquirePainter(); a printer surface overrides this to
    // hand out the painter it keeps open for the whole document.
    virtual QPainter* openPainter();
    virtual void closePainter(QPainter* pPainter);

private:
    std::unique_ptr<QPainter> m_painter;
    QPainter* m_active = nullptr;
    int m_depth = 0;
};

// A surface over an image that the surface itself owns: the off-screen bitmaps of CBitmap and
// a memory DC's default one-pixel bitmap.
class ImageSurface : public Surface {
public:
    ImageSurface() = default;
    explicit ImageSurface(QImage img) : m_image(std::move(img)) {}
    QImage* image() override { return &m_image; }
    int pixelRatio() const override;

private:
    QImage m_image;
};

// Binds a DC to a surface, as a window's GetDC, CClientDC, CWindowDC and CPaintDC do. baseClip
// is in logical surface pixels: the client area for a window DC, and the invalid region that
// BeginPaint hands over for a paint DC. The DC shares ownership of the surface, so a DC held past
// its window's destruction draws into the orphaned image instead of freed memory. Binding resets
// the DC's state to the defaults of a fresh DC.
void AttachSurface(CDC* pDC, std::shared_ptr<Surface> surface, const QRegion& baseClip);
// Unbinds; the DC then draws nowhere until it is bound again.
void DetachSurface(CDC* pDC);
// The surface a DC draws on (null when none).
Surface* SurfaceOf(const CDC* pDC);

// Moves the pixels of rect (logical surface pixels) by (dx, dy) logical pixels inside clip, on the
// image's own pixels (the whole ratio), leaving the uncovered pixels as they were. Returns the
// logical area inside clip that the move uncovered, which the caller invalidates.
QRegion ScrollSurfacePixels(Surface* pSurface, const QRect& rect, const QRect& clip, int dx, int dy);

// Makes an image of the given logical size at a whole ratio, with a device pixel ratio set, filled
// with fill (the format every surface image has).
QImage MakeSurfaceImage(QSize logical, int ratio, QRgb fill = 0xFFFFFFFF);

} // namespace platform_internal
