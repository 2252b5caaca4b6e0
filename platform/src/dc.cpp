/*
 * Draws text, shapes and bitmaps onto shared surfaces through a device context holding its own
 * tools, colours, clip and coordinate mapping. A context is bound to a window surface, a memory
 * bitmap, a printer or, for plain information, no surface; until then its handle is null. Drawing
 * calls map logical coordinates to device units, then either open a short-lived painter limited to
 * the effective clip or write image pixels directly, and report the changed area to the surface.
 * Selecting an object copies its values and keeps its pointer to hand back later. Font and metrics
 * are cached per context for measuring and drawing.
 */
#include <platform/dc.h>

#include "gdi_internal.h"
#include "qtstring.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using namespace platform_internal;

IMPLEMENT_DYNCREATE(CDC, CObject)

namespace {

// Copied into a context whenever its state is reset, so a later SetScreenDpi does not alter
// contexts already set up.
int g_screenDpi = 96;

// A clip standing for "everything" when a clip region is made from nothing.
const QRect kWholePlane(-(1 << 28), -(1 << 28), 1 << 29, 1 << 29);

// Classifies a region for the clip calls' return values: nothing, one rectangle, or several.
int KindOf(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// A system rectangle (exclusive right and bottom, either order) as a Qt rectangle.
QRect NormRect(int x1, int y1, int x2, int y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

// Uses left plus width because Qt's right() is the last pixel inside, while RECT needs the edge
// just past it. A rectangle at 10 with width 5 gives right = 15, where Qt's right() would say 14.
// An empty rectangle becomes all zeros wherever it was.
RECT ToRECT(const QRect& r)
{
    if (r.isEmpty())
        return RECT{0, 0, 0, 0};
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// The characters of n Windows-1252 bytes (which may hold NULs).
QString TextToQString(LPCTSTR p, int n)
{
    return (p && n > 0) ? ToQString(CString(p, n)) : QString();
}

// A negative count means the text ends at its NUL. A null string counts as empty whatever the
// count says.
int StrLen(LPCTSTR s, int n)
{
    if (!s)
        return 0;
    return n < 0 ? int(std::strlen(s)) : n;
}

// Puts stock objects behind the current-object pointers, so the first SelectObject on a fresh
// context already has something to return that can be selected back.
void InitAttributes(DCAttributes& a)
{
    a = DCAttributes{};
    a.font = DefaultLogFont();
    a.pPen = static_cast<CPen*>(GetStockGdiObject(BLACK_PEN));
    a.pBrush = static_cast<CBrush*>(GetStockGdiObject(WHITE_BRUSH));
    a.pFont = static_cast<CFont*>(GetStockGdiObject(SYSTEM_FONT));
    a.pPalette = static_cast<CPalette*>(GetStockGdiObject(DEFAULT_PALETTE));
}

// Brings a context to the fresh state for the given kind, dropping its surface, printer, bitmap,
// clip and cached font. Callers that need a surface or another resolution must set them after this
// call, since it overwrites both. The handle is the CDC's own address, or null for DCKind::None,
// and the other methods read it as "this context is usable".
void ResetState(CDC* pDC, DCState& s, DCKind kind)
{
    s.kind = kind;
    s.surface.reset();
    s.baseClip = QRegion();
    s.hasBaseClip = false;
    InitAttributes(s.a);
    s.defaultBitmap.reset();
    s.defaultBitmapObject.reset();
    s.compatibleRatio = 1;
    s.dpiX = s.dpiY = g_screenDpi;
    s.printer.reset();
    s.fontCache = TextFontCache{};
    pDC->m_hDC = kind == DCKind::None ? nullptr : static_cast<HDC>(pDC);
}

// One drawing call's painter: the surface's, with this DC's clip applied in device units and
// no transform (the DC maps coordinates itself, rounding as the system does).
class CallPainter {
public:
    // Leaves the painter null when there is no surface, the clip is empty or the surface gives no
    // painter, so callers test the object before drawing. Every setting a drawing call relies on
    // is set again here, because the surface's painter may still carry what an earlier call left
    // on it, such as a narrower clip. Text is smoothed on printers only.
    explicit CallPainter(const DCState* s)
    {
        if (!s || !s->surface)
            return;
        m_clip = s->EffectiveClip();
        if (m_clip.isEmpty())
            return;
        m_surface = s->surface.get();
        m_p = m_surface->acquirePainter();
        if (!m_p)
            return;
        m_p->resetTransform();
        m_p->setClipRegion(m_clip);
        m_p->setRenderHint(QPainter::Antialiasing, false);
        m_p->setRenderHint(QPainter::TextAntialiasing, m_surface->isPrinter());
        m_p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        m_p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_p->setOpacity(1.0);
        m_p->setBackgroundMode(Qt::TransparentMode);
    }
    // Releases just what was acquired. A painter that was refused must not be released, or the
    // surface's acquire and release calls would no longer pair up.
    ~CallPainter()
    {
        if (m_p)
            m_surface->releasePainter();
    }
    CallPainter(const CallPainter&) = delete;
    CallPainter& operator=(const CallPainter&) = delete;

    QPainter* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    QPainter* get() const { return m_p; }
    const QRegion& clip() const { return m_clip; }
    // Reports changed pixels (device units) to the surface.
    void Touch(const QRect& dev) const
    {
        // The reported area is cut to the clip taken at construction. A caller that narrowed the
        // painter's clip further may therefore report more than it drew, which costs a repaint but
        // loses nothing.
        if (m_p) {
            const QRect r = (m_clip & dev).boundingRect();
            if (!r.isEmpty())
                m_surface->changed(r);
        }
    }

private:
    Surface* m_surface = nullptr;
    QPainter* m_p = nullptr;
    QRegion m_clip;
};

bool IsImageSurface(const DCState* s)
{
    return s && s->surface && s->surface->image() && !s->surface->image()->isNull();
}

// Runs fn(QRgb& pixel, int deviceX, int deviceY) over every image pixel of dev (device units)
// that the DC may draw on. Raster operations work on the image's own pixels, so an inverted band
// stays aligned at any whole ratio.
template <typename Fn>
bool ForEachPixel(const DCState* s, const QRect& dev, Fn fn)
{
    if (!IsImageSurface(s) || dev.isEmpty())
        return false;
    QImage* img = s->surface->image();
    const int r = std::max(1, s->surface->pixelRatio());
    const QRegion area = s->EffectiveClip() & dev;
    if (area.isEmpty())
        return true;
    // A painter of another DC may be open on this image: its pixels are written directly here,
    // which the raster engine allows between its own calls.
    for (const QRect& rc : area) {
        // Device units become image pixels. Qt's bottom() and right() are inclusive, hence the +
        // 1: columns 3 to 4 at ratio 2 cover image pixels 6 up to but not including 10. The min
        // and max keep the loops inside the image.
        const int y0 = std::max(0, rc.top() * r), y1 = std::min(img->height(), (rc.bottom() + 1) * r);
        const int x0 = std::max(0, rc.left() * r), x1 = std::min(img->width(), (rc.right() + 1) * r);
        for (int y = y0; y < y1; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img->scanLine(y));
            for (int x = x0; x < x1; ++x)
                fn(line[x], x / r, y / r);
        }
    }
    const QRect b = area.boundingRect();
    s->surface->changed(b);
    return true;
}

// A pattern brush without an image falls through to its plain colour, as it does in BrushPixel.
QBrush MakeQBrush(const BrushState& b)
{
    if (b.style == BS_NULL)
        return Qt::NoBrush;
    if (b.style == BS_PATTERN && b.pattern && b.pattern->image())
        return QBrush(*b.pattern->image());
    return QBrush(ToQColor(b.color));
}

// The colour of a brush at a device pixel (patterns tile from the brush origin).
QRgb BrushPixel(const BrushState& b, const CPoint& org, int x, int y)
{
    if (b.style == BS_PATTERN && b.pattern && b.pattern->image()) {
        const QImage* pat = b.pattern->image();
        // The remainder keeps the sign of x - org.x, so pixels left of or above the origin need a
        // step up. With x = 2, origin 5 and width 8, -3 % 8 is -3, and adding 8 gives column 5.
        int px = (x - org.x) % pat->width();
        int py = (y - org.y) % pat->height();
        if (px < 0)
            px += pat->width();
        if (py < 0)
            py += pat->height();
        return pat->pixel(px, py);
    }
    return ToQRgb(b.color);
}

// Bresenham's line from a to b, without b, as the system draws a one-pixel line.
QVector<QPoint> LinePoints(QPoint a, QPoint b)
{
    QVector<QPoint> pts;
    int x0 = a.x(), y0 = a.y();
    const int x1 = b.x(), y1 = b.y();
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // err holds how far the path has strayed from the true line, and one pass may step in x, in y
    // or in both. From (0,0) to (3,1) it starts at 3 - 1 = 2 and yields (0,0), (1,0), (2,1),
    // stopping at (3,1) without adding it. Equal end points give no points.
    int err = dx + dy;
    while (!(x0 == x1 && y0 == y1)) {
        pts.push_back(QPoint(x0, y0));
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    return pts;
}

} // namespace

// ---- Internal pieces -------------------------------------------------------------------------

namespace platform_internal {

QRect DCState::SurfaceRect() const
{
    if (!surface)
        return {};
    return QRect(QPoint(0, 0), surface->logicalSize());
}

// Combines the surface bounds, the base clip given at attach time and the clip the caller
// selected, in device units. Without a surface the bounds are empty, so the result is empty too
// and painters are not opened.
QRegion DCState::EffectiveClip() const
{
    QRegion r = hasBaseClip ? (baseClip & SurfaceRect()) : QRegion(SurfaceRect());
    if (a.clip)
        r &= *a.clip;
    return r;
}

// Signed device units per logical unit. A negative value means the axis is mirrored, so callers
// that want a length take the absolute value.
double ScaleX(const DCAttributes& a)
{
    if (a.mapMode == MM_TEXT || a.windowExt.cx == 0)
        return 1.0;
    return double(a.viewportExt.cx) / double(a.windowExt.cx);
}

double ScaleY(const DCAttributes& a)
{
    if (a.mapMode == MM_TEXT || a.windowExt.cy == 0)
        return 1.0;
    return double(a.viewportExt.cy) / double(a.windowExt.cy);
}

// MulDiv multiplies in 64 bits and rounds to nearest, so large coordinates survive the product.
// With window origin 10, viewport origin 5, window extent 100 and viewport extent 50, x = 30
// becomes 20 * 50 / 100 + 5 = 15. The extents cannot be zero here, because the setters refuse
// zero.
QPoint MapToDevice(const DCAttributes& a, int x, int y)
{
    if (a.mapMode == MM_TEXT)
        return QPoint(x - a.windowOrg.x + a.viewportOrg.x, y - a.windowOrg.y + a.viewportOrg.y);
    return QPoint(MulDiv(x - a.windowOrg.x, a.viewportExt.cx, a.windowExt.cx) + a.viewportOrg.x,
                  MulDiv(y - a.windowOrg.y, a.viewportExt.cy, a.windowExt.cy) + a.viewportOrg.y);
}

QPoint MapToLogical(const DCAttributes& a, int x, int y)
{
    if (a.mapMode == MM_TEXT)
        return QPoint(x - a.viewportOrg.x + a.windowOrg.x, y - a.viewportOrg.y + a.windowOrg.y);
    return QPoint(MulDiv(x - a.viewportOrg.x, a.windowExt.cx, a.viewportExt.cx) + a.windowOrg.x,
                  MulDiv(y - a.viewportOrg.y, a.windowExt.cy, a.viewportExt.cy) + a.windowOrg.y);
}

// Maps both corners and then sorts them, so a mirrored axis or a rectangle given backwards still
// yields a proper one. Mapping corners, not a width, makes rectangles that share a logical edge
// share the device edge as well.
QRect MapRectToDevice(const DCAttributes& a, const RECT& r)
{
    const QPoint p1 = MapToDevice(a, r.left, r.top);
    const QPoint p2 = MapToDevice(a, r.right, r.bottom);
    return NormRect(p1.x(), p1.y(), p2.x(), p2.y());
}

// The reset comes first because it clears the surface and clip set below it. The base clip is kept
// apart from the caller's clip, so selecting a null region later cannot draw outside it.
void AttachSurface(CDC* pDC, std::shared_ptr<Surface> surface, const QRegion& baseClip)
{
    if (!pDC)
        return;
    DCState& s = *pDC->State();
    ResetState(pDC, s, DCKind::Window);
    s.surface = std::move(surface);
    s.baseClip = baseClip;
    s.hasBaseClip = true;
    s.compatibleRatio = s.surface ? std::max(1, s.surface->pixelRatio()) : 1;
}

// Returns the context to its unusable state and lets go of its share of the surface. Selected
// tools, mapping and clip are lost as well.
void DetachSurface(CDC* pDC)
{
    if (pDC)
        ResetState(pDC, *pDC->State(), DCKind::None);
}

Surface* SurfaceOf(const CDC* pDC)
{
    return pDC ? pDC->State()->surface.get() : nullptr;
}

} // namespace platform_internal

int GetScreenDpi()
{
    return g_screenDpi;
}

// Zero and negative values are ignored, which keeps the resolution usable as a divisor in
// GetDeviceCaps.
void SetScreenDpi(int nDpi)
{
    if (nDpi > 0)
        g_screenDpi = nDpi;
}

// ---- Making and ending DCs -------------------------------------------------------------------

CDC::CDC() : m_pState(std::make_unique<DCState>())
{
    InitAttributes(m_pState->a);
}

CDC::~CDC()
{
    DeleteDC();
}

// Fails on a context that is already in use, so it has to be deleted first. Only the resolution is
// taken from the other context; tools, mapping and clip start fresh.
BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    if (m_hDC)
        return FALSE;
    DCState& s = *m_pState;
    ResetState(this, s, DCKind::Memory);
    if (pDC && pDC->m_hDC) {
        s.dpiX = pDC->State()->dpiX;
        s.dpiY = pDC->State()->dpiY;
    }
    // A memory DC starts with a one-pixel bitmap of its own; bitmaps made compatible with it
    // count one pixel per unit.
    s.defaultBitmap = std::make_shared<ImageSurface>(MakeSurfaceImage(QSize(1, 1), 1, 0xFF000000));
    s.a.bitmapSurface = s.defaultBitmap;
    s.surface = s.defaultBitmap;
    s.a.pBitmap = nullptr;
    s.compatibleRatio = 1;
    return TRUE;
}

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void*)
{
    if (m_hDC)
        return FALSE;
    auto isDisplay = [](LPCTSTR s) { return s && QString::fromLatin1(s).compare("DISPLAY", Qt::CaseInsensitive) == 0; };
    DCState& s = *m_pState;
    // The display gets a context without a surface: metrics and capabilities work, while drawing
    // has an empty clip and leaves nothing behind.
    if (isDisplay(lpszDriverName) || isDisplay(lpszDeviceName)) {
        ResetState(this, s, DCKind::Info);
        return TRUE;
    }
    const QString device = lpszDeviceName ? QString::fromLocal8Bit(lpszDeviceName) : QString();
    const QString output = lpszOutput ? QString::fromUtf8(lpszOutput) : QString();
    auto printer = std::make_shared<PrinterSurface>(device, output);
    // Tested before the reset, so a printer that cannot be used leaves this context as it was.
    if (!printer->valid())
        return FALSE;
    ResetState(this, s, DCKind::Printer);
    s.printer = printer;
    s.surface = printer;
    s.hasBaseClip = false;
    // The printer must already be in the state at this point, since GetDeviceCaps answers from it
    // and would otherwise return the screen's resolution.
    s.dpiX = GetDeviceCaps(LOGPIXELSX);
    s.dpiY = GetDeviceCaps(LOGPIXELSY);
    return TRUE;
}

// A second call finds no handle and returns FALSE, so the destructor can call this whether or not
// the context was ended before.
BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    DCState& s = *m_pState;
    // A document left open is discarded rather than half written.
    if (s.printer)
        s.printer->abortDoc();
    ResetState(this, s, DCKind::None);
    return TRUE;
}

BOOL CDC::IsPrinting() const
{
    return m_pState->kind == DCKind::Printer;
}

// ---- Printing --------------------------------------------------------------------------------

int CDC::StartDoc(LPCTSTR lpszDocName)
{
    // A context without a printer answers -1, as do the other page and document calls.
    if (!m_pState->printer)
        return -1;
    return m_pState->printer->startDoc(lpszDocName ? QString::fromLocal8Bit(lpszDocName) : QString());
}

int CDC::StartDoc(DOCINFO* lpDocInfo)
{
    return StartDoc(lpDocInfo ? lpDocInfo->lpszDocName : nullptr);
}

int CDC::StartPage()
{
    return m_pState->printer ? m_pState->printer->startPage() : -1;
}

int CDC::EndPage()
{
    return m_pState->printer ? m_pState->printer->endPage() : -1;
}

int CDC::EndDoc()
{
    return m_pState->printer ? m_pState->printer->endDoc() : -1;
}

int CDC::AbortDoc()
{
    return m_pState->printer ? m_pState->printer->abortDoc() : -1;
}

// ---- State -----------------------------------------------------------------------------------

int CDC::GetDeviceCaps(int nIndex) const
{
    const DCState& s = *m_pState;
    if (s.printer && s.printer->printer()) {
        QPrinter* pr = s.printer->printer();
        const QRect page = pr->pageRect(QPrinter::DevicePixel).toRect();
        const QRect paper = pr->paperRect(QPrinter::DevicePixel).toRect();
        const int res = pr->resolution();
        switch (nIndex) {
        case TECHNOLOGY: return DT_RASPRINTER;
        case LOGPIXELSX:
        case LOGPIXELSY: return res;
        case HORZRES: return page.width();
        case VERTRES: return page.height();
        // Converts pixels to millimetres at 25.4 per inch, with both factors multiplied by ten to
        // stay in integers. 4800 pixels at 600 dpi give 4800 * 254 / 6000 = 203.2, rounded to 203.
        case HORZSIZE: return MulDiv(page.width(), 254, res * 10);
        case VERTSIZE: return MulDiv(page.height(), 254, res * 10);
        case PHYSICALWIDTH: return paper.width();
        case PHYSICALHEIGHT: return paper.height();
        case PHYSICALOFFSETX: return page.left() - paper.left();
        case PHYSICALOFFSETY: return page.top() - paper.top();
        case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DIBTODEV | RC_BITMAP64;
        case BITSPIXEL: return 24;
        case PLANES: return 1;
        case NUMCOLORS: return -1;
        default: return 0;
        }
    }
    // Used when no GUI application or primary screen exists, so callers still get a nonzero size.
    QSize screen(800, 600);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* sc = app->primaryScreen())
            screen = sc->geometry().size();
    switch (nIndex) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case LOGPIXELSX: return s.dpiX;
    case LOGPIXELSY: return s.dpiY;
    case HORZRES: return screen.width();
    case VERTRES: return screen.height();
    case HORZSIZE: return MulDiv(screen.width(), 254, s.dpiX * 10);
    case VERTSIZE: return MulDiv(screen.height(), 254, s.dpiY * 10);
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case SIZEPALETTE: return 0;
    default: return 0;
    }
}

// The pen's values are copied, so changing the pen afterwards has no effect here until it is
// selected again. The pointer is kept for returning to the caller. A pen without a handle is
// refused with null and the current one stays; the brush and font versions work the same way.
CPen* CDC::SelectObject(CPen* pPen)
{
    if (!pPen || !pPen->m_hObject)
        return nullptr;
    CPen* old = m_pState->a.pPen;
    m_pState->a.pen = PenState{pPen->m_nStyle, pPen->m_nWidth, pPen->m_crColor};
    m_pState->a.pPen = pPen;
    return old;
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    if (!pBrush || !pBrush->m_hObject)
        return nullptr;
    CBrush* old = m_pState->a.pBrush;
    m_pState->a.brush = BrushState{pBrush->m_nStyle, pBrush->m_crColor, pBrush->m_pattern};
    m_pState->a.pBrush = pBrush;
    return old;
}

CFont* CDC::SelectObject(CFont* pFont)
{
    if (!pFont || !pFont->m_hObject)
        return nullptr;
    CFont* old = m_pState->a.pFont;
    m_pState->a.font = pFont->m_logFont;
    m_pState->a.pFont = pFont;
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    DCState& s = *m_pState;
    // Only a memory DC takes a bitmap; the answer stands for the one it had (null for its own
    // first one-pixel bitmap, which callers select back through the pointer they got).
    if (s.kind != DCKind::Memory || !pBitmap || !pBitmap->m_hObject || !pBitmap->m_surface)
        return nullptr;
    // pBitmap is null while the context still draws on its own one-pixel bitmap. In that case the
    // return value is a wrapper for that bitmap, so the caller can select it back and release its
    // own.
    CBitmap* old = s.a.pBitmap;
    s.a.pBitmap = pBitmap;
    s.a.bitmapSurface = pBitmap->m_surface;
    // Drawing goes to the bitmap's surface itself, so what is drawn shows up in the bitmap at
    // once.
    s.surface = pBitmap->m_surface;
    return old ? old : DefaultBitmapObject();
}

int CDC::SelectObject(CRgn* pRgn)
{
    return SelectClipRgn(pRgn, RGN_COPY);
}

// Picks the typed overload at run time. For a region null is returned even on success, because the
// clip is a copy and there is no previous object to hand back.
CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    if (!pObject)
        return nullptr;
    if (auto* p = dynamic_cast<CPen*>(pObject))
        return SelectObject(p);
    if (auto* p = dynamic_cast<CBrush*>(pObject))
        return SelectObject(p);
    if (auto* p = dynamic_cast<CFont*>(pObject))
        return SelectObject(p);
    if (auto* p = dynamic_cast<CBitmap*>(pObject))
        return SelectObject(p);
    if (auto* p = dynamic_cast<CRgn*>(pObject)) {
        SelectObject(p);
        return nullptr;
    }
    if (auto* p = dynamic_cast<CPalette*>(pObject))
        return SelectPalette(p, FALSE);
    return nullptr;
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return SelectObject(GetStockGdiObject(nIndex));
}

CPen* CDC::GetCurrentPen() const { return m_pState->a.pPen; }
CBrush* CDC::GetCurrentBrush() const { return m_pState->a.pBrush; }
CFont* CDC::GetCurrentFont() const { return m_pState->a.pFont; }
CBitmap* CDC::GetCurrentBitmap() const
{
    if (m_pState->kind != DCKind::Memory)
        return nullptr;
    return m_pState->a.pBitmap ? m_pState->a.pBitmap : DefaultBitmapObject();
}

// Builds the wrapper on first request and keeps it for the life of this bitmap, so repeated calls
// return the same pointer. It shares the surface the context started with, and gets a nonnull
// handle because SelectObject refuses objects without one.
CBitmap* CDC::DefaultBitmapObject() const
{
    DCState& s = *m_pState;
    if (!s.defaultBitmap)
        return nullptr;
    if (!s.defaultBitmapObject) {
        s.defaultBitmapObject = std::make_unique<CBitmap>();
        s.defaultBitmapObject->m_surface = s.defaultBitmap;
        s.defaultBitmapObject->m_hObject = s.defaultBitmapObject.get();
    }
    return s.defaultBitmapObject.get();
}

// The palette is remembered for the caller but has no influence on drawing here, which is why
// RealizePalette reports that no entries changed.
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL)
{
    if (!pPalette || !pPalette->m_hObject)
        return nullptr;
    CPalette* old = m_pState->a.pPalette;
    m_pState->a.pPalette = pPalette;
    return old;
}

UINT CDC::RealizePalette()
{
    return 0;
}

// The top byte is dropped, so a palette-style value such as 0x02FF0000 is stored, and later
// returned, as 0x00FF0000.
COLORREF CDC::SetTextColor(COLORREF crColor)
{
    const COLORREF old = m_pState->a.textColor;
    m_pState->a.textColor = crColor & 0x00FFFFFF;
    return old;
}
COLORREF CDC::GetTextColor() const { return m_pState->a.textColor; }

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    const COLORREF old = m_pState->a.bkColor;
    m_pState->a.bkColor = crColor & 0x00FFFFFF;
    return old;
}
COLORREF CDC::GetBkColor() const { return m_pState->a.bkColor; }

int CDC::SetBkMode(int nBkMode)
{
    // An unknown mode returns 0 and changes nothing, so 0 marks failure.
    if (nBkMode != TRANSPARENT && nBkMode != OPAQUE)
        return 0;
    const int old = m_pState->a.bkMode;
    m_pState->a.bkMode = nBkMode;
    return old;
}
int CDC::GetBkMode() const { return m_pState->a.bkMode; }

UINT CDC::SetTextAlign(UINT nFlags)
{
    const UINT old = m_pState->a.textAlign;
    m_pState->a.textAlign = nFlags;
    return old;
}
UINT CDC::GetTextAlign() const { return m_pState->a.textAlign; }

CPoint CDC::SetBrushOrg(int x, int y)
{
    const CPoint old = m_pState->a.brushOrg;
    m_pState->a.brushOrg = CPoint(x, y);
    return old;
}
CPoint CDC::GetBrushOrg() const { return m_pState->a.brushOrg; }

// ---- Mapping -------------------------------------------------------------------------------

int CDC::SetMapMode(int nMapMode)
{
    // The system draws one unit per pixel, or scales a whole picture with MM_ANISOTROPIC.
    if (nMapMode != MM_TEXT && nMapMode != MM_ANISOTROPIC)
        return 0;
    // Both origins survive a mode change; only the extents can be reset.
    DCAttributes& a = m_pState->a;
    const int old = a.mapMode;
    a.mapMode = nMapMode;
    // The scalable mode keeps the extents it had; from MM_TEXT it starts at one unit per pixel.
    if (nMapMode == MM_TEXT || old == MM_TEXT)
        a.windowExt = a.viewportExt = CSize(1, 1);
    return old;
}
int CDC::GetMapMode() const { return m_pState->a.mapMode; }

CPoint CDC::SetWindowOrg(int x, int y)
{
    const CPoint old = m_pState->a.windowOrg;
    m_pState->a.windowOrg = CPoint(x, y);
    return old;
}
CPoint CDC::SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
CPoint CDC::GetWindowOrg() const { return m_pState->a.windowOrg; }
CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    const CPoint old = m_pState->a.windowOrg;
    m_pState->a.windowOrg.Offset(nWidth, nHeight);
    return old;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    const CPoint old = m_pState->a.viewportOrg;
    m_pState->a.viewportOrg = CPoint(x, y);
    return old;
}
CPoint CDC::SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
CPoint CDC::GetViewportOrg() const { return m_pState->a.viewportOrg; }
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    const CPoint old = m_pState->a.viewportOrg;
    m_pState->a.viewportOrg.Offset(nWidth, nHeight);
    return old;
}

// Takes effect only in MM_ANISOTROPIC; in MM_TEXT it returns the current extent unchanged. A zero
// extent is refused with (0, 0), because the mapping divides by it. Negative extents are allowed
// and mirror the axis.
CSize CDC::SetWindowExt(int cx, int cy)
{
    DCAttributes& a = m_pState->a;
    const CSize old = a.windowExt;
    if (a.mapMode != MM_ANISOTROPIC)
        return old;
    if (cx == 0 || cy == 0)
        return CSize(0, 0);
    a.windowExt = CSize(cx, cy);
    return old;
}
CSize CDC::SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
CSize CDC::GetWindowExt() const { return m_pState->a.windowExt; }

// Follows the same rules as SetWindowExt. This extent is the divisor when mapping back to logical
// units, so it may not be zero either.
CSize CDC::SetViewportExt(int cx, int cy)
{
    DCAttributes& a = m_pState->a;
    const CSize old = a.viewportExt;
    if (a.mapMode != MM_ANISOTROPIC)
        return old;
    if (cx == 0 || cy == 0)
        return CSize(0, 0);
    a.viewportExt = CSize(cx, cy);
    return old;
}
CSize CDC::SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
CSize CDC::GetViewportExt() const { return m_pState->a.viewportExt; }

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const
{
    for (int i = 0; lpPoints && i < nCount; ++i) {
        const QPoint p = MapToLogical(m_pState->a, lpPoints[i].x, lpPoints[i].y);
        lpPoints[i] = POINT{p.x(), p.y()};
    }
}

// Treats the rectangle as two consecutive points, which fits RECT's order of left, top, right,
// bottom. The result is not sorted, so a mirrored axis leaves top greater than bottom.
void CDC::DPtoLP(LPRECT lpRect) const
{
    if (lpRect)
        DPtoLP(reinterpret_cast<LPPOINT>(lpRect), 2);
}

// A size has no position, so the origins are left out, and absolute extents keep it positive on a
// mirrored axis. With window extent 100 and viewport extent 50, a device width of 30 becomes 60.
void CDC::DPtoLP(LPSIZE lpSize) const
{
    if (!lpSize)
        return;
    const DCAttributes& a = m_pState->a;
    if (a.mapMode == MM_TEXT)
        return;
    lpSize->cx = MulDiv(lpSize->cx, std::abs(a.windowExt.cx), std::abs(a.viewportExt.cx));
    lpSize->cy = MulDiv(lpSize->cy, std::abs(a.windowExt.cy), std::abs(a.viewportExt.cy));
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const
{
    for (int i = 0; lpPoints && i < nCount; ++i) {
        const QPoint p = MapToDevice(m_pState->a, lpPoints[i].x, lpPoints[i].y);
        lpPoints[i] = POINT{p.x(), p.y()};
    }
}

void CDC::LPtoDP(LPRECT lpRect) const
{
    if (lpRect)
        LPtoDP(reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CDC::LPtoDP(LPSIZE lpSize) const
{
    if (!lpSize)
        return;
    const DCAttributes& a = m_pState->a;
    if (a.mapMode == MM_TEXT)
        return;
    lpSize->cx = MulDiv(lpSize->cx, std::abs(a.viewportExt.cx), std::abs(a.windowExt.cx));
    lpSize->cy = MulDiv(lpSize->cy, std::abs(a.viewportExt.cy), std::abs(a.windowExt.cy));
}

// ---- Clipping ------------------------------------------------------------------------------

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    if (!m_hDC)
        return RGN_ERROR;
    RECT r{x1, y1, x2, y2};
    const QRect dev = MapRectToDevice(m_pState->a, r);
    auto& clip = m_pState->a.clip;
    clip = (clip ? *clip : QRegion(kWholePlane)) & QRegion(dev);
    return KindOf(m_pState->EffectiveClip());
}

int CDC::IntersectClipRect(LPCRECT lpRect)
{
    return lpRect ? IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : RGN_ERROR;
}

// Cuts a hole in the clip, starting from the very large rectangle when none was set. Removing the
// middle of a single rectangle typically turns the answer into COMPLEXREGION.
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    if (!m_hDC)
        return RGN_ERROR;
    RECT r{x1, y1, x2, y2};
    const QRect dev = MapRectToDevice(m_pState->a, r);
    auto& clip = m_pState->a.clip;
    clip = (clip ? *clip : QRegion(kWholePlane)) - QRegion(dev);
    return KindOf(m_pState->EffectiveClip());
}

int CDC::ExcludeClipRect(LPCRECT lpRect)
{
    return lpRect ? ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom) : RGN_ERROR;
}

int CDC::SelectClipRgn(CRgn* pRgn)
{
    return SelectClipRgn(pRgn, RGN_COPY);
}

// The region is taken in device units, with no mapping, and is copied, so the caller may change or
// delete it afterwards. A null region is accepted with RGN_COPY alone and removes the caller's
// clip, leaving the base clip in force. An unknown mode returns RGN_ERROR with the clip unchanged.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    if (!m_hDC)
        return RGN_ERROR;
    auto& clip = m_pState->a.clip;
    const bool hasRgn = pRgn && pRgn->m_hObject;
    if (!hasRgn) {
        if (nMode != RGN_COPY)
            return RGN_ERROR;
        clip.reset();
        return KindOf(m_pState->EffectiveClip());
    }
    const QRegion rgn = RegionOf(pRgn);
    const QRegion cur = clip ? *clip : QRegion(kWholePlane);
    switch (nMode) {
    case RGN_COPY: clip = rgn; break;
    case RGN_AND: clip = cur & rgn; break;
    case RGN_OR: clip = cur | rgn; break;
    case RGN_XOR: clip = cur ^ rgn; break;
    case RGN_DIFF: clip = cur - rgn; break;
    default: return RGN_ERROR;
    }
    return KindOf(m_pState->EffectiveClip());
}

// Moves the selected clip by a logical distance, rounded to whole device units. With no clip
// selected there is nothing to move, but the kind of the effective clip is still returned.
int CDC::OffsetClipRgn(int x, int y)
{
    if (!m_hDC)
        return RGN_ERROR;
    auto& clip = m_pState->a.clip;
    if (clip) {
        const DCAttributes& a = m_pState->a;
        clip->translate(int(std::lround(x * ScaleX(a))), int(std::lround(y * ScaleY(a))));
    }
    return KindOf(m_pState->EffectiveClip());
}

// Gives the bounding box of the effective clip in logical units, which can be larger than the clip
// itself when that has several parts. An empty clip zeroes the rectangle.
int CDC::GetClipBox(LPRECT lpRect) const
{
    if (!lpRect)
        return RGN_ERROR;
    const QRegion eff = m_pState->EffectiveClip();
    const QRect b = eff.boundingRect();
    if (b.isEmpty()) {
        *lpRect = RECT{0, 0, 0, 0};
        return m_hDC ? NULLREGION : RGN_ERROR;
    }
    // The exclusive right and bottom edges are mapped, not the last pixels inside, so the box does
    // not come out short when the mapping scales. NormRect restores the order on mirrored axes.
    QPoint p1 = MapToLogical(m_pState->a, b.left(), b.top());
    QPoint p2 = MapToLogical(m_pState->a, b.left() + b.width(), b.top() + b.height());
    *lpRect = ToRECT(NormRect(p1.x(), p1.y(), p2.x(), p2.y()));
    return KindOf(eff);
}

// Reports just the clip the caller selected, in device units. A result of 0 means none was
// selected, and pRgn is then left untouched.
int CDC::GetClipRgn(CRgn* pRgn) const
{
    if (!pRgn || !m_hDC)
        return -1;
    if (!m_pState->a.clip)
        return 0;
    SetRegionOf(pRgn, *m_pState->a.clip);
    return 1;
}

BOOL CDC::PtVisible(int x, int y) const
{
    return m_pState->EffectiveClip().contains(MapToDevice(m_pState->a, x, y));
}

BOOL CDC::RectVisible(LPCRECT lpRect) const
{
    return lpRect && m_pState->EffectiveClip().intersects(MapRectToDevice(m_pState->a, *lpRect));
}

// ---- Text ----------------------------------------------------------------------------------

namespace {

QPaintDevice* MeasureDevice(const DCState& s)
{
    // A window not yet sized has an empty image, which has no resolution to measure with: the
    // screen's is the same for the pixel-sized fonts used here.
    if (!s.surface)
        return nullptr;
    if (QImage* img = s.surface->image(); img && img->isNull())
        return nullptr;
    return s.surface->device();
}

// Rebuilds the font and metrics only when the LOGFONT, vertical scale, device or printer flag has
// changed, since creating them for every call would be slow. The returned reference points into
// the context's own cache, so it holds until a later call with other attributes refills it. The
// LOGFONT is compared byte by byte: stray bytes after the face name can cause a needless rebuild
// but not a wrong match.
const TextFontCache& FontFor(const DCState& s)
{
    TextFontCache& c = s.fontCache;
    const double scale = ScaleY(s.a);
    const bool printer = s.kind == DCKind::Printer;
    QPaintDevice* device = MeasureDevice(s);
    if (c.valid && c.scale == scale && c.printer == printer && c.device == device &&
        std::memcmp(&c.lf, &s.a.font, sizeof(LOGFONT)) == 0)
        return c;
    c.font = MakeQFont(s.a.font, scale, printer);
    if (device)
        c.metrics.emplace(c.font, device);
    else
        c.metrics.emplace(c.font);
    c.lf = s.a.font;
    c.scale = scale;
    c.printer = printer;
    c.device = device;
    c.valid = true;
    return c;
}

// Converts a length, not a position: no origin is applied and the sign of the scale is ignored. At
// a scale of 0.5, 15 device units become 30.
int ToLogicalX(const DCAttributes& a, int dev)
{
    const double sx = std::fabs(ScaleX(a));
    return sx == 1.0 ? dev : int(std::lround(dev / sx));
}

int ToLogicalY(const DCAttributes& a, int dev)
{
    const double sy = std::fabs(ScaleY(a));
    return sy == 1.0 ? dev : int(std::lround(dev / sy));
}

// Draws one line of text with its top-left reference at dev (device units), the background
// filled first when opaque; the answer is its advance in device units.
int PaintText(const DCState& s, const CallPainter& p, const QFont& f, const QFontMetrics& fm, QPoint leftBaseline,
              const QString& text, const int* lpDx, const DCAttributes& a)
{
    int width = 0;
    std::vector<int> advances;
    // lpDx must hold one logical advance for each character. Every advance is rounded by itself
    // and then used for drawing too, so the characters end exactly at the returned width.
    if (lpDx) {
        const double sx = std::fabs(ScaleX(a));
        for (int i = 0; i < text.size(); ++i) {
            advances.push_back(int(std::lround(lpDx[i] * sx)));
            width += advances.back();
        }
    } else {
        width = fm.horizontalAdvance(text);
    }
    // With no painter the width is still returned, so the advance does not depend on visibility.
    if (!p)
        return width;
    const QRect cell(leftBaseline.x(), leftBaseline.y() - fm.ascent(), width, fm.ascent() + fm.descent());
    if (a.bkMode == OPAQUE)
        p->fillRect(cell, ToQColor(a.bkColor));
    p->setFont(f);
    p->setPen(ToQColor(a.textColor));
    if (lpDx) {
        int x = leftBaseline.x();
        for (int i = 0; i < text.size(); ++i) {
            p->drawText(QPoint(x, leftBaseline.y()), QString(text[i]));
            x += advances[size_t(i)];
        }
    } else {
        p->drawText(leftBaseline, text);
    }
    // Glyphs may reach outside their cell, as slanted ones do, so the reported area is widened by
    // a line height on both sides.
    p.Touch(cell.adjusted(-fm.height(), 0, fm.height(), 0));
    (void)s;
    return width;
}

} // namespace

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    return ExtTextOut(x, y, 0, nullptr, lpszString, UINT(StrLen(lpszString, nCount)));
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return ExtTextOut(x, y, 0, nullptr, str.c_str(), UINT(str.GetLength()));
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                     const int* lpDxWidths)
{
    DCState& s = *m_pState;
    if (!m_hDC)
        return FALSE;
    DCAttributes& a = s.a;
    const QString text = TextToQString(lpszString, int(nCount));
    const TextFontCache& tf = FontFor(s);
    const QFont& f = tf.font;
    const QFontMetrics& fm = *tf.metrics;

    const bool updateCP = (a.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the current position replaces the x and y passed in.
    const QPoint ref = updateCP ? MapToDevice(a, a.position.x, a.position.y) : MapToDevice(a, x, y);

    CallPainter p(&s);
    const QRect box = lpRect ? MapRectToDevice(a, *lpRect) : QRect();
    // The opaque box is filled even when the text is empty. The painter works on device units, so
    // the mapped box is used for both filling and clipping.
    if (p && lpRect && (nOptions & ETO_OPAQUE)) {
        p->fillRect(box, ToQColor(a.bkColor));
        p.Touch(box);
    }
    if (p && lpRect && (nOptions & ETO_CLIPPED))
        p->setClipRegion(p.clip() & QRegion(box));

    // Repeats the rounding PaintText does, because the width is needed beforehand to place
    // right-aligned and centred text.
    int width = 0;
    if (lpDxWidths) {
        const double sx = std::fabs(ScaleX(a));
        for (int i = 0; i < text.size(); ++i)
            width += int(std::lround(lpDxWidths[i] * sx));
    } else {
        width = fm.horizontalAdvance(text);
    }
    int left = ref.x();
    // TA_CENTER contains the bit of TA_RIGHT, so it serves as the mask for both. A reference x of
    // 100 and a width of 31 start centred text at 100 - 15 = 85.
    switch (a.textAlign & TA_CENTER) {
    case TA_RIGHT: left = ref.x() - width; break;
    case TA_CENTER: left = ref.x() - width / 2; break;
    default: break;
    }
    // Qt draws from the baseline while the default reference is the top of the cell, hence the
    // added ascent. TA_BASELINE likewise covers the bit of TA_BOTTOM and acts as the mask.
    int baseline = ref.y() + fm.ascent();
    switch (a.textAlign & TA_BASELINE) {
    case TA_BASELINE: baseline = ref.y(); break;
    case TA_BOTTOM: baseline = ref.y() - fm.descent(); break;
    default: break;
    }
    if (!text.isEmpty())
        PaintText(s, p, f, fm, QPoint(left, baseline), text, lpDxWidths, a);
    if (updateCP) {
        // ToLogicalX drops the sign, so it is put back here: on a mirrored x axis moving right on
        // the device means a smaller logical x. Centred text leaves the position where it was.
        const int advance = ToLogicalX(a, width) * (ScaleX(a) < 0 ? -1 : 1);
        switch (a.textAlign & TA_CENTER) {
        case TA_RIGHT: a.position.x -= advance; break;
        case TA_CENTER: break;
        default: a.position.x += advance; break;
        }
    }
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, const int* lpDxWidths)
{
    return ExtTextOut(x, y, nOptions, lpRect, str.c_str(), UINT(str.GetLength()), lpDxWidths);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText(str.c_str(), str.GetLength(), lpRect, nFormat);
}

// Lays out the text in device units inside the mapped rectangle, then either reports its size or
// draws it line by line. The return value is the text height in logical units, also when the clip
// hides everything; 0 means there was no context or rectangle.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    DCState& s = *m_pState;
    if (!m_hDC || !lpRect)
        return 0;
    const DCAttributes& a = s.a;
    QString text = TextToQString(lpszString, StrLen(lpszString, nCount));
    const TextFontCache& tf = FontFor(s);
    const QFont& f = tf.font;
    const QFontMetrics& fm = *tf.metrics;

    // "&x" marks a mnemonic: the "&" is not drawn, "&&" draws one.
    if (!(nFormat & DT_NOPREFIX)) {
        QString out;
        for (int i = 0; i < text.size(); ++i) {
            // Skipping to the next character copies it unexamined, which is how "R&&D" becomes
            // "R&D" and "&Open" becomes "Open". An "&" at the very end has nothing to mark and is
            // dropped.
            if (text[i] == '&' && i + 1 < text.size())
                ++i;
            else if (text[i] == '&')
                continue;
            out += text[i];
        }
        text = out;
    }
    if (nFormat & DT_EXPANDTABS)
        text.replace('\t', QString(8, ' '));

    const QRect box = MapRectToDevice(a, *lpRect);
    const int lineHeight = fm.height();

    // Lines: one for DT_SINGLELINE, else broken at line ends and, with DT_WORDBREAK, between words
    // where a line would pass the rectangle's width.
    QStringList lines;
    if (nFormat & DT_SINGLELINE) {
        QString one = text;
        // The pair "\r\n" is replaced first, or it would leave two spaces instead of one.
        one.replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
        lines << one;
    } else {
        QString t = text;
        t.replace("\r\n", "\n").replace('\r', '\n');
        for (const QString& para : t.split('\n')) {
            if (!(nFormat & DT_WORDBREAK)) {
                lines << para;
                continue;
            }
            QString cur;
            for (const QString& word : para.split(' ')) {
                const QString trial = cur.isEmpty() ? word : cur + ' ' + word;
                // A break needs something already on the line, so a word wider than the rectangle
                // gets a line to itself and is not split. For a width of 50, a line of 40 that
                // would grow to 60 is stored and the new word starts the next one.
                if (!cur.isEmpty() && fm.horizontalAdvance(trial) > box.width()) {
                    lines << cur;
                    cur = word;
                } else {
                    cur = trial;
                }
            }
            lines << cur;
        }
    }
    // Not done while measuring, since DT_CALCRECT has to report the full width of the text rather
    // than fit it to the old rectangle.
    if ((nFormat & DT_END_ELLIPSIS) && (nFormat & DT_SINGLELINE) && !(nFormat & DT_CALCRECT))
        lines[0] = fm.elidedText(lines[0], Qt::ElideRight, std::max(0, box.width()));

    int maxWidth = 0;
    for (const QString& l : lines)
        maxWidth = std::max(maxWidth, fm.horizontalAdvance(l));
    const int totalHeight = lineHeight * int(lines.size());

    if (nFormat & DT_CALCRECT) {
        const int w = ToLogicalX(a, maxWidth), h = ToLogicalY(a, totalHeight);
        lpRect->right = lpRect->left + w;
        // On a mirrored y axis the text runs towards smaller logical values, so bottom lies below
        // top numerically. The returned height stays positive. Left and top are kept, and nothing
        // is drawn.
        lpRect->bottom = lpRect->top + (ScaleY(a) < 0 ? -h : h);
        return h;
    }

    int top = box.top();
    // Vertical placement applies to single lines alone. A line of 14 in a box of 20 starts 3 units
    // down when centred; one taller than the box gets a negative offset and sticks out on both
    // sides.
    if (nFormat & DT_SINGLELINE) {
        if (nFormat & DT_VCENTER)
            top = box.top() + (box.height() - lineHeight) / 2;
        else if (nFormat & DT_BOTTOM)
            top = box.top() + box.height() - lineHeight;
    }
    CallPainter p(&s);
    // The next CallPainter sets the clip afresh, so this narrowing ends with the call.
    if (p && !(nFormat & DT_NOCLIP))
        p->setClipRegion(p.clip() & QRegion(box));
    for (const QString& l : lines) {
        const int w = fm.horizontalAdvance(l);
        int left = box.left();
        if (nFormat & DT_CENTER)
            left = box.left() + (box.width() - w) / 2;
        else if (nFormat & DT_RIGHT)
            left = box.left() + box.width() - w;
        if (!l.isEmpty())
            PaintText(s, p, f, fm, QPoint(left, top + fm.ascent()), l, nullptr, a);
        top += lineHeight;
    }
    return ToLogicalY(a, totalHeight);
}

// Measures the text as one line with the selected font; "&" and line ends get no special treatment
// as in DrawText. It needs no surface, because FontFor can build metrics without a device.
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    const DCState& s = *m_pState;
    const TextFontCache& tf = FontFor(s);
    const QFontMetrics& fm = *tf.metrics;
    const QString text = TextToQString(lpszString, StrLen(lpszString, nCount));
    return CSize(ToLogicalX(s.a, fm.horizontalAdvance(text)), ToLogicalY(s.a, fm.ascent() + fm.descent()));
}

CSize CDC::GetTextExtent(const CString& str) const
{
    return GetTextExtent(str.c_str(), str.GetLength());
}

CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const
{
    return GetTextExtent(lpszString, nCount);
}

CSize CDC::GetOutputTextExtent(const CString& str) const
{
    return GetTextExtent(str);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    if (!lpMetrics)
        return FALSE;
    const DCState& s = *m_pState;
    const DCAttributes& a = s.a;
    const TextFontCache& tf = FontFor(s);
    const QFont& f = tf.font;
    const QFontMetrics& fm = *tf.metrics;
    TEXTMETRIC tm{};
    tm.tmAscent = ToLogicalY(a, fm.ascent());
    tm.tmDescent = ToLogicalY(a, fm.descent());
    // Summed from the two converted parts instead of converting the sum, so height always equals
    // ascent plus descent despite rounding.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // The em is the font's pixel size; the rest of the cell is internal leading.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - ToLogicalY(a, f.pixelSize()));
    tm.tmExternalLeading = std::max(0, ToLogicalY(a, fm.leading()));
    tm.tmAveCharWidth = ToLogicalX(a, fm.averageCharWidth());
    tm.tmMaxCharWidth = ToLogicalX(a, fm.maxWidth());
    tm.tmWeight = a.font.lfWeight == 0 ? FW_NORMAL : a.font.lfWeight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = s.dpiX;
    tm.tmDigitizedAspectY = s.dpiY;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = a.font.lfItalic ? 1 : 0;
    tm.tmUnderlined = a.font.lfUnderline ? 1 : 0;
    tm.tmStruckOut = a.font.lfStrikeOut ? 1 : 0;
    const bool fixed = QFontInfo(f).fixedPitch();
    // As the system reports it, the pitch bit is set for a variable-pitch font.
    tm.tmPitchAndFamily = BYTE((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                               (a.font.lfPitchAndFamily & 0xF0));
    tm.tmCharSet = a.font.lfCharSet;
    *lpMetrics = tm;
    return TRUE;
}

// Without a buffer it returns the size needed, including the terminator. Otherwise it returns the
// characters copied, without it: "Arial" into a buffer of 4 gives "Ari" and 3.
int CDC::GetTextFace(int nCount, LPTSTR lpszFacename) const
{
    const char* face = m_pState->a.font.lfFaceName;
    // The bounded length matters because a name that fills the whole field has no terminator.
    const int len = int(strnlen(face, LF_FACESIZE));
    if (!lpszFacename || nCount <= 0)
        return len + 1;
    const int n = std::min(len, nCount - 1);
    std::memcpy(lpszFacename, face, size_t(n));
    lpszFacename[n] = '\0';
    return n;
}

int CDC::GetTextFace(CString& rString) const
{
    const char* face = m_pState->a.font.lfFaceName;
    rString = CString(face, int(strnlen(face, LF_FACESIZE)));
    return rString.GetLength();
}

// ---- Shapes and fills ----------------------------------------------------------------------

namespace {

// Takes a rectangle already in device units. Empty rectangles and null brushes are skipped, which
// lets callers pass degenerate strips without checking them.
void FillDevice(const DCState& s, const QRect& dev, const BrushState& b)
{
    if (dev.isEmpty() || b.style == BS_NULL)
        return;
    CallPainter p(&s);
    if (!p)
        return;
    QBrush qb = MakeQBrush(b);
    // Shifts the pattern to the brush origin, so tiles line up with those BrushPixel computes for
    // PatBlt.
    if (b.style == BS_PATTERN)
        qb.setTransform(QTransform::fromTranslate(s.a.brushOrg.x, s.a.brushOrg.y));
    p->fillRect(dev, qb);
    p.Touch(dev);
}

// A missing brush becomes a null brush, so filling or framing with it draws nothing.
BrushState BrushOf(CBrush* pBrush)
{
    if (!pBrush || !pBrush->m_hObject)
        return BrushState{BS_NULL, 0, nullptr};
    return BrushState{pBrush->m_nStyle, pBrush->m_crColor, pBrush->m_pattern};
}

// A pen is at least one device unit wide, so width 0 and strongly reduced widths still show. The
// horizontal scale alone decides, for lines in both directions.
int PenWidthDevice(const DCAttributes& a)
{
    return std::max(1, int(std::lround(a.pen.width * std::fabs(ScaleX(a)))));
}

void FrameDevice(const DCState& s, const QRect& dev, int w, const BrushState& b)
{
    if (dev.isEmpty())
        return;
    // Half the side rounded up is the widest a strip may be: in a 5 by 5 rectangle a width of 4
    // becomes 3. Top and bottom then cover everything, and the side strips get a negative height,
    // which FillDevice skips. In the usual case the corners belong to the top and bottom strips.
    w = std::min({w, (dev.width() + 1) / 2, (dev.height() + 1) / 2});
    FillDevice(s, QRect(dev.left(), dev.top(), dev.width(), w), b);
    FillDevice(s, QRect(dev.left(), dev.bottom() - w + 1, dev.width(), w), b);
    FillDevice(s, QRect(dev.left(), dev.top() + w, w, dev.height() - 2 * w), b);
    FillDevice(s, QRect(dev.right() - w + 1, dev.top() + w, w, dev.height() - 2 * w), b);
}

} // namespace

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!m_hDC || !lpRect)
        return;
    FillDevice(*m_pState, MapRectToDevice(m_pState->a, *lpRect), BrushOf(pBrush));
}

// Leaves clr behind as the context's background colour, which affects opaque text drawn
// afterwards.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    if (!m_hDC || !lpRect)
        return;
    SetBkColor(clr);
    FillDevice(*m_pState, MapRectToDevice(m_pState->a, *lpRect), BrushState{BS_SOLID, clr & 0x00FFFFFF, nullptr});
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!m_hDC || !lpRect)
        return;
    FrameDevice(*m_pState, MapRectToDevice(m_pState->a, *lpRect), 1, BrushOf(pBrush));
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    if (!m_hDC)
        return FALSE;
    const DCState& s = *m_pState;
    const QRect dev = MapRectToDevice(s.a, RECT{x1, y1, x2, y2});
    if (s.a.pen.style == PS_NULL) {
        // Without a pen the filled area is one pixel smaller on the right and bottom.
        FillDevice(s, dev.adjusted(0, 0, -1, -1), s.a.brush);
        return TRUE;
    }
    const int w = PenWidthDevice(s.a);
    // The inside is inset by the pen width, so the brush does not paint beneath the frame.
    FillDevice(s, dev.adjusted(w, w, -w, -w), s.a.brush);
    FrameDevice(s, dev, w, BrushState{BS_SOLID, s.a.pen.color, nullptr});
    return TRUE;
}

BOOL CDC::Rectangle(LPCRECT lpRect)
{
    return lpRect && Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

CPoint CDC::MoveTo(int x, int y)
{
    const CPoint old = m_pState->a.position;
    m_pState->a.position = CPoint(x, y);
    return old;
}

CPoint CDC::MoveTo(POINT point)
{
    return MoveTo(point.x, point.y);
}

// Draws from the current position up to, but not including, the end point for one-unit pens, so
// the next segment begins on a pixel that is not yet drawn.
BOOL CDC::LineTo(int x, int y)
{
    if (!m_hDC)
        return FALSE;
    DCState& s = *m_pState;
    const QPoint a = MapToDevice(s.a, s.a.position.x, s.a.position.y);
    const QPoint b = MapToDevice(s.a, x, y);
    // The position moves before the early returns, so a null pen, a hidden line or a clipped
    // context still leaves it at the new point.
    s.a.position = CPoint(x, y);
    if (s.a.pen.style == PS_NULL || a == b)
        return TRUE;
    CallPainter p(&s);
    if (!p)
        return TRUE;
    const QColor color = ToQColor(s.a.pen.color);
    const int w = PenWidthDevice(s.a);
    if (w == 1) {
        // Each point fills a whole device unit, at any pixel ratio of the surface.
        for (const QPoint& pt : LinePoints(a, b))
            p->fillRect(QRect(pt, QSize(1, 1)), color);
    } else {
        QPen pen(color, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        p->setPen(pen);
        p->drawLine(a, b);
    }
    // Padding by the pen width covers the thickness of the line and the inclusive edges of a Qt
    // rectangle built from two points.
    p.Touch(QRect(a, b).normalized().adjusted(-w, -w, w, w));
    return TRUE;
}

BOOL CDC::LineTo(POINT point)
{
    return LineTo(point.x, point.y);
}

CPoint CDC::GetCurrentPosition() const
{
    return m_pState->a.position;
}

// Works on the image's own pixels where there is one, because the inverting operations need the
// old value. Negative widths and heights are fine, as the mapped rectangle is sorted. An operation
// not listed returns FALSE and draws nothing.
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    if (!m_hDC)
        return FALSE;
    const DCState& s = *m_pState;
    const QRect dev = MapRectToDevice(s.a, RECT{x, y, x + nWidth, y + nHeight});
    const BrushState b = s.a.brush;
    const CPoint org = s.a.brushOrg;
    if (s.kind == DCKind::Printer || !IsImageSurface(&s)) {
        // A printer takes plain fills only.
        switch (dwRop) {
        case PATCOPY: FillDevice(s, dev, b); return TRUE;
        case BLACKNESS: FillDevice(s, dev, BrushState{BS_SOLID, 0, nullptr}); return TRUE;
        case WHITENESS: FillDevice(s, dev, BrushState{BS_SOLID, RGB(255, 255, 255), nullptr}); return TRUE;
        default: return FALSE;
        }
    }
    switch (dwRop) {
    case PATCOPY:
        if (b.style == BS_NULL)
            return TRUE;
        ForEachPixel(&s, dev, [&](QRgb& px, int dx, int dy) { px = BrushPixel(b, org, dx, dy); });
        return TRUE;
    case PATINVERT:
        if (b.style == BS_NULL)
            return TRUE;
        ForEachPixel(&s, dev, [&](QRgb& px, int dx, int dy) {
            // Only the colour bits are combined, and alpha is forced to opaque. Applying the same
            // pattern twice at the same place restores the colours, which suits drag outlines.
            px = 0xFF000000u | ((px ^ BrushPixel(b, org, dx, dy)) & 0x00FFFFFFu);
        });
        return TRUE;
    // Alpha is left out of the inversion: 0xFF102030 becomes 0xFFEFDFCF, and a second pass brings
    // it back.
    case DSTINVERT: ForEachPixel(&s, dev, [](QRgb& px, int, int) { px ^= 0x00FFFFFFu; }); return TRUE;
    case BLACKNESS: ForEachPixel(&s, dev, [](QRgb& px, int, int) { px = 0xFF000000u; }); return TRUE;
    case WHITENESS: ForEachPixel(&s, dev, [](QRgb& px, int, int) { px = 0xFFFFFFFFu; }); return TRUE;
    default: return FALSE;
    }
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // These operations use no source, so they are handed on before pSrcDC is looked at, and it may
    // be null for them.
    switch (dwRop) {
    case PATCOPY:
    case PATINVERT:
    case DSTINVERT:
    case BLACKNESS:
    case WHITENESS: return PatBlt(x, y, nWidth, nHeight, dwRop);
    default: break;
    }
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

// Copies between contexts with scaling and mirroring, for SRCCOPY alone, and needs a source with
// an image to read. Empty rectangles, or a destination that is clipped away, count as success.
BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    if (!m_hDC || !pSrcDC || !pSrcDC->m_hDC || dwRop != SRCCOPY)
        return FALSE;
    const DCState& src = *pSrcDC->m_pState;
    if (!IsImageSurface(&src))
        return FALSE;
    const DCState& s = *m_pState;
    // Device rectangles, with mirroring when a width or height is negative.
    const QPoint d1 = MapToDevice(s.a, x, y), d2 = MapToDevice(s.a, x + nWidth, y + nHeight);
    const QPoint s1 = MapToDevice(src.a, xSrc, ySrc), s2 = MapToDevice(src.a, xSrc + nSrcWidth, ySrc + nSrcHeight);
    // The picture is mirrored only if one side runs backwards; when both do, the two reversals
    // cancel out.
    const bool flipX = (d2.x() < d1.x()) != (s2.x() < s1.x());
    const bool flipY = (d2.y() < d1.y()) != (s2.y() < s1.y());
    const QRect dest = NormRect(d1.x(), d1.y(), d2.x(), d2.y());
    const QRect srcDev = NormRect(s1.x(), s1.y(), s2.x(), s2.y());
    if (dest.isEmpty() || srcDev.isEmpty())
        return TRUE;
    // The source is read at its full pixel density, so a surface with ratio 2 hands over twice the
    // pixels in each direction and drawImage scales them to the destination.
    const int sr = std::max(1, src.surface->pixelRatio());
    // The source pixels are copied first, so a blit within one surface reads what was there.
    QImage part = src.surface->image()->copy(srcDev.x() * sr, srcDev.y() * sr, srcDev.width() * sr,
                                             srcDev.height() * sr);
    part.setDevicePixelRatio(1.0);
    if (flipX || flipY)
        part = part.mirrored(flipX, flipY);
    CallPainter p(&s);
    if (!p)
        return TRUE;
    p->drawImage(QRectF(dest), part, QRectF(0, 0, part.width(), part.height()));
    p.Touch(dest);
    return TRUE;
}

// The most pixels a device-independent bitmap may have, as for bitmaps the layer makes.
constexpr long long kMaxDibPixels = 1LL << 28;

// Decodes the rows given into an image of the full bitmap size, then draws the requested part at
// one bitmap pixel per device unit, so the mapping affects the position but not the size. It
// returns the number of rows read, even if none became visible, and 0 when the input is refused.
int CDC::SetDIBitsToDevice(int xDest, int yDest, DWORD dwWidth, DWORD dwHeight, int xSrc, int ySrc,
                           UINT uStartScan, UINT cScanLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                           UINT fuColorUse)
{
    if (!m_hDC || !lpvBits || !lpbmi || fuColorUse != DIB_RGB_COLORS)
        return 0;
    const BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    const int bpp = h.biBitCount;
    // INT_MIN is refused because its absolute value does not fit in an int. A negative height is
    // otherwise valid and means the rows run from the top down.
    if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT_MIN ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return 0;
    // A header from a damaged file may claim any size: what no bitmap could hold is refused.
    if (static_cast<long long>(h.biWidth) * std::abs(h.biHeight) > kMaxDibPixels)
        return 0;
    const int w = h.biWidth;
    const int fullH = std::abs(h.biHeight);
    const bool bottomUp = h.biHeight > 0;
    if (uStartScan >= UINT(fullH))
        return 0;
    // Caps the count at the rows that exist from the start row on: height 100, start 90 and 20
    // requested give 10. The start row was checked above, so the subtraction cannot wrap.
    const int rows = int(std::min<UINT>(cScanLines, UINT(fullH) - uStartScan));
    // Rows are padded to 32 bits. Three pixels at 24 bits are 72 bits, so (72 + 31) / 32 = 3
    // words, or 12 bytes.
    const long long stride = ((static_cast<long long>(w) * bpp + 31) / 32) * 4;
    // Zero in biClrUsed means a full table, 256 entries at 8 bits. A larger claim is cut to what
    // the depth can address.
    const int colours = bpp <= 8 ? int(h.biClrUsed ? std::min<DWORD>(h.biClrUsed, 1u << bpp) : (1u << bpp)) : 0;
    const auto* bits = static_cast<const BYTE*>(lpvBits);
    // The rows given are scan lines uStartScan.. counted from the bottom for a bottom-up DIB.
    QImage img(w, fullH, QImage::Format_RGB32);
    if (img.isNull())
        return 0;
    img.fill(0xFF000000u);
    for (int r = 0; r < rows; ++r) {
        const int scan = int(uStartScan) + r;
        const int y = bottomUp ? fullH - 1 - scan : scan;
        // lpvBits starts at row uStartScan, not at row 0, so the offset uses r while the target
        // line uses scan.
        const BYTE* row = bits + stride * r;
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int index = -1;
            QRgb c = 0;
            switch (bpp) {
            case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
            // The left pixel of a pair is the high half of the byte: 0x3A gives index 3, then 10.
            case 4: index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF; break;
            case 8: index = row[x]; break;
            // Colours are stored as blue, green, red, so the bytes are picked in reverse order.
            case 24: c = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); break;
            default: c = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]); break;
            }
            if (index >= 0) {
                // An index beyond the table leaves the pixel black and avoids reading past the
                // colours.
                if (index >= colours)
                    continue;
                const RGBQUAD& q = lpbmi->bmiColors[index];
                c = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
            }
            line[x] = c;
        }
    }
    const DCState& s = *m_pState;
    // The source rectangle is given with its origin at the DIB's lower left for a bottom-up DIB.
    const int srcTop = bottomUp ? fullH - ySrc - int(dwHeight) : ySrc;
    const QRect srcRect = QRect(xSrc, srcTop, int(dwWidth), int(dwHeight)) & img.rect();
    if (srcRect.isEmpty())
        return rows;
    const QPoint d = MapToDevice(s.a, xDest, yDest);
    // If the source rectangle was cut at the bitmap's edge, the destination moves by the same
    // amount. With xSrc = -5 drawing begins 5 units further right.
    const QRect dest(d.x() + (srcRect.x() - xSrc), d.y() + (srcRect.y() - srcTop), srcRect.width(), srcRect.height());
    CallPainter p(&s);
    if (p) {
        p->drawImage(QRectF(dest), img, QRectF(srcRect));
        p.Touch(dest);
    }
    return rows;
}

// Returns CLR_INVALID for points outside the effective clip and for surfaces without an image,
// such as a printer. On a surface with a higher pixel ratio it reads the top-left pixel of the
// unit.
COLORREF CDC::GetPixel(int x, int y) const
{
    const DCState& s = *m_pState;
    if (!IsImageSurface(&s))
        return CLR_INVALID;
    const QPoint d = MapToDevice(s.a, x, y);
    if (!s.EffectiveClip().contains(d))
        return CLR_INVALID;
    const QImage* img = s.surface->image();
    const int r = std::max(1, s.surface->pixelRatio());
    if (d.x() * r >= img->width() || d.y() * r >= img->height() || d.x() < 0 || d.y() < 0)
        return CLR_INVALID;
    return FromQRgb(img->pixel(d.x() * r, d.y() * r));
}

COLORREF CDC::GetPixel(POINT point) const
{
    return GetPixel(point.x, point.y);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    const DCState& s = *m_pState;
    const QPoint d = MapToDevice(s.a, x, y);
    const QRgb c = ToQRgb(crColor);
    // Set from inside the callback, because ForEachPixel also returns true when the point is
    // clipped away. CLR_INVALID then tells the caller that nothing was drawn.
    bool set = false;
    if (IsImageSurface(&s)) {
        ForEachPixel(&s, QRect(d, QSize(1, 1)), [&](QRgb& px, int, int) {
            px = c;
            set = true;
        });
    } else if (s.kind == DCKind::Printer) {
        CallPainter p(&s);
        if (p) {
            p->fillRect(QRect(d, QSize(1, 1)), QColor::fromRgb(c));
            set = true;
        }
    }
    return set ? (crColor & 0x00FFFFFF) : CLR_INVALID;
}

COLORREF CDC::SetPixel(POINT point, COLORREF crColor)
{
    return SetPixel(point.x, point.y, crColor);
}

// Moves pixels on the surface itself and reports the strip that needs repainting, as a region, a
// rectangle or both, in device units. It needs an image, so it fails on printers and on contexts
// without a surface.
BOOL CDC::ScrollDC(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* pRgnUpdate, LPRECT lpRectUpdate)
{
    const DCState& s = *m_pState;
    if (!m_hDC || !IsImageSurface(&s))
        return FALSE;
    const DCAttributes& a = s.a;
    const int ddx = int(std::lround(dx * ScaleX(a)));
    const int ddy = int(std::lround(dy * ScaleY(a)));
    const QRect surfaceRect = s.SurfaceRect();
    const QRect scroll = lpRectScroll ? MapRectToDevice(a, *lpRectScroll) : surfaceRect;
    // Without a clip rectangle, changes are confined to the scrolled area. A selected clip counts
    // here by its bounding box.
    QRect clip = lpRectClip ? MapRectToDevice(a, *lpRectClip) : scroll;
    clip &= s.EffectiveClip().boundingRect();
    const QRegion uncovered = ScrollSurfacePixels(s.surface.get(), scroll & surfaceRect, clip, ddx, ddy);
    if (pRgnUpdate)
        SetRegionOf(pRgnUpdate, uncovered);
    if (lpRectUpdate)
        *lpRectUpdate = ToRECT(uncovered.boundingRect());
    return TRUE;
}
