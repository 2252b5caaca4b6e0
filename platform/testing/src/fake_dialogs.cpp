/*
 * Runs modal dialogs without a person and offers helpers that work their controls. RunModal takes
 * the next script entry if it fits the dialog, runs its function, presses the closing button and
 * records the outcome. The helpers act on the Qt widgets or through simulated input and then drain
 * the messages, so their effects have been handled when they return.
 */
#include <platform_testing/fake_dialogs.h>
#include <platform_testing/input.h>

#include <platform/controls.h>

#include "window_impl.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace platform_testing {

void FakeDialogs::Script(std::function<void(CDialog&)> fn, int nEndWith, UINT nIDTemplate)
{
    m_scripts.push_back(Entry{std::move(fn), nEndWith, nIDTemplate});
}

void FakeDialogs::RunModal(CDialog* pDlg)
{
    CString caption;
    // Read before the script runs, so the record keeps the opening caption even if the script
    // changes it.
    pDlg->GetWindowText(caption);
    DrainMessages();
    // Looks at the front entry alone. Template 0 fits any dialog; an entry for another template
    // stays queued, and this dialog is cancelled unless it ends by itself.
    bool bScripted = !m_scripts.empty() &&
                     (m_scripts.front().nIDTemplate == 0 || m_scripts.front().nIDTemplate == pDlg->m_nIDTemplate);
    if (bScripted) {
        Entry e = std::move(m_scripts.front());
        // Removed before fn runs, so a dialog that fn opens takes the following entry.
        m_scripts.pop_front();
        if (e.fn && pDlg->IsModalRunning())
            e.fn(*pDlg);
        DrainMessages();
        // The function may have closed the dialog itself; nEndWith is then not used.
        if (pDlg->IsModalRunning()) {
            // The button is pressed as a click would press it.
            CWnd* pButton = pDlg->GetDlgItem(e.nEndWith);
            pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(e.nEndWith), BN_CLICKED),
                              reinterpret_cast<LPARAM>(pButton ? pButton->m_hWnd : nullptr));
            DrainMessages();
        }
    }
    // Nothing may wait for a person: a dialog still up ends as if cancelled.
    if (pDlg->IsModalRunning())
        pDlg->EndDialog(IDCANCEL);
    // Added once the dialog has ended, so a nested dialog is listed before the one that opened it.
    m_shown.push_back(ShownDialog{pDlg->m_nIDTemplate, caption, bScripted, pDlg->GetModalResult()});
}

void SetItemText(CDialog& dlg, int nID, const char* pszText)
{
    CWnd* pCtrl = dlg.GetDlgItem(nID);
    if (!pCtrl || !pCtrl->GetImpl())
        return;
    QWidget* w = pCtrl->GetImpl()->qwidget();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // With everything selected, the insert replaces the old text instead of adding to it.
        e->selectAll();
        e->insert(QString::fromLatin1(pszText)); // the user's typing: textChanged follows
    } else {
        pCtrl->SetWindowText(pszText);
    }
    DrainMessages();
}

CString ItemText(CDialog& dlg, int nID)
{
    CString s;
    if (CWnd* pCtrl = dlg.GetDlgItem(nID))
        pCtrl->GetWindowText(s);
    return s;
}

void ClickItem(CDialog& dlg, int nID)
{
    CWnd* pCtrl = dlg.GetDlgItem(nID);
    if (!pCtrl)
        return;
    CRect rc;
    pCtrl->GetClientRect(&rc);
    Click(pCtrl, CPoint(rc.Width() / 2, rc.Height() / 2));
    DrainMessages();
}

void PickComboItem(CWnd* pCombo, int nIndex)
{
    auto* c = pCombo && pCombo->GetImpl() ? qobject_cast<QComboBox*>(pCombo->GetImpl()->qwidget()) : nullptr;
    if (!c || nIndex < 0 || nIndex >= c->count())
        return;
    c->showPopup();
    DrainMessages();
    QAbstractItemView* view = c->view();
    // Only moves the highlight in the open list; the Return key that follows makes the choice, as
    // a user would.
    view->setCurrentIndex(c->model()->index(nIndex, c->modelColumn(), c->rootModelIndex()));
    QTest::keyClick(view, Qt::Key_Return);
    DrainMessages();
}

} // namespace platform_testing
