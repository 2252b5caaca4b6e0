// The layer's side of a CWnd: its Qt widget, retained backing image, invalid region, scroll bars
// and the bookkeeping that turns Qt's events into window messages.
#pragma once

#include <platform/message.h>
#include <platform/window.h>

#include "surface.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform_internal {

class WindowImpl;

// What a registered window class carries.
struct WindowClass {
    UINT style = CS_DBLCLKS;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    HICON hIcon = nullptr;
};
const WindowClass* FindWindowClass(LPCTSTR lpszClassName);

// One of a window's own scroll bars, or a scroll bar control, as the system keeps it: the bar
// moves only when the program sets its position.
struct ScrollBarState {
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
    bool bDisableNoScroll = false;
    int MaxPos() const;
    bool IsEmptyRange() const;
};
void ApplyScrollState(QScrollBar* pBar, const ScrollBarState& state);
// Turns the user's actions on pBar into WM_HSCROLL / WM_VSCROLL to pNotify.
void ConnectScrollBar(QScrollBar* pBar, ScrollBarState* pState, CWnd* pNotify, UINT nMessage, CScrollBar* pCtrl);

// The widget of a window the program paints itself: Qt's paint event only copies the backing
// image to the screen; every other event becomes messages.
class WndWidget : public QWidget {
public:
    WndWidget(WindowImpl* pImpl, QWidget* pParent, Qt::WindowFlags flags);
    WindowImpl* impl() const { return m_pImpl; }
    void detach() { m_pImpl = nullptr; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    WindowImpl* m_pImpl;
};

// A window's backing image as a DC's surface. The DCs share it, so one that outlives its window
// keeps drawing into the orphaned image.
class WindowSurface : public Surface {
public:
    explicit WindowSurface(WindowImpl* pOwner) : m_pOwner(pOwner) {}
    QImage* image() override { return &m_image; }
    int pixelRatio() const override { return m_nRatio; }
    void changed(const QRect& logical) override;
    void orphan() { m_pOwner = nullptr; }

    QImage m_image;
    int m_nRatio = 1;

private:
    WindowImpl* m_pOwner;
};

class WindowImpl {
public:
    explicit WindowImpl(CWnd* pWnd) : wnd(pWnd), surface(std::make_shared<WindowSurface>(this)) {}
    ~WindowImpl() { surface->orphan(); }

    CWnd* wnd;
    QPointer<QWidget> widget;
    bool selfPainted = true;
    bool acceptFiles = false; // DragAcceptFiles
    WindowClass cls;
    DWORD style = 0;
    DWORD exStyle = 0;
    int id = 0;
    CWnd* parent = nullptr;
    CWnd* owner = nullptr;
    CString text;
    std::uint64_t serial = 0;
    bool destroying = false;

    // Client-area bookkeeping: the size and place last reported by WM_SIZE / WM_MOVE.
    CSize lastSize{-1, -1};
    CPoint lastPos{-32768, -32768};
    bool zoomed = false;
    bool iconic = false;
    // A top-level window's rectangle before it was maximized or minimized: its placement's
    // normal rectangle meanwhile (window managers keep their own, which Qt cannot always read).
    QRect normalRect;

    // Painting.
    std::shared_ptr<WindowSurface> surface; // logical client size times the whole pixel ratio
    QImage& image() { return surface->m_image; }
    QRegion invalid;  // logical client pixels
    bool erase = false;
    unsigned paintsBegun = 0; // BeginPaint calls so far: tells a paint handler that took its region

    // The window's own scroll bars, [SB_HORZ] and [SB_VERT].
    ScrollBarState bars[2];
    QPointer<QScrollBar> ownBars[2];
    bool barShown[2] = {false, false};

    // The window's shape (SetWindowRgn), in window coordinates.
    bool hasRegion = false;
    QRegion region;

    HCURSOR hCursor = nullptr; // last SetCursor over this window
    CFont* font = nullptr;     // WM_SETFONT

    QWidget* qwidget() const { return widget.data(); }
    int PixelRatio() const;
    QSize ClientSize() const;
    // Brings the backing image to the client size, keeping its pixels, and invalidates what is new.
    void SyncImage();
    // Sends WM_SIZE / WM_MOVE when the client size or place changed since they were last sent.
    void SyncGeometry();
    void LayoutScrollBars();
    // A change of pixels in the image: Qt copies them to the screen later.
    void ImageChanged(const QRect& logical);
    void AddInvalid(const QRegion& rgn, bool bErase);
};

// Every live window, by handle, for checking handles that outlive their windows.
bool IsLiveWindow(const CWnd* pWnd);
CWnd* WindowFromWidget(const QWidget* pWidget);
// The window of a widget or its nearest ancestor that is a window of ours.
CWnd* OwningWindow(const QWidget* pWidget);
std::vector<CWnd*> LiveWindowsInOrder();
// The widget a child window's widget goes into (the parent's client area).
QWidget* ClientWidgetOf(CWnd* pWnd);

// The Qt widget of a standard control window class ("SCROLLBAR"); null for an unknown class.
QWidget* CreateControlWidget(LPCTSTR lpszClassName, DWORD dwStyle, QWidget* pParent);
// The other standard controls and bars (controls.cpp): buttons, edits, statics, combo boxes,
// toolbars and status bars; null for a class it does not know.
QWidget* CreateStandardControlWidget(LPCTSTR lpszClassName, DWORD dwStyle, QWidget* pParent);
// Once the control's window exists: connects its widget's signals to the messages it sends.
void ConnectControlWidget(CWnd* pWnd);
// A control's window text changed by the program: the widget shows it.
void ControlTextChanged(CWnd* pWnd);

// Message dispatch with the current-message stack kept for Default().
LRESULT Dispatch(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs a message as the message loop would: PreTranslateMessage from the target up, then
// dispatch. TRUE when something took it in PreTranslateMessage.
bool ProcessQueuedMessage(MSG& msg);
// Posted messages for a window that is going away are dropped.
void DropPostedMessages(const CWnd* pWnd);
// Runs every posted message waiting now (and those they post).
void DrainPosted();
// Asks for a pass of the loop: posted messages, then paints, then due timers, then idle.
void SchedulePump();
// One full pass, as the loop runs it when Qt hands it control.
void Pump();
bool PaintOnePending();
// Windows with an invalid region, for the paint pass.
void NotePaintPending(CWnd* pWnd);

// Input.
bool HandleKeyEvent(CWnd* pWnd, QKeyEvent* e);
void HandleMouseEvent(CWnd* pWnd, QMouseEvent* e);
void ResetKeyStateForTests();
// Files dragged from the desktop over a window that accepts them; false leaves the event to Qt.
bool HandleFileDrag(CWnd* pWnd, QEvent* e);
// PreTranslateMessage from the message's window up; TRUE when one took it.
bool PreTranslateChain(MSG& msg);

// Focus.
void HandleFocusIn(CWnd* pWnd, QFocusEvent* e);
void HandleFocusOut(CWnd* pWnd, QFocusEvent* e);
void FlushPendingKillFocus();
void ForgetFocus(CWnd* pWnd);
void EnsureFocusTracking();
CWnd* TrackedFocus();
// Makes top the active window now, as the system's SetFocus and SetActiveWindow do, and asks the
// window manager for it too.
void ActivateTopLevel(QWidget* top);

// Timers.
void RemoveTimers(const CWnd* pWnd);
bool FireOneDueTimer();
DWORD TimerNow();
bool NextTimerDue(DWORD* pDue);

// Activation of top-level windows, from Qt's activation events.
void NoteActivation(CWnd* pWnd, bool bActive);
void ForgetActivation(CWnd* pWnd);

// Capture.
void ForgetCapture(CWnd* pWnd);

// Painting: the default erase with the class brush, and pixel moves in a backing image.
BOOL EraseBackground(CWnd* pWnd, CDC* pDC);
void BeginPaintInto(CWnd* pWnd, CDC* pDC, PAINTSTRUCT* ps);

// The cursor shown over a window.
void ApplyCursor(CWnd* pWnd, HCURSOR hCursor);
void SetCursorWindow(CWnd* pWnd);

} // namespace platform_internal
