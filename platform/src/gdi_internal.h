// The drawing side's internals shared by the DC, the drawing objects, regions and fonts: colour
// conversion, the Qt form of a region and of a font, and the whole state a DC keeps.
#pragma once

#include <platform/dc.h>

#include "surface.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

class QPrinter;

namespace platform_internal {

// COLORREF is 0x00BBGGRR; Qt's colours are 0xAARRGGBB. These are the only conversions.
QRgb ToQRgb(COLORREF cr);
QColor ToQColor(COLORREF cr);
COLORREF FromQRgb(QRgb rgb);

struct RegionData {
    QRegion region;
};
// The region of a CRgn (empty when it holds none) and setting it, for the window side.
QRegion RegionOf(const CRgn* pRgn);
void SetRegionOf(CRgn* pRgn, const QRegion& region);

// The Qt font for a description at a vertical scale (device units per logical unit). Faces go
// through the face table; a negative height is the pixel size of the em, a positive one the cell.
QFont MakeQFont(const LOGFONT& lf, double scale = 1.0, bool bForPrinter = false);
// The description a fresh DC starts with.
const LOGFONT& DefaultLogFont();

// What a DC holds of a selected pen or brush: their descriptions, copied at selection.
struct PenState {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};
struct BrushState {
    UINT style = BS_SOLID;
    COLORREF color = RGB(255, 255, 255);
    std::shared_ptr<ImageSurface> pattern; // BS_PATTERN
};

// What a DC keeps of its own: mapping, clip, colours, selected objects.
struct DCAttributes {
    int mapMode = MM_TEXT;
    CPoint windowOrg{0, 0};
    CSize windowExt{1, 1};
    CPoint viewportOrg{0, 0};
    CSize viewportExt{1, 1};
    std::optional<QRegion> clip; // device units; none: only the surface's own clip
    COLORREF textColor = 0;
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    CPoint brushOrg{0, 0};
    CPoint position{0, 0};
    PenState pen;
    BrushState brush;
    LOGFONT font{};
    CPen* pPen = nullptr;
    CBrush* pBrush = nullptr;
    CFont* pFont = nullptr;
    CBitmap* pBitmap = nullptr;
    CPalette* pPalette = nullptr;
    // A memory DC's selected pixels.
    std::shared_ptr<ImageSurface> bitmapSurface;
};

enum class DCKind { None, Window, Memory, Printer, Info };

// The Qt font and metrics last made for a DC's font, kept while the description, the scale and
// the device stay the same: text is measured far more often than fonts change.
struct TextFontCache {
    bool valid = false;
    LOGFONT lf{};
    double scale = 1.0;
    bool printer = false;
    QPaintDevice* device = nullptr;
    QFont font;
    std::optional<QFontMetrics> metrics;
};

class PrinterSurface;

struct DCState {
    DCKind kind = DCKind::None;
    std::shared_ptr<Surface> surface;
    QRegion baseClip;        // device units; what the surface lets this DC draw on
    bool hasBaseClip = false; // false: the whole surface
    DCAttributes a;
    // A memory DC's own one-pixel bitmap, selected while no other is.
    std::shared_ptr<ImageSurface> defaultBitmap;
    std::unique_ptr<CBitmap> defaultBitmapObject;
    int compatibleRatio = 1; // the pixel ratio of bitmaps made compatible with this DC
    int dpiX = 96, dpiY = 96;
    std::shared_ptr<PrinterSurface> printer;
    mutable TextFontCache fontCache;

    // Device pixels of the surface (logical surface pixels) this DC may draw on now.
    QRegion EffectiveClip() const;
    QRect SurfaceRect() const;
};

// Mapping helpers on a DC's attributes (logical -> device and back), rounding as the system does.
QPoint MapToDevice(const DCAttributes& a, int x, int y);
QPoint MapToLogical(const DCAttributes& a, int x, int y);
QRect MapRectToDevice(const DCAttributes& a, const RECT& r);
// Device units per logical unit, horizontally and vertically (signed).
double ScaleX(const DCAttributes& a);
double ScaleY(const DCAttributes& a);

// Printing surfaces, made by CreateDC.
class PrinterSurface : public Surface {
public:
    PrinterSurface(const QString& deviceName, const QString& outputFile);
    ~PrinterSurface() override;
    QImage* image() override { return nullptr; }
    QPaintDevice* device() override;
    bool isPrinter() const override { return true; }
    QSize logicalSize() override;
    QPrinter* printer() const { return m_printer.get(); }
    bool valid() const { return m_valid; }

    int startDoc(const QString& docName);
    int startPage();
    int endPage();
    int endDoc();
    int abortDoc();
    bool inPage() const { return m_inPage; }

protected:
    QPainter* openPainter() override;
    void closePainter(QPainter* pPainter) override;

private:
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_docPainter;
    QString m_output;
    bool m_valid = false;
    bool m_inDoc = false;
    bool m_inPage = false;
    int m_pages = 0;
};

} // namespace platform_internal
