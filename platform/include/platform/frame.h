// CFrameWnd: a top-level (or MDI child) window that hosts a view, keeps the active view,
// translates its accelerators and routes commands: active view, document, this frame, the
// frame it sits in, then the application.
#pragma once

#include <platform/accel.h>
#include <platform/docview.h>
#include <platform/window.h>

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

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnClose() override;
    // Frames are made with new and go with their windows; the main frame's end ends the program.
    void PostNcDestroy() override;

protected:
    CView* m_pViewActive = nullptr;
    CCreateContext* m_pCreateContext = nullptr;
    friend class CView;
};
