// Editing a line's texts in place, moving between fields across columns, and the character
// under an offset.
#include "../view/ViewFixture.h"

#include <support/UndoRecordDecoder.h>

#include <regex>

namespace {

class LineEditTest : public viewtest::ViewTest {};

// Overwrite replaces a character inside the comment, but inserts at its end and before a line
// break; the comment's capacity grows in steps of 25 as characters are added.
TEST_F(LineEditTest, CommentCharactersInsertOrOverwriteAndTheCapacityGrowsInSteps)
{
    CSheetLine* p = At(1, 1);
    int nPos = 0;
    p->InsertCommentChar('a', FALSE, nPos);
    EXPECT_EQ(p->m_nCommentCapacity, 25);
    for (int i = 1; i < 24; ++i)
        p->InsertCommentChar('b', FALSE, nPos);
    EXPECT_EQ(p->m_nCommentCapacity, 25);
    p->InsertCommentChar('c', FALSE, nPos); // the 25th
    EXPECT_EQ(p->m_nCommentCapacity, 50);
    EXPECT_EQ(nPos, 25);

    struct Case {
        const char* before;
        int pos;
        const char* after;
    } cases[] = {{"abc", 1, "aXc"}, {"abc", 3, "abcX"}, {"a\nb", 1, "aX\nb"}, {"a\rb", 1, "aX\rb"}};
    for (const Case& c : cases) {
        p->m_strComment = c.before;
        int n = c.pos;
        p->InsertCommentChar('X', TRUE, n);
        EXPECT_EQ(std::string(p->m_strComment), c.after) << c.before << " at " << c.pos;
        EXPECT_EQ(n, c.pos + 1);
    }
}

// Inserted text sets the comment's capacity to hold it, marks a blank number and drops the
// number's saved token form; deleted comment text lowers the capacity by one step.
TEST_F(LineEditTest, InsertedAndDeletedTextKeepsTheLineConsistent)
{
    CSheetLine* p = At(1, 1);
    p->InsertFieldText(FIELD_COMMENT, 0, CString('x', 30));
    EXPECT_EQ(p->m_nCommentCapacity, 50);
    EXPECT_TRUE(doc->IsModified());

    p->InsertFieldText(FIELD_NUMBER, 0, "  ");
    EXPECT_TRUE(p->m_nState & LSF_NUMBER_BLANK);
    p->m_strTokens = "old";
    p->InsertFieldText(FIELD_NUMBER, 1, "4");
    EXPECT_FALSE(p->m_nState & LSF_NUMBER_BLANK);
    EXPECT_TRUE(p->m_strTokens.IsEmpty());
    EXPECT_EQ(std::string(p->m_strNumber), " 4 ");

    p->m_strComment = CString('y', 125);
    p->m_nCommentCapacity = 150;
    doc->SetSelectionAnchor(p, FIELD_COMMENT, 0);
    doc->ExtendSelection(p, FIELD_COMMENT, 125, FALSE, nullptr);
    p->DeleteCommentSelection();
    EXPECT_TRUE(p->m_strComment.IsEmpty());
    EXPECT_EQ(p->m_nCommentCapacity, 125); // lowered once
}

// Deleting the second slash of "//" by selection parses the operator again.
TEST_F(LineEditTest, DeletingPartOfAnOperatorParsesItAgain)
{
    Enter(1, 1, "", "7");
    CSheetLine* p = Enter(1, 2, "//", "2");
    ASSERT_EQ(p->m_nOp, LINEOP_REMAINDER);
    doc->SetSelectionAnchor(p, FIELD_OPERATOR, 1);
    doc->ExtendSelection(p, FIELD_OPERATOR, 2, FALSE, nullptr);
    p->DeleteOperatorSelection();
    EXPECT_EQ(p->m_nOp, LINEOP_DIVIDE);
}

// A range deleted in the number field is one record 12 holding the removed characters.
TEST_F(LineEditTest, DeletingARangeWritesOneTextRecord)
{
    OpenView();
    CSheetLine* p = Enter(1, 1, "", "12345");
    ASSERT_TRUE(view->GoToField(p, FIELD_NUMBER, 1, TRUE, TRUE, FEM_EDIT));
    doc->SetSelectionAnchor(p, FIELD_NUMBER, 1);
    doc->ExtendSelection(p, FIELD_NUMBER, 3, FALSE, nullptr);
    p->DeleteSelectionWithUndo(FIELD_NUMBER);
    EXPECT_EQ(std::string(p->m_strNumber), "145");
    EXPECT_EQ(std::regex_replace(undotest::DecodeLastUndoRecord(*doc), std::regex(" prev=\\S+"), ""),
              "UNDO_TYPE_TEXT place(1,1,1,1,3) text'23' text'' byte(0)");
}

// References deleted from a formula by selection stay deleted: no saved token form
// brings the references back at the next encoding.
TEST_F(LineEditTest, ADeletedReferenceStaysDeletedWhenTheTextIsEncodedAgain)
{
    OpenView();
    Enter(1, 1, "", "5");
    Enter(1, 2, "", "7");
    CSheetLine* p = Enter(2, 1, "", "A1+A2");
    ASSERT_TRUE(view->GoToField(p, FIELD_NUMBER, 5, TRUE, TRUE, FEM_EDIT));
    doc->SetSelectionAnchor(p, FIELD_NUMBER, 2);
    doc->ExtendSelection(p, FIELD_NUMBER, 5, FALSE, nullptr);
    p->DeleteSelectionWithUndo(FIELD_NUMBER);
    p->EncodeReferences();
    EXPECT_EQ(std::string(p->RenderedNumberText()), "A1");
}

// Clearing the number field drops its references: the referred line forgets it and may go.
TEST_F(LineEditTest, ClearingTheNumberFieldDropsItsReferences)
{
    Enter(1, 1, "", "5");
    CSheetLine* p = Enter(2, 1, "", "A1+1");
    ASSERT_NE(p->m_pReferences, nullptr);
    ASSERT_NE(At(1, 1)->m_pDependents, nullptr);
    p->ClearField(FIELD_NUMBER);
    EXPECT_EQ(p->m_pReferences, nullptr);
    EXPECT_EQ(At(1, 1)->m_pDependents, nullptr);
    EXPECT_TRUE(p->m_nState & LSF_NUMBER_BLANK);
    EXPECT_TRUE(p->m_nState & LSF_NO_VALUE);
    EXPECT_FALSE(p->m_nState & (LSF_HAS_REFS | LSF_REFS_ENCODED));
    EXPECT_TRUE(p->m_strNumber.IsEmpty() && p->m_strTokens.IsEmpty());
}

// Moving through fields follows each column's display order and goes on to the next column;
// a comment line passes over the columns its text covers, and nothing lies past column Z.
TEST_F(LineEditTest, NextAndPreviousFieldsFollowDisplayOrdersAcrossColumns)
{
    OpenView(800, 300);
    CSheetLine* a = At(1, 1);
    CSheetLine* pOut = nullptr;
    EXPECT_EQ(a->NextField(view, pOut, FIELD_OPERATOR), FIELD_NUMBER);
    EXPECT_EQ(pOut, a);
    doc->ReleaseLine(pOut);
    EXPECT_EQ(a->NextField(view, pOut, FIELD_COMMENT), FIELD_OPERATOR);
    ASSERT_NE(pOut, nullptr);
    EXPECT_EQ(pOut->m_nColumn, 2);
    EXPECT_EQ(pOut->PrevField(view, pOut, FIELD_OPERATOR), FIELD_COMMENT);
    EXPECT_EQ(pOut, a);
    doc->ReleaseLine(pOut);
    doc->ReleaseLine(doc->FindColumn(2)->FindAtOrAfter(1));

    doc->GetColumn(4)->SetDisplayOrder(FDO_COM_OP_NUM);
    CSheetLine* d = At(4, 1);
    EXPECT_EQ(d->FirstField(), FIELD_COMMENT);
    EXPECT_EQ(d->LastField(), FIELD_NUMBER);
    EXPECT_EQ(d->DefaultField(), FIELD_NUMBER);
    doc->GetColumn(5)->SetDisplayOrder(FDO_OP_NUM);
    EXPECT_EQ(At(5, 1)->DefaultField(), FIELD_NUMBER);

    CSheetLine* z = At(SHEET_COLUMNS, 1);
    EXPECT_EQ(z->NextField(view, pOut, FIELD_COMMENT), -1);
    EXPECT_EQ(pOut, nullptr);
    EXPECT_EQ(At(1, 2)->PrevField(view, pOut, FIELD_OPERATOR), -1);

    // A comment line in A whose text covers A to C goes on to D.
    CSheetLine* c = EnterCommentLine(1, 5, "");
    SHORT nNeeded = 0, nSpan = 0;
    c->m_strComment = CString('m', 1);
    const int nColumns3 = view->ColumnWidth(1) + view->ColumnWidth(2) + view->ColumnWidth(3);
    while (nSpan < nColumns3 - view->ColumnWidth(3) / 2) {
        c->m_strComment += "mmmm";
        c->UpdateDisplay(FIELD_COMMENT, FALSE);
        view->MeasureCommentSpan(c, nNeeded, nSpan);
        ASSERT_LT(c->m_strComment.GetLength(), 2000);
    }
    ASSERT_EQ(nSpan, nColumns3);
    EXPECT_EQ(c->DefaultField(), FIELD_COMMENT);
    EXPECT_EQ(c->NextField(view, pOut, FIELD_COMMENT), d->FirstField());
    EXPECT_EQ(pOut ? pOut->m_nColumn : 0, 4);
    doc->ReleaseLine(pOut);

    // One that runs up to Z has no next field, and makes no column past it.
    CSheetLine* x = EnterCommentLine(24, 6, "");
    x->m_strComment = CString('m', 600);
    x->UpdateDisplay(FIELD_COMMENT, FALSE);
    EXPECT_EQ(x->NextField(view, pOut, FIELD_COMMENT), -1);
    EXPECT_EQ(doc->FindColumn(27), nullptr);
}

// The character boundary nearest an offset; a tie goes to the earlier one.
TEST_F(LineEditTest, CharFromXFindsTheNearestBoundary)
{
    CSheetLine* p = Enter(1, 1, "", "", "MMMM");
    const int w1 = p->GetPrefixWidth(nullptr, FIELD_COMMENT, "M", 1);
    const int w2 = p->GetPrefixWidth(nullptr, FIELD_COMMENT, "MM", 2);
    ASSERT_GT(w1, 2);
    struct Case {
        int x, expected;
    } cases[] = {{-3, 0}, {0, 0}, {1, 0}, {w1 - 1, 1}, {w1, 1},
                 {w1 + (w2 - w1 + 1) / 2 + 1, 2}, {10000, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(p->CharFromX(nullptr, c.x, 4, FIELD_COMMENT), c.expected) << "x " << c.x;
    if ((w2 - w1) % 2 == 0) // an exact middle
        EXPECT_EQ(p->CharFromX(nullptr, w1 + (w2 - w1) / 2, 4, FIELD_COMMENT), 1);
    EXPECT_EQ(p->CharFromX(nullptr, 10000, 2, FIELD_COMMENT), 2);
}

} // namespace
