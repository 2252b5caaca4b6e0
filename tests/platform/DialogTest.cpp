// Modal dialogs from templates: data exchange both ways, the script hook of the tests, the keys
// a dialog takes, a failed exchange, a dialog's own buttons, and dialogs nobody scripted.
#include "../support/AppFixture.h"

#include <platform/dialog.h>
#include <platform/keys.h>
#include <platform_testing/fake_dialogs.h>
#include <platform_testing/input.h>

#include <QTimer>

using namespace platform_testing;

namespace {

// The ids tie the item table, the exchange calls and the scripts together: a control is found by
// the same number in all three. IDOK and IDCANCEL come from the platform.
enum : UINT { IDD_OPTIONS = 900, IDD_OTHER = 901, IDC_NAME = 1000, IDC_FLAG = 1001, IDC_CHOICE = 1002, IDC_COUNT = 1003, IDC_MORE = 1004 };

// The order of the rows is the tab order that the Tab test spells out. The label has no WS_TABSTOP
// and is skipped, which leaves seven stops, from IDC_NAME to IDC_MORE.
const DialogItemTemplate kOptionItems[] = {
    {"STATIC", "&Name:", 0xFFFF, SS_LEFT, 7, 9, 40, 8},
    {"EDIT", "", IDC_NAME, WS_TABSTOP | ES_AUTOHSCROLL, 50, 7, 100, 12},
    {"BUTTON", "Flag", IDC_FLAG, WS_TABSTOP | BS_AUTOCHECKBOX, 50, 24, 100, 10},
    {"COMBOBOX", "", IDC_CHOICE, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 50, 38, 100, 60},
    {"EDIT", "", IDC_COUNT, WS_TABSTOP, 50, 54, 40, 12},
    {"BUTTON", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 160, 7, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_TABSTOP, 160, 24, 50, 14},
    {"BUTTON", "More", IDC_MORE, WS_TABSTOP, 160, 41, 50, 14},
};
const DialogTemplate kOptions = {"Options", DS_MODALFRAME | WS_CAPTION | WS_SYSMENU, 220, 80, "MS Sans Serif", 8,
                                 kOptionItems, std::size(kOptionItems)};
const DialogItemTemplate kOtherItems[] = {{"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON, 10, 10, 50, 14}};
const DialogTemplate kOther = {"Other", WS_CAPTION, 80, 40, nullptr, 0, kOtherItems, 1};

class OptionsDlg : public CDialog {
    DECLARE_COMMAND_TABLE()
public:
    OptionsDlg() : CDialog(IDD_OPTIONS) {}
    BOOL OnInitDialog() override
    {
        m_bInitRan = true;
        auto* pCombo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_CHOICE));
        for (const char* s : {"alpha", "beta", "gamma"})
            pCombo->AddString(s);
        // The base call comes last because it copies the members into the controls. The list must
        // already hold its strings by then: m_nChoice = 1 can select "beta" only once "beta" has
        // been added.
        return CDialog::OnInitDialog();
    }
    // The same four calls serve both directions, with pDX telling which: members to controls when
    // the dialog comes up, controls to members on OK. Cancel skips the second, so the members keep
    // their old values.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_strName);
        DDX_Check(pDX, IDC_FLAG, m_bFlag);
        DDX_CBIndex(pDX, IDC_CHOICE, m_nChoice);
        DDX_Text(pDX, IDC_COUNT, m_nCount);
    }
    // IDYES differs from both IDOK and IDCANCEL, so a test can tell that this handler ended the
    // dialog.
    void OnMore() { EndDialog(IDYES); }

    // The tests compare against these starting values, both for what the controls first show and
    // for what survives a cancelled or failed exchange.
    CString m_strName = "start";
    int m_bFlag = 0;
    int m_nChoice = 1;
    int m_nCount = 3;
    bool m_bInitRan = false;
};

BEGIN_COMMAND_TABLE(OptionsDlg, CDialog)
ON_BN_CLICKED(IDC_MORE, OnMore)
END_COMMAND_TABLE(CDialog)

class DialogTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        RegisterDialogTemplate(IDD_OPTIONS, &kOptions);
        RegisterDialogTemplate(IDD_OTHER, &kOther);
    }
    // Undoes SetUp in reverse: the templates are withdrawn by registering null while the base
    // fixture is still up.
    void TearDown() override
    {
        RegisterDialogTemplate(IDD_OPTIONS, nullptr);
        RegisterDialogTemplate(IDD_OTHER, nullptr);
        AppFixture::TearDown();
    }
    FakeDialogs& Dialogs() { return Fakes().dialogs; }
};

TEST_F(DialogTest, AScriptedDialogShowsTheMembersAndOkTakesWhatTheUserChanged)
{
    OptionsDlg dlg;
    std::vector<CString> seen;
    // Neither a list index nor the -1 of an empty selection, so a script that never ran cannot
    // pass for one that saw a value.
    int nSelSeen = -2;
    // The script runs inside DoModal, after OnInitDialog has filled the controls. It captures
    // locals by reference, so they have to outlive that call. With no button named, OK is pressed
    // when it returns.
    Dialogs().Script([&](CDialog& d) {
        seen = {ItemText(d, IDC_NAME), ItemText(d, IDC_COUNT)};
        nSelSeen = dynamic_cast<CComboBox*>(d.GetDlgItem(IDC_CHOICE))->GetCurSel();
        SetItemText(d, IDC_NAME, "typed name");
        ClickItem(d, IDC_FLAG);
        PickComboItem(d.GetDlgItem(IDC_CHOICE), 2);
        // The blanks are deliberate: the integer exchange accepts them and yields 42.
        SetItemText(d, IDC_COUNT, " 42 ");
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.m_bInitRan);
    EXPECT_EQ(seen, (std::vector<CString>{"start", "3"}));
    EXPECT_EQ(nSelSeen, 1);
    EXPECT_EQ(dlg.m_strName, CString("typed name"));
    EXPECT_EQ(dlg.m_bFlag, 1);
    EXPECT_EQ(dlg.m_nChoice, 2);
    EXPECT_EQ(dlg.m_nCount, 42);
    ASSERT_EQ(Dialogs().m_shown.size(), 1u);
    EXPECT_EQ(Dialogs().m_shown[0].nIDTemplate, UINT(IDD_OPTIONS));
    EXPECT_EQ(Dialogs().m_shown[0].caption, CString("Options"));
    EXPECT_TRUE(Dialogs().m_shown[0].bScripted);
    EXPECT_EQ(Dialogs().m_shown[0].nResult, IDOK);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(DialogTest, CancelLeavesTheMembersAsTheyWere)
{
    OptionsDlg dlg;
    // The second argument is the button pressed once the script returns.
    Dialogs().Script([](CDialog& d) { SetItemText(d, IDC_NAME, "thrown away"); }, IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_strName, CString("start"));
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    struct {
        UINT nKey;
        INT_PTR nResult;
    } const cases[] = {{VK_RETURN, IDOK}, {VK_ESCAPE, IDCANCEL}};
    for (const auto& c : cases) {
        // A new dialog for each key, so that Escape is checked against "start" and not against the
        // "keyed" that Return stored.
        OptionsDlg dlg;
        // The button given to Script is never reached: the key ends the dialog first.
        Dialogs().Script(
            [&](CDialog& d) {
                CWnd* pEdit = d.GetDlgItem(IDC_NAME);
                pEdit->SetFocus();
                SetItemText(d, IDC_NAME, "keyed");
                Press(pEdit, c.nKey);
                // Handles whatever the key has queued before the script asks whether the dialog
                // has ended.
                DrainMessages();
                EXPECT_FALSE(d.IsModalRunning());
            },
            IDC_MORE);
        EXPECT_EQ(dlg.DoModal(), c.nResult) << c.nKey;
        EXPECT_EQ(dlg.m_strName, CString(c.nResult == IDOK ? "keyed" : "start"));
    }
}

TEST_F(DialogTest, TabAndShiftTabMoveRoundTheTabStopsInTheirOrder)
{
    OptionsDlg dlg;
    std::vector<int> ids;
    Dialogs().Script([&](CDialog& d) {
        // The first tab stop has the focus when the dialog comes up.
        ids.push_back(CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : -1);
        // Seven tabs over seven stops come back to IDC_NAME, and Shift+Tab then steps back across
        // the join to IDC_MORE. With the starting focus that makes nine ids; -1 would mean that no
        // window had the focus.
        for (int i = 0; i < 7; ++i) {
            Press(CWnd::GetFocus(), VK_TAB);
            ids.push_back(CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : -1);
        }
        Press(CWnd::GetFocus(), VK_TAB, kShift);
        ids.push_back(CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : -1);
        (void)d;
    }, IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(ids, (std::vector<int>{IDC_NAME, IDC_FLAG, IDC_CHOICE, IDC_COUNT, IDOK, IDCANCEL, IDC_MORE, IDC_NAME,
                                     IDC_MORE}));
}

TEST_F(DialogTest, AFailedExchangeKeepsTheDialogUpAndTheScriptCannotHangOnIt)
{
    OptionsDlg dlg;
    // The script's OK fails on "12x", which puts up the message box and leaves the dialog open.
    // The run is then ended as cancelled, and m_nCount stays 3.
    Dialogs().Script([](CDialog& d) { SetItemText(d, IDC_COUNT, "12x"); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nCount, 3);
    ASSERT_EQ(Fakes().boxes.m_shown.size(), 1u);
    EXPECT_EQ(Fakes().boxes.m_shown[0].text, CString("Please enter an integer."));
}

TEST_F(DialogTest, ADialogsOwnButtonEndsItThroughItsHandler)
{
    OptionsDlg dlg;
    // IDCANCEL is only the fallback button. Getting IDYES shows that the click had already ended
    // the dialog.
    Dialogs().Script([](CDialog& d) { ClickItem(d, IDC_MORE); }, IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDYES);
}

TEST_F(DialogTest, UnscriptedDialogsEndAtOnceAndAreRecorded)
{
    // A script waiting for another template is kept for it.
    Dialogs().Answer(IDOK, IDD_OTHER);
    OptionsDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Initialisation runs even when nobody scripted the dialog.
    EXPECT_TRUE(dlg.m_bInitRan);
    ASSERT_EQ(Dialogs().m_shown.size(), 1u);
    EXPECT_FALSE(Dialogs().m_shown[0].bScripted);
    EXPECT_EQ(Dialogs().m_shown[0].nResult, IDCANCEL);
    EXPECT_TRUE(Dialogs().HasPendingScripts());

    CDialog other(IDD_OTHER);
    EXPECT_EQ(other.DoModal(), IDOK);
    EXPECT_FALSE(Dialogs().HasPendingScripts());

    // No template is registered under this id, so DoModal reports -1 instead of a button.
    CDialog missing(12345);
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(DialogTest, OnTheScreenTheDialogRunsItsOwnLoopUntilItsButtonIsPressed)
{
    // The real modal run: events go on inside DoModal, so a click on OK ends it.
    SetModalDialogService(nullptr);
    OptionsDlg dlg;
    bool bWasUp = false;
    // Queued before DoModal because that call blocks; the timer can fire only once the dialog's
    // own loop is handling events.
    QTimer::singleShot(0, [&] {
        bWasUp = dlg.IsModalRunning() && dlg.IsWindowVisible();
        SetItemText(dlg, IDC_NAME, "from the loop");
        ClickItem(dlg, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The fake service goes back in before the remaining checks. It was bypassed during the run,
    // so its record must be empty.
    SetModalDialogService(&Dialogs());
    EXPECT_TRUE(bWasUp);
    EXPECT_EQ(dlg.m_strName, CString("from the loop"));
    EXPECT_TRUE(Dialogs().m_shown.empty());
}

TEST_F(DialogTest, ADialogOverAWindowAtTheScreensEdgeStaysOnTheWorkArea)
{
    // The owner sits in the bottom right corner of a 1024 x 740 work area.
    CWnd owner;
    // The owner spans x = 900 to 1020, with its centre at 960. A dialog over 200 wide centred
    // there would reach past 1060, beyond the edge at 1024, so it has to be moved back.
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Owner", WS_POPUP | WS_VISIBLE, 900, 650, 120, 80, nullptr, nullptr));
    OptionsDlg dlg;
    dlg.m_pParentWnd = &owner;
    CRect rc;
    // The rectangle is read inside the script because the window no longer exists after DoModal.
    Dialogs().Script([&](CDialog& d) { d.GetWindowRect(&rc); });
    dlg.DoModal();
    EXPECT_EQ(rc.right, 1024);
    EXPECT_EQ(rc.bottom, 740);
    EXPECT_GT(rc.Width(), 200);
    owner.DestroyWindow();
}

} // namespace
