// MDI frames: the main frame holds an MDI client window, a child window filling what its menu
// bar and control bars leave, and the client holds the child frames, one per document window.
// One child is the active one: it is on top, its view has the focus, commands go to it first and
// its document's title is in the main frame's caption. A maximized child fills the client; the
// others are placed by Cascade and Tile. The Window menu (the main menu's popup holding the
// Window commands) lists the open windows, the active one checked; choosing one activates it.
//
// The layer draws no captions inside the client: a child is moved and closed by the commands
// (Window menu, Ctrl+F6 / Ctrl+Shift+F6 for the next and previous window, Ctrl+F4 to close).
#pragma once

#include <platform/frame.h>
#include <platform/menu.h>

#include <vector>

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
    DECLARE_COMMAND_TABLE()
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    // Makes the MDI client. The Window menu is found in the frame's menu by its commands.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
    // The MDI client window; null before creation.
    CWnd* m_hWndMDIClient = nullptr;

    // The active child frame (null when there is none) and whether it is maximized.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    // Brings pWndActivate (a child frame of this frame) to the top, gives it the focus and tells
    // both children (WM_MDIACTIVATE, OnMDIActivate).
    void MDIActivate(CWnd* pWndActivate);
    void MDINext();
    void MDIPrev();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDICascade();
    // MDITILE_HORIZONTAL (windows one above the other) or MDITILE_VERTICAL (side by side).
    void MDITile(int nType);
    void MDIIconArrange();
    // The child frames, bottom to top.
    int GetChildFrameCount() const;

    CFrameWnd* GetActiveFrame() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The menu bar, the control bars, then the MDI client in what is left.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // "<application> - <active window's title>", or the application's name alone.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // Shows hMenuAlt (the active document's menu), or the frame's own menu when it is null.
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    // Adds the list of windows to the Window menu before it opens.
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    // The focus goes on to the active window's view.
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnDestroy() override;

    // Window menu commands.
    void OnWindowNew();
    void OnMDIWindowCmd(UINT nID);
    void OnActivateChildCmd(UINT nID);
    void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);

    // Bookkeeping of the children, kept by CMDIChildWnd.
    void NoteChildCreated(CMDIChildWnd* pChild);
    void NoteChildDestroyed(CMDIChildWnd* pChild);

protected:
    CMDIChildWnd* m_pActiveChild = nullptr;
    std::vector<CMDIChildWnd*> m_children; // in creation order; the window list shows them so
};

enum : int { MDITILE_VERTICAL = 0x0000, MDITILE_HORIZONTAL = 0x0001 };

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    using CFrameWnd::Create;
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CMDIFrameWnd* pParentWnd, CCreateContext* pContext);
    // Creates the child in pParentWnd's MDI client (the application's main frame when null),
    // hidden, with its client made by OnCreateClient (the context's view by default).
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_OVERLAPPEDWINDOW, CWnd* pParentWnd = nullptr,
                   CCreateContext* pContext = nullptr) override;

    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();
    void MDIDestroy();

    // nCmdShow -1 shows the child as the template would (maximized when the active child is);
    // SW_SHOWMAXIMIZED maximizes it inside the client; the child becomes the active one.
    void ActivateFrame(int nCmdShow = -1) override;
    // "<document's title>", with ":n" when the document has several windows.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // Activation inside the MDI client: the focus goes to the active view, and the main frame's
    // menu and caption follow the active document.
    virtual void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    void OnSize(UINT nType, int cx, int cy) override;

    HMENU m_hMenuShared = nullptr; // the document template's menu, null for the main menu
    // The rectangle the child had before it was maximized, in the client's coordinates.
    CRect m_rectRestore;
    BOOL m_bPseudoInactive = FALSE;
};
