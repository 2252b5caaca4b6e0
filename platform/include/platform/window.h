// CWnd: a window of the program. Every window is a Qt widget underneath; the windows the program
// paints itself keep a retained backing image that all their drawing goes into, during a paint
// and outside one, so that carets, drag lines and scrolled pixels behave as the system's code
// expects. Events arrive as window messages, in the order and with the arguments that the
// handlers rely on, through WindowProc to the virtual handlers below.
#pragma once

#include <platform/command.h>
#include <platform/cursor.h>
#include <platform/dc.h>
#include <platform/message.h>
#include <platform/string.h>
#include <platform/types.h>

#include <memory>

class CRgn;
class CFont;
class CWnd;
class CScrollBar;
class CFrameWnd;
struct CCreateContext;

namespace platform_internal {
class WindowImpl;
}

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCTSTR lpszName;
    LPCTSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);

// Where a top-level window is: its show state (SW_SHOWNORMAL, SW_SHOWMAXIMIZED,
// SW_SHOWMINIMIZED) and its normal (restored) rectangle in screen coordinates. The minimized and
// maximized points are kept for the Parts' sake; Linux window managers place those themselves.
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
enum : UINT { WPF_SETMINPOSITION = 0x0001, WPF_RESTORETOMAXIMIZED = 0x0002 };

class CMenu;

// Registers a window class: its style (CS_DBLCLKS makes double clicks, CS_HREDRAW/CS_VREDRAW
// repaint the whole window when its width/height changes), the cursor shown over its client
// area, its background brush (null: the window erases nothing) and its icon. The same arguments
// give the same name.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The window's handle while it exists (the layer's handles are the CWnd itself), else null.
    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }
    static CWnd* FromHandle(HWND hWnd);

    // Creation. A WS_CHILD window lives inside its parent's client area; a WS_POPUP window is a
    // frameless top-level window kept above its owner (a tool window with WS_EX_TOOLWINDOW);
    // anything else is a top-level window with a frame. WM_CREATE runs before these return (an
    // answer of -1 destroys the window and fails the creation), then WM_SIZE and WM_MOVE;
    // WS_VISIBLE shows the window.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Sends WM_DESTROY to the window and then to its children, frees the Qt side, then calls
    // PostNcDestroy, where a window that owns itself deletes itself.
    virtual BOOL DestroyWindow();
    virtual void PostNcDestroy();

    // Styles, identity and relations.
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    CWnd* GetTopLevelParent() const;
    BOOL IsChild(const CWnd* pWnd) const;
    // The nearest frame window among the parents; null when there is none.
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;

    // Visibility, enabling, placement. Rectangles of top-level windows are screen coordinates,
    // of child windows their parent's client coordinates.
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    // Sets the normal rectangle and then shows the window with showCmd (SW_HIDE hides it; a
    // maximized frame keeps the rectangle for its next restore).
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);

    // The menu bar of a top-level window (a frame shows it at the top of its client area).
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    // Shows the menu's current items again after they were changed.
    void DrawMenuBar();
    // The window's system menu (Restore, Move, Size, Minimize, Maximize, Close), as a menu the
    // program may change; bRevert puts the standard one back and answers null. Linux window
    // managers draw their own window menu, so the items' states change nothing on the screen.
    CMenu* GetSystemMenu(BOOL bRevert) const;

    // The window's font (WM_SETFONT); a standard control shows its text in it. The window keeps
    // the pointer: the font must outlive its use. Null: the system's default font.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;

    // The window's text: the caption of a top-level window, what a control shows.
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;

    // Painting. Invalidation collects a region; WM_PAINT is dispatched once no posted message or
    // input waits (before idle processing), or at once by UpdateWindow. bErase asks for a
    // WM_ERASEBKGND before the paint.
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void ValidateRgn(CRgn* pRgn);
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
    void UpdateWindow();
    // A DC on the client area, for drawing outside a paint; give it back with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);
    // Hands over the invalid region as a DC clipped to it (erasing first when asked) and
    // validates it; EndPaint gives the DC back. CPaintDC does both.
    CDC* BeginPaint(LPPAINTSTRUCT lpPaint);
    void EndPaint(LPPAINTSTRUCT lpPaint);
    // Moves the client area's pixels (or those of lpRect, kept inside lpClipRect) and invalidates
    // what was uncovered; child windows move along when lpRect is null.
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);
    // The window's shape; the window owns the region afterwards. Null restores the rectangle.
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw);

    // Mouse capture and keyboard focus.
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* SetFocus();
    // Files dropped from the desktop on the window come as WM_DROPFILES (platform/dropfiles.h).
    void DragAcceptFiles(BOOL bAccept = TRUE);
    static CWnd* GetFocus();
    static CWnd* GetActiveWindow();
    CWnd* SetActiveWindow();
    BOOL SetForegroundWindow();

    // The window's own scroll bars (WS_VSCROLL, WS_HSCROLL), or the bars a parent lends it
    // through GetScrollBarCtrl (a splitter shares its bars among its panes this way). A bar
    // whose range is empty is hidden unless SIF_DISABLENOSCROLL keeps it.
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos(int nBar) const;
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const;
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;

    // Timers by id, per window, on the layer's clock: WM_TIMER with the id every nElapse ms,
    // once nothing else waits. The same id again restarts the timer with the new interval.
    UINT SetTimer(UINT nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT nIDEvent);

    // The cursor shown over the client area when WM_SETCURSOR is left to its default.
    HCURSOR GetClassCursor() const;

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Asked for every queued message before it is dispatched, from the target window up to its
    // top-level window; TRUE keeps the message from being dispatched.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // The message being handled (the innermost, when sends nest).
    static const MSG* GetCurrentMessage();
    // The default handling of the message being handled.
    LRESULT Default();
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // WM_COMMAND: a menu or accelerator command (lParam 0) is first updated and is not run when
    // its update handler disables it; then it is routed through OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // Message handlers; the defaults do what the system does with the message.
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void OnClose();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual LRESULT OnNcHitTest(CPoint point);
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnCaptureChanged(CWnd* pWnd);
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    virtual void OnTimer(UINT nIDEvent);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnSysCommand(UINT nID, LPARAM lParam);

    // The layer's side of the window; null while the window does not exist.
    platform_internal::WindowImpl* GetImpl() const { return m_pImpl.get(); }

protected:
    // Child windows of standard controls wrap a Qt widget of their own instead of a painted one.
    virtual BOOL IsStandardControl() const { return FALSE; }
    friend class platform_internal::WindowImpl;

private:
    std::unique_ptr<platform_internal::WindowImpl> m_pImpl;
};

// Ends the mouse capture, whichever window holds it.
BOOL ReleaseCapture();

// A scroll bar control (SBS_HORZ 0, SBS_VERT 1). It tells its parent of the user's scrolling
// with WM_HSCROLL / WM_VSCROLL naming itself; like the system's bars it moves only when told to.
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar() = default;
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos() const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
    void ShowScrollBar(BOOL bShow = TRUE);

protected:
    BOOL IsStandardControl() const override { return TRUE; }
};

// A DC on a window's client area for drawing outside a paint: carets, drag lines, inverted
// frames. Everything drawn goes into the window's backing image.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};

// A DC on the whole window; the layer draws no non-client area, so it covers what CClientDC does.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};

// The DC of a paint: BeginPaint in the constructor (the invalid region, erased first when
// asked, then validated) and EndPaint in the destructor.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};
