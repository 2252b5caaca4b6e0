// The view base for windows: a window that shows a document, paints through OnDraw after
// OnPrepareDC, is told of its first showing and of changes, and routes commands on to its
// document.
#pragma once

#include <platform/window.h>

class CDocument;
class CDocTemplate;
class CFrameWnd;
class CView;
struct CPrintInfo;

// What a frame's creation is given to make its view with.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// The id of a frame's first pane: the view a frame makes for itself.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
    DECLARE_COMMAND_TABLE()
public:
    CView();
    ~CView() override;

    // The document shown; null while the view shows none (made without a document).
    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnDraw(CDC* pDC) = 0;
    // Sets up a DC before drawing or printing; the base does nothing.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    // Once, after the frame and the view exist and the document is loaded; the base calls
    // OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // The document changed; the base invalidates the whole view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // The frame made this view active or not; the base takes the focus when it is activated.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // In a splitter's pane the splitter's shared bars; otherwise the window's own.
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    // F6 and Shift+F6 (ID_NEXT_PANE, ID_PREV_PANE): the next or previous pane of the splitter.
    void OnNextPaneCmd(UINT nID);
    void OnUpdateNextPaneMenu(CCmdUI* pCmdUI);
    // The view's own table first, then its document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    // A click makes the view the frame's active view, which gives it the focus.
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    // Views are made by frames and templates with new, and go with their windows.
    void PostNcDestroy() override;

    CDocument* m_pDocument = nullptr;
};

// Routes a command to a document's command table. The document's class lives with the
// non-window part of the layer; a view reaches it only through this.
BOOL RouteCommandToDocument(CDocument* pDoc, UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
