#include "surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform_internal {

Surface::~Surface()
{
    // A painter still open here would paint into freed memory later: end it first.
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

int Surface::pixelRatio() const
{
    return 1;
}

void Surface::changed(const QRect&) {}

QSize Surface::logicalSize()
{
    QImage* img = image();
    if (!img)
        return {};
    const int r = pixelRatio() > 0 ? pixelRatio() : 1;
    return QSize(img->width() / r, img->height() / r);
}

QPainter* Surface::openPainter()
{
    QPaintDevice* dev = device();
    if (!dev)
        return nullptr;
    if (QImage* img = image(); img && img->isNull())
        return nullptr;
    if (!m_painter)
        m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(dev))
        return nullptr;
    return m_painter.get();
}

void Surface::closePainter(QPainter* pPainter)
{
    if (pPainter && pPainter->isActive())
        pPainter->end();
}

QPainter* Surface::acquirePainter()
{
    if (m_depth == 0) {
        m_active = openPainter();
        if (!m_active)
            return nullptr;
    } else {
        m_active->save();
    }
    ++m_depth;
    return m_active;
}

void Surface::releasePainter()
{
    if (m_depth <= 0)
        return;
    --m_depth;
    if (m_depth == 0) {
        closePainter(m_active);
        m_active = nullptr;
    } else {
        m_active->restore();
    }
}

int ImageSurface::pixelRatio() const
{
    const double r = m_image.devicePixelRatio();
    return r > 1.0 ? static_cast<int>(std::ceil(r)) : 1;
}

QImage MakeSurfaceImage(QSize logical, int ratio, QRgb fill)
{
    if (ratio < 1)
        ratio = 1;
    QImage img(std::max(0, logical.width()) * ratio, std::max(0, logical.height()) * ratio, QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    if (!img.isNull())
        img.fill(fill);
    return img;
}

QRegion ScrollSurfacePixels(Surface* pSurface, const QRect& rect, const QRect& clip, int dx, int dy)
{
    if (!pSurface)
        return {};
    QImage* img = pSurface->image();
    const QRect area = rect & clip;
    if (!img || img->isNull() || area.isEmpty())
        return {};
    const int r = std::max(1, pSurface->pixelRatio());
    // Pixels come from the scrolled rectangle and land inside the clip; whatever inside the clip
    // does not receive a moved pixel is uncovered.
    const QRect dest = rect.translated(dx, dy) & clip;
    const QRect src = dest.translated(-dx, -dy);
    if (!dest.isEmpty()) {
        const QRect srcDev(src.x() * r, src.y() * r, src.width() * r, src.height() * r);
        const QRect destDev(dest.x() * r, dest.y() * r, dest.width() * r, dest.height() * r);
        // Rows move in place, in the order that reads each source row before it is
        // overwritten; memmove copes with a row overlapping itself sideways.
        const QRect from = srcDev & img->rect();
        const QRect to = from.translated(destDev.topLeft() - srcDev.topLeft()) & img->rect();
        const QRect source = to.translated(srcDev.topLeft() - destDev.topLeft());
        if (!to.isEmpty()) {
            const size_t nBytes = static_cast<size_t>(to.width()) * 4;
            const bool bDown = to.y() > source.y();
            img->bits(); // one copy, if the image is shared, before any row is read
            for (int i = 0; i < to.height(); ++i) {
                const int k = bDown ? to.height() - 1 - i : i;
                const uchar* pFrom = img->constScanLine(source.y() + k) + source.x() * 4;
                uchar* pTo = img->scanLine(to.y() + k) + to.x() * 4;
                std::memmove(pTo, pFrom, nBytes);
            }
        }
        pSurface->changed(dest);
    }
    return QRegion(area) - QRegion(dest);
}

} // namespace platform_internal
