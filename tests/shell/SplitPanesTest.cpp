// A sheet window split into panes inside the real main frame: the panes that share a scroll bar
// show the same lines or fields whatever scrolls one of them, the focus moves between them with
// the caret field, and the frame's keys and closing reach the pane that has the focus.
#include "StartupFixture.h"

#include <document/LineRef.h>
#include <lines/FontChange.h>
#include <lines/SheetLine.h>
#include <resources/resource.h>
#include <shell/ChildFrame.h>
#include <view/TolvaView.h>

#include <platform/controls.h>
#include <platform/cursor.h>
#include <platform/keys.h>
#include <platform/mdi.h>
#include <platform/message.h>

namespace {

using platform_testing::Click;
using platform_testing::DrainMessages;
using platform_testing::Press;
using platform_testing::TypeText;

class SplitPanesTest : public shelltest::StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        WriteInt("Frame", "flags", FRAME_FLAG_SAVED);
        ASSERT_TRUE(Start());
        child = dynamic_cast<CChildFrame*>(frame()->MDIGetActive());
        ASSERT_NE(child, nullptr);
        doc = dynamic_cast<CTolvaDoc*>(child->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
    }
    // Splits the sheet window into two rows and two columns of panes.
    void SplitFour()
    {
        CRect rc;
        child->m_wndSplitter.GetClientRect(&rc);
        ASSERT_TRUE(child->m_wndSplitter.SplitRow(rc.Height() / 2));
        ASSERT_TRUE(child->m_wndSplitter.SplitColumn(rc.Width() / 2));
        DrainMessages();
    }
    CTolvaView* Pane(int row, int col) { return dynamic_cast<CTolvaView*>(child->m_wndSplitter.GetPane(row, col)); }
    // Gives a pane the focus, as a click into its line-number band would.
    void Focus(CTolvaView* pView)
    {
        pView->SetFocus();
        DrainMessages();
        ASSERT_EQ(CWnd::GetFocus(), pView);
    }
    // A client point inside the number field of a line the pane shows.
    CPoint NumberFieldPoint(CTolvaView* pView, int nLine)
    {
        LineRef line(doc->GetLineAt(1, nLine));
        CRect rc;
        pView->GetViewFieldRect(line.get(), FIELD_NUMBER, rc);
        return CPoint(rc.left + doc->m_nLineNumberWidth + 5, rc.top + doc->m_nHeaderHeight + 3);
    }
    void GoTo(CTolvaView* pView, int nColumn, int nLine, int nField = FIELD_NUMBER)
    {
        LineRef line(doc->GetLineAt(nColumn, nLine));
        pView->GoToField(line.get(), nField, 0, TRUE, TRUE, FEM_EDIT);
        DrainMessages();
    }

    CChildFrame* child = nullptr;
    CTolvaDoc* doc = nullptr;
};

TEST_F(SplitPanesTest, TheFrameRegistersItsDropTarget)
{
    EXPECT_EQ(child->m_dropTarget.GetWindow(), child);
}

TEST_F(SplitPanesTest, MovingTheCaretFarAwayScrollsThePanesThatShareItsBars)
{
    SplitFour();
    CTolvaView* pMain = Pane(0, 0);
    ASSERT_NE(pMain, nullptr);
    Focus(pMain);

    // Down the sheet: the pane beside it follows, the panes below keep their own lines.
    GoTo(pMain, 1, 400);
    ASSERT_GT(pMain->m_nTopLine, 300);
    EXPECT_EQ(Pane(0, 1)->m_nTopLine, pMain->m_nTopLine);
    EXPECT_EQ(Pane(0, 1)->m_nLastVisibleLine, pMain->m_nLastVisibleLine);
    EXPECT_EQ(Pane(1, 0)->m_nTopLine, 1);
    EXPECT_EQ(Pane(1, 1)->m_nTopLine, 1);

    // Across the sheet: the pane below follows, the one beside keeps its fields.
    GoTo(pMain, 20, 400);
    ASSERT_GT(pMain->m_nLeftColumn, 1);
    EXPECT_EQ(Pane(1, 0)->m_nLeftColumn, pMain->m_nLeftColumn);
    EXPECT_EQ(Pane(1, 0)->m_nLeftField, pMain->m_nLeftField);
    EXPECT_EQ(Pane(1, 0)->m_nScrollX, pMain->m_nScrollX);
    EXPECT_EQ(Pane(0, 1)->m_nLeftColumn, 1);
    EXPECT_EQ(Pane(1, 1)->m_nTopLine, 1);

    // A line brought into view (as a selection's end is) moves the row's pane with it.
    LineRef line(doc->GetLineAt(20, 30));
    line->EnsureVisible(pMain);
    DrainMessages();
    EXPECT_EQ(pMain->m_nTopLine, 30);
    EXPECT_EQ(Pane(0, 1)->m_nTopLine, 30);
}

TEST_F(SplitPanesTest, ANewPaneStartsWhereTheSheetWindowStood)
{
    CTolvaView* pMain = Pane(0, 0);
    Focus(pMain);
    GoTo(pMain, 12, 400);
    const int nTop = pMain->m_nTopLine, nLeft = pMain->m_nLeftColumn, nLeftField = pMain->m_nLeftField;
    ASSERT_GT(nTop, 1);
    ASSERT_GT(nLeft, 1);
    SplitFour();
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            CTolvaView* pPane = Pane(row, col);
            ASSERT_NE(pPane, nullptr);
            EXPECT_EQ(pPane->m_nTopLine, nTop) << row << "," << col;
            EXPECT_EQ(pPane->m_nLeftColumn, nLeft) << row << "," << col;
            EXPECT_EQ(pPane->m_nLeftField, nLeftField) << row << "," << col;
        }
}

TEST_F(SplitPanesTest, PageDownInOnePaneMovesThePaneBesideIt)
{
    SplitFour();
    CTolvaView* pMain = Pane(0, 1);
    Focus(pMain);
    GoTo(pMain, 1, 1);
    Press(pMain, VK_NEXT);
    DrainMessages();
    ASSERT_GT(pMain->m_nTopLine, 1);
    EXPECT_EQ(Pane(0, 0)->m_nTopLine, pMain->m_nTopLine);
    EXPECT_EQ(Pane(0, 0)->m_nLastVisibleLine, pMain->m_nLastVisibleLine);
    EXPECT_EQ(Pane(1, 1)->m_nTopLine, 1);
}

TEST_F(SplitPanesTest, AScrollBarScrollsEveryPaneOfItsRowOrColumn)
{
    SplitFour();
    CSplitterWnd& split = child->m_wndSplitter;
    CScrollBar* pVBar = split.GetPaneScrollBar(Pane(0, 0), SB_VERT);
    CScrollBar* pHBar = split.GetPaneScrollBar(Pane(0, 0), SB_HORZ);
    ASSERT_NE(pVBar, nullptr);
    ASSERT_NE(pHBar, nullptr);
    EXPECT_EQ(pVBar, split.GetPaneScrollBar(Pane(0, 1), SB_VERT));
    EXPECT_EQ(pHBar, split.GetPaneScrollBar(Pane(1, 0), SB_HORZ));

    // The down arrow of the top row's bar, and the right arrow of the left column's bar.
    CRect rc;
    pVBar->GetClientRect(&rc);
    Click(pVBar, CPoint(rc.Width() / 2, rc.bottom - 4));
    pHBar->GetClientRect(&rc);
    Click(pHBar, CPoint(rc.right - 4, rc.Height() / 2));
    DrainMessages();
    EXPECT_EQ(Pane(0, 0)->m_nTopLine, 2);
    EXPECT_EQ(Pane(0, 1)->m_nTopLine, 2);
    EXPECT_EQ(Pane(1, 0)->m_nTopLine, 1);
    EXPECT_EQ(Pane(1, 1)->m_nTopLine, 1);
    EXPECT_EQ(Pane(0, 0)->m_nLeftField, Pane(1, 0)->m_nLeftField);
    EXPECT_NE(Pane(0, 0)->GetHScrollPos(), 0);
    EXPECT_EQ(Pane(1, 0)->GetHScrollPos(), Pane(0, 0)->GetHScrollPos());
    EXPECT_EQ(Pane(0, 1)->GetHScrollPos(), 0);
}

TEST_F(SplitPanesTest, ClickingAnotherPaneCommitsTheFieldAndTakesTheFocusView)
{
    frame()->SetInputMode(INPUT_MODE_EDITOR);
    SplitFour();
    CTolvaView* pFirst = Pane(0, 0);
    CTolvaView* pSecond = Pane(0, 1);
    Focus(pFirst);
    GoTo(pFirst, 1, 1);
    TypeText(pFirst, "12+3");
    EXPECT_EQ(app()->m_pFocusView, pFirst);

    Click(pSecond, NumberFieldPoint(pSecond, 3));
    DrainMessages();
    EXPECT_EQ(CWnd::GetFocus(), pSecond);
    EXPECT_EQ(app()->m_pFocusView, pSecond);
    ASSERT_NE(pSecond->CaretLine(), nullptr);
    EXPECT_EQ(pSecond->CaretLine()->m_nLineNo, 3);
    LineRef a1(doc->GetLineAt(1, 1));
    EXPECT_DOUBLE_EQ(a1->m_dValue, 15.0) << "the field the first pane left is committed";

    // Back again: the first pane takes over, the second gives up.
    Click(pFirst, NumberFieldPoint(pFirst, 2));
    DrainMessages();
    EXPECT_EQ(app()->m_pFocusView, pFirst);
    EXPECT_EQ(pFirst->CaretLine()->m_nLineNo, 2);
}

TEST_F(SplitPanesTest, F8PressedInAFocusedPaneSwitchesTheModeOnce)
{
    SplitFour();
    CTolvaView* pView = Pane(1, 1);
    Focus(pView);
    const int nMode = app()->m_bCalculatorInput;
    Press(pView, VK_F8);
    DrainMessages();
    EXPECT_NE(app()->m_bCalculatorInput, nMode);
    Press(pView, VK_F8);
    DrainMessages();
    EXPECT_EQ(app()->m_bCalculatorInput, nMode);
}

TEST_F(SplitPanesTest, TheFormatBoxesShowTheCaretFieldsFontAndTheSelectionsMixedFont)
{
    CTolvaView* pView = Pane(0, 0);
    Focus(pView);
    CMainFrame* pFrame = frame();
    GoTo(pView, 1, 1);
    const CurrentFontState shown = doc->m_curFont;
    ASSERT_GE(shown.m_nPoints, 5);
    EXPECT_EQ(pFrame->m_comboSize.GetCurSel(), shown.m_nPoints - 5);
    EXPECT_EQ(pFrame->m_comboFace.GetCurSel(), pFrame->m_comboFace.FindString(-1, shown.m_szFace));

    // Line 2 bigger and bold: a block over lines 1 and 2 has no one size, and bold is mixed.
    {
        LineRef line(doc->GetLineAt(1, 2));
        CFontChange change;
        change.m_nPoints = shown.m_nPoints + 4;
        change.m_nBold = 1;
        doc->ApplyFontToSelection(line.get(), change, TRUE, TRUE, TRUE);
    }
    GoTo(pView, 1, 2);
    EXPECT_EQ(pFrame->m_comboSize.GetCurSel(), shown.m_nPoints + 4 - 5);
    EXPECT_EQ(doc->m_curFont.m_nBold, 1);
    {
        LineRef first(doc->GetLineAt(1, 1)), second(doc->GetLineAt(1, 2));
        doc->SetSelectionAnchor(first.get(), FIELD_OPERATOR, 0);
        doc->ExtendSelection(second.get(), FIELD_COMMENT, 0, TRUE, pView);
    }
    EXPECT_EQ(doc->m_curFont.m_nPoints, 0);
    EXPECT_EQ(doc->m_curFont.m_nBold, 2);
    EXPECT_EQ(doc->m_curFont.m_nItalic, 0);
    EXPECT_EQ(pFrame->m_comboSize.GetCurSel(), -1);
    const int nBold = pFrame->m_wndFormatBar.CommandToIndex(ID_FORMAT_BOLD);
    ASSERT_GE(nBold, 0);
    EXPECT_TRUE(pFrame->m_wndFormatBar.GetButtonStyle(nBold) & TBBS_INDETERMINATE);

    // The focus visiting the face box keeps the view the focused one, its field uncommitted.
    doc->ClearSelection(TRUE);
    GoTo(pView, 1, 1);
    pFrame->m_comboFace.SetFocus();
    DrainMessages();
    EXPECT_EQ(app()->m_pFocusView, pView);
}

TEST_F(SplitPanesTest, AFieldBeingTypedIsCommittedBeforeTheSavePromptAndResumedAfterACancel)
{
    frame()->SetInputMode(INPUT_MODE_EDITOR);
    CTolvaView* pView = Pane(0, 0);
    Focus(pView);
    GoTo(pView, 1, 1);
    TypeText(pView, "2*21");
    Fakes().boxes.Answer(IDCANCEL);
    frame()->SendMessage(WM_CLOSE);
    DrainMessages();
    ASSERT_EQ(Fakes().boxes.m_shown.size(), 1u) << "the save question";
    ASSERT_TRUE(frame()->GetSafeHwnd());
    LineRef a1(doc->GetLineAt(1, 1));
    EXPECT_DOUBLE_EQ(a1->m_dValue, 42.0);
    EXPECT_EQ(app()->m_pFocusView, pView) << "editing goes on after the cancel";
    EXPECT_EQ(pView->CaretLine(), a1.get());
    EXPECT_EQ(pView->CaretChar(), 4);
    EXPECT_TRUE(pView->IsFieldInTextEditing());
}

TEST_F(SplitPanesTest, FoldingTheFrameAwayAndBackKeepsTheFocusedViewsPlace)
{
    CCalculator* pCalc = app()->m_pCalculator;
    ASSERT_NE(pCalc, nullptr);
    CTolvaView* pView = Pane(0, 0);
    Focus(pView);
    GoTo(pView, 3, 300);
    const int nTop = pView->m_nTopLine, nLeft = pView->m_nLeftColumn;
    ASSERT_GT(nTop, 1);
    frame()->CollapseOrExpand(FALSE, TRUE);
    DrainMessages();
    ASSERT_TRUE(frame()->m_bCollapsed);
    // The strip's size may move the view; coming back puts it where it was.
    pView->m_nTopLine = 1;
    pView->m_nLeftColumn = 1;
    frame()->CollapseOrExpand(TRUE, TRUE);
    DrainMessages();
    EXPECT_FALSE(frame()->m_bCollapsed);
    EXPECT_EQ(pView->m_nTopLine, nTop);
    EXPECT_EQ(pView->m_nLeftColumn, nLeft);
    EXPECT_GE(pView->m_nLastVisibleLine, 300);
    ASSERT_NE(pView->CaretLine(), nullptr);
    EXPECT_EQ(pView->CaretLine()->m_nLineNo, 300);
}

TEST_F(SplitPanesTest, TheFieldBorderCursorIsTheHorizontalSizingArrow)
{
    EXPECT_NE(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_FIELD_BORDER_CURSOR)), nullptr);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_FIELD_BORDER_CURSOR)), LoadCursor(nullptr, IDC_SIZEWE));
}

} // namespace
