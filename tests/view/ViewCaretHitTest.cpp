#include "ViewFixture.h"

#include <platform_testing/fake_services.h>
#include <view/FieldEditor.h>

namespace {

using viewtest::ViewTest;

class ViewCaretHitTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        FillSample();
        OpenView(640, 400);
    }
    struct Hit {
        CSheetLine* pLine = nullptr;
        int nField = -1;
        int nPos = -1;
    };
    Hit HitAt(int xSheet, int ySheet)
    {
        Hit h;
        EXPECT_TRUE(view->HitTestField(Client(xSheet, ySheet), h.pLine, h.nField, h.nPos));
        if (h.pLine)
            held.push_back(std::make_unique<LineRef>(h.pLine));
        return h;
    }
};

// A point gives the column, field and line under it; a right-aligned number is hit from its
// right end, and the character position is the nearest boundary.
TEST_F(ViewCaretHitTest, APointGivesItsLineFieldAndNearestCharacter)
{
    CSheetLine* b1 = At(2, 1); // "100", right-aligned in a number field 60 pixels wider than it
    CSheetColumn* b = doc->GetColumn(2);
    b->m_nWidth[FIELD_NUMBER] = SHORT(b->m_nWidth[FIELD_NUMBER] + 60);
    b->m_nFixedWidth[FIELD_NUMBER] = b->m_nWidth[FIELD_NUMBER];
    b->LayoutFields();
    CRect rc;
    view->GetViewFieldRect(b1, FIELD_NUMBER, rc);
    const int y = rc.top + rc.Height() / 2;
    struct Case {
        int x;
        int nPos;
    } cases[] = {
        {rc.left + 2, 0},                          // left of the text
        {rc.left + doc->m_nFieldMargin + 12, 0},   // where a left-aligned text would have begun
        {rc.right - 2, 3},                         // right of it
        {rc.right - doc->m_nFieldMargin + 1, 3},   // in the right margin
    };
    for (const Case& c : cases) {
        Hit h = HitAt(c.x, y);
        EXPECT_EQ(h.pLine, b1) << c.x;
        EXPECT_EQ(h.nField, FIELD_NUMBER) << c.x;
        EXPECT_EQ(h.nPos, c.nPos) << c.x;
    }

    // A line further down, and the operator field of another column.
    Hit h = HitAt(view->GetColumnX(1) + view->FieldOffset(1, FIELD_OPERATOR) + 1, view->GetLineTop(3) + 1);
    ASSERT_NE(h.pLine, nullptr);
    EXPECT_EQ(h.pLine->m_nColumn, 1);
    EXPECT_EQ(h.pLine->m_nLineNo, 3);
    EXPECT_EQ(h.nField, FIELD_OPERATOR);

    // Anywhere over a comment line is its comment.
    CSheetLine* c7 = At(3, 7);
    h = HitAt(view->GetColumnX(3) + 1, view->GetLineTop(7) + 1);
    EXPECT_EQ(h.pLine, c7);
    EXPECT_EQ(h.nField, FIELD_COMMENT);
}

// A line made only by the hit test goes again when the caller lets go of it.
TEST_F(ViewCaretHitTest, ALineMadeByTheHitTestIsFreedWhenReleased)
{
    CSheetLine* pLine = nullptr;
    int nField = 0, nPos = 0;
    ASSERT_TRUE(view->HitTestField(Client(view->GetColumnX(4) + 2, view->GetLineTop(12) + 2), pLine, nField, nPos));
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->m_nColumn, 4);
    EXPECT_EQ(pLine->m_nLineNo, 12);
    EXPECT_EQ(nPos, 0);
    doc->ReleaseLine(pLine);
    CSheetColumn* d = doc->FindColumn(4);
    CSheetLine* p = d ? d->FindAtOrAfter(12) : nullptr;
    EXPECT_TRUE(!p || p->m_nLineNo != 12);
}

// Going to a field and selecting up to it: inside one field the caret stays shown and its frame
// active; the selection's moving end is the place gone to.
TEST_F(ViewCaretHitTest, GoToFieldAndSelectExtendsTheSelectionToThePlace)
{
    CSheetLine* a1 = At(1, 1);
    view->GoToField(a1, FIELD_COMMENT, 0, FALSE, TRUE, FEM_EDIT);
    doc->SetSelectionAnchor(a1, FIELD_COMMENT, 0);
    ASSERT_TRUE(view->GoToFieldAndSelect(a1, FIELD_COMMENT, 3));
    EXPECT_EQ(view->CaretChar(), 3);
    EXPECT_EQ(doc->m_nSelEndChar, 3);
    EXPECT_FALSE(view->SelectionBeyondOneField());

    ASSERT_TRUE(view->GoToFieldAndSelect(At(1, 3), FIELD_NUMBER, 0));
    EXPECT_TRUE(view->SelectionBeyondOneField());
    EXPECT_FALSE(view->m_bCaretOn);
}

// Leaving a field that does not evaluate answers FALSE after its box: the caret still moves, but
// the selection does not follow it.
TEST_F(ViewCaretHitTest, GoToFieldAndSelectFromAFaultyFieldSelectsNothing)
{
    CSheetLine* a1 = At(1, 1);
    view->GoToField(a1, FIELD_NUMBER, 0, FALSE, TRUE, FEM_EDIT);
    a1->m_strNumber = "1+";
    a1->m_nState = (a1->m_nState & ~LSF_NUMBER_BLANK) | LSF_TEXT_CHANGED;
    view->m_pEditor->SetModified(TRUE);
    doc->SetSelectionAnchor(a1, FIELD_NUMBER, 0);
    EXPECT_FALSE(view->GoToFieldAndSelect(At(1, 3), FIELD_NUMBER, 0));
    EXPECT_EQ(Fakes().boxes.m_shown.size(), 1u);
    EXPECT_EQ(view->CaretLine(), At(1, 3));
    EXPECT_FALSE(view->SelectionBeyondOneField());
}

} // namespace
