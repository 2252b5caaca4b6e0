#include "ViewFixture.h"

#include <document/UndoLog.h>
#include <platform/message.h>
#include <resources/resource.h>
#include <platform_testing/fake_services.h>
#include <support/UndoRecordDecoder.h>
#include <view/FieldEditor.h>

#include <string>

namespace {

using viewtest::ViewTest;

class ViewLineCommandsTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        FillSample();
        OpenView(640, 400);
    }
    std::string Last() { return undotest::DecodeLastUndoRecord(*doc); }
    CString NumberAt(int nColumn, int nLine)
    {
        CSheetColumn* p = doc->FindColumn(nColumn);
        CSheetLine* pLine = p ? p->FindAtOrAfter(nLine) : nullptr;
        return pLine && pLine->m_nLineNo == nLine ? pLine->m_strNumber : CString("<none>");
    }
};

// Without a block Delete Line removes the caret's line: the lines below move up, the tape is
// recalculated and the one record holds the caret and the erased line.
TEST_F(ViewLineCommandsTest, DeleteLineRemovesTheCaretsLineInOneRecord)
{
    view->GoToField(At(1, 2), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    held.clear(); // the sheet's lines may go now
    view->SendMessage(WM_COMMAND, ID_EDIT_DELETE_LINE); // through the view's command table
    EXPECT_STREQ(NumberAt(1, 2), "20");
    EXPECT_STREQ(NumberAt(1, 4), "<none>");
    ASSERT_NE(view->CaretLine(), nullptr);
    EXPECT_EQ(view->CaretLine()->m_nLineNo, 2);
    EXPECT_DOUBLE_EQ(At(1, 3)->m_dValue, -8); // 12 - 20
    const std::string rec = Last();
    EXPECT_EQ(rec.rfind("UNDO_DELETE_CURRENT_LINE prev=", 0), 0u) << rec;
    EXPECT_NE(rec.find("caret(1,2,1,0)"), std::string::npos) << rec;
    EXPECT_NE(rec.find("A2[op'+' num'3'"), std::string::npos) << rec;
    EXPECT_EQ(rec.find("A3["), std::string::npos) << rec;
    EXPECT_EQ(rec.find("<short>"), std::string::npos) << rec;
}

// With whole lines selected over columns A and B, all of them go in one undo step.
TEST_F(ViewLineCommandsTest, DeleteLineWithABlockRemovesEveryLineOfItInOneRecord)
{
    view->GoToField(At(1, 1), FIELD_OPERATOR, 0, FALSE, TRUE, FEM_KEEP);
    doc->SetSelectionAnchor(At(1, 1), FIELD_OPERATOR, 0);
    doc->ExtendSelection(At(2, 2), FIELD_COMMENT, -1, FALSE, view);
    ASSERT_TRUE(view->SelectionBeyondOneField());
    held.clear();
    view->OnEditDeleteLine();
    EXPECT_STREQ(NumberAt(1, 1), "20");
    EXPECT_EQ(At(2, 1)->m_nOp, LINEOP_TOTAL); // B3's total moved up
    EXPECT_STREQ(NumberAt(1, 3), "<none>");
    const std::string rec = Last();
    EXPECT_EQ(rec.rfind("UNDO_DELETE_SELECTED_LINES prev=none sel(1,1,0,0,2,2,2,65535) block{cut=0 whole=1", 0), 0u) << rec;
    for (const char* psz : {"A1[", "A2[", "B1[", "B2["})
        EXPECT_NE(rec.find(psz), std::string::npos) << psz << " in " << rec;
    EXPECT_EQ(rec.find("A3["), std::string::npos) << rec;
    EXPECT_EQ(rec.substr(rec.size() - 14), "caret(1,1,0,0)") << rec;
}

// Insert Line After opens an empty line below the caret's, and the caret goes onto it; the
// record names the old place and the new line, whose undo erases it.
TEST_F(ViewLineCommandsTest, InsertLineAfterOpensAnEmptyLineBelowAndTheCaretGoesOntoIt)
{
    view->GoToField(At(1, 2), FIELD_NUMBER, 1, FALSE, TRUE, FEM_KEEP);
    held.clear();
    view->OnLineInsertAfter();
    EXPECT_STREQ(NumberAt(1, 2), "3");
    EXPECT_STREQ(NumberAt(1, 3), "");
    EXPECT_STREQ(NumberAt(1, 4), "20");
    ASSERT_NE(view->CaretLine(), nullptr);
    EXPECT_EQ(view->CaretLine()->m_nLineNo, 3);
    EXPECT_EQ(view->CaretLine()->m_nColumn, 1);
    const std::string rec = Last();
    EXPECT_EQ(rec.rfind("UNDO_LINE_CHANGE prev=", 0), 0u) << rec;
    EXPECT_NE(rec.find("caret(1,2,1,1) caret(1,3,"), std::string::npos) << rec;
    EXPECT_NE(rec.find("text'' text''"), std::string::npos) << rec;
}

// Insert Line Before puts the new line in the caret line's place and moves that line down.
TEST_F(ViewLineCommandsTest, InsertLineBeforeTakesTheCaretLinesPlace)
{
    view->GoToField(At(1, 2), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    held.clear();
    view->OnLineInsertBefore();
    EXPECT_STREQ(NumberAt(1, 2), "");
    EXPECT_STREQ(NumberAt(1, 3), "3");
    ASSERT_NE(view->CaretLine(), nullptr);
    EXPECT_EQ(view->CaretLine()->m_nLineNo, 2);
    EXPECT_TRUE(view->CaretLine()->m_strNumber.IsEmpty());
    const std::string rec = Last();
    EXPECT_EQ(rec.rfind("UNDO_INSERT_LINE_BEFORE prev=", 0), 0u) << rec;
    EXPECT_NE(rec.find("caret(1,2,1,0) caret(1,2,"), std::string::npos) << rec;
}

// A column whose line 9999 is in use takes no more lines: the command beeps and leaves the
// sheet and the undo log as they were, so that the next Undo takes the earlier step.
TEST_F(ViewLineCommandsTest, AnInsertRefusedAtLine9999LeavesNoRecord)
{
    Enter(1, 9999, "", "5");
    view->GoToField(At(2, 1), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    held.clear(); // B1 goes
    view->OnEditDeleteLine(); // a step the log keeps, in another column
    const DWORD nLast = doc->m_nUndoLast, nNext = doc->m_nUndoNext;
    const std::string rec = Last();
    const int nBeeps = Fakes().beep.Count();
    view->GoToField(At(1, 2), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    view->OnLineInsertAfter();
    view->OnLineInsertBefore();
    EXPECT_GT(Fakes().beep.Count(), nBeeps);
    EXPECT_EQ(doc->m_nUndoLast, nLast);
    EXPECT_EQ(doc->m_nUndoNext, nNext);
    EXPECT_EQ(Last(), rec);
    EXPECT_STREQ(NumberAt(1, 9999), "5");
    EXPECT_STREQ(NumberAt(1, 3), "20");
    EXPECT_EQ(view->CaretLine(), At(1, 2));
}

// Insert Line Before on an empty line 9999 that only the caret holds: that line gives way, the
// new one takes its number, the caret stands on it and the record names it.
TEST_F(ViewLineCommandsTest, InsertLineBeforeOnTheCaretsEmptyLine9999)
{
    {
        LineRef last(doc->GetLineAt(1, SHEET_LINES));
        view->GoToField(last.get(), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    }
    held.clear();
    view->OnLineInsertBefore();
    ASSERT_NE(view->CaretLine(), nullptr);
    EXPECT_EQ(view->CaretLine()->m_nColumn, 1);
    EXPECT_EQ(view->CaretLine()->m_nLineNo, SHEET_LINES);
    EXPECT_STREQ(NumberAt(1, 3), "20");
    const std::string rec = Last();
    EXPECT_EQ(rec.rfind("UNDO_INSERT_LINE_BEFORE prev=", 0), 0u) << rec;
    EXPECT_NE(rec.find("caret(1,9999,1,0) caret(1,9999,"), std::string::npos) << rec;
    EXPECT_NE(rec.find("text'' text''"), std::string::npos) << rec;
}

// On a comment line whose text runs over later columns, Insert Line After works in the column
// under the caret: the comment line stays, and the caret goes onto the new line below there.
TEST_F(ViewLineCommandsTest, InsertLineAfterOnACommentsSpanGoesIntoTheColumnUnderTheCaret)
{
    CSheetLine* c7 = At(3, 7);
    view->GoToField(c7, FIELD_COMMENT, c7->m_strComment.GetLength(), FALSE, TRUE, FEM_KEEP);
    int nColumn = 3, nSum = view->ColumnWidth(3);
    while (nSum < view->m_pEditor->m_nCaretOffset)
        nSum += view->ColumnWidth(++nColumn);
    ASSERT_GT(nColumn, 3) << "the caret must stand over a later column";
    held.clear();
    view->OnLineInsertAfter();
    ASSERT_NE(view->CaretLine(), nullptr);
    EXPECT_EQ(view->CaretLine()->m_nColumn, nColumn);
    EXPECT_EQ(view->CaretLine()->m_nLineNo, 8);
    EXPECT_TRUE(At(3, 7)->IsCommentLine());
    EXPECT_STREQ(NumberAt(6, 7), "42");
    const std::string rec = Last();
    EXPECT_EQ(rec.rfind("UNDO_LINE_CHANGE prev=", 0), 0u) << rec;
    EXPECT_NE(rec.find("caret(" + std::to_string(nColumn) + ",8,"), std::string::npos) << rec;
}

} // namespace
