// CFrameWnd: a top-level (or MDI child) window that hosts a view, keeps the active view,
// translates its accelerators and routes commands: active view, document, this frame, the
// frame it sits in, then the application.
#pragma once

#include <platform/accel.h>
#include <platform/docview.h>
#include <platform/window.h>

class CMenu;

// LoadFrame's style bit: the frame's caption carries the active document's title.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

class CControlBar;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    using CWnd::Create;
    // Creates the frame; with a context, also its view (pContext->m_pNewViewClass) as the first
    // pane, added to pContext->m_pCurrentDoc.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    // ---- menus, titles and the frame's resources ----
    // Creates the frame from resource nIDResource: its menu (when one is registered), its
    // accelerators, and its title (the first part of string nIDResource, else the application's
    // name). FALSE when the window cannot be made.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // Makes what fills the client area: the base makes the context's view as the first pane.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // Sets the caption from the title and the active document.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : ""; }
    CString GetTitle() const { return m_strTitle; }
    // Before a popup of the frame's menu opens: every item is updated through the frame's command
    // routing (CCmdUI), and an item whose command nobody handles is disabled.
    virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    // The pointer moved onto a menu item (nItemID, 0 for none) or the menu closed (nFlags 0xFFFF).
    virtual void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    virtual void OnEnterMenuLoop(BOOL bIsTrackPopupMenu);
    virtual void OnExitMenuLoop(BOOL bIsTrackPopupMenu);
    // WM_DROPFILES (DragAcceptFiles): each file is opened as File Open would; the list is freed.
    virtual void OnDropFiles(void* hDropInfo);
    void OnDestroy() override;
    // The menu LoadFrame loaded: shown when no document brings a menu of its own.
    HMENU m_hMenuDefault = nullptr;
    UINT m_nIDHelp = 0;
    // The height of the menu bar at the top of the client area (0 without a menu).
    int GetMenuBarHeight() const;

    CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The frame whose view has the user's attention: this one, or an MDI frame's active child.
    virtual CFrameWnd* GetActiveFrame();

    // Tells every view of the frame that it is shown for the first time, activates the first one
    // and shows the frame when bMakeVisible.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual void ActivateFrame(int nCmdShow = -1);
    // The view (the first pane) fills the client area.
    virtual void RecalcLayout(BOOL bNotify = TRUE);

    // The frame's accelerators (resource lpszResourceName), translated before any of its
    // windows sees a key.
    BOOL LoadAccelTable(LPCTSTR lpszResourceName);
    HACCEL m_hAccelTable = nullptr;

    // Control bars (toolbars, the status bar): they are laid out along the frame's edges before
    // the view, or an MDI frame's client, takes what is left (LayoutControlBars answers that).
    CControlBar* GetControlBar(UINT nID);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CRect LayoutControlBars();
    // The same within rcAvail (what the menu bar leaves); the rectangle left for the client.
    CRect LayoutControlBars(CRect rcAvail);
    // Bars stay where they were made; docking is accepted for the Parts' calls.
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    // Which bars are shown, in the settings: section lpszProfileName, value "Bar<id>.Visible".
    void SaveBarState(LPCTSTR lpszProfileName) const;
    void LoadBarState(LPCTSTR lpszProfileName);
    // The menu item for a bar (ID_VIEW_STATUS_BAR...): toggles the bar of that id / its check.
    BOOL OnBarCheck(UINT nID);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

    // The message pane: the status bar (AFX_IDW_STATUS_BAR). SetMessageText(nID) shows command
    // nID's prompt (the first half of its string), or the idle message for AFX_IDS_IDLEMESSAGE.
    virtual CWnd* GetMessageBar();
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    UINT m_nIDTracking = 0;    // the command whose prompt shows
    UINT m_nIDLastMessage = 0; // the prompt last shown
    // WM_SETMESSAGESTRING: wParam a command id (its prompt) or lParam a text; answers the id
    // shown before.
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnClose() override;
    // Frames are made with new and go with their windows; the main frame's end ends the program.
    void PostNcDestroy() override;

protected:
    CString m_strTitle;
    CView* m_pViewActive = nullptr;
    DWORD m_dwDockStyle = 0;
    CCreateContext* m_pCreateContext = nullptr;
    friend class CView;
};
