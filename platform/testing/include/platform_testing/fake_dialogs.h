// Modal dialogs in tests: each DoModal is recorded, and a script queued for it runs on the shown
// dialog (set texts, check boxes, click buttons through the real input path); the dialog then
// ends as if its button nEndWith (IDOK, IDCANCEL, IDYES...) were pressed. A dialog nobody
// scripted ends with IDCANCEL at once, so nothing waits for a person.
#pragma once

#include <platform/dialog.h>

#include <deque>
#include <functional>
#include <vector>

namespace platform_testing {

struct ShownDialog {
    UINT nIDTemplate;
    CString caption;
    bool bScripted;
    INT_PTR nResult; // what the dialog ended with
};

class FakeDialogs final : public ModalDialogService {
public:
    void RunModal(CDialog* pDlg) override;

    // Queues a script for the next dialog (of template nIDTemplate when it is not 0; dialogs of
    // other templates meanwhile end unscripted). After fn, the button nEndWith is pressed; if
    // the dialog is still up then (its OnOK refused), it ends with IDCANCEL.
    void Script(std::function<void(CDialog&)> fn, int nEndWith = 1 /* IDOK */, UINT nIDTemplate = 0);
    // Ends the next dialog with button nEndWith and nothing else done.
    void Answer(int nEndWith, UINT nIDTemplate = 0) { Script(nullptr, nEndWith, nIDTemplate); }
    bool HasPendingScripts() const { return !m_scripts.empty(); }

    std::vector<ShownDialog> m_shown;

private:
    struct Entry {
        std::function<void(CDialog&)> fn;
        int nEndWith;
        UINT nIDTemplate;
    };
    std::deque<Entry> m_scripts;
};

// Helpers for scripts, through the real controls.
// Puts the text into control nID as if typed over its whole content (an edit's EN_CHANGE follows).
void SetItemText(CDialog& dlg, int nID, const char* pszText);
CString ItemText(CDialog& dlg, int nID);
// Clicks control nID at its centre with the mouse (a button, a check box).
void ClickItem(CDialog& dlg, int nID);
// Picks item nIndex of combo box nID as the user does from its list (CBN_SELCHANGE, CBN_SELENDOK,
// CBN_CLOSEUP follow).
void PickComboItem(CWnd* pCombo, int nIndex);

} // namespace platform_testing
