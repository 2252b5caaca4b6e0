// The status bar: indicator panes from their strings, their text and state from update handlers
// at idle, the panes' places, and which bars are shown kept in the settings.
#include "ToolBarTestSupport.h"

#include <platform/font.h>

#include <QFontMetrics>
#include <QLabel>

using namespace platform_testing;

namespace bartest {
namespace {

class StatusBarTest : public BarFixture {
protected:
    // Searches the bar's label widgets for the one whose pane property equals nIndex. A label
    // without that property also reads as 0, so the lookup is only meaningful from pane 1 up.
    // Hidden labels are passed over, so a pane that is not on screen gives nullptr.
    QLabel* PaneWidget(int nIndex)
    {
        for (QLabel* l : Status().GetImpl()->qwidget()->findChildren<QLabel*>())
            if (l->property("tolva2.pane").toInt() == nIndex && l->isVisible())
                return l;
        return nullptr;
    }
};

TEST_F(StatusBarTest, IndicatorsStartWithTheirStringsAndFollowTheirUpdateHandlers)
{
    // The three panes come from the frame's indicator array: the separator entry is pane 0, the
    // message pane, OVR is pane 1 and ID_MODE_PANE is pane 2.
    ASSERT_EQ(Status().GetCount(), 3);
    EXPECT_EQ(Status().CommandToIndex(ID_MODE_PANE), 2);
    EXPECT_EQ(Status().GetPaneText(1), CString("OVR"));
    EXPECT_EQ(Status().GetPaneText(2), CString("CALC"));

    // Until this idle pass pane 2 holds its resource string, CALC; the update handler then
    // replaces it with the frame's m_strMode, which starts as EDIT.
    RunIdle();
    EXPECT_EQ(Status().GetPaneText(2), CString("EDIT"));
    EXPECT_EQ(PaneWidget(2)->text(), QString("EDIT"));
    // No handler updates the OVR pane: it keeps its text and stays enabled.
    EXPECT_EQ(Status().GetShownPaneText(1), CString("OVR"));

    // Text and state change in the same pass, which tells the stored text from the shown one: the
    // disabled pane still takes CALC, but its label is blank.
    m_pFrame->m_bPaneEnabled = FALSE;
    m_pFrame->m_strMode = "CALC";
    RunIdle();
    EXPECT_TRUE(Status().GetPaneStyle(2) & SBPS_DISABLED);
    EXPECT_EQ(Status().GetPaneText(2), CString("CALC"));
    EXPECT_EQ(Status().GetShownPaneText(2), CString(""));
    EXPECT_TRUE(PaneWidget(2)->text().isEmpty());
}

TEST_F(StatusBarTest, IndicatorsSitAtTheRightAndTheMessagePaneTakesTheRest)
{
    // Fixed widths keep the checks below independent of the font.
    Status().SetPaneInfo(1, ID_INDICATOR_OVR, SBPS_NORMAL, 30);
    Status().SetPaneInfo(2, ID_MODE_PANE, SBPS_NORMAL, 40);
    CRect rcBar, rc0, rc1, rc2;
    Status().GetClientRect(&rcBar);
    Status().GetItemRect(0, &rc0);
    Status().GetItemRect(1, &rc1);
    Status().GetItemRect(2, &rc2);
    // Checked from the right edge inwards: a margin of 2, pane 2, a gap of 2, pane 1, a gap of 2,
    // then pane 0 stretching back to x = 2. An indicator's rectangle is wider than the width it
    // was given, yet GetPaneInfo still returns the plain 40.
    EXPECT_EQ(rc2.right, rcBar.right - 2);
    EXPECT_EQ(rc1.right + 2, rc2.left);
    EXPECT_EQ(rc0.right + 2, rc1.left);
    EXPECT_GT(rc2.Width(), 40);
    EXPECT_GT(rc1.Width(), 30);
    EXPECT_EQ(rc0.left, 2);
    UINT nID, nStyle;
    int cx;
    Status().GetPaneInfo(2, nID, nStyle, cx);
    EXPECT_EQ(nID, UINT(ID_MODE_PANE));
    EXPECT_EQ(cx, 40);
    EXPECT_EQ(PaneWidget(2)->geometry(), QRect(rc2.left, rc2.top, rc2.Width(), rc2.Height()));

    // The frame's prompts go to the message pane.
    m_pFrame->SetMessageText(ID_RUN);
    EXPECT_EQ(Status().GetPaneText(0), CString("Run the job"));
    m_pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(Status().GetPaneText(0), CString("Ready"));
}

TEST_F(StatusBarTest, ANewFontGivesTheIndicatorsTheirTextsWidthInIt)
{
    CFont font;
    LOGFONT lf{};
    // A negative height asks for a character height of 30 pixels rather than a cell height, large
    // enough to make OVR wider than before.
    lf.lfHeight = -30;
    lf.lfWeight = FW_NORMAL;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    UINT nID, nStyle;
    int cxBefore, cxAfter;
    Status().GetPaneInfo(1, nID, nStyle, cxBefore);
    Status().SetFont(&font);
    Status().GetPaneInfo(1, nID, nStyle, cxAfter);
    EXPECT_GT(cxAfter, cxBefore);
    EXPECT_EQ(cxAfter, QFontMetrics(Status().GetImpl()->qwidget()->font()).horizontalAdvance("OVR"));
    EXPECT_EQ(Status().GetFont(), &font);
    // The bar refers to this local CFont, as GetFont has just shown, so it must let go before the
    // font goes out of scope.
    Status().SetFont(nullptr);
}

TEST_F(StatusBarTest, WhichBarsAreShownIsKeptInTheSettings)
{
    m_pFrame->ShowControlBar(&Bar(), FALSE, FALSE);
    m_pFrame->SaveBarState("ToolBars");
    // Each key holds the bar's control ID in decimal: 59408 is 0xE810, the toolbar, and 59393 is
    // the status bar. The default of -1 tells a missing entry from a stored 0.
    EXPECT_EQ(App()->GetProfileInt("ToolBars", "Bar59408.Visible", -1), 0);
    EXPECT_EQ(App()->GetProfileInt("ToolBars", "Bar59393.Visible", -1), 1);

    // Both bars are switched to the opposite of what was saved, so the toolbar can only end up
    // hidden if loading really applies its 0. The status bar's 1 is overwritten with 7, so it
    // stays hidden until a valid 1 is written and loaded.
    m_pFrame->ShowControlBar(&Bar(), TRUE, FALSE);
    m_pFrame->ShowControlBar(&Status(), FALSE, FALSE);
    // A value that is no shown state leaves its bar as it is.
    App()->WriteProfileString("ToolBars", "Bar59393.Visible", "7");
    m_pFrame->LoadBarState("ToolBars");
    EXPECT_FALSE(Bar().IsWindowVisible());
    EXPECT_FALSE(Status().IsWindowVisible());
    App()->WriteProfileInt("ToolBars", "Bar59393.Visible", 1);
    m_pFrame->LoadBarState("ToolBars");
    EXPECT_TRUE(Status().IsWindowVisible());
}

} // namespace
} // namespace bartest
