#include <view/TolvaView.h>

#include <document/TolvaDoc.h>
#include <resources/resource.h>
#include <shell/TolvaApp.h>
#include <view/FieldEditor.h>

#include <algorithm>

IMPLEMENT_DYNCREATE(CTolvaView, CView)

BEGIN_COMMAND_TABLE(CTolvaView, CView)
ON_COMMAND(ID_CANCEL_EDIT_SRVR, OnCancelEditSrvr)
ON_COMMAND(ID_VIEW_GRIDS, OnViewGrids)
ON_UPDATE_COMMAND_UI(ID_VIEW_GRIDS, OnUpdateViewGrids)
ON_COMMAND(ID_VIEW_ZOOM_50, OnViewZoom50)
ON_COMMAND(ID_VIEW_ZOOM_63, OnViewZoom63)
ON_COMMAND(ID_VIEW_ZOOM_75, OnViewZoom75)
ON_COMMAND(ID_VIEW_ZOOM_87, OnViewZoom87)
ON_COMMAND(ID_VIEW_ZOOM_100, OnViewZoom100)
ON_COMMAND(ID_VIEW_ZOOM_112, OnViewZoom112)
ON_COMMAND(ID_VIEW_ZOOM_125, OnViewZoom125)
ON_COMMAND(ID_VIEW_ZOOM_150, OnViewZoom150)
ON_COMMAND(ID_VIEW_ZOOM_200, OnViewZoom200)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_50, OnUpdateViewZoom50)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_63, OnUpdateViewZoom63)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_75, OnUpdateViewZoom75)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_87, OnUpdateViewZoom87)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_100, OnUpdateViewZoom100)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_112, OnUpdateViewZoom112)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_125, OnUpdateViewZoom125)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_150, OnUpdateViewZoom150)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_200, OnUpdateViewZoom200)
END_COMMAND_TABLE(CView)

CTolvaView::CTolvaView() = default;

CTolvaView::~CTolvaView()
{
    delete m_pNumberEditor;
    delete m_pOperatorEditor;
    delete m_pCommentEditor;
    if (CTolvaApp* pApp = TolvaApp()) {
        if (pApp->m_pFocusView == this)
            pApp->m_pFocusView = nullptr;
        if (pApp->m_pActiveView == this)
            pApp->m_pActiveView = nullptr;
        if (pApp->m_pDragOverView == this)
            pApp->m_pDragOverView = nullptr;
    }
}

CTolvaDoc* CTolvaView::GetSheet() const { return dynamic_cast<CTolvaDoc*>(GetDocument()); }

BOOL CTolvaView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

int CTolvaView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_dropTarget.Register(this);
    return 0;
}

void CTolvaView::OnCancelEditSrvr()
{
    if (CTolvaDoc* pDoc = GetSheet())
        pDoc->OnDeactivateUI(FALSE);
}

void CTolvaView::OnDraw(CDC*) {}

void CTolvaView::OnSize(UINT nType, int cx, int cy)
{
    HideFieldCaret();
    m_bShowCaretAfterPaint = TRUE;
    if (CTolvaDoc* pDoc = GetSheet()) {
        const int nHeight = std::max(1, cy - pDoc->m_nHeaderHeight);
        const int nWidth = std::max(1, cx - pDoc->m_nLineNumberWidth);
        if (nHeight != m_nAreaHeight || nWidth != m_nAreaWidth) {
            m_nAreaHeight = nHeight;
            m_nAreaWidth = nWidth;
            if (m_pEditor)
                FitVisibleExtent(FALSE);
        }
    }
    CView::OnSize(nType, cx, cy);
}
