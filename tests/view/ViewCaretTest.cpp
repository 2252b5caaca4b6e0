#include "ViewFixture.h"

#include <platform/keys.h>
#include <platform/msgbox.h>
#include <platform_testing/fake_services.h>
#include <calculator/Calculator.h>
#include <view/FieldEditor.h>
#include <resources/resource.h>
#include <platform/message.h>

#include <string>
#include <utility>
#include <functional>

namespace {

using viewtest::ViewTest;

class ViewCaretTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        FillSample();
        OpenView(640, 400);
    }
    // Edits a field's text as the field editor would, leaving it modified.
    void Type(CSheetLine* pLine, int nField, const char* pszText)
    {
        ASSERT_TRUE(view->GoToField(pLine, nField, 0, FALSE, TRUE, FEM_EDIT));
        (nField == FIELD_NUMBER ? pLine->m_strNumber : nField == FIELD_OPERATOR ? pLine->m_strOp : pLine->m_strComment) =
            pszText;
        if (nField == FIELD_NUMBER)
            pLine->m_nState &= ~LSF_NUMBER_BLANK;
        view->m_pEditor->SetModified(TRUE);
    }
    std::vector<platform_testing::ShownBox>& Boxes() { return Fakes().boxes.m_shown; }
    // Gives the focus to another top-level window of the program (a frame with no view keeps it).
    void FocusElsewhere()
    {
        auto* pOther = new CFrameWnd;
        ASSERT_TRUE(pOther->Create(nullptr, "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(700, 0, 900, 200),
                                   nullptr, nullptr, 0, nullptr));
        frames.push_back(pOther);
        pOther->SetFocus();
        platform_testing::DrainMessages();
        ASSERT_NE(CWnd::GetFocus(), view);
    }
};

// The one caret routine moves across fields, lines and columns, clamps the position to the
// text, replaces a field the line does not show, and keeps the geometry it hands the caret bar.
TEST_F(ViewCaretTest, GoToFieldMovesAcrossFieldsLinesAndColumnsAndClampsThePosition)
{
    CSheetLine* a2 = At(1, 2);
    CSheetLine* b1 = At(2, 1);
    ASSERT_TRUE(view->GoToField(a2, FIELD_NUMBER, 99, FALSE, TRUE, FEM_KEEP));
    EXPECT_EQ(view->CaretLine(), a2);
    EXPECT_EQ(view->CaretField(), FIELD_NUMBER);
    EXPECT_EQ(view->CaretChar(), 1); // "3"
    ASSERT_TRUE(view->GoToField(nullptr, FIELD_OPERATOR, -1, FALSE, TRUE, FEM_KEEP));
    EXPECT_EQ(view->CaretLine(), a2);
    EXPECT_EQ(view->CaretChar(), 1); // "+"
    ASSERT_TRUE(view->GoToField(b1, -1, -1, FALSE, TRUE, FEM_KEEP));
    EXPECT_EQ(view->CaretLine(), b1);
    EXPECT_EQ(view->CaretField(), FIELD_OPERATOR);
    EXPECT_EQ(view->CaretChar(), 0); // B1 has no operator

    // The caret bar stands in the field, right of the typed text's prefix.
    ASSERT_TRUE(view->GoToField(b1, FIELD_NUMBER, 3, FALSE, TRUE, FEM_KEEP));
    CRect rc;
    view->GetViewFieldRect(b1, FIELD_NUMBER, rc);
    EXPECT_EQ(view->m_ptField, rc.TopLeft());
    EXPECT_EQ(view->m_ptCaret.x, rc.left + view->m_pEditor->m_nCaretOffset - 1);
    EXPECT_EQ(view->m_pEditor->m_nCaretOffset, rc.Width() - doc->m_nFieldMargin); // at the end of "100"
    EXPECT_GT(view->m_sizeCaret.cy, 0);

    // A field the column does not show: GoToField takes the line's default field, a refresh
    // the column's last shown field.
    CSheetColumn* b = doc->GetColumn(2);
    b->SetDisplayOrder(FDO_NUM_COM);
    ASSERT_TRUE(view->GoToField(b1, FIELD_OPERATOR, 0, FALSE, TRUE, FEM_KEEP));
    EXPECT_EQ(view->CaretField(), FIELD_NUMBER);
    b->SetDisplayOrder(FDO_OP_NUM_COM);
    view->GoToField(b1, FIELD_OPERATOR, 0, FALSE, TRUE, FEM_KEEP);
    b->SetDisplayOrder(FDO_NUM_COM);
    view->RefreshCaretField(TRUE, FEM_KEEP);
    EXPECT_EQ(view->CaretField(), FIELD_COMMENT);
    b->SetDisplayOrder(FDO_OP_NUM_COM);

    // A comment line shows only its comment: any field there is its comment.
    CSheetLine* c7 = At(3, 7);
    ASSERT_TRUE(view->GoToField(c7, FIELD_NUMBER, 2, FALSE, TRUE, FEM_KEEP));
    EXPECT_EQ(view->CaretField(), FIELD_COMMENT);
    EXPECT_EQ(view->CaretChar(), 2);
}

// The editor holds one use of its line: an empty line the caret leaves is freed.
TEST_F(ViewCaretTest, AnEmptyLineTheCaretLeavesIsFreed)
{
    {
        LineRef b7(doc->GetLineAt(2, 7));
        view->GoToField(b7.get(), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    }
    CSheetColumn* b = doc->GetColumn(2);
    ASSERT_NE(b->FindAtOrAfter(7), nullptr);
    EXPECT_EQ(b->FindAtOrAfter(7)->m_nLineNo, 7);
    EXPECT_EQ(view->CaretLine()->m_nUseCount, 1);
    {
        LineRef b8(doc->GetLineAt(2, 8));
        view->GoToField(b8.get(), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    }
    CSheetLine* p = b->FindAtOrAfter(7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nLineNo, 8);
    EXPECT_EQ(p->m_nUseCount, 1);
}

// Leaving an edited number field commits it: its tape is recalculated.
TEST_F(ViewCaretTest, LeavingAnEditedNumberFieldRecalculatesItsTape)
{
    CSheetLine* a2 = At(1, 2);
    CSheetLine* a4 = At(1, 4);
    ASSERT_DOUBLE_EQ(a4->m_dValue, -5);
    Type(a2, FIELD_NUMBER, "8");
    EXPECT_TRUE(view->GoToField(At(1, 3), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP));
    EXPECT_DOUBLE_EQ(a2->m_dValue, 8);
    EXPECT_DOUBLE_EQ(a4->m_dValue, 0);
    EXPECT_FALSE(view->m_pEditor->m_bModified);
    EXPECT_FALSE(a2->m_nState & LSF_TEXT_CHANGED);
    EXPECT_TRUE(Boxes().empty());
}

// A field that does not evaluate is reported with the error box, but the caret still goes on
// to the target and the field shows its error; with the focus elsewhere no box is shown.
TEST_F(ViewCaretTest, AnInvalidFormulaIsReportedAndTheCaretStillMovesOn)
{
    CSheetLine* a1 = At(1, 1);
    CSheetLine* a3 = At(1, 3);
    Type(a1, FIELD_NUMBER, "1+");
    ASSERT_EQ(CWnd::GetFocus(), view);
    EXPECT_FALSE(view->GoToField(a3, FIELD_NUMBER, 0, TRUE, TRUE, FEM_KEEP));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_STREQ(Boxes()[0].text, "The number field of line A1 contains an error.");
    EXPECT_STREQ(Boxes()[0].caption, "iTolva Error");
    EXPECT_EQ(Boxes()[0].type & MB_ICONEXCLAMATION, UINT(MB_ICONEXCLAMATION));
    EXPECT_FALSE(view->m_bModalBox);
    EXPECT_EQ(view->CaretLine(), a3);
    EXPECT_STREQ(a1->m_strNumber, "1+");
    EXPECT_STREQ(a1->m_strNumberDisplay, "ERR");

    // With the focus elsewhere the field still shows its error, without a box.
    FocusElsewhere();
    CSheetLine* b1 = At(2, 1);
    Type(b1, FIELD_NUMBER, "2*");
    const std::size_t nBoxes = Boxes().size();
    EXPECT_TRUE(view->GoToField(At(2, 3), FIELD_NUMBER, 0, TRUE, TRUE, FEM_KEEP));
    EXPECT_EQ(Boxes().size(), nBoxes);
    EXPECT_EQ(view->CaretLine(), At(2, 3));
    EXPECT_STREQ(b1->m_strNumberDisplay, "ERR");
}

// Typed and clicked through the event path: "1+" in an empty number field, then a click on
// another line, shows the box; the caret stands on the clicked line, which starts no selection,
// and the field shows its error.
TEST_F(ViewCaretTest, TypingAnInvalidFormulaAndClickingAnotherLineReportsItAndMovesTheCaret)
{
    app->m_bCalculatorInput = 0;
    view->GoToField(At(4, 1), FIELD_NUMBER, 0, FALSE, TRUE, FEM_EDIT);
    platform_testing::TypeText(view, "1+");
    platform_testing::DrainMessages();
    ASSERT_STREQ(At(4, 1)->m_strNumber, "1+");
    CRect rc;
    view->GetViewFieldRect(At(4, 3), FIELD_NUMBER, rc);
    platform_testing::Click(view, Client(rc.left + 3, rc.top + 3));
    platform_testing::DrainMessages();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_STREQ(Boxes()[0].text, "The number field of line D1 contains an error.");
    ASSERT_NE(view->CaretLine(), nullptr);
    EXPECT_EQ(view->CaretLine()->m_nColumn, 4);
    EXPECT_EQ(view->CaretLine()->m_nLineNo, 3);
    EXPECT_FALSE(view->m_bSelecting);
    EXPECT_FALSE(doc->HasSelection());
    EXPECT_STREQ(At(4, 1)->m_strNumberDisplay, "ERR");
}

// Entering a total line's number field from elsewhere shows its total, not its text; entering
// it again for editing clears that.
TEST_F(ViewCaretTest, ATotalLinesNumberFieldEnteredFromElsewhereIsNotInTextEditing)
{
    CSheetLine* a4 = At(1, 4);
    view->GoToField(At(1, 3), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    view->GoToField(a4, FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    EXPECT_TRUE(a4->m_nState & LSF_TOTAL_ENTERED);
    EXPECT_FALSE(view->IsFieldInTextEditing());
    view->ReenterField(FEM_TOGGLE, 0);
    EXPECT_FALSE(a4->m_nState & LSF_TOTAL_ENTERED);
    EXPECT_EQ(view->m_nEntryMode, FEM_EDIT);
    EXPECT_TRUE(view->IsFieldInTextEditing());
    view->GoToField(At(1, 3), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    EXPECT_FALSE(a4->m_nState & LSF_TOTAL_ENTERED);
}

// A parked view has no editor: moves, keys, clicks and focus changes do nothing harmful, and
// restoring puts the caret back, in the column's last shown field when the column no longer
// shows the parked one.
TEST_F(ViewCaretTest, AParkedViewSurvivesKeysAndFocusChangesAndRestoresItsPlace)
{
    CSheetLine* b1 = At(2, 1);
    view->GoToField(b1, FIELD_COMMENT, 0, FALSE, TRUE, FEM_KEEP);
    view->SaveCaret();
    EXPECT_TRUE(view->m_bParked);
    EXPECT_EQ(view->m_pEditor, nullptr);
    EXPECT_FALSE(view->m_bCaretOn);
    EXPECT_TRUE(view->GoToField(At(1, 1), FIELD_NUMBER, 0, TRUE, TRUE, FEM_KEEP));
    EXPECT_EQ(view->CaretLine(), nullptr);
    platform_testing::Press(view, VK_DOWN);
    platform_testing::TypeText(view, "12+");
    platform_testing::Click(view, view->SheetToClient(CPoint(5, 5)));
    FocusElsewhere();
    view->SetFocus();
    platform_testing::DrainMessages();
    view->CommitField();
    view->RefreshCaretField(TRUE, FEM_KEEP);
    Repaint();
    EXPECT_EQ(view->m_pEditor, nullptr);

    doc->GetColumn(2)->SetDisplayOrder(FDO_OP_NUM);
    view->RestoreCaret(TRUE);
    EXPECT_FALSE(view->m_bParked);
    EXPECT_EQ(view->CaretLine(), b1);
    EXPECT_EQ(view->CaretField(), FIELD_NUMBER);
}

// Losing the focus to another window commits the field; the view is then no longer the
// focused one, and getting the focus back puts the caret where it was.
TEST_F(ViewCaretTest, LosingTheFocusCommitsTheFieldAndGettingItBackKeepsThePlace)
{
    CSheetLine* a2 = At(1, 2);
    Type(a2, FIELD_NUMBER, "7");
    FocusElsewhere();
    EXPECT_DOUBLE_EQ(At(1, 4)->m_dValue, -1);
    EXPECT_NE(app->m_pFocusView, view);
    view->SetFocus();
    platform_testing::DrainMessages();
    EXPECT_EQ(app->m_pFocusView, view);
    EXPECT_EQ(view->CaretLine(), a2);
    EXPECT_EQ(view->CaretField(), FIELD_NUMBER);
}

// While the focus only visits the calculator the view stays the focused one and keeps its field
// uncommitted; coming back finds the caret where it was.
TEST_F(ViewCaretTest, FocusVisitingTheCalculatorLeavesTheFieldUncommitted)
{
    CSheetLine* a2 = At(1, 2);
    Type(a2, FIELD_NUMBER, "7");
    CCalculator calc;
    ASSERT_TRUE(calc.CreateEx(WS_EX_TOOLWINDOW, nullptr, "Calculator", WS_POPUP | WS_VISIBLE, CRect(700, 0, 800, 100),
                              nullptr, 0));
    app->m_pCalculator = &calc;
    calc.SetFocus();
    platform_testing::DrainMessages();
    EXPECT_EQ(app->m_pFocusView, view);
    ASSERT_NE(view->m_pEditor, nullptr);
    EXPECT_TRUE(view->m_pEditor->m_bModified);
    EXPECT_DOUBLE_EQ(At(1, 4)->m_dValue, -5); // not recalculated yet
    view->SetFocus();
    platform_testing::DrainMessages();
    EXPECT_EQ(view->CaretLine(), a2);
    EXPECT_EQ(view->CaretField(), FIELD_NUMBER);
    app->m_pCalculator = nullptr;
    calc.DestroyWindow();
}

// Leaving a field that closes a circle of references warns once for that edit, not again with
// the field's own error box; the next edit that closes it warns again, and the caret moves on.
TEST_F(ViewCaretTest, ACommittedCircleWarnsOncePerEditAndTheCaretMovesOn)
{
    Enter(4, 1, "", "E1+1");
    CSheetLine* e1 = At(5, 1);
    Type(e1, FIELD_NUMBER, "D1+1");
    e1->m_nState |= LSF_TEXT_CHANGED;
    EXPECT_TRUE(view->GoToField(At(5, 3), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(std::string(Boxes()[0].text).rfind("WARNING: You have a circular reference chain.", 0), 0u);
    EXPECT_EQ(view->CaretLine(), At(5, 3));
    EXPECT_FALSE(doc->m_recalc.m_bCircularWarned);

    Type(At(4, 1), FIELD_NUMBER, "E1+2");
    At(4, 1)->m_nState |= LSF_TEXT_CHANGED;
    EXPECT_TRUE(view->GoToField(At(4, 3), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP));
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(view->CaretLine(), At(4, 3));
}

// Parking takes the caret bar away with the editor; putting the caret back shows the bar again
// and it goes on blinking.
TEST_F(ViewCaretTest, ParkingHidesTheCaretBarAndRestoringShowsItBlinking)
{
    ASSERT_TRUE(view->GoToField(At(1, 2), FIELD_NUMBER, 1, FALSE, TRUE, FEM_EDIT));
    ASSERT_TRUE(view->m_bCaretOn);
    view->SaveCaret();
    EXPECT_FALSE(view->m_bCaretOn);
    EXPECT_FALSE(view->m_bCaretDrawn);
    view->RestoreCaret(TRUE);
    ASSERT_EQ(view->CaretLine(), At(1, 2));
    EXPECT_EQ(view->CaretChar(), 1);
    EXPECT_TRUE(view->m_bCaretOn);
    const BOOL bDrawn = view->m_bCaretDrawn;
    platform_testing::AdvanceClock(500);
    platform_testing::DrainMessages();
    EXPECT_NE(view->m_bCaretDrawn, bDrawn);
}

// Giving up the field commits it as leaving it does: a circle the edit closes is warned of even
// when an earlier operation's warning left the sheet's warned flag set, and the flag is clear after.
TEST_F(ViewCaretTest, LosingTheFocusCommitsACircleWithItsWarning)
{
    Enter(4, 1, "", "E1+1");
    CSheetLine* e1 = At(5, 1);
    Type(e1, FIELD_NUMBER, "D1+1");
    e1->m_nState |= LSF_TEXT_CHANGED;
    doc->m_recalc.m_bCircularWarned = TRUE; // left by an earlier recalculation
    FocusElsewhere();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(std::string(Boxes()[0].text).rfind("WARNING: You have a circular reference chain.", 0), 0u);
    EXPECT_FALSE(doc->m_recalc.m_bCircularWarned);
    EXPECT_FALSE(view->m_pEditor->m_bModified);
}

// Entering the edited field again in display form commits it in place: a good formula shows
// its value, a faulty one its box and "ERR", and the caret stays in the field either way.
TEST_F(ViewCaretTest, ReenteringAnEditedFieldForDisplayCommitsItInPlace)
{
    CSheetLine* a2 = At(1, 2);
    Type(a2, FIELD_NUMBER, "2*4");
    a2->m_nState |= LSF_TEXT_CHANGED;
    EXPECT_TRUE(view->ReenterField(FEM_TOGGLE, 3));
    EXPECT_EQ(view->m_nEntryMode, FEM_DISPLAY);
    EXPECT_EQ(view->CaretLine(), a2);
    EXPECT_STREQ(a2->m_strNumberDisplay, "8.00");
    EXPECT_DOUBLE_EQ(At(1, 4)->m_dValue, 0);
    EXPECT_FALSE(view->m_pEditor->m_bModified);

    Type(a2, FIELD_NUMBER, "2*");
    a2->m_nState |= LSF_TEXT_CHANGED;
    EXPECT_FALSE(view->ReenterField(FEM_TOGGLE, 2));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_STREQ(Boxes()[0].text, "The number field of line A2 contains an error.");
    EXPECT_EQ(view->CaretLine(), a2);
    EXPECT_EQ(view->CaretField(), FIELD_NUMBER);
    EXPECT_STREQ(a2->m_strNumberDisplay, "ERR");
}

// Without an editor every input a view takes stays harmless: scroll bars, page keys, clicks,
// double clicks, drags, the line commands and the timers all leave the view parked.
TEST_F(ViewCaretTest, EveryHandlerOfAParkedViewLeavesItParked)
{
    view->GoToField(At(1, 2), FIELD_NUMBER, 0, FALSE, TRUE, FEM_EDIT);
    view->SaveCaret();
    const CPoint ptSheet = Client(20, 20);
    const CPoint ptHeader(view->SheetToClient(CPoint(40, 0)).x, 3);
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"WM_VSCROLL", [&] {
             view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0));
             view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0));
             view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 1));
         }},
        {"WM_HSCROLL", [&] {
             view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0));
             view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0));
         }},
        {"page keys", [&] {
             platform_testing::Press(view, VK_NEXT);
             platform_testing::Press(view, VK_PRIOR);
             platform_testing::Press(view, VK_HOME, platform_testing::kCtrl);
             platform_testing::Press(view, VK_RETURN);
             platform_testing::Press(view, VK_DELETE);
         }},
        {"clicks", [&] {
             platform_testing::Click(view, ptSheet);
             platform_testing::Click(view, ptSheet, platform_testing::kLeftButton, platform_testing::kShift);
             platform_testing::DoubleClick(view, ptSheet);
             platform_testing::Click(view, ptHeader);
         }},
        {"drag", [&] { platform_testing::Drag(view, ptSheet, Client(300, 200)); }},
        {"line commands", [&] {
             view->SendMessage(WM_COMMAND, ID_EDIT_DELETE_LINE);
             view->SendMessage(WM_COMMAND, ID_LINE_INSERT_AFTER);
             view->SendMessage(WM_COMMAND, ID_LINE_INSERT_BEFORE);
         }},
        {"timers", [&] {
             view->SendMessage(WM_TIMER, CTolvaView::IDT_CARET_BLINK);
             view->SendMessage(WM_TIMER, CTolvaView::IDT_DRAG_SCROLL);
             platform_testing::AdvanceClock(1200);
         }},
        {"refresh and paint", [&] {
             view->RefreshCaretField(TRUE, FEM_TOGGLE);
             view->ReenterField(FEM_TOGGLE, 0);
             Repaint();
         }},
    };
    for (const auto& [pszName, action] : actions) {
        action();
        platform_testing::DrainMessages();
        EXPECT_TRUE(view->m_bParked) << pszName;
        EXPECT_EQ(view->m_pEditor, nullptr) << pszName;
        EXPECT_FALSE(view->m_bCaretOn) << pszName;
    }
    view->RestoreCaret(TRUE);
    EXPECT_EQ(view->CaretField(), FIELD_NUMBER);
    EXPECT_EQ(view->CaretLine()->m_nColumn, 1);
}

// Repainting the fields a text overflowed into walks the line's own fields before the next
// columns' lines, and gives back every use the walk took.
TEST_F(ViewCaretTest, RepaintingAnOverflowKeepsTheUseCountsOfTheLinesItWalks)
{
    CSheetLine* a2 = At(1, 2);
    CSheetLine* b2 = At(2, 2);
    const int nA2 = a2->m_nUseCount, nB2 = b2->m_nUseCount;
    view->RepaintOverflow(a2, FIELD_OPERATOR, 1, 10000);
    EXPECT_EQ(a2->m_nUseCount, nA2);
    EXPECT_EQ(b2->m_nUseCount, nB2);
}

} // namespace

namespace {

// The caret frame is taken away whole when the view loses the focus: its right edge, which
// lies on the next field's border, is given back the border's colour, with grids and without.
TEST_F(ViewCaretTest, LosingTheFocusTakesTheCaretFrameAwayWhole)
{
    for (BOOL bGrids : {FALSE, TRUE}) {
        if (doc->m_bGridLines != bGrids)
            view->SendMessage(WM_COMMAND, ID_VIEW_GRIDS);
        ASSERT_EQ(doc->m_bGridLines, bGrids);
        view->SetFocus();
        platform_testing::DrainMessages();
        CSheetLine* a1 = At(1, 1);
        ASSERT_TRUE(view->GoToField(a1, FIELD_NUMBER, 0, FALSE, TRUE, FEM_EDIT));
        platform_testing::DrainMessages();
        CRect rc;
        view->GetViewFieldRect(a1, FIELD_NUMBER, rc);
        const int yMid = (rc.top + rc.bottom) / 2;
        // The same border on an empty line far below shows what it looks like without a frame.
        CRect empty;
        empty = rc;
        empty.OffsetRect(0, view->GetLineTop(12) - view->GetLineTop(1));
        const COLORREF crBorder = SheetPixel(rc.right, (empty.top + empty.bottom) / 2);
        ASSERT_EQ(SheetPixel(rc.right, yMid), 0u) << "the frame is drawn";
        FocusElsewhere();
        EXPECT_EQ(SheetPixel(rc.right, yMid), crBorder) << (bGrids ? "grids" : "no grids");
        EXPECT_EQ(SheetPixel(rc.left, yMid), crBorder) << (bGrids ? "grids" : "no grids");
    }
}

} // namespace
