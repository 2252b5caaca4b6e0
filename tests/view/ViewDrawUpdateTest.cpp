// What a change of the sheet repaints by itself, without a paint of the whole view: a wider
// field shifts what lies right of it in every view, a selection paints as it changes, the caret
// frame shows whether its view has the focus.
#include "ViewFixture.h"

#include <document/SheetFonts.h>
#include <shell/TolvaApp.h>

namespace {

using viewtest::ViewTest;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kDarkGrey = 0x808080;

class ViewDrawUpdateTest : public ViewTest {
protected:
    // The first column, left to right, that holds a non-white pixel in a band of rows.
    int FirstInkX(CTolvaView* pView, int x0, int x1, int y0, int y1)
    {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (Pixel(x, y, pView) != kWhite && Pixel(x, y, pView) != 0xC0C0C0)
                    return x;
        return -1;
    }
    CRect ClientFieldRect(CTolvaView* pView, CSheetLine* pLine, int nField)
    {
        CRect rc;
        pView->GetViewFieldRect(pLine, nField, rc);
        const CPoint tl = Client(rc.left, rc.top, pView), br = Client(rc.right, rc.bottom, pView);
        return CRect(tl, br);
    }
};

TEST_F(ViewDrawUpdateTest, AWiderNumberShiftsTheColumnsRightOfItInEveryView)
{
    Enter(1, 1, "", "1");
    Enter(2, 1, "", "", "right");
    CTolvaView* pFirst = OpenView(700, 200);
    CTolvaView* pSecond = OpenView(700, 200);
    view->GoToField(At(1, 5), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    for (CTolvaView* v : {pFirst, pSecond})
        Repaint(v);
    const int nOldX = pFirst->GetColumnX(2);

    // A number that needs a wider field: the line's display changes and asks for its width.
    CSheetLine* pLine = At(1, 1);
    pLine->m_strNumber = "123456789012345";
    pLine->m_nState &= ~LSF_NUMBER_BLANK;
    pLine->MarkDirty();
    pLine->Recalculate(FIELD_NUMBER, FALSE, TRUE);
    pLine->UpdateDisplay(FIELD_NUMBER, TRUE);
    platform_testing::DrainMessages();

    const int d = pFirst->GetColumnX(2) - nOldX;
    ASSERT_GT(d, 0);
    for (CTolvaView* v : {pFirst, pSecond}) {
        // B1's comment text moved right by the change, in both views, to where a whole repaint
        // puts it.
        const CRect rc = ClientFieldRect(v, At(2, 1), FIELD_COMMENT);
        const int xShifted = FirstInkX(v, rc.left + 2, rc.right, rc.top + 2, rc.bottom - 1);
        // The old place of B's left edge now lies inside A's wider number field: white.
        const int xOld = Client(nOldX + 2, 0, v).x;
        EXPECT_EQ(Pixel(xOld, rc.top + 3, v), kWhite);
        // The header band as shifted and redrawn equals the band of a whole repaint.
        std::vector<COLORREF> band;
        for (int y = 0; y < doc->m_nHeaderHeight; ++y)
            for (int x = 0; x < 700; ++x)
                band.push_back(Pixel(x, y, v));
        Repaint(v);
        std::size_t i = 0, nDiffer = 0;
        for (int y = 0; y < doc->m_nHeaderHeight; ++y)
            for (int x = 0; x < 700; ++x)
                nDiffer += band[i++] != Pixel(x, y, v);
        EXPECT_EQ(nDiffer, 0u);
        EXPECT_GT(xShifted, Client(nOldX, 0, v).x + d);
        EXPECT_EQ(xShifted, FirstInkX(v, rc.left + 2, rc.right, rc.top + 2, rc.bottom - 1));
    }
}

TEST_F(ViewDrawUpdateTest, ASelectionPaintsAsItGrowsAndWhenItIsCleared)
{
    FillSample();
    OpenView(700, 300);
    view->GoToField(At(1, 8), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    Repaint();
    const CRect rc = ClientFieldRect(view, At(1, 5), FIELD_COMMENT);
    const CPoint probe(rc.right - 4, (rc.top + rc.bottom) / 2);
    ASSERT_EQ(Pixel(probe.x, probe.y), kWhite);

    doc->SetSelectionAnchor(At(1, 2), FIELD_OPERATOR, 0);
    doc->ExtendSelection(At(1, 5), FIELD_COMMENT, -1, TRUE, nullptr);
    EXPECT_EQ(Pixel(probe.x, probe.y), kBlack);
    doc->ClearSelection(TRUE);
    EXPECT_EQ(Pixel(probe.x, probe.y), kWhite);
}

TEST_F(ViewDrawUpdateTest, TheCaretFrameIsBlackWithTheFocusAndDarkGreyWithout)
{
    FillSample();
    CTolvaView* pView = OpenView(600, 250);
    pView->GoToField(At(1, 2), FIELD_NUMBER, 0, FALSE, TRUE, FEM_EDIT);
    Repaint();
    const CRect rc = ClientFieldRect(pView, At(1, 2), FIELD_NUMBER);
    const int xMid = (rc.left + rc.right) / 2;
    EXPECT_EQ(Pixel(xMid, rc.top), kBlack);
    EXPECT_EQ(Pixel(xMid, rc.top + 1), kBlack);
    EXPECT_EQ(Pixel(rc.left, (rc.top + rc.bottom) / 2), kBlack);

    // The view stays the focused view while the focus is away (a box, the calculator), and its
    // frame turns grey.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    pView->m_bModalBox = TRUE;
    other.SetFocus();
    platform_testing::DrainMessages();
    ASSERT_EQ(app->m_pFocusView, pView);
    At(1, 2)->PaintCaret(FIELD_NUMBER, pView, TRUE);
    EXPECT_EQ(Pixel(xMid, rc.top), kDarkGrey);
    EXPECT_EQ(Pixel(xMid, rc.top + 1), kDarkGrey);
    pView->m_bModalBox = FALSE;
    other.DestroyWindow();
}

TEST_F(ViewDrawUpdateTest, DraggingABorderShiftsTheCaretOfLaterColumnsAndRepaintsFromTheColumn)
{
    FillSample();
    OpenView(700, 250);
    view->GoToField(At(2, 2), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    const CPoint caret = view->m_ptCaret, field = view->m_ptField;
    CSheetColumn* pA = doc->FindColumn(1);
    ASSERT_NE(pA, nullptr);
    const int nOld = pA->m_nWidth[FIELD_COMMENT];
    doc->DragFieldWidth(1, FIELD_COMMENT, nOld + 30, nOld);
    EXPECT_EQ(view->m_ptCaret.x, caret.x + 30);
    EXPECT_EQ(view->m_ptField.x, field.x + 30);
    EXPECT_EQ(view->m_ptCaret.y, caret.y);
}

TEST_F(ViewDrawUpdateTest, ALineInsertedAboveMovesTheLinesBelowOnScreen)
{
    Enter(1, 1, "", "1");
    Enter(1, 2, "+", "22222");
    OpenView(600, 250);
    view->GoToField(At(3, 8), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    Repaint();
    CSheetColumn* pA = doc->FindColumn(1);
    const CRect line3 = ClientFieldRect(view, At(1, 3), FIELD_NUMBER);
    ASSERT_EQ(FirstInkX(view, line3.left + 2, line3.right - 1, line3.top + 2, line3.bottom - 1), -1);
    CSheetLine* pNew = pA->InsertLine(At(1, 1), "", FALSE, TRUE);
    ASSERT_NE(pNew, nullptr);
    LineRef hold(pNew);
    platform_testing::DrainMessages();
    // "22222" now stands on line 3, and line 2 (the new line) is empty.
    EXPECT_GT(FirstInkX(view, line3.left + 2, line3.right - 1, line3.top + 2, line3.bottom - 1), 0);
    const CRect line2 = ClientFieldRect(view, At(1, 2), FIELD_NUMBER);
    EXPECT_EQ(FirstInkX(view, line2.left + 2, line2.right - 1, line2.top + 2, line2.bottom - 1), -1);
}

} // namespace

namespace {
TEST_F(ViewTest, AClosedViewGivesBackTheLineItsCaretHeld)
{
    ASSERT_EQ(doc->LinesInUse(), 0);
    OpenView(400, 200);
    ASSERT_NE(view->CaretLine(), nullptr);
    EXPECT_EQ(doc->LinesInUse(), 1);
    frames.back()->DestroyWindow();
    frames.clear();
    view = nullptr;
    platform_testing::DrainMessages();
    EXPECT_EQ(doc->LinesInUse(), 0);
}
} // namespace
