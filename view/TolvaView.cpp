#include <view/TolvaView.h>

#include <document/TolvaDoc.h>

IMPLEMENT_DYNCREATE(CTolvaView, CView)

CTolvaDoc* CTolvaView::GetSheet() const { return dynamic_cast<CTolvaDoc*>(GetDocument()); }

void CTolvaView::OnDraw(CDC*) {}

void CTolvaView::SaveCaret() { m_bCaretParked = TRUE; }

void CTolvaView::RestoreCaret(BOOL) { m_bCaretParked = FALSE; }

void CTolvaView::GoToField(CSheetLine* pLine, int nField, int nChar, int, int)
{
    m_pCaretLine = pLine;
    if (nField >= 0)
        m_nCaretField = nField;
    m_nCaretChar = nChar;
}
