// The view's keyboard: keys and characters go to the field editor of the caret field, and the
// view itself takes the few keys that are not about one field (page keys, Insert, the keypad's
// decimal key, Ctrl+'-' for the sign).
#include <view/TolvaView.h>

#include <document/TolvaDoc.h>
#include <resources/resource.h>
#include <shell/MainFrame.h>
#include <view/FieldEditor.h>

#include <platform/exceptions.h>
#include <platform/frame.h>
#include <platform/keys.h>
#include <platform/message.h>

void CTolvaView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    try {
        // Shift and Ctrl alone leave the last key as it was: the editors read it to tell a
        // Shift+arrow run from a fresh one.
        if (nChar == VK_SHIFT || nChar == VK_CONTROL) {
            Default();
            return;
        }
        // The keypad's decimal key marks only the character that its own key-down makes; a
        // key-down that made none (Alt held, the focus moved) must not leave the mark for the
        // next unrelated character.
        m_bKeypadDecimal = FALSE;

        if (GetKeyState(VK_CONTROL) < 0) {
            const UINT ch = MapVirtualKey(nChar, MAPVK_VK_TO_CHAR);
            if (ch == '-') {
                SendMessage(WM_COMMAND, ID_CHANGE_SIGN, 0);
                return;
            }
            if (ch == '/') {
                // Ctrl+'/' makes no character; the number editor turns a '/' with Ctrl held
                // into the remainder operator.
                if (m_pEditor) {
                    CFieldEditor* pEditor = m_pEditor;
                    pEditor->m_bCtrlDown = TRUE;
                    pEditor->OnChar('/', nRepCnt, nFlags);
                    pEditor->m_bCtrlDown = FALSE;
                }
                return;
            }
        }

        if (m_pEditor)
            m_pEditor->OnKeyDown(nChar, nRepCnt, nFlags);
        switch (nChar) {
        case VK_PRIOR:
        case VK_NEXT:
            ScrollPage(nChar);
            break;
        case VK_INSERT:
            // Overwrite is the main frame's; a view in no frame within the main frame (an
            // embedded sheet's own window, a test) has no such mode to switch.
            if (CFrameWnd* pFrame = GetParentFrame(); pFrame && pFrame->GetParentFrame()) {
                if (CMainFrame* pMain = MainFrame()) {
                    HideFieldCaret();
                    pMain->ToggleOverwrite();
                    ShowFieldCaret();
                }
            }
            break;
        case VK_DECIMAL:
            m_bKeypadDecimal = TRUE;
            break;
        default:
            break;
        }
        Default();
        m_nLastKey = nChar;
    } catch (CMemoryException&) {
    }
}

void CTolvaView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    try {
        if (m_bKeypadDecimal) {
            m_bKeypadDecimal = FALSE;
            // The keypad's decimal key types the sheet's separator whatever the keyboard
            // layout makes of it.
            if (CTolvaDoc* pDoc = GetSheet())
                nChar = BYTE(pDoc->m_chDecimal);
        }
        if (m_pEditor)
            m_pEditor->OnChar(nChar, nRepCnt, nFlags);
        Default();
    } catch (CMemoryException&) {
    }
}
