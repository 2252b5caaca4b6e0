/*
 * Backs CWnd objects with Qt widgets and turns Qt events into window messages. CreateEx builds a
 * WindowImpl and its widget, enters the window in a map of live windows, then sends WM_CREATE.
 * From there WndWidget::event passes events to Dispatch or to handler functions, WindowProc tries
 * OnWndMsg, and DefWindowProc supplies the default behaviour. Self-painted windows draw into an
 * image that paintEvent copies to the screen, while an invalid region records what WM_PAINT still
 * owes. A handler may destroy its own window, so code that sends a message must check that the
 * window is still live before it touches m_pImpl again.
 */
#include <platform/window.h>

#include <platform/exceptions.h>
#include <platform/keys.h>

#include "qtstring.h"
#include "menu_internal.h"
#include "window_impl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace platform_internal {

namespace {

// Maps a window's address to its creation serial. CreateEx adds the entry before WM_CREATE, and
// DestroyWindow erases it just before the impl is freed, so being in this map is what "live" means
// here. The static inside the function is built on first use, which keeps it independent of the
// order of other globals.
std::unordered_map<const CWnd*, std::uint64_t>& LiveMap()
{
    static std::unordered_map<const CWnd*, std::uint64_t> s_live;
    return s_live;
}
// Grows by one per created window and is not reused, so sorting by it gives creation order.
std::uint64_t s_nextSerial = 1;

// Registered classes by name. It has to stay a node-based map: AfxRegisterWndClass hands out
// pointers into its keys, and std::map does not move a key when others are added.
std::map<std::string, WindowClass>& ClassMap()
{
    static std::map<std::string, WindowClass> s_classes;
    return s_classes;
}

constexpr int kScrollBarExtent = 17; // the system's scroll bar width at 96 dpi
// Place and size given to top-level windows whose caller asked for CW_USEDEFAULT.
constexpr int kDefaultX = 100, kDefaultY = 100, kDefaultWidth = 640, kDefaultHeight = 480;
// The most negative int, -2147483648, which no real coordinate would use. CreateEx compares x and
// the width with it.
constexpr int CW_USEDEFAULT_VALUE = int(0x80000000);

} // namespace

// Never returns null: a missing, numeric or unregistered name yields the shared default class,
// which has double clicks on and no cursor, brush or icon. A numeric name is an integer packed
// into the pointer, so it must be sorted out before the pointer is read as a string.
const WindowClass* FindWindowClass(LPCTSTR lpszClassName)
{
    static const WindowClass s_default{CS_DBLCLKS, nullptr, nullptr, nullptr};
    if (!lpszClassName || IS_INTRESOURCE(lpszClassName))
        return &s_default;
    auto it = ClassMap().find(lpszClassName);
    return it == ClassMap().end() ? &s_default : &it->second;
}

// Compares the address without dereferencing it, so a pointer to a window that is already gone may
// be passed in. Null is not live.
bool IsLiveWindow(const CWnd* pWnd)
{
    return pWnd && LiveMap().count(pWnd) != 0;
}

// Finds the window behind a widget in one of two ways: a WndWidget knows its impl, and a standard
// control's widget carries the CWnd address in a property set by CreateEx. The property can
// outlast the window, because the widget is deleted later, so its address is checked against the
// live map.
CWnd* WindowFromWidget(const QWidget* pWidget)
{
    // A dynamic_cast of null gives null, so a null widget falls through to the test below.
    if (auto* w = dynamic_cast<const WndWidget*>(pWidget))
        return w->impl() ? w->impl()->wnd : nullptr;
    if (!pWidget)
        return nullptr;
    QVariant v = pWidget->property("tolva2.cwnd");
    if (!v.isValid())
        return nullptr;
    auto* p = reinterpret_cast<CWnd*>(v.value<quintptr>());
    return IsLiveWindow(p) ? p : nullptr;
}

// Climbs from an inner widget, such as a part of a composite control, to the nearest one that
// belongs to a CWnd. The top-level widget itself is still tried, but the climb ends there, so an
// owned window does not answer with its owner.
CWnd* OwningWindow(const QWidget* pWidget)
{
    for (const QWidget* w = pWidget; w; w = w->parentWidget()) {
        if (CWnd* p = WindowFromWidget(w))
            return p;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// Returns a snapshot sorted by creation serial, since the hash map has no useful order. Callers
// may create or destroy windows while walking it without upsetting the walk, but an entry can go
// stale on the way if a handler runs in between.
std::vector<CWnd*> LiveWindowsInOrder()
{
    std::vector<std::pair<std::uint64_t, CWnd*>> v;
    for (auto& [w, serial] : LiveMap())
        v.emplace_back(serial, const_cast<CWnd*>(w));
    // Pairs compare by serial first, and serials are unique, so the pointers do not affect the
    // order.
    std::sort(v.begin(), v.end());
    std::vector<CWnd*> out;
    for (auto& p : v)
        out.push_back(p.second);
    return out;
}

QWidget* ClientWidgetOf(CWnd* pWnd)
{
    return pWnd && pWnd->GetImpl() ? pWnd->GetImpl()->qwidget() : nullptr;
}

// The highest position the thumb can reach, where the last page ends exactly at nMax. With a range
// of 0 to 100 and a page of 10 it is 100 - 9 = 91; with no page it is 100. A page larger than the
// range would give a value below nMin, so nMin is the floor.
int ScrollBarState::MaxPos() const
{
    int nMaxPos = nMax - (nPage > 0 ? int(nPage) - 1 : 0);
    return nMaxPos < nMin ? nMin : nMaxPos;
}

// True when there is nothing to scroll. The range counts both ends, so 0 to 100 has 101 positions:
// a page of 101 fills it and is empty, while a page of 100 still leaves MaxPos at 1.
bool ScrollBarState::IsEmptyRange() const
{
    return nMax <= nMin || (nPage > 0 && int(nPage) > nMax - nMin);
}

// ---------------------------------------------------------------------------------------------
// Activation: the window losing it hears first and each names the other, as the system tells
// it; Qt tells the new window before the old one.

namespace {
// The top-level window last told it is active. It is a raw pointer, so DestroyWindow clears it
// through ForgetActivation.
CWnd* s_pActiveTop = nullptr;
}

// Keeps the order by doing both halves when the new window reports in. If A is active and B
// activates, A gets WA_INACTIVE and then B gets WA_ACTIVE; Qt's later deactivation of A finds B
// recorded and does nothing. A repeated activation of the same window is dropped too.
void NoteActivation(CWnd* pWnd, bool bActive)
{
    if (bActive) {
        if (s_pActiveTop == pWnd)
            return;
        CWnd* pOld = IsLiveWindow(s_pActiveTop) ? s_pActiveTop : nullptr;
        // Recorded before any message goes out, so a handler that causes another activation works
        // from the new state.
        s_pActiveTop = pWnd;
        if (pOld)
            Dispatch(pOld, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, WORD(pOld->IsIconic())), reinterpret_cast<LPARAM>(pWnd));
        // The old window's handler may have destroyed the new one, so it is looked up again.
        if (IsLiveWindow(pWnd))
            Dispatch(pWnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, WORD(pWnd->IsIconic())),
                     reinterpret_cast<LPARAM>(pOld ? pOld->m_hWnd : nullptr));
    } else if (s_pActiveTop == pWnd) {
        s_pActiveTop = nullptr;
        Dispatch(pWnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, WORD(pWnd->IsIconic())), 0);
    }
}

// Clears the record without sending a message, as the window has already had its WM_DESTROY by
// then.
void ForgetActivation(CWnd* pWnd)
{
    if (s_pActiveTop == pWnd)
        s_pActiveTop = nullptr;
}

// ---------------------------------------------------------------------------------------------
// WndWidget

WndWidget::WndWidget(WindowImpl* pImpl, QWidget* pParent, Qt::WindowFlags flags)
    : QWidget(pParent, flags), m_pImpl(pImpl)
{
    // The image covers every pixel: Qt need not clear anything first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Focus moves only where the program puts it, never by Tab or a click of Qt's own.
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt reports moves only while a button is held, and WM_MOUSEMOVE is wanted
    // at other times as well.
    setMouseTracking(true);
}

// Copies finished pixels from the surface image and runs no program code. The drawing itself
// happens under WM_PAINT, after which the surface asks for this repaint through ImageChanged.
void WndWidget::paintEvent(QPaintEvent* e)
{
    // The widget can outlive its window, since DestroyWindow detaches it and deletes it later.
    if (!m_pImpl)
        return;
    QPainter p(this);
    const QImage& img = m_pImpl->image();
    if (img.isNull())
        return;
    // The image is in device pixels and Qt's region in logical ones. At ratio 2 the rectangle at
    // (10, 20) sized 30x40 is read from (20, 40) sized 60x80.
    const int ratio = m_pImpl->PixelRatio();
    for (const QRect& r : e->region()) {
        QRect src(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio);
        p.drawImage(QRectF(r), img, QRectF(src));
    }
}

// Translates Qt events for a live window; one that is detached or being destroyed gets Qt's own
// handling. Returning true keeps QWidget from processing the event further. Exceptions from
// message handlers stop here, because they must not unwind through Qt's event loop.
bool WndWidget::event(QEvent* e)
{
    if (!m_pImpl || m_pImpl->destroying)
        return QWidget::event(e);
    // Copied out of the impl, since a handler below may destroy the window and free the impl.
    CWnd* pWnd = m_pImpl->wnd;
    try {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            HandleKeyEvent(pWnd, static_cast<QKeyEvent*>(e));
            return true;
        case QEvent::ShortcutOverride:
            // Keys are the program's: no Qt shortcut may take one first.
            e->accept();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            HandleMouseEvent(pWnd, static_cast<QMouseEvent*>(e));
            return true;
        case QEvent::FocusIn:
            HandleFocusIn(pWnd, static_cast<QFocusEvent*>(e));
            return true;
        case QEvent::FocusOut:
            HandleFocusOut(pWnd, static_cast<QFocusEvent*>(e));
            return true;
        // Both events lead to the same place: SyncGeometry compares with the last size and
        // position it reported, so an event that brings no change sends no message.
        case QEvent::Resize:
        case QEvent::Move:
            m_pImpl->SyncGeometry();
            return true;
        case QEvent::WindowStateChange:
            // The flags are read from Qt first, because SyncGeometry uses them to choose the type
            // sent with WM_SIZE. Calling QWidget::event afterwards still works if a handler
            // destroyed the window, as the widget is deleted later and not at once.
            m_pImpl->zoomed = windowState() & Qt::WindowMaximized;
            m_pImpl->iconic = windowState() & Qt::WindowMinimized;
            m_pImpl->SyncGeometry();
            return QWidget::event(e);
        case QEvent::Close:
            // The program decides: WM_CLOSE's default destroys the window.
            e->ignore();
            Dispatch(pWnd, WM_CLOSE, 0, 0);
            DrainPosted();
            return true;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            // Qt passes these events on to child widgets as well; only the top-level one may count
            // as an activation.
            if (isWindow())
                NoteActivation(pWnd, e->type() == QEvent::WindowActivate);
            return QWidget::event(e);
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            if (HandleFileDrag(pWnd, e))
                return true;
            return QWidget::event(e);
        case QEvent::ContextMenu:
            // WM_CONTEXTMENU comes from the right button's release and the menu key instead.
            return true;
        default:
            return QWidget::event(e);
        }
    } catch (const CException& ex) {
        std::fprintf(stderr, "tolva2: unhandled error in a window's message handler: %s\n",
                     ex.GetErrorMessage().c_str());
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "tolva2: unhandled error in a window's message handler: %s\n", ex.what());
    }
    // Reached after an exception was caught: the event counts as handled, so it is not offered to
    // a parent widget.
    return true;
}

// ---------------------------------------------------------------------------------------------
// WindowImpl

int WindowImpl::PixelRatio() const
{
    // Rounds the screen's scale up to a whole number, so that image rows and rectangles can be
    // scaled by integer multiplication. A scale of 1.25 gives 2, and the small subtraction keeps a
    // value a hair above 2.0 from becoming 3. Without a widget the ratio is 1.
    QWidget* w = qwidget();
    double r = w ? w->devicePixelRatioF() : 1.0;
    int n = int(std::ceil(r - 1e-9));
    return n < 1 ? 1 : n;
}

// The widget's size less the window's own scroll bars. A 640x480 widget with a vertical bar has a
// 623x480 client area. It goes by barShown, not by the bar widgets, so the answer is right before
// LayoutScrollBars has made them. A widget smaller than a bar gives 0, not a negative size.
QSize WindowImpl::ClientSize() const
{
    QWidget* w = qwidget();
    if (!w)
        return QSize(0, 0);
    int cx = w->width() - (barShown[SB_VERT] ? kScrollBarExtent : 0);
    int cy = w->height() - (barShown[SB_HORZ] ? kScrollBarExtent : 0);
    return QSize(cx < 0 ? 0 : cx, cy < 0 ? 0 : cy);
}

// Called by the surface with a rectangle in logical pixels; without an owner there is no widget to
// refresh.
void WindowSurface::changed(const QRect& logical)
{
    if (m_pOwner)
        m_pOwner->ImageChanged(logical);
}

// Brings the surface image to the client's size and marks what was gained as invalid. It leaves
// the image alone while a paint is under way, since replacing it would pull the pixels out from
// under the active painter. Standard controls have no image to keep.
void WindowImpl::SyncImage()
{
    if (!selfPainted || surface->isPainting())
        return;
    QSize client = ClientSize();
    int ratio = PixelRatio();
    QImage& cur = surface->m_image;
    QSize device(client.width() * ratio, client.height() * ratio);
    // The ratio is compared as well as the size, because a 100 pixel client at ratio 2 and a 200
    // pixel client at ratio 1 need the same device size but not the same pixels.
    if (!cur.isNull() && cur.size() == device && surface->m_nRatio == ratio)
        return;
    QImage next = MakeSurfaceImage(client, ratio);
    // Starts as the whole client and shrinks only if old pixels can be kept. After a change of
    // ratio they cannot, as they were drawn at another scale.
    QRegion fresh(QRect(QPoint(0, 0), client));
    if (!cur.isNull() && surface->m_nRatio == ratio) {
        // Keep the pixels that stay; only what the window gained must be painted.
        int w = std::min(cur.width(), next.width());
        int h = std::min(cur.height(), next.height());
        // Copied row by row because the two images can have different row lengths. The factor 4
        // relies on MakeSurfaceImage returning 32-bit pixels.
        for (int y = 0; y < h; ++y)
            std::memcpy(next.scanLine(y), cur.constScanLine(y), std::size_t(w) * 4);
        // Growing from 100x50 to 120x50 leaves a 20 pixel strip at x = 100 to be painted. If the
        // class has CS_HREDRAW, the change of width makes the whole 120x50 invalid instead.
        QSize old(cur.width() / ratio, cur.height() / ratio);
        fresh -= QRect(QPoint(0, 0), old);
        bool widthChanged = old.width() != client.width();
        bool heightChanged = old.height() != client.height();
        if ((widthChanged && (cls.style & CS_HREDRAW)) || (heightChanged && (cls.style & CS_VREDRAW)))
            fresh = QRegion(QRect(QPoint(0, 0), client));
    }
    cur = std::move(next);
    surface->m_nRatio = ratio;
    // When the window shrinks, pending areas outside the new client are dropped, as nobody could
    // paint them.
    invalid &= QRegion(QRect(QPoint(0, 0), client));
    if (!fresh.isEmpty())
        AddInvalid(fresh, true);
}

// Makes, hides and places the window's own scroll bars from barShown and bars. A bar widget is
// created the first time it is shown and afterwards merely hidden, so its connection is made once.
// The loop and the arrays rely on SB_HORZ being 0 and SB_VERT being 1.
void WindowImpl::LayoutScrollBars()
{
    QWidget* w = qwidget();
    if (!w)
        return;
    for (int nBar = SB_HORZ; nBar <= SB_VERT; ++nBar) {
        if (!barShown[nBar]) {
            if (ownBars[nBar])
                ownBars[nBar]->hide();
            continue;
        }
        if (!ownBars[nBar]) {
            auto* bar = new QScrollBar(nBar == SB_VERT ? Qt::Vertical : Qt::Horizontal, w);
            bar->setFocusPolicy(Qt::NoFocus);
            ownBars[nBar] = bar;
            // The connection receives the address of a member of this impl, so the bar must not
            // signal once the impl is freed. DestroyWindow blocks the bars' signals for that
            // reason.
            ConnectScrollBar(bar, &bars[nBar], wnd, nBar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, nullptr);
        }
        ApplyScrollState(ownBars[nBar], bars[nBar]);
    }
    QSize client = ClientSize();
    if (barShown[SB_VERT] && ownBars[SB_VERT]) {
        // With both bars on a 640x480 widget, the vertical one sits at x = 623 with height 463 and
        // the horizontal one at y = 463 with width 623. The square where they would meet stays
        // free.
        ownBars[SB_VERT]->setGeometry(client.width(), 0, kScrollBarExtent, client.height());
        ownBars[SB_VERT]->show();
    }
    if (barShown[SB_HORZ] && ownBars[SB_HORZ]) {
        ownBars[SB_HORZ]->setGeometry(0, client.height(), client.width(), kScrollBarExtent);
        ownBars[SB_HORZ]->show();
    }
}

// Settles the bars and the image first and sends WM_SIZE and WM_MOVE afterwards, so a size handler
// already finds the new client area and surface. Messages go out only for a real change. The
// caller must check m_pImpl afterwards, since either handler may destroy the window.
void WindowImpl::SyncGeometry()
{
    QWidget* w = qwidget();
    if (!w || destroying)
        return;
    LayoutScrollBars();
    SyncImage();
    QSize client = ClientSize();
    CSize size(client.width(), client.height());
    // A top-level window's place on the screen, a child's in its parent's client area.
    CPoint pos(w->x(), w->y());
    // A local copy, because after Dispatch this impl may be gone and its members must not be read.
    CWnd* pWnd = wnd;
    if (size.cx != lastSize.cx || size.cy != lastSize.cy) {
        // Stored before the message, so a handler that leads back here with the same size does not
        // get WM_SIZE again.
        lastSize = size;
        // Minimized is tested first: a maximized window that is then minimized has both flags set
        // and must report SIZE_MINIMIZED.
        UINT nType = iconic ? SIZE_MINIMIZED : zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED;
        Dispatch(pWnd, WM_SIZE, nType, MAKELPARAM(WORD(size.cx), WORD(size.cy)));
        if (!IsLiveWindow(pWnd))
            return;
    }
    if (pos.x != lastPos.x || pos.y != lastPos.y) {
        lastPos = pos;
        // The casts keep negative positions intact: -5 travels as 0xFFFB and GET_X_LPARAM reads it
        // back as -5.
        Dispatch(pWnd, WM_MOVE, 0, MAKELPARAM(WORD(SHORT(pos.x)), WORD(SHORT(pos.y))));
    }
}

// Asks Qt to copy the existing image to the screen again. No WM_PAINT results from it; that is
// AddInvalid's work.
void WindowImpl::ImageChanged(const QRect& logical)
{
    if (QWidget* w = qwidget())
        w->update(logical);
}

// Adds to the area that WM_PAINT owes and schedules the paint without running it. The region is
// clipped to the client, and one that falls outside it changes nothing. The erase flag
// accumulates: a later call without bErase does not cancel an earlier request to erase.
void WindowImpl::AddInvalid(const QRegion& rgn, bool bErase)
{
    QRegion r = rgn & QRegion(QRect(QPoint(0, 0), ClientSize()));
    if (r.isEmpty())
        return;
    invalid |= r;
    if (bErase)
        erase = true;
    NotePaintPending(wnd);
    SchedulePump();
}

} // namespace platform_internal

using namespace platform_internal;

// -------------------------------------------------------------------------------------------------
// Window classes

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // The name is made from the four values, so registering the same combination twice finds the
    // first entry again.
    char name[128];
    std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", nClassStyle, hCursor, hbrBackground, hIcon);
    auto& map = ClassMap();
    auto it = map.find(name);
    if (it == map.end())
        it = map.emplace(name, WindowClass{nClassStyle, hCursor, hbrBackground, hIcon}).first;
    // Points at the key stored in the map. Entries are not erased, so the name stays valid for the
    // caller to keep.
    return it->first.c_str();
}

// -------------------------------------------------------------------------------------------------
// CWnd: creation and destruction

CWnd::CWnd() = default;

// In a base destructor virtual calls reach CWnd's own versions, so an overridden OnDestroy or
// PostNcDestroy does not run from here. A class that needs them must call DestroyWindow earlier,
// which also leaves m_hWnd null and nothing to do here.
CWnd::~CWnd()
{
    if (m_hWnd) {
        // Too late for the derived class's handlers: tear the window down without them.
        DestroyWindow();
    }
}

// A handle is the address of its CWnd, so conversion is a cast plus a check against the live map.
// Null and handles of destroyed windows give null.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    auto* p = static_cast<CWnd*>(hWnd);
    return IsLiveWindow(p) ? p : nullptr;
}

// Runs before anything is created. An override may edit the structure, and CreateEx then works
// from the edited values; returning FALSE abandons the creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

// Makes a child window: WS_CHILD is added whatever the caller passed, so creation fails without a
// live parent. The control id travels in the menu argument.
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(std::uintptr_t(nID)), pContext);
}

// Turns edges into position and size: (10, 20, 110, 70) becomes x 10, y 20, width 100, height 50.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(std::uintptr_t(nID)), lpParam);
}

// The other creation calls end here. It fills an impl, makes the widget, registers the window and
// only then sends WM_CREATE, so handlers find a working window. Until registration the impl
// belongs to a local unique_ptr, and an early return frees it. Returns FALSE if the object already
// has a window, PreCreateWindow refuses, a child has no live parent, the control widget cannot be
// made, or the window does not survive its creation messages.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd)
        return FALSE;
    // The initializers follow the structure's field order, which has height before width and y
    // before x.
    CREATESTRUCT cs{lpParam, nullptr, nIDorHMenu, hWndParent, nHeight, nWidth, y, x, LONG(dwStyle),
                    lpszWindowName, lpszClassName, dwExStyle};
    if (!PreCreateWindow(cs))
        return FALSE;
    const bool bChild = (DWORD(cs.style) & WS_CHILD) != 0;
    // For a top-level window this is the owner, and it may be null.
    CWnd* pParent = FromHandle(cs.hwndParent);
    if (bChild && !pParent)
        return FALSE;

    auto impl = std::make_unique<WindowImpl>(this);
    impl->style = DWORD(cs.style);
    impl->exStyle = cs.dwExStyle;
    impl->cls = *FindWindowClass(cs.lpszClass);
    impl->selfPainted = !IsStandardControl();
    impl->text = cs.lpszName ? cs.lpszName : "";
    impl->parent = bChild ? pParent : nullptr;
    impl->owner = bChild ? nullptr : pParent;
    // The same argument means a control id for a child, so a top-level window gets id 0.
    impl->id = bChild ? int(reinterpret_cast<std::uintptr_t>(cs.hMenu)) : 0;
    // A bar requested by style starts with its upper limit at 100, the system's default, and is
    // marked as shown before the first client size is computed.
    if (impl->style & WS_VSCROLL) {
        impl->bars[SB_VERT].nMax = 100;
        impl->barShown[SB_VERT] = true;
    }
    if (impl->style & WS_HSCROLL) {
        impl->bars[SB_HORZ].nMax = 100;
        impl->barShown[SB_HORZ] = true;
    }

    QWidget* qparent = nullptr;
    Qt::WindowFlags flags = Qt::Widget;
    if (bChild) {
        qparent = ClientWidgetOf(pParent);
    } else {
        // Making the owner's top-level widget the Qt parent ties the two windows together for the
        // window manager, while the window flag keeps this one a window of its own.
        if (QWidget* ownerWidget = ClientWidgetOf(impl->owner))
            qparent = ownerWidget->window();
        flags = Qt::Window;
        if (impl->style & WS_POPUP)
            flags |= Qt::FramelessWindowHint;
        // Only the window type is replaced; hints set above, such as the frameless one, stay.
        if (impl->exStyle & WS_EX_TOOLWINDOW)
            flags = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
        if (impl->exStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
    }
    QWidget* widget = nullptr;
    if (impl->selfPainted) {
        widget = new WndWidget(impl.get(), qparent, flags);
    } else {
        widget = CreateControlWidget(cs.lpszClass, impl->style, qparent);
        // Nothing has been registered yet, so leaving here needs no clean-up beyond the
        // unique_ptr.
        if (!widget)
            return FALSE;
        // A control's widget is not a WndWidget, so this property is what leads WindowFromWidget
        // back to the CWnd.
        widget->setProperty("tolva2.cwnd", QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(this)));
    }
    impl->widget = widget;
    if (!bChild)
        widget->setWindowTitle(ToQString(impl->text));

    int gx = cs.x, gy = cs.y, gw = cs.cx, gh = cs.cy;
    // A default x replaces y too, whatever y holds, and a default width replaces the height in the
    // same way. Children take their values literally.
    if (!bChild && gx == CW_USEDEFAULT_VALUE) {
        gx = kDefaultX;
        gy = kDefaultY;
    }
    if (!bChild && gw == CW_USEDEFAULT_VALUE) {
        gw = kDefaultWidth;
        gh = kDefaultHeight;
    }
    widget->setGeometry(gx, gy, gw < 0 ? 0 : gw, gh < 0 ? 0 : gh);

    // From here on the window counts as live: handle lookups, messages and child creation depend
    // on these steps and must come after them.
    impl->serial = s_nextSerial++;
    m_pImpl = std::move(impl);
    m_hWnd = this;
    LiveMap()[this] = m_pImpl->serial;
    if (!m_pImpl->selfPainted)
        ConnectControlWidget(this);
    EnsureFocusTracking();
    m_pImpl->LayoutScrollBars();
    m_pImpl->SyncImage();
    // SyncImage has just marked the new image as invalid. That is dropped here, because ShowWindow
    // invalidates the whole client when the window appears.
    m_pImpl->invalid = QRegion();

    // A result of -1 from OnCreate cancels the creation. The window is then taken down the normal
    // way, so it still gets WM_DESTROY.
    if (Dispatch(this, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // The handler may have destroyed the window and still returned success.
    if (!m_hWnd)
        return FALSE;
    m_pImpl->SyncGeometry();
    if (m_hWnd && (m_pImpl->style & WS_VISIBLE)) {
        // Visibility is read from the widget and not from the stored style, so the bit is cleared
        // and the real showing is left to ShowWindow.
        m_pImpl->style &= ~WS_VISIBLE;
        ShowWindow((m_pImpl->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    }
    return m_hWnd != nullptr;
}

// Lists a window and its descendants with a parent ahead of its children and siblings in creation
// order. If A has B and then C, and B has D, the result is A, B, D, C; read backwards it puts
// children before parents. Owned windows are not part of it.
static void CollectTree(CWnd* pWnd, std::vector<CWnd*>& out)
{
    out.push_back(pWnd);
    for (CWnd* p : LiveWindowsInOrder())
        if (p->GetImpl() && p->GetImpl()->parent == pWnd)
            CollectTree(p, out);
}

// Takes the window and its descendants down in stages: owned windows, focus, WM_DESTROY, outside
// records, widgets, and last the impls. The order lets handlers run while the windows are still
// intact. A nested call for a window already being destroyed returns FALSE.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd || m_pImpl->destroying)
        return FALSE;
    std::vector<CWnd*> tree;
    CollectTree(this, tree);
    // Owned top-level windows go first, as the system destroys them with their owner.
    for (CWnd* p : LiveWindowsInOrder())
        if (p->GetImpl() && p->GetImpl()->owner == this)
            p->DestroyWindow();
    // A handler of an owned window may have destroyed this one, and then m_pImpl is gone.
    if (!m_hWnd)
        return FALSE;
    // If the focus is inside the tree, its holder gets WM_KILLFOCUS before any window of the tree
    // gets WM_DESTROY from the loop below, while impl and widget still exist.
    CWnd* pFocus = TrackedFocus();
    for (CWnd* p : tree)
        if (p == pFocus) {
            ForgetFocus(p);
            Dispatch(p, WM_KILLFOCUS, 0, 0);
            break;
        }
    // WM_DESTROY goes to the parent first, then to each child.
    for (CWnd* p : tree) {
        // An earlier handler may have destroyed this member of the list on its own.
        if (!IsLiveWindow(p))
            continue;
        // Set before the message, so that a DestroyWindow call from the handler returns at once,
        // and so that Qt events and geometry changes no longer turn into messages.
        p->m_pImpl->destroying = true;
        Dispatch(p, WM_DESTROY, 0, 0);
    }
    // Runs after the last WM_DESTROY handler, since such a handler could still start a timer, post
    // a message or take the capture.
    for (CWnd* p : tree) {
        if (!IsLiveWindow(p))
            continue;
        RemoveTimers(p);
        DropPostedMessages(p);
        ForgetCapture(p);
        ForgetFocus(p);
        ForgetActivation(p);
        ForgetFrameMenus(p);
    }
    // Fetched now because the impl is freed further down. Detaching the widgets of the tree cuts
    // their link to impls they are about to outlive.
    QWidget* widget = m_pImpl->qwidget();
    for (CWnd* p : tree)
        if (auto* w = dynamic_cast<WndWidget*>(p->m_pImpl->qwidget()))
            w->detach();
    if (widget) {
        // The window may be going from inside one of its own widget's event handlers: Qt's side
        // goes once that handler has returned, mute and hidden until then.
        for (QScrollBar* bar : widget->findChildren<QScrollBar*>())
            bar->blockSignals(true);
        widget->blockSignals(true);
        widget->hide();
        // Only the root widget is unhooked and queued for deletion; Qt deletes the child widgets
        // along with it.
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    // WM_NCDESTROY order: the children first, then the window itself.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        CWnd* p = *it;
        if (!IsLiveWindow(p))
            continue;
        // The window leaves the live map and loses handle and impl before PostNcDestroy, because
        // an override of that may delete the object.
        LiveMap().erase(p);
        p->m_hWnd = nullptr;
        p->m_pImpl.reset();
        if (p != this)
            p->PostNcDestroy();
    }
    // Comes last, and no member is used after it, so an override may delete this.
    PostNcDestroy();
    return TRUE;
}

// The final call a window gets, with its handle already null. Objects allocated on the heap can
// override it to free themselves.
void CWnd::PostNcDestroy()
{
}

// -------------------------------------------------------------------------------------------------
// Styles, relations, placement

DWORD CWnd::GetStyle() const
{
    // Visibility and scroll bars are read from their current state, the other bits from the stored
    // style. isHidden covers the window's own state only, so a child shown inside a hidden parent
    // still has WS_VISIBLE.
    if (!m_pImpl)
        return 0;
    DWORD s = m_pImpl->style & ~(WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
    if (m_pImpl->qwidget() && !m_pImpl->qwidget()->isHidden())
        s |= WS_VISIBLE;
    if (m_pImpl->barShown[SB_VERT])
        s |= WS_VSCROLL;
    if (m_pImpl->barShown[SB_HORZ])
        s |= WS_HSCROLL;
    return s;
}

DWORD CWnd::GetExStyle() const
{
    return m_pImpl ? m_pImpl->exStyle : 0;
}

// Changes the stored bits and nothing else: no widget, bar or visibility follows. Removal comes
// first, so a bit in both masks ends up set. Returns TRUE only if the style actually changed.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    if (!m_pImpl)
        return FALSE;
    DWORD old = m_pImpl->style;
    m_pImpl->style = (old & ~dwRemove) | dwAdd;
    return old != m_pImpl->style;
}

// Works as ModifyStyle does, except that a change of WS_EX_TOPMOST is applied to a top-level
// widget at once.
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT)
{
    if (!m_pImpl)
        return FALSE;
    DWORD old = m_pImpl->exStyle;
    m_pImpl->exStyle = (old & ~dwRemove) | dwAdd;
    if (QWidget* w = m_pImpl->qwidget(); w && w->isWindow() && ((old ^ m_pImpl->exStyle) & WS_EX_TOPMOST)) {
        // Qt hides a window when its flags change, so one that was visible has to be shown again.
        bool visible = w->isVisible();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, (m_pImpl->exStyle & WS_EX_TOPMOST) != 0);
        if (visible)
            w->show();
    }
    return old != m_pImpl->exStyle;
}

int CWnd::GetDlgCtrlID() const
{
    return m_pImpl ? m_pImpl->id : 0;
}

int CWnd::SetDlgCtrlID(int nID)
{
    if (!m_pImpl)
        return 0;
    int old = m_pImpl->id;
    m_pImpl->id = nID;
    return old;
}

// Searches direct children only. If two share an id, the one created first is returned.
CWnd* CWnd::GetDlgItem(int nID) const
{
    for (CWnd* p : LiveWindowsInOrder())
        if (p->m_pImpl && p->m_pImpl->parent == this && p->m_pImpl->id == nID)
            return p;
    return nullptr;
}

CWnd* CWnd::GetParent() const
{
    if (!m_pImpl)
        return nullptr;
    // As the system answers: a child's parent, or a top-level window's owner.
    return m_pImpl->parent ? m_pImpl->parent : m_pImpl->owner;
}

// CreateEx and SetOwner leave at most one of the two links set, so the order tried here differs
// from GetParent without changing the answer.
CWnd* CWnd::GetOwner() const
{
    if (!m_pImpl)
        return nullptr;
    return m_pImpl->owner ? m_pImpl->owner : m_pImpl->parent;
}

// Has no effect on a child window. The new owner decides whose DestroyWindow takes this window
// along; the Qt parent stays as it was.
void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    if (m_pImpl && !m_pImpl->parent)
        m_pImpl->owner = pOwnerWnd;
}

// Follows parent links but not owner links, so an owned dialog is its own top-level window. A
// window without a parent returns itself.
CWnd* CWnd::GetTopLevelParent() const
{
    if (!m_pImpl)
        return nullptr;
    const CWnd* p = this;
    while (p->m_pImpl && p->m_pImpl->parent)
        p = p->m_pImpl->parent;
    return const_cast<CWnd*>(p);
}

// True for a descendant at any depth, but not for the window itself or for windows it owns.
BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    if (!pWnd || !pWnd->m_pImpl)
        return FALSE;
    for (CWnd* p = pWnd->m_pImpl->parent; p; p = p->m_pImpl ? p->m_pImpl->parent : nullptr)
        if (p == this)
            return TRUE;
    return FALSE;
}

// Returns whether the window was visible before, not whether the call worked. Messages go out at
// several points, so m_pImpl is tested again after each of them.
BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_pImpl || !m_pImpl->qwidget())
        return FALSE;
    QWidget* w = m_pImpl->qwidget();
    BOOL bWasVisible = !w->isHidden();
    if (nCmdShow == SW_HIDE) {
        if (bWasVisible) {
            Dispatch(this, WM_SHOWWINDOW, FALSE, 0);
            if (m_pImpl)
                w->hide();
        }
        return bWasVisible;
    }
    if (!bWasVisible) {
        Dispatch(this, WM_SHOWWINDOW, TRUE, 0);
        if (!m_pImpl)
            return FALSE;
    }
    bool bNoActivate = nCmdShow == SW_SHOWNOACTIVATE || nCmdShow == SW_SHOWNA || nCmdShow == SW_SHOWMINNOACTIVE;
    // The layer activates the window itself, at once, as the system's ShowWindow does; Qt's own
    // activation on show would arrive later and undo a focus set in the meantime.
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (w->isWindow()) {
        switch (nCmdShow) {
        case SW_SHOWMAXIMIZED:
            // The normal rectangle is saved only when leaving the normal state. Maximizing and
            // then minimizing therefore keeps the original one.
            if (!m_pImpl->zoomed && !m_pImpl->iconic)
                m_pImpl->normalRect = w->geometry();
            // The flags are set before Qt is asked, because Qt may deliver a resize during the
            // call and WM_SIZE takes its type from them.
            m_pImpl->zoomed = true;
            m_pImpl->iconic = false;
            w->showMaximized();
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            if (!m_pImpl->zoomed && !m_pImpl->iconic)
                m_pImpl->normalRect = w->geometry();
            m_pImpl->iconic = true;
            w->showMinimized();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL: {
            // Read before the flags are cleared on the next line, as it decides whether the saved
            // rectangle must be put back.
            bool bWasPlaced = m_pImpl->zoomed || m_pImpl->iconic;
            m_pImpl->zoomed = m_pImpl->iconic = false;
            w->showNormal();
            // Back to the normal rectangle as the program last set or saw it.
            if (bWasPlaced && !m_pImpl->normalRect.isEmpty())
                w->setGeometry(m_pImpl->normalRect);
            break;
        }
        default:
            w->show();
            break;
        }
    } else {
        w->show();
    }
    if (!m_pImpl)
        return bWasVisible;
    // Activation is for top-level windows, and minimizing does not activate either, though those
    // two commands are not in bNoActivate.
    if (w->isWindow() && !bNoActivate && nCmdShow != SW_MINIMIZE && nCmdShow != SW_SHOWMINIMIZED)
        ActivateTopLevel(w);
    if (!m_pImpl)
        return bWasVisible;
    // Called directly instead of waiting for Qt's events, so WM_SIZE and WM_MOVE have been handled
    // when ShowWindow returns.
    m_pImpl->SyncGeometry();
    if (m_pImpl && !bWasVisible)
        m_pImpl->AddInvalid(QRegion(QRect(QPoint(0, 0), m_pImpl->ClientSize())), true);
    return bWasVisible;
}

// Stricter than the WS_VISIBLE bit: Qt's isVisible also requires the parents to be shown.
BOOL CWnd::IsWindowVisible() const
{
    return m_pImpl && m_pImpl->qwidget() && m_pImpl->qwidget()->isVisible();
}

BOOL CWnd::IsIconic() const
{
    return m_pImpl && m_pImpl->iconic;
}

BOOL CWnd::IsZoomed() const
{
    return m_pImpl && m_pImpl->zoomed;
}

// Returns whether the window was disabled before. Qt also reports a widget as disabled when its
// parent is, so a child of a disabled window answers TRUE.
BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_pImpl || !m_pImpl->qwidget())
        return FALSE;
    BOOL bWasDisabled = !m_pImpl->qwidget()->isEnabled();
    m_pImpl->qwidget()->setEnabled(bEnable != FALSE);
    if (bEnable)
        m_pImpl->style &= ~WS_DISABLED;
    else
        m_pImpl->style |= WS_DISABLED;
    return bWasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_pImpl && m_pImpl->qwidget() && m_pImpl->qwidget()->isEnabled();
}

// Negative sizes become 0. The size and move messages are sent before the call returns, and a
// handler may have ended the window, hence the second test of m_pImpl.
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    if (!m_pImpl || !m_pImpl->qwidget())
        return;
    m_pImpl->qwidget()->setGeometry(x, y, nWidth < 0 ? 0 : nWidth, nHeight < 0 ? 0 : nHeight);
    m_pImpl->SyncGeometry();
    if (m_pImpl && bRepaint)
        Invalidate(TRUE);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// The first argument, the window to insert after, is ignored, so stacking order does not change.
// Starting from the current geometry lets SWP_NOMOVE and SWP_NOSIZE keep their half of it.
BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT nFlags)
{
    if (!m_pImpl || !m_pImpl->qwidget())
        return FALSE;
    QWidget* w = m_pImpl->qwidget();
    QRect g = w->geometry();
    if (!(nFlags & SWP_NOMOVE))
        g.moveTo(x, y);
    if (!(nFlags & SWP_NOSIZE))
        g.setSize(QSize(cx < 0 ? 0 : cx, cy < 0 ? 0 : cy));
    // An unchanged rectangle causes neither messages nor a repaint.
    if (g != w->geometry()) {
        w->setGeometry(g);
        m_pImpl->SyncGeometry();
        if (!m_pImpl)
            return FALSE;
        if (!(nFlags & SWP_NOREDRAW))
            Invalidate(TRUE);
    }
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    // Comes after the show step, so with both flags given the window ends up hidden.
    if (nFlags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    QSize s = m_pImpl ? m_pImpl->ClientSize() : QSize(0, 0);
    *lpRect = CRect(0, 0, s.width(), s.height());
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!m_pImpl || !m_pImpl->qwidget()) {
        *lpRect = CRect();
        return;
    }
    QWidget* w = m_pImpl->qwidget();
    // A top-level window is measured with its frame, a child by its widget's place on the screen.
    // The right edge is x plus width, 110 for x 10 and width 100, because QRect::right() would
    // give 109.
    QRect g = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *lpRect = CRect(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
}

// Without a window the point is left as it was.
void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    if (!m_pImpl || !m_pImpl->qwidget())
        return;
    QPoint p = m_pImpl->qwidget()->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = p.x();
    lpPoint->y = p.y();
}

// Converts the two corners separately through the point version.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    POINT tl{lpRect->left, lpRect->top};
    POINT br{lpRect->right, lpRect->bottom};
    ClientToScreen(&tl);
    ClientToScreen(&br);
    *lpRect = CRect(tl, br);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    if (!m_pImpl || !m_pImpl->qwidget())
        return;
    QPoint p = m_pImpl->qwidget()->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = p.x();
    lpPoint->y = p.y();
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    POINT tl{lpRect->left, lpRect->top};
    POINT br{lpRect->right, lpRect->bottom};
    ScreenToClient(&tl);
    ScreenToClient(&br);
    *lpRect = CRect(tl, br);
}

// -------------------------------------------------------------------------------------------------
// Text

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    if (!m_pImpl)
        return;
    // A null string is stored as empty text. Only a top-level widget has a title to update; a
    // standard control is told separately, and a self-painted child merely stores the text without
    // being repainted.
    m_pImpl->text = lpszString ? lpszString : "";
    if (QWidget* w = m_pImpl->qwidget(); w && w->isWindow())
        w->setWindowTitle(ToQString(m_pImpl->text));
    if (!m_pImpl->selfPainted)
        ControlTextChanged(this);
}

// Copies at most nMaxCount - 1 characters and adds the terminator: "Hello" with a count of 4 gives
// "Hel" and returns 3. Without room for a terminator nothing is written.
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    if (nMaxCount <= 0 || !lpszStringBuf)
        return 0;
    const CString& s = m_pImpl ? m_pImpl->text : CString();
    int n = std::min(s.GetLength(), nMaxCount - 1);
    std::memcpy(lpszStringBuf, s.c_str(), std::size_t(n));
    lpszStringBuf[n] = '\0';
    return n;
}

void CWnd::GetWindowText(CString& rString) const
{
    rString = m_pImpl ? m_pImpl->text : CString();
}

int CWnd::GetWindowTextLength() const
{
    return m_pImpl ? m_pImpl->text.GetLength() : 0;
}

// -------------------------------------------------------------------------------------------------
// Invalidation and scrolling of pixels

static QRegion ClientRegion(const WindowImpl* p)
{
    return QRegion(QRect(QPoint(0, 0), p->ClientSize()));
}

void CWnd::Invalidate(BOOL bErase)
{
    InvalidateRect(nullptr, bErase);
}

// A null rectangle means the whole client area. Normalizing matters because swapped edges would
// make a QRect of negative size, which counts as empty.
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    if (!m_pImpl)
        return;
    if (!lpRect) {
        m_pImpl->AddInvalid(ClientRegion(m_pImpl.get()), bErase != FALSE);
        return;
    }
    CRect r(*lpRect);
    r.NormalizeRect();
    m_pImpl->AddInvalid(QRegion(QRect(r.left, r.top, r.Width(), r.Height())), bErase != FALSE);
}

// Takes an area off what WM_PAINT owes. The erase request covers the region as a whole, so it is
// dropped only when nothing is left to paint.
void CWnd::ValidateRect(LPCRECT lpRect)
{
    if (!m_pImpl)
        return;
    if (!lpRect)
        m_pImpl->invalid = QRegion();
    else
        m_pImpl->invalid -= QRegion(QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                                          lpRect->bottom - lpRect->top));
    if (m_pImpl->invalid.isEmpty())
        m_pImpl->erase = false;
}

// Reports the bounding box of the invalid region, which may include valid pixels between separate
// parts. It changes nothing, and a null lpRect just asks whether a paint is due.
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL)
{
    if (!m_pImpl || m_pImpl->invalid.isEmpty()) {
        if (lpRect)
            *lpRect = CRect();
        return FALSE;
    }
    QRect b = m_pImpl->invalid.boundingRect();
    if (lpRect)
        *lpRect = CRect(b.x(), b.y(), b.x() + b.width(), b.y() + b.height());
    return TRUE;
}

// Paints at once instead of waiting for the pump. For a hidden window the region simply stays
// pending.
void CWnd::UpdateWindow()
{
    if (!m_pImpl || m_pImpl->invalid.isEmpty() || !IsWindowVisible())
        return;
    const unsigned nBegun = m_pImpl->paintsBegun;
    Dispatch(this, WM_PAINT, 0, 0);
    // A paint handler that did not take the region would otherwise be asked forever; one that
    // did keeps whatever was invalidated while it painted, for the next paint.
    if (m_pImpl && m_pImpl->paintsBegun == nBegun)
        ValidateRect(nullptr);
}

// Shifts pixels, pending invalid area and possibly child windows together, then invalidates the
// gap. Scrolling a 100x100 client by -10 vertically moves rows 10 to 99 up to 0 to 89 and leaves
// rows 90 to 99 to be painted.
void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
    if (!m_pImpl || (xAmount == 0 && yAmount == 0))
        return;
    QRect client(QPoint(0, 0), m_pImpl->ClientSize());
    QRect area = lpRect ? QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top)
                        : client;
    QRect clip = (lpClipRect ? QRect(lpClipRect->left, lpClipRect->top, lpClipRect->right - lpClipRect->left,
                                     lpClipRect->bottom - lpClipRect->top)
                             : client) &
                 client;
    QPoint delta(xAmount, yAmount);
    if (m_pImpl->selfPainted)
        ScrollSurfacePixels(m_pImpl->surface.get(), area, clip, xAmount, yAmount);
    // What was waiting to be painted moves with the pixels.
    QRegion movedInvalid = (m_pImpl->invalid & area).translated(delta) & clip;
    // Invalid parts inside the scrolled area are replaced by their shifted copy. A strip waiting
    // at rows 20 to 29 now waits at 10 to 19, where its stale pixels went.
    m_pImpl->invalid = (m_pImpl->invalid - QRegion(area)) | movedInvalid;
    QRegion uncovered = (QRegion(area & clip)) - QRegion(area.translated(delta) & clip);
    m_pImpl->ImageChanged(clip);
    // Children move only when the whole client scrolls; with a rectangle given they stay in place.
    if (!lpRect) {
        for (CWnd* p : LiveWindowsInOrder())
            if (p->m_pImpl && p->m_pImpl->parent == this && p->m_pImpl->qwidget())
                p->m_pImpl->qwidget()->move(p->m_pImpl->qwidget()->pos() + delta);
    }
    m_pImpl->AddInvalid(uncovered, true);
}

// -------------------------------------------------------------------------------------------------
// Capture and focus

namespace {
// The window that holds the mouse capture. Readers check that it is live before using it.
CWnd* s_pCapture = nullptr;
}

// Drops the capture of a dying window without WM_CAPTURECHANGED. It must run while the impl still
// exists, because the widget is needed to release Qt's grab.
void platform_internal::ForgetCapture(CWnd* pWnd)
{
    if (s_pCapture == pWnd) {
        if (pWnd->GetImpl() && pWnd->GetImpl()->qwidget())
            pWnd->GetImpl()->qwidget()->releaseMouse();
        s_pCapture = nullptr;
    }
}

// Returns the previous holder. The new one is recorded and has the grab before the old one is
// told, so GetCapture gives the new window inside the WM_CAPTURECHANGED handler.
CWnd* CWnd::SetCapture()
{
    CWnd* pOld = s_pCapture;
    if (!m_pImpl)
        return pOld;
    if (pOld == this)
        return pOld;
    if (pOld && pOld->m_pImpl && pOld->m_pImpl->qwidget())
        pOld->m_pImpl->qwidget()->releaseMouse();
    s_pCapture = this;
    // Qt lets only visible widgets grab the mouse, so for a hidden window the capture is just
    // recorded.
    if (QWidget* w = m_pImpl->qwidget(); w && w->isVisible())
        w->grabMouse();
    if (pOld && IsLiveWindow(pOld))
        Dispatch(pOld, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    return pOld;
}

CWnd* CWnd::GetCapture()
{
    return IsLiveWindow(s_pCapture) ? s_pCapture : nullptr;
}

BOOL ReleaseCapture()
{
    CWnd* pOld = s_pCapture;
    if (!pOld)
        return TRUE;
    // Cleared before the message, so a handler that calls ReleaseCapture again finds nothing to
    // release.
    s_pCapture = nullptr;
    if (IsLiveWindow(pOld)) {
        if (pOld->GetImpl()->qwidget())
            pOld->GetImpl()->qwidget()->releaseMouse();
        Dispatch(pOld, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

// Null when no Qt window is active or when the active one does not belong to a CWnd.
CWnd* CWnd::GetActiveWindow()
{
    return OwningWindow(QApplication::activeWindow());
}

// Activates the top-level window that contains this one, and returns the window that was active
// before.
CWnd* CWnd::SetActiveWindow()
{
    CWnd* pOld = GetActiveWindow();
    if (m_pImpl && m_pImpl->qwidget()) {
        QWidget* top = m_pImpl->qwidget()->window();
        if (QApplication::activeWindow() != top) {
            platform_internal::ActivateTopLevel(top);
        }
    }
    return pOld;
}

// The result says that the window exists, not that it came to the front.
BOOL CWnd::SetForegroundWindow()
{
    SetActiveWindow();
    return m_pImpl != nullptr;
}

// -------------------------------------------------------------------------------------------------
// Timers and messages

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Dispatch(this, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Overrides and handlers get the message first, and DefWindowProc gets what OnWndMsg did not
// handle.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

// Replays the current message with its original parameters. A handler that passes changed
// arguments to its base version therefore does not alter the default handling. After the window is
// destroyed it returns 0.
LRESULT CWnd::Default()
{
    const MSG* pMsg = GetCurrentMessage();
    if (!pMsg || !m_hWnd)
        return 0;
    return DefWindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
}

// Reads both halves as signed, so 0xFFFB gives -5. A window with the capture gets such points when
// the mouse is to its left or above it.
static CPoint PointOf(LPARAM lParam)
{
    return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

// Unpacks a message's parameters and calls the matching virtual handler. TRUE means handled, with
// the result in *pResult, which is 0 for handlers that return nothing; FALSE sends the message on
// to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT r = 0;
    // These two have a meaning only for the key messages below.
    const UINT nRep = LOWORD(DWORD(lParam));
    const UINT nKeyFlags = HIWORD(DWORD(lParam));
    switch (message) {
    case WM_CREATE:
        r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_CLOSE:
        OnClose();
        break;
    case WM_PAINT:
        OnPaint();
        break;
    case WM_ERASEBKGND:
        // Here wParam carries a CDC pointer, not a device context handle.
        r = OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
        break;
    case WM_SIZE:
        OnSize(UINT(wParam), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)));
        break;
    case WM_MOVE:
        OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case WM_SHOWWINDOW:
        OnShowWindow(BOOL(wParam), UINT(lParam));
        break;
    case WM_ACTIVATE:
        // Matches the packing in NoteActivation: the state in the low word, the minimized flag in
        // the high word.
        OnActivate(LOWORD(DWORD(wParam)), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(DWORD(wParam)));
        break;
    case WM_MOUSEACTIVATE:
        r = OnMouseActivate(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)));
        break;
    case WM_SETFOCUS:
        OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        break;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
        break;
    case WM_KEYDOWN:
        OnKeyDown(UINT(wParam), nRep, nKeyFlags);
        break;
    case WM_KEYUP:
        OnKeyUp(UINT(wParam), nRep, nKeyFlags);
        break;
    case WM_CHAR:
        OnChar(UINT(wParam), nRep, nKeyFlags);
        break;
    case WM_SYSKEYDOWN:
        OnSysKeyDown(UINT(wParam), nRep, nKeyFlags);
        break;
    case WM_SYSKEYUP:
        OnSysKeyUp(UINT(wParam), nRep, nKeyFlags);
        break;
    case WM_SYSCHAR:
        OnSysChar(UINT(wParam), nRep, nKeyFlags);
        break;
    case WM_NCHITTEST:
        r = OnNcHitTest(PointOf(lParam));
        break;
    case WM_SETCURSOR:
        r = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)));
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(UINT(wParam), PointOf(lParam));
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(UINT(wParam), PointOf(lParam));
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(UINT(wParam), PointOf(lParam));
        break;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(UINT(wParam), PointOf(lParam));
        break;
    case WM_RBUTTONDOWN:
        OnRButtonDown(UINT(wParam), PointOf(lParam));
        break;
    case WM_RBUTTONUP:
        OnRButtonUp(UINT(wParam), PointOf(lParam));
        break;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(UINT(wParam), PointOf(lParam));
        break;
    case WM_MBUTTONDOWN:
        OnMButtonDown(UINT(wParam), PointOf(lParam));
        break;
    case WM_MBUTTONUP:
        OnMButtonUp(UINT(wParam), PointOf(lParam));
        break;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam)));
        break;
    case WM_CONTEXTMENU:
        OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), PointOf(lParam));
        break;
    case WM_TIMER:
        OnTimer(UINT(wParam));
        break;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        // Null when the message comes from one of the window's own bars, which have no CScrollBar
        // object. The position has 16 bits, so it cannot exceed 65535.
        auto* pBar = dynamic_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam)));
        UINT nCode = LOWORD(DWORD(wParam));
        UINT nPos = HIWORD(DWORD(wParam));
        if (message == WM_VSCROLL)
            OnVScroll(nCode, nPos, pBar);
        else
            OnHScroll(nCode, nPos, pBar);
        break;
    }
    case WM_SYSCOMMAND:
        OnSysCommand(UINT(wParam), lParam);
        break;
    case WM_COMMAND:
        // An unhandled command returns FALSE without touching *pResult.
        if (!OnCommand(wParam, lParam))
            return FALSE;
        break;
    default:
        return FALSE;
    }
    *pResult = r;
    return TRUE;
}

// Routes a command by its id. TRUE means that it was handled or deliberately dropped.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(DWORD(wParam));
    if (nID == 0)
        return FALSE;
    if (lParam == 0) {
        // A menu item or an accelerator: a command that has become disabled does not run.
        CCmdUI state;
        state.m_nID = nID;
        // Asks the update handler for the state as of now, not as of when the menu was drawn. A
        // command whose handler never set a state counts as enabled.
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        // Returns TRUE for a disabled command, so that it ends here and is not offered elsewhere.
        if (state.m_bEnableChanged && !state.m_bEnabled)
            return TRUE;
        return OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
    }
    // A control's notification goes to the parent's table under the control's id with its
    // notification code: a button's click (0) is a command, other notifications are not.
    return OnCmdMsg(nID, int(HIWORD(DWORD(wParam))), nullptr, nullptr);
}

// Default behaviour for a message, reached from WindowProc for unhandled ones and from Default()
// for base handlers. Messages without a case return 0.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pImpl)
        return 0;
    CWnd* pParent = m_pImpl->parent;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(&ps);
        EndPaint(&ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseBackground(this, reinterpret_cast<CDC*>(wParam));
    case WM_SETCURSOR: {
        // The parent is asked first, up to the top of the chain. A parent with default handling
        // sees a foreign window in wParam and returns FALSE, so the choice comes back to the
        // window under the mouse.
        if (pParent && pParent->SendMessage(WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (reinterpret_cast<HWND>(wParam) != m_hWnd)
            return FALSE;
        if (SHORT(LOWORD(DWORD(lParam))) == HTCLIENT) {
            ::SetCursor(m_pImpl->cls.hCursor ? m_pImpl->cls.hCursor : LoadCursor(nullptr, IDC_ARROW));
            return TRUE;
        }
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return FALSE;
    }
    case WM_NCHITTEST: {
        // The point arrives in screen coordinates. With a vertical bar on a 640x480 widget, x from
        // 0 to 622 is client and 623 onwards is the bar. The corner between two bars belongs to
        // neither and gives HTNOWHERE.
        CPoint pt = PointOf(lParam);
        ScreenToClient(&pt);
        QSize c = m_pImpl->ClientSize();
        if (pt.x >= 0 && pt.y >= 0 && pt.x < c.width() && pt.y < c.height())
            return HTCLIENT;
        if (m_pImpl->barShown[SB_VERT] && pt.x >= c.width() && pt.y < c.height())
            return HTVSCROLL;
        if (m_pImpl->barShown[SB_HORZ] && pt.y >= c.height() && pt.x < c.width())
            return HTHSCROLL;
        return HTNOWHERE;
    }
    case WM_MOUSEACTIVATE:
        if (pParent) {
            // A nonzero answer from the parent wins, so a container can decide for its children.
            LRESULT r = pParent->SendMessage(WM_MOUSEACTIVATE, wParam, lParam);
            if (r)
                return r;
        }
        return MA_ACTIVATE;
    case WM_RBUTTONUP: {
        // WM_CONTEXTMENU carries screen coordinates, while the button message has client ones.
        CPoint pt = PointOf(lParam);
        ClientToScreen(&pt);
        SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(WORD(SHORT(pt.x)), WORD(SHORT(pt.y))));
        return 0;
    }
    case WM_KEYUP:
        // Both halves are -1 to show that the menu was asked for by keyboard and has no mouse
        // position.
        if (wParam == VK_APPS)
            SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(0xFFFF, 0xFFFF));
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0)
            SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(0xFFFF, 0xFFFF));
        return 0;
    case WM_CONTEXTMENU:
        // Passed up with wParam unchanged, so an ancestor can tell which window was clicked.
        if (pParent)
            return pParent->SendMessage(WM_CONTEXTMENU, wParam, lParam);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off, as the system uses them internally: 0xF062 is treated
        // as 0xF060.
        switch (UINT(wParam) & 0xFFF0) {
        case SC_CLOSE:
            // Goes through WM_CLOSE instead of destroying directly, so an OnClose override can
            // still refuse.
            SendMessage(WM_CLOSE);
            break;
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_SETTEXT:
        SetWindowText(reinterpret_cast<LPCTSTR>(lParam));
        return TRUE;
    case WM_GETTEXT:
        return GetWindowText(reinterpret_cast<LPTSTR>(lParam), int(wParam));
    case WM_GETTEXTLENGTH:
        return GetWindowTextLength();
    default:
        return 0;
    }
}

// -------------------------------------------------------------------------------------------------
// Default handlers: the system's handling of each message.

int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
// These handlers ignore their arguments, since Default() takes the parameters from the current
// message.
void CWnd::OnDestroy() { Default(); }
// Destroys the window through DefWindowProc. An override that leaves out the base call keeps the
// window open.
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return BOOL(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return int(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
// The default turns this into WM_CONTEXTMENU, so an override that wants the context menu must call
// it.
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnTimer(UINT) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }

// Null without a window or when the class has no cursor; WM_SETCURSOR's default then uses the
// arrow.
HCURSOR CWnd::GetClassCursor() const
{
    return m_pImpl ? m_pImpl->cls.hCursor : nullptr;
}
