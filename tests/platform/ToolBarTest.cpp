// Toolbars: the layout of buttons and gaps, a click reaching the frame's command, button state
// from update handlers at idle, tool tips and hover prompts, images, and a combo box on the bar.
#include "ToolBarTestSupport.h"

#include <platform/controls.h>

#include <QIcon>
#include <QImage>

using namespace platform_testing;

namespace bartest {

IMPLEMENT_DYNCREATE(BarView, CView)
BEGIN_COMMAND_TABLE(BarFrame, CFrameWnd)
ON_COMMAND(ID_RUN, OnRun)
ON_UPDATE_COMMAND_UI(ID_RUN, OnUpdateRun)
ON_COMMAND(ID_TOGGLE, OnToggle)
ON_UPDATE_COMMAND_UI(ID_TOGGLE, OnUpdateToggle)
ON_UPDATE_COMMAND_UI(ID_MODE_PANE, OnUpdateModePane)
END_COMMAND_TABLE(CFrameWnd)

namespace {

class ToolBarTest : public BarFixture {};

TEST_F(ToolBarTest, ButtonsAndGapsFollowEachOtherAlongTheRow)
{
    // Buttons are the image plus 7 x 6; a separator is as wide as its gap and as high as a button.
    Bar().SetButtonInfo(1, ID_SEPARATOR, TBBS_SEPARATOR, 40);
    struct {
        int nIndex;
        CRect rect;
    } const cases[] = {
        {0, CRect(4, 2, 27, 23)},
        {1, CRect(27, 2, 67, 23)},
        {2, CRect(67, 2, 90, 23)},
        {3, CRect(90, 2, 113, 23)},
    };
    for (const auto& c : cases) {
        CRect rc;
        Bar().GetItemRect(c.nIndex, &rc);
        EXPECT_EQ(rc, c.rect) << "item " << c.nIndex;
        if (QToolButton* tb = ButtonWidget(c.nIndex))
            EXPECT_EQ(tb->geometry(), QRect(rc.left, rc.top, rc.Width(), rc.Height()));
    }
    EXPECT_EQ(Bar().CommandToIndex(ID_TOGGLE), 2);
    EXPECT_EQ(Bar().GetItemID(1), ID_SEPARATOR);
    EXPECT_EQ(ButtonWidget(1), nullptr);
}

TEST_F(ToolBarTest, TheBarsTakeTheFramesEdgesAndTheViewTheRest)
{
    CRect rcClient, rcBar, rcStatus, rcView;
    m_pFrame->GetClientRect(&rcClient);
    Bar().GetWindowRect(&rcBar);
    Status().GetWindowRect(&rcStatus);
    m_pFrame->ScreenToClient(&rcBar);
    m_pFrame->ScreenToClient(&rcStatus);
    m_pFrame->GetActiveView()->GetWindowRect(&rcView);
    m_pFrame->ScreenToClient(&rcView);
    EXPECT_EQ(rcBar.top, rcClient.top + m_pFrame->GetMenuBarHeight());
    EXPECT_EQ(rcBar.Width(), rcClient.Width());
    EXPECT_EQ(rcStatus.bottom, rcClient.bottom);
    EXPECT_EQ(rcView, CRect(0, rcBar.bottom, rcClient.right, rcStatus.top));

    // Hiding a bar through its menu command gives its room to the view; its check follows.
    m_pFrame->SendMessage(WM_COMMAND, 0xE810, 0);
    EXPECT_FALSE(Bar().IsWindowVisible());
    m_pFrame->GetActiveView()->GetWindowRect(&rcView);
    m_pFrame->ScreenToClient(&rcView);
    EXPECT_EQ(rcView.top, rcClient.top + m_pFrame->GetMenuBarHeight());
    CCmdUI ui;
    ui.m_nID = 0xE810;
    ui.DoUpdate(m_pFrame);
    EXPECT_TRUE(ui.m_bEnabled);
    EXPECT_EQ(ui.m_nCheck, 0);
}

TEST_F(ToolBarTest, AClickRunsTheCommandAndADisabledButtonRunsNothing)
{
    Click(&Bar(), Centre(0));
    DrainMessages();
    EXPECT_EQ(m_pFrame->m_nRuns, 1);

    m_pFrame->m_bRunEnabled = FALSE;
    RunIdle();
    ASSERT_NE(ButtonWidget(0), nullptr);
    EXPECT_FALSE(ButtonWidget(0)->isEnabled());
    EXPECT_TRUE(Bar().GetButtonStyle(0) & TBBS_DISABLED);
    Click(&Bar(), Centre(0));
    DrainMessages();
    EXPECT_EQ(m_pFrame->m_nRuns, 1);

    // A command that nobody handles is shown disabled.
    EXPECT_TRUE(Bar().GetButtonStyle(3) & TBBS_DISABLED);
    EXPECT_FALSE(ButtonWidget(3)->isEnabled());
}

TEST_F(ToolBarTest, UpdateHandlersCheckAndUncheckAButtonAndAClickKeepsTheirWord)
{
    for (int nCheck : {1, 0, 2, 0}) {
        m_pFrame->m_nCheck = nCheck;
        RunIdle();
        QToolButton* tb = ButtonWidget(2);
        ASSERT_NE(tb, nullptr);
        EXPECT_EQ(tb->isChecked(), nCheck != 0) << nCheck;
        EXPECT_EQ((Bar().GetButtonStyle(2) & TBBS_CHECKED) != 0, nCheck == 1);
        EXPECT_EQ((Bar().GetButtonStyle(2) & TBBS_INDETERMINATE) != 0, nCheck == 2);
    }
    // A plain button does not check itself when clicked; the next update says what it shows.
    m_pFrame->m_nCheck = 1;
    RunIdle();
    Click(&Bar(), Centre(2));
    DrainMessages();
    EXPECT_EQ(m_pFrame->m_nToggles, 1);
    EXPECT_TRUE(ButtonWidget(2)->isChecked());
}

TEST_F(ToolBarTest, ToolTipsAndHoverPromptsComeFromTheCommandsStrings)
{
    EXPECT_EQ(Bar().GetButtonTip(0), CString("Run (Ctrl+R)"));
    EXPECT_EQ(ButtonWidget(0)->toolTip(), QString("Run (Ctrl+R)"));
    EXPECT_EQ(Bar().GetButtonTip(1), CString(""));
    EXPECT_EQ(Status().GetPaneText(0), CString("Ready"));

    // The pointer comes from the sheet onto a button, as a hand moves it.
    MouseMove(m_pFrame->GetActiveView(), CPoint(60, 60));
    MouseMove(&Bar(), Centre(2));
    DrainMessages();
    EXPECT_EQ(Status().GetPaneText(0), CString("Switch the option"));
    MouseMove(m_pFrame->GetActiveView(), CPoint(50, 50));
    DrainMessages();
    EXPECT_EQ(Status().GetPaneText(0), CString("Ready"));

    // Without the tool-tip and fly-by styles the bar shows neither.
    Bar().SetBarStyle(Bar().GetBarStyle() & ~DWORD(CBRS_TOOLTIPS | CBRS_FLYBY));
    EXPECT_TRUE(ButtonWidget(0)->toolTip().isEmpty());
    MouseMove(&Bar(), Centre(0));
    MouseMove(&Bar(), Centre(0) + CSize(1, 1));
    DrainMessages();
    EXPECT_EQ(Status().GetPaneText(0), CString("Ready"));
}

TEST_F(ToolBarTest, AControlPutOnTheBarShowsTheTipAndPromptOfItsOwnId)
{
    Bar().SetButtonInfo(1, ID_TOGGLE, TBBS_SEPARATOR, 43);
    CRect rc;
    Bar().GetItemRect(1, &rc);
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, rc, &Bar(), ID_TOGGLE));
    RunIdle(); // the bar finds the control at its next update
    EXPECT_EQ(combo.GetImpl()->qwidget()->toolTip(), QString("Option"));

    MouseMove(m_pFrame->GetActiveView(), CPoint(60, 60));
    combo.GetClientRect(&rc);
    MouseMove(&combo, rc.CenterPoint());
    DrainMessages();
    EXPECT_EQ(Status().GetPaneText(0), CString("Switch the option"));
    MouseMove(m_pFrame->GetActiveView(), CPoint(50, 50));
    DrainMessages();
    EXPECT_EQ(Status().GetPaneText(0), CString("Ready"));

    Bar().SetBarStyle(Bar().GetBarStyle() & ~DWORD(CBRS_TOOLTIPS));
    EXPECT_TRUE(combo.GetImpl()->qwidget()->toolTip().isEmpty());
}

TEST_F(ToolBarTest, EachButtonShowsItsImageAndTheImageCanBeChanged)
{
    auto centreColour = [&](int nIndex) {
        QImage img = ButtonWidget(nIndex)->icon().pixmap(QSize(16, 15)).toImage();
        QRgb p = img.pixel(img.width() / 2, img.height() / 2);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    };
    EXPECT_EQ(centreColour(0), kImageColours[0]);
    EXPECT_EQ(centreColour(2), kImageColours[1]);
    EXPECT_EQ(centreColour(3), kImageColours[2]);
    Bar().SetButtonInfo(0, ID_RUN, TBBS_BUTTON, 2);
    EXPECT_EQ(centreColour(0), kImageColours[2]);
    UINT nID, nStyle;
    int iImage;
    Bar().GetButtonInfo(0, nID, nStyle, iImage);
    EXPECT_EQ(nID, UINT(ID_RUN));
    EXPECT_EQ(iImage, 2);
}

// A bar that answers its combo box's notifications, as a format bar does.
class ComboBar : public CToolBar {
    DECLARE_COMMAND_TABLE()
public:
    void OnSelEndOk() { m_log.push_back("selendok " + std::to_string(m_combo.GetCurSel())); }
    void OnCloseUp() { m_log.push_back("closeup"); }
    void OnSelEndCancel() { m_log.push_back("selendcancel"); }
    CComboBox m_combo;
    std::vector<std::string> m_log;
};

BEGIN_COMMAND_TABLE(ComboBar, CToolBar)
ON_CBN_SELENDOK(1042, OnSelEndOk)
ON_CBN_CLOSEUP(1042, OnCloseUp)
ON_CBN_SELENDCANCEL(1042, OnSelEndCancel)
END_COMMAND_TABLE(CToolBar)

TEST_F(ToolBarTest, AComboBoxOverAGapSendsItsPickToTheBar)
{
    ComboBar bar;
    ASSERT_TRUE(bar.Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE811));
    static const UINT ids[] = {ID_RUN, ID_SEPARATOR};
    bar.SetButtons(ids, 2);
    bar.SetButtonInfo(1, 1042, TBBS_SEPARATOR, 43);
    CRect rc;
    bar.GetItemRect(1, &rc);
    rc.top = 3;
    rc.bottom = 203;
    ASSERT_TRUE(bar.m_combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, rc, &bar, 1042));
    for (const char* s : {"5", "6", "7", "8"})
        bar.m_combo.AddString(s);
    bar.m_combo.SetCurSel(0);
    m_pFrame->RecalcLayout();
    DrainMessages();
    // The box sits on the gap, one line high, not as deep as its list's reach.
    CRect rcCombo;
    bar.m_combo.GetWindowRect(&rcCombo);
    bar.ScreenToClient(&rcCombo);
    EXPECT_EQ(rcCombo.left, rc.left);
    EXPECT_EQ(rcCombo.Width(), 43);
    EXPECT_LT(rcCombo.Height(), 40);

    PickComboItem(&bar.m_combo, 2);
    DrainMessages();
    EXPECT_EQ(bar.m_log, (std::vector<std::string>{"selendok 2", "closeup"}));
    EXPECT_EQ(bar.m_combo.GetCurSel(), 2);
    CString s;
    bar.m_combo.GetLBText(2, s);
    EXPECT_EQ(s, CString("7"));

    // A list opened and dismissed picks nothing.
    bar.m_log.clear();
    bar.m_combo.ShowDropDown(TRUE);
    bar.m_combo.ShowDropDown(FALSE);
    DrainMessages();
    EXPECT_EQ(bar.m_log, (std::vector<std::string>{"selendcancel", "closeup"}));
    bar.DestroyWindow();
}

} // namespace
} // namespace bartest

namespace bartest {
namespace {

// A button of the program's own drawing put over a gap, as the input-mode buttons are.
class GapButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT p) override { CDC::FromHandle(p->hDC)->FillSolidRect(&p->rcItem, RGB(9, 9, 9)); }
    void OnLButtonDown(UINT, CPoint) override { ++m_nDowns; }
    int m_nDowns = 0;
};

TEST_F(ToolBarTest, ControlsOverAGapTakeTheClicksThereAndTheFrameGetsWhatTheBarLeaves)
{
    Bar().SetButtonInfo(1, ID_SEPARATOR, TBBS_SEPARATOR, 58);
    CRect rc;
    Bar().GetItemRect(1, &rc);
    rc.top = 2;
    rc.bottom -= 3;
    GapButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rc, &Bar(), 33120));
    button.SetWindowPos(nullptr, 0, 0, 58, 24, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    DrainMessages();
    Click(&button, CPoint(29, 12));
    DrainMessages();
    EXPECT_EQ(button.m_nDowns, 1);
    EXPECT_EQ(ReadPixel(&button, 29, 12), RGB(9, 9, 9));
    button.DestroyWindow();

    // A control's click that the bar does not take reaches the frame's command.
    CButton push;
    ASSERT_TRUE(push.Create("Run", WS_CHILD | WS_VISIBLE, rc, &Bar(), ID_RUN));
    Click(&push, CPoint(10, 10));
    DrainMessages();
    EXPECT_EQ(m_pFrame->m_nRuns, 1);
    push.DestroyWindow();
}

} // namespace
} // namespace bartest

namespace bartest {
namespace {

TEST_F(ToolBarTest, CheckBoxButtonsToggleAndAGroupKeepsOneChecked)
{
    // Items 2 and 3 a radio group, item 0 a check box of its own; nobody updates their state.
    m_pFrame->m_nCheck = 0;
    Bar().SetButtonStyle(0, TBBS_CHECKBOX);
    Bar().SetButtonStyle(2, TBBS_CHECKGROUP);
    Bar().SetButtonStyle(3, TBBS_CHECKGROUP);
    auto checked = [&](int i) { return (Bar().GetButtonStyle(i) & TBBS_CHECKED) != 0; };
    Click(&Bar(), Centre(0));
    EXPECT_TRUE(checked(0));
    EXPECT_EQ(m_pFrame->m_nRuns, 1);
    Click(&Bar(), Centre(0));
    EXPECT_FALSE(checked(0));
    Bar().SetButtonStyle(3, TBBS_CHECKGROUP); // enabled, though nobody handles it
    Click(&Bar(), Centre(2));
    EXPECT_TRUE(checked(2));
    EXPECT_FALSE(checked(3));
    Click(&Bar(), Centre(3));
    EXPECT_FALSE(checked(2));
    EXPECT_TRUE(checked(3));
    EXPECT_TRUE(ButtonWidget(3)->isChecked());
    EXPECT_FALSE(ButtonWidget(2)->isChecked());
}

} // namespace
} // namespace bartest
