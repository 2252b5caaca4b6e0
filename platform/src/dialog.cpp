// Modal dialogs from registered templates: the dialog window and its controls in dialog units
// of the template's font, the keys a dialog takes (Enter, Escape, Tab), dialog data exchange, and
// the modal run through a replaceable service (a nested loop on the screen, a script in tests).
#include <platform/dialog.h>
#include <platform/exceptions.h>
#include <platform/font.h>
#include <platform/keys.h>
#include <platform/metrics.h>
#include <platform/msgbox.h>
#include <platform/winapp.h>

#include "gdi_internal.h"
#include "qtstring.h"
#include "window_impl.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <unordered_map>

// Runs modal dialogs from start to finish: DoModal finds the template by its ID, builds the window
// and controls, sends WM_INITDIALOG and hands over to the modal service until EndDialog has set
// the result. PreTranslateMessage turns Enter and Escape into WM_COMMAND, OnCommand routes that to
// OnOK or OnCancel, and OnOK ends the dialog only when UpdateData succeeds. UpdateData runs
// DoDataExchange, whose DDX and DDV calls move or check values and give up by exception. The
// template table and the service pointer are shared by all dialogs and hold raw pointers, so their
// targets must outlive their use.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

using namespace platform_internal;

namespace {

// Built on the first call, so templates can be registered from static initializers in other files
// whatever order those run in.
std::unordered_map<UINT, const DialogTemplate*>& DialogTable()
{
    static std::unordered_map<UINT, const DialogTemplate*> table;
    return table;
}

// The real modal run: the dialog is shown and the program's events go on (the loop's passes
// run as Qt hands them control) until the dialog ends.
class RealModalService final : public ModalDialogService {
public:
    void RunModal(CDialog* pDlg) override
    {
        // The liveness test comes first because an event handler may destroy the dialog, and pDlg
        // must not be touched after that. The wait sleeps until an event arrives, which is why
        // EndDialog posts one.
        while (IsLiveWindow(pDlg) && pDlg->IsModalRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
};

// Null selects the real service. DoModal also reads this pointer, to decide whether to make the
// window application modal.
ModalDialogService* s_pModalService = nullptr;

ModalDialogService& ModalService()
{
    static RealModalService s_real;
    return s_pModalService ? *s_pModalService : s_real;
}

// The format must consume exactly one long long, as %lld does. Output is cut at 63 characters.
CString Fmt(const char* pszFormat, long long n)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, pszFormat, n);
    return CString(buf);
}

// UpdateData's way out of a failed exchange.
struct DataExchangeFailed {};

// Collects the direct children of pDlg that are tab stops, visible and enabled, afresh on each
// call, so a control disabled a moment ago is already skipped. Returns null when there are none.
// When pFrom is not among them, the search starts at the first stop, or at the last one going
// back.
CWnd* NextTabStop(CWnd* pDlg, CWnd* pFrom, bool bBack)
{
    std::vector<CWnd*> stops;
    for (CWnd* p : LiveWindowsInOrder())
        if (p->GetImpl() && p->GetImpl()->parent == pDlg && (p->GetStyle() & WS_TABSTOP) && p->IsWindowVisible() &&
            p->IsWindowEnabled())
            stops.push_back(p);
    if (stops.empty())
        return nullptr;
    auto it = std::find(stops.begin(), stops.end(), pFrom);
    if (it == stops.end())
        return bBack ? stops.back() : stops.front();
    std::size_t i = std::size_t(it - stops.begin());
    // Wraps at both ends: with three stops, back from 0 gives (0 + 3 - 1) % 3 = 2 and forward from
    // 2 gives 3 % 3 = 0. Adding the size first keeps the unsigned index from going below zero.
    return bBack ? stops[(i + stops.size() - 1) % stops.size()] : stops[(i + 1) % stops.size()];
}

} // namespace

// A second registration under the same ID replaces the first, and a null template removes the
// entry.
void RegisterDialogTemplate(UINT nID, const DialogTemplate* pTemplate)
{
    if (pTemplate)
        DialogTable()[nID] = pTemplate;
    else
        DialogTable().erase(nID);
}

const DialogTemplate* FindDialogTemplate(UINT nID)
{
    auto it = DialogTable().find(nID);
    return it == DialogTable().end() ? nullptr : it->second;
}

void SetModalDialogService(ModalDialogService* pService)
{
    s_pModalService = pService;
}

// -------------------------------------------------------------------------------------------------
// Data exchange

CWnd* CDataExchange::PrepareCtrl(int nIDC)
{
    CWnd* pCtrl = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    // A missing control aborts the whole exchange, and UpdateData then returns FALSE.
    if (!pCtrl)
        throw DataExchangeFailed{};
    // Remembered so that Fail can send the user back to the control whose value was refused.
    m_pLastCtrl = pCtrl;
    return pCtrl;
}

CWnd* CDataExchange::PrepareEditCtrl(int nIDC)
{
    return PrepareCtrl(nIDC);
}

// Leaves by exception in every case, so callers need no return after it. The focus moves only when
// saving, since only then is the user's input at fault.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && IsLiveWindow(m_pLastCtrl)) {
        m_pLastCtrl->SetFocus();
        if (auto* pEdit = dynamic_cast<CEdit*>(m_pLastCtrl))
            pEdit->SetSel(0, -1);
    }
    throw DataExchangeFailed{};
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd* pCtrl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        pCtrl->GetWindowText(value);
    else
        pCtrl->SetWindowText(value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* pCtrl = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        pCtrl->SetWindowText(Fmt("%lld", value));
        return;
    }
    CString s;
    pCtrl->GetWindowText(s);
    s.TrimLeft();
    s.TrimRight();
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(s.c_str(), &end, 10);
    // Text left after the number is refused, so "12a" fails at the a. Empty text needs its own
    // test because strtol returns 0 for it with end at the terminator. The INT_MIN and INT_MAX
    // tests matter where long is 64 bits: 3000000000 fits there but not in an int.
    if (s.IsEmpty() || !end || *end != '\0' || errno == ERANGE || n < INT_MIN || n > INT_MAX) {
        AfxMessageBox("Please enter an integer.", MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    // Reached only with a valid number, as Fail throws; after a refusal the caller's value is
    // unchanged.
    value = int(n);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* pCtrl = pDX->PrepareCtrl(nIDC);
    auto* pButton = dynamic_cast<CButton*>(pCtrl);
    if (!pButton)
        return;
    if (pDX->m_bSaveAndValidate)
        value = pButton->GetCheck();
    else
        pButton->SetCheck(value < 0 || value > 2 ? 0 : value);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    // The group runs from nIDC through the radio buttons that follow it in creation order.
    CWnd* pFirst = pDX->PrepareCtrl(nIDC);
    CWnd* pParent = pFirst->GetParent();
    std::vector<CButton*> group;
    bool bIn = false;
    for (CWnd* p : LiveWindowsInOrder()) {
        if (p == pFirst)
            bIn = true;
        // Windows of other parents in the creation list are passed over without ending the group.
        if (!bIn || !p->GetImpl() || p->GetImpl()->parent != pParent)
            continue;
        auto* b = dynamic_cast<CButton*>(p);
        DWORD kind = p->GetImpl()->style & BS_TYPEMASK;
        // The group ends at the first sibling that is not a radio button, or that starts a new
        // group with WS_GROUP. The first button is exempt from the WS_GROUP test because it may
        // carry that style itself.
        if (!b || (kind != BS_RADIOBUTTON && kind != BS_AUTORADIOBUTTON) ||
            (p != pFirst && (p->GetImpl()->style & WS_GROUP)))
            break;
        group.push_back(b);
    }
    if (pDX->m_bSaveAndValidate) {
        // The value is the zero-based position in the group, not a control ID, and stays -1 when
        // no button is checked.
        value = -1;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (group[i]->GetCheck())
                value = int(i);
    } else {
        // A value outside the group, such as -1, unchecks every button.
        for (std::size_t i = 0; i < group.size(); ++i)
            group[i]->SetCheck(int(i) == value);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    auto* pCombo = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(nIDC));
    if (!pCombo)
        return;
    if (pDX->m_bSaveAndValidate)
        index = pCombo->GetCurSel();
    else
        pCombo->SetCurSel(index);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    auto* pCombo = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(nIDC));
    if (!pCombo)
        return;
    if (pDX->m_bSaveAndValidate) {
        // A selected list entry supplies the value; with no selection the text of the combo box
        // itself is taken.
        int i = pCombo->GetCurSel();
        if (i >= 0)
            pCombo->GetLBText(i, value);
        else
            pCombo->GetWindowText(value);
    } else if (pCombo->SelectString(-1, value) == CB_ERR) {
        pCombo->SetWindowText(value);
    }
}

// Checks only when saving. Call it right after the DDX call for the same control, because Fail
// focuses the control prepared last. With nChars 10, ten characters pass and eleven are refused.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
        AfxMessageBox(Fmt("Enter no more than %lld characters.", nChars).c_str(), MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

// -------------------------------------------------------------------------------------------------
// CDialog

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

// The window goes before the control objects, the same order as in DoModal. The derived part of
// the object is already gone here, so overrides in derived classes do not run during this
// DestroyWindow.
CDialog::~CDialog()
{
    if (m_hWnd)
        DestroyWindow();
    m_controls.clear();
}

// Returns FALSE when no template is registered under the ID or the window cannot be created. A
// control of an unknown class, or one that fails to be created, is skipped and the rest of the
// dialog is still built.
BOOL CDialog::CreateFromTemplate(CWnd* pOwner)
{
    const DialogTemplate* pTpl = FindDialogTemplate(m_nIDTemplate);
    if (!pTpl)
        return FALSE;
    // Dialog units of the template's font: a quarter of its average character width across, an
    // eighth of its height down.
    LOGFONT lf{};
    // Points to pixels at 96 per inch: 8 points give 8 * 96 / 72 = 10.67, rounded to 11. The minus
    // sign asks for character height rather than cell height.
    lf.lfHeight = -MulDiv(pTpl->nPointSize ? pTpl->nPointSize : 8, 96, 72);
    lf.lfWeight = FW_NORMAL;
    const char* face = pTpl->pszFace ? pTpl->pszFace : "MS Sans Serif";
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    QFont qf = MakeQFont(lf);
    QFontMetrics fm(qf);
    // Averages 52 letters with rounding: dividing by 26 gives twice the average, and adding 1
    // before halving rounds it. A width of 338 gives 13, then 14 / 2 = 7.
    int baseX = (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    int baseY = fm.height();
    auto dx = [&](int v) { return MulDiv(v, baseX, 4); };
    auto dy = [&](int v) { return MulDiv(v, baseY, 8); };
    int cx = dx(pTpl->cx), cy = dy(pTpl->cy);

    // Placed over the middle of the window it belongs to.
    int x = 100, y = 100;
    if (pOwner && pOwner->m_hWnd) {
        CRect rcOwner;
        pOwner->GetWindowRect(&rcOwner);
        x = rcOwner.left + (rcOwner.Width() - cx) / 2;
        y = rcOwner.top + (rcOwner.Height() - cy) / 2;
    }
    // Kept on the work area, as the system moves a dialog that would stick out of it.
    RECT rcWork{};
    if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0))
        rcWork = RECT{0, 0, 0, 0};
    if (rcWork.right > rcWork.left) {
        // The right edge is applied first and the left edge last, so the left one wins. On a work
        // area from 0 to 1000, a 300 wide dialog at 850 moves to 700, while a 1200 wide one gets
        // -200 and then 0.
        x = std::max(int(rcWork.left), std::min(x, int(rcWork.right) - cx));
        y = std::max(int(rcWork.top), std::min(y, int(rcWork.bottom) - cy));
    }
    // WS_VISIBLE is dropped because DoModal shows the window itself, after WM_INITDIALOG has
    // filled the controls.
    DWORD dwStyle = (pTpl->dwStyle & ~DWORD(WS_POPUP | WS_CHILD | WS_VISIBLE)) | WS_CAPTION;
    // The dialog keeps no owner in the layer, so the keys typed into it meet no frame's
    // accelerators, as in the system's own dialog loop; Qt still keeps it above its owner.
    if (!CreateEx(0, AfxRegisterWndClass(0), pTpl->pszCaption ? pTpl->pszCaption : "", dwStyle, x, y, cx, cy, nullptr,
                  nullptr, nullptr))
        return FALSE;
    if (pOwner && pOwner->GetImpl() && pOwner->GetImpl()->qwidget())
        if (QWidget* w = GetImpl()->qwidget()) {
            // Only the window type bits are replaced by Qt::Dialog; the other flags are kept.
            Qt::WindowFlags flags = (w->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog;
            w->setParent(pOwner->GetImpl()->qwidget()->window(), flags);
            // setParent resets the widget's position, so it has to be placed again.
            w->move(x, y);
        }
    // The same object can run DoModal more than once, so the font of an earlier run is released
    // first. All controls share this font.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
    for (std::size_t i = 0; i < pTpl->nItems; ++i) {
        const DialogItemTemplate& it = pTpl->pItems[i];
        CString cls(it.pszClass ? it.pszClass : "");
        std::unique_ptr<CWnd> pCtrl;
        if (cls.CompareNoCase("BUTTON") == 0)
            pCtrl = std::make_unique<CButton>();
        else if (cls.CompareNoCase("EDIT") == 0)
            pCtrl = std::make_unique<CEdit>();
        else if (cls.CompareNoCase("STATIC") == 0)
            pCtrl = std::make_unique<CStatic>();
        else if (cls.CompareNoCase("COMBOBOX") == 0)
            pCtrl = std::make_unique<CComboBox>();
        else
            continue;
        // The right and bottom edges are converted from the sums, so adjoining controls still meet
        // after rounding. With baseX 6, x 1 and cx 1 give edges 2 and 3, whereas converting the
        // width separately would put the right edge at 4.
        CRect rc(dx(it.x), dy(it.y), dx(it.x + it.cx), dy(it.y + it.cy));
        DWORD dwItemStyle = it.dwStyle | WS_CHILD | WS_VISIBLE;
        BOOL bOk = FALSE;
        if (auto* pCombo = dynamic_cast<CComboBox*>(pCtrl.get()))
            bOk = pCombo->Create(dwItemStyle, rc, this, it.nID);
        else
            bOk = pCtrl->CWnd::Create(cls.c_str(), it.pszText, dwItemStyle, rc, this, it.nID);
        if (!bOk)
            continue;
        pCtrl->SetFont(&m_font, FALSE);
        // Enter falls back to this button. If a template has several default buttons, the last one
        // created counts.
        if (cls.CompareNoCase("BUTTON") == 0 && (it.dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            m_nDefID = it.nID;
        m_controls.push_back(std::move(pCtrl));
    }
    return TRUE;
}

// Returns the value given to EndDialog, or -1 when the dialog is already up, cannot be created or
// goes away without EndDialog. The object can be run again afterwards.
INT_PTR CDialog::DoModal()
{
    if (m_hWnd || m_bModalRunning)
        return -1;
    CWnd* pOwner = m_pParentWnd;
    if (!pOwner || !pOwner->m_hWnd)
        pOwner = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
    if (pOwner && pOwner->m_hWnd)
        pOwner = pOwner->GetTopLevelParent();
    m_bEnded = FALSE;
    m_nModalResult = -1;
    if (!CreateFromTemplate(pOwner)) {
        m_controls.clear();
        return -1;
    }
    m_bModalRunning = TRUE;
    // Taken before WM_INITDIALOG, whose handler may move the focus, and given back once the dialog
    // is gone.
    CWnd* pOldFocus = GetFocus();
    const bool bFocusFirst = SendMessage(WM_INITDIALOG, 0, 0) != 0;
    // A dialog that chose its own focus in OnInitDialog keeps that control.
    CWnd* pChosen = bFocusFirst ? nullptr : GetFocus();
    // OnInitDialog may already have ended the dialog or destroyed its window, in which case it is
    // never shown.
    if (m_hWnd && !m_bEnded) {
        // On the screen the dialog blocks the program's other windows while it is up.
        if (!s_pModalService)
            if (QWidget* w = GetImpl()->qwidget())
                w->setWindowModality(Qt::ApplicationModal);
        ShowWindow(SW_SHOW);
        KeepOnWorkArea();
        CWnd* pFocus = bFocusFirst ? NextTabStop(this, nullptr, false) : pChosen;
        // The focused window may lie outside the dialog when OnInitDialog returned FALSE without
        // choosing a control, so it must be a live child to be used.
        if (pFocus && IsLiveWindow(pFocus) && IsChild(pFocus))
            pFocus->SetFocus();
        ModalService().RunModal(this);
    }
    m_bModalRunning = FALSE;
    // EndDialog only marks the dialog as ended, so the window normally still exists here. It is
    // destroyed before the control objects are released.
    if (m_hWnd) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    m_controls.clear();
    if (IsLiveWindow(pOldFocus))
        pOldFocus->SetFocus();
    return m_nModalResult;
}

void CDialog::KeepOnWorkArea()
{
    // The frame round the client area, known once the window is shown, counts too.
    RECT rcWork{};
    QWidget* w = GetImpl() ? GetImpl()->qwidget() : nullptr;
    if (!w || !SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0) || rcWork.right <= rcWork.left)
        return;
    CRect rcWin;
    GetWindowRect(&rcWin);
    // Zero when the window fits. With a work area from 0 to 1000, a window from 740 to 1040 moves
    // by -40 and one from -20 to 280 by 20. A window wider than the area is lined up with its left
    // edge.
    int dx = std::max(int(rcWork.left) - int(rcWin.left), std::min(0, int(rcWork.right) - int(rcWin.right)));
    int dy = std::max(int(rcWork.top) - int(rcWin.top), std::min(0, int(rcWork.bottom) - int(rcWin.bottom)));
    if (dx || dy)
        w->move(w->pos() + QPoint(dx, dy));
}

// Does not destroy anything, so a handler of the dialog or its controls can call it and return
// normally; DoModal takes the window down afterwards.
void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEnded = TRUE;
    // The nested loop may be waiting for an event: give it one.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

// Loads the dialog's values into its controls. TRUE lets DoModal focus the first tab stop; an
// override that sets the focus itself returns FALSE.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

// A failed exchange leaves the dialog open for the user to correct the input.
void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

// Values move in the order DoDataExchange lists them, and those saved before a failure keep their
// new contents. Only the exchange's own exception is turned into FALSE; others pass through to the
// caller.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_hWnd)
        return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const DataExchangeFailed&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck)
{
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(nIDButton)))
        b->SetCheck(int(nCheck));
}

UINT CDialog::IsDlgButtonChecked(int nIDButton) const
{
    auto* b = dynamic_cast<CButton*>(GetDlgItem(nIDButton));
    return b ? UINT(b->GetCheck()) : 0;
}

// Relies on the buttons having consecutive IDs; IDs in the range without a button are skipped. A
// check ID outside the range clears them all.
void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

void CDialog::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    if (CWnd* p = GetDlgItem(nID))
        p->SetWindowText(lpszString);
}

int CDialog::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    if (CWnd* p = GetDlgItem(nID))
        p->GetWindowText(rString);
    return rString.GetLength();
}

void CDialog::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    // The signed form goes through int, so 4294967295 is shown as -1, and as 4294967295 when
    // unsigned.
    SetDlgItemText(nID, bSigned ? Fmt("%lld", int(nValue)).c_str() : Fmt("%lld", nValue).c_str());
}

// Failure returns 0, which only lpTrans tells apart from a real zero. Signed "-5" comes back as
// its unsigned bit pattern, 4294967291; with bSigned FALSE it is refused.
UINT CDialog::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    CString s;
    GetDlgItemText(nID, s);
    s.TrimLeft();
    s.TrimRight();
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(s.c_str(), &end, 10);
    bool bOk = !s.IsEmpty() && end && *end == '\0' && errno != ERANGE &&
               (bSigned ? (n >= INT_MIN && n <= INT_MAX) : (n >= 0 && n <= UINT_MAX));
    if (lpTrans)
        *lpTrans = bOk;
    return bOk ? UINT(n) : 0;
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (!IsLiveWindow(pWndCtrl))
        return;
    pWndCtrl->SetFocus();
    if (auto* pEdit = dynamic_cast<CEdit*>(pWndCtrl))
        pEdit->SetSel(0, -1);
}

void CDialog::NextDlgCtrl()
{
    if (CWnd* p = NextTabStop(this, GetFocus(), false))
        GotoDlgCtrl(p);
}

void CDialog::PrevDlgCtrl()
{
    if (CWnd* p = NextTabStop(this, GetFocus(), true))
        GotoDlgCtrl(p);
}

// The base class sees the message first. TRUE means the key has been used up and goes no further,
// so Enter, Escape and Tab do not reach the focused control from here.
BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message != WM_KEYDOWN)
        return FALSE;
    switch (pMsg->wParam) {
    case VK_RETURN: {
        // A focused push button is pressed; otherwise the default button.
        CWnd* pFocus = GetFocus();
        UINT nID = m_nDefID;
        if (auto* b = dynamic_cast<CButton*>(pFocus); b && IsChild(b)) {
            UINT kind = b->GetButtonStyle() & BS_TYPEMASK;
            // Check boxes and radio buttons are left out, so Enter on one of them presses the
            // default button.
            if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW)
                nID = UINT(b->GetDlgCtrlID());
        }
        CWnd* pButton = GetDlgItem(int(nID));
        // A disabled button swallows the key rather than letting it act.
        if (pButton && !pButton->IsWindowEnabled())
            return TRUE;
        // Sent even when no control has this ID, with a null handle, so Enter can still reach OnOK
        // in a dialog without an OK button.
        SendMessage(WM_COMMAND, MAKEWPARAM(WORD(nID), BN_CLICKED), reinterpret_cast<LPARAM>(pButton));
        return TRUE;
    }
    case VK_ESCAPE: {
        CWnd* pCancel = GetDlgItem(IDCANCEL);
        if (pCancel && !pCancel->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDCANCEL), BN_CLICKED), reinterpret_cast<LPARAM>(pCancel));
        return TRUE;
    }
    case VK_TAB:
        // GetKeyState is negative while the key is held down.
        if (GetKeyState(VK_SHIFT) < 0)
            PrevDlgCtrl();
        else
            NextDlgCtrl();
        return TRUE;
    default: return FALSE;
    }
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(DWORD(wParam));
    UINT nCode = HIWORD(DWORD(wParam));
    // The dialog's own table first: a dialog may answer IDOK or IDCANCEL itself.
    if (OnCmdMsg(nID, int(nCode), nullptr, nullptr))
        return TRUE;
    // Only clicks have a default action here; other notifications not handled by the dialog's
    // table are reported as unhandled.
    if (nCode == BN_CLICKED) {
        if (nID == IDOK) {
            OnOK();
            return TRUE;
        }
        if (nID == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    (void)lParam;
    return FALSE;
}

// The value of OnInitDialog becomes the result of SendMessage in DoModal, which uses it to decide
// who sets the first focus.
BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_INITDIALOG) {
        *pResult = OnInitDialog();
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CDialog::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(240, 240, 240));
    // Tells the caller that the background is already painted.
    return TRUE;
}

void CDialog::OnClose()
{
    // The close box is Cancel.
    SendMessage(WM_COMMAND, MAKEWPARAM(WORD(IDCANCEL), BN_CLICKED), 0);
}
