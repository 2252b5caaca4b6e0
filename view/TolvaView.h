// CTolvaView: the sheet editor view. Only what the sheet calls on its views is declared here;
// the window, drawing and editing come with the view itself.
#pragma once

#include <platform/docview.h>

class CSheetLine;
class CTolvaDoc;

enum FieldEntryMode : int { FEM_EDIT = 0, FEM_DISPLAY = 1, FEM_TOGGLE = 3, FEM_KEEP = 4 };

class CTolvaView : public CView {
    DECLARE_DYNCREATE(CTolvaView)
public:
    CTolvaDoc* GetSheet() const;
    // Drawing comes with the view's editing; until then a paint leaves the window as it is.
    void OnDraw(CDC* pDC) override;

    // Keeps the caret's place before the sheet rebuilds lines, and puts it back afterwards.
    void SaveCaret();
    void RestoreCaret(BOOL bCaret);
    // Every caret move goes through here; nField -1 keeps the current field.
    void GoToField(CSheetLine* pLine, int nField, int nChar, int nScroll, int nEntryMode);

    CSheetLine* m_pCaretLine = nullptr;
    int m_nCaretField = -1;
    int m_nCaretChar = 0;
    BOOL m_bCaretParked = FALSE;
    // Set while the view shows a modal box, so that losing the focus does not commit the field.
    BOOL m_bModalBox = FALSE;
    BOOL m_bMouseSelecting = FALSE;
    // The scroll position, as undo records carry it.
    int m_nLeftColumn = 1;
    int m_nTopLine = 1;
    int m_nLeftField = 0;
    int m_nScrollX = 0;
};
