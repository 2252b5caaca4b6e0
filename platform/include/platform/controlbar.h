// CControlBar: a bar docked along an edge of a frame (toolbars, the status bar). The frame lays
// its visible bars out before its view or MDI client takes what is left; at idle every bar
// asks the frame's command routing, through CCmdUI, for the state of each of its items.
#pragma once

#include <platform/stdids.h>
#include <platform/window.h>

class CFrameWnd;

// The bars' own window ids run from AFX_IDW_CONTROLBAR_FIRST; the standard ones (AFX_IDW_TOOLBAR,
// AFX_IDW_STATUS_BAR, the indicators, ID_SEPARATOR, AFX_IDS_IDLEMESSAGE) are in stdids.h.
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;

// The frame shows the prompt of command wParam in its message pane (0: the idle message).
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
// Sent to a bar at idle: it updates its items from the frame's command routing.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;

// Bar styles: the low word of the style given to Create (the high word is the window's).
enum : DWORD {
    CBRS_FLOATING = 0x0001,
    CBRS_SIZE_DYNAMIC = 0x0002,
    CBRS_SIZE_FIXED = 0x0004,
    CBRS_FLOAT_MULTI = 0x0008,
    CBRS_TOOLTIPS = 0x0010,
    CBRS_FLYBY = 0x0020,
    CBRS_GRIPPER = 0x0040,
    CBRS_BORDER_LEFT = 0x0100,
    CBRS_BORDER_TOP = 0x0200,
    CBRS_BORDER_RIGHT = 0x0400,
    CBRS_BORDER_BOTTOM = 0x0800,
    CBRS_BORDER_ANY = 0x0F00,
    CBRS_ALIGN_LEFT = 0x1000,
    CBRS_ALIGN_TOP = 0x2000,
    CBRS_ALIGN_RIGHT = 0x4000,
    CBRS_ALIGN_BOTTOM = 0x8000,
    CBRS_ALIGN_ANY = 0xF000,
    CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
    CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP,
    CBRS_ALL = 0xFFFF,
};

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    DWORD GetBarStyle() const { return m_dwStyle; }
    // Alignment bits move the bar to that edge at the frame's next layout; tool tips and fly-by
    // prompts follow CBRS_TOOLTIPS and CBRS_FLYBY.
    virtual void SetBarStyle(DWORD dwStyle);
    // Bars stay docked at the edge they were made for: docking is accepted and remembered.
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    // Shown in its frame (WS_VISIBLE), whether or not the frame itself is on the screen yet: the
    // frame lays its bars out before it is first shown.
    BOOL IsVisible() const { return (GetStyle() & WS_VISIBLE) != 0; }
    // Items (buttons, panes) the bar has.
    virtual int GetCount() const { return 0; }
    // The size the bar wants along its edge: the full length of the edge and its own depth.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Asks pTarget (the frame) for each item's state through CCmdUI; an item whose command no
    // target handles is disabled when bDisableIfNoHndler.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

    // The frame the bar belongs to: its parent frame.
    CFrameWnd* GetDockingFrame() const { return GetParentFrame(); }

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // Creates the bar's window as a child of pParentWnd: dwStyle's high word is the window style,
    // its low word the bar style.
    BOOL CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    BOOL IsStandardControl() const override { return TRUE; }
    // The Qt class name of the bar's widget, chosen by the derived bar.
    virtual LPCTSTR BarClassName() const = 0;
    // Called when SetBarStyle changed the tool-tip or fly-by bits.
    virtual void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle);

    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
};
