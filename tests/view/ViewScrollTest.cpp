#include "ViewFixture.h"

#include <platform/keys.h>
#include <platform/message.h>
#include <platform_testing/fake_services.h>

namespace {

using viewtest::ViewTest;

class ViewScrollTest : public ViewTest {
protected:
    int Beeps() { return Fakes().beep.Count(); }
    int VScrollMax()
    {
        int nMin = 0, nMax = 0;
        view->GetScrollRange(SB_VERT, &nMin, &nMax);
        return nMax;
    }
    // The sum of the heights of lines a..b.
    int Heights(int a, int b)
    {
        int n = 0;
        for (int i = a; i <= b; ++i)
            n += doc->GetLineHeight(i);
        return n;
    }
    // The shown fields of column Z: 100, 200 and (area width - 150) wide, so that the number
    // and comment fields together are 50 pixels wider than the sheet area.
    void WidenColumnZ()
    {
        CSheetColumn* z = doc->GetColumn(26);
        z->m_nWidth[0] = 100;
        z->m_nWidth[1] = 200;
        z->m_nWidth[2] = SHORT(view->m_nAreaWidth - 150);
        z->LayoutFields();
    }
};

// A new sheet scrolls over its screen plus three screens of default lines: the range ends at
// the smallest top line that still shows that end line whole, and grows with content further
// down, never past the top line that shows line 9999 whole.
TEST_F(ViewScrollTest, TheVerticalRangeCoversThreeScreensMoreAndGrowsWithContentUpToLine9999)
{
    OpenView(640, 400);
    doc->m_nScrollLines = 0; // as a new sheet asks for it the first time, at this area
    view->UpdateVScrollBar(TRUE);
    const int h = doc->m_nDefaultLineHeight;
    const int area = view->m_nAreaHeight;
    ASSERT_GT(h, 0);
    const int nEnd = (area + h - 1) / h + (3 * area + h - 1) / h;
    EXPECT_EQ(view->m_nVScrollEnd, nEnd);
    EXPECT_EQ(VScrollMax(), nEnd + 1 - area / h);
    EXPECT_EQ(Heights(VScrollMax(), nEnd), (nEnd + 1 - VScrollMax()) * h);
    EXPECT_LE(Heights(VScrollMax(), nEnd), area);

    doc->NoteMaxExtents(500, 1);
    view->UpdateVScrollBar(TRUE);
    EXPECT_GT(VScrollMax(), 400);

    doc->NoteMaxExtents(9999, 1);
    view->UpdateVScrollBar(TRUE);
    EXPECT_EQ(view->m_nVScrollEnd, 9999);
    EXPECT_EQ(VScrollMax(), 10000 - area / h);
}

// Line steps move the caret with the lines; the ends beep and stay where they are. Scrolled
// to the end without the range's limit, line 9999 stands whole at the bottom and a further
// step beeps.
TEST_F(ViewScrollTest, ScrollingByLinesMovesTheCaretAndStopsWithLine9999WholeAtTheBottom)
{
    OpenView(640, 400);
    const CPoint caret = view->m_ptCaret;
    view->ScrollLines(VK_DOWN, 3, TRUE, TRUE);
    EXPECT_EQ(view->m_nTopLine, 4);
    EXPECT_EQ(view->m_ptCaret.y, caret.y - Heights(1, 3));
    EXPECT_EQ(view->m_ptField.y, view->GetLineTop(1));
    EXPECT_EQ(view->GetScrollPos(SB_VERT), 4);
    view->ScrollLines(VK_UP, 10, TRUE, TRUE);
    EXPECT_EQ(view->m_nTopLine, 1);
    EXPECT_EQ(view->m_ptCaret, caret);
    EXPECT_EQ(Beeps(), 0);
    view->ScrollLines(VK_UP, 1, TRUE, TRUE);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(view->m_nTopLine, 1);

    view->ScrollLines(VK_DOWN, 20000, FALSE, TRUE);
    view->ScrollLines(VK_DOWN, 1, FALSE, TRUE); // the last line is cut: one more step shows it
    EXPECT_EQ(view->m_nLastVisibleLine, 9999);
    EXPECT_LE(Heights(view->m_nTopLine, 9999), view->m_nAreaHeight);
    EXPECT_GT(Heights(view->m_nTopLine - 1, 9999), view->m_nAreaHeight);
    const int nBeeps = Beeps();
    view->ScrollLines(VK_DOWN, 1, FALSE, TRUE);
    EXPECT_EQ(Beeps(), nBeeps + 1);
    EXPECT_EQ(view->m_nLastVisibleLine, 9999);
}

// The scroll bar's page keeps the caret on its line and brings the old last line to the top;
// the thumb goes straight to a line.
TEST_F(ViewScrollTest, ScrollBarPagesAndThumbsMoveTheViewNotTheCaret)
{
    OpenView(640, 400);
    doc->NoteMaxExtents(1000, 1);
    view->UpdateVScrollBar(TRUE);
    CSheetLine* pCaret = view->CaretLine();
    const int nLast = view->m_nLastVisibleLine;
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0));
    EXPECT_EQ(view->m_nTopLine, nLast + 1 - (Heights(1, nLast) > view->m_nAreaHeight ? 1 : 0));
    EXPECT_EQ(view->CaretLine(), pCaret);
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 500));
    EXPECT_EQ(view->m_nTopLine, 500);
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500));
    EXPECT_EQ(view->m_nTopLine, 500);
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0));
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0));
    EXPECT_EQ(view->m_nTopLine, 500);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), 500);
    EXPECT_EQ(view->CaretLine(), pCaret);

    // While the sheet prints, scroll-bar messages change nothing.
    doc->m_bPrinting = TRUE;
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0));
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0));
    doc->m_bPrinting = FALSE;
    EXPECT_EQ(view->m_nTopLine, 500);
    EXPECT_EQ(view->m_nLeftColumn, 1);
    EXPECT_EQ(view->m_nLeftField, FIELD_OPERATOR);
}

// Sideways the unit is one shown field, across columns; the thumb counts fields.
TEST_F(ViewScrollTest, HorizontalStepsAndTheThumbGoByFieldsAcrossColumns)
{
    OpenView(640, 400);
    ASSERT_EQ(view->m_nLeftField, FIELD_OPERATOR);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0));
    EXPECT_EQ(view->m_nLeftColumn, 1);
    EXPECT_EQ(view->m_nLeftField, FIELD_NUMBER);
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), 1);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3));
    EXPECT_EQ(view->m_nLeftColumn, 2);
    EXPECT_EQ(view->m_nLeftField, FIELD_OPERATOR);
    EXPECT_EQ(view->GetColumnX(2), 0);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0));
    EXPECT_EQ(view->m_nLeftColumn, 1);
    EXPECT_EQ(view->m_nLeftField, FIELD_COMMENT);
}

// At column Z a last field that does not fit is pulled in by pixels so that it ends 4 pixels
// inside the window; once more beeps. A step left by fields removes the shift with the step;
// at column A's first field a step left first removes any shift, then beeps.
TEST_F(ViewScrollTest, ColumnZsLastFieldIsPulledInByPixelsAndTheShiftGoesWithTheNextStepLeft)
{
    OpenView(640, 400);
    WidenColumnZ();
    view->ScrollFields(VK_RIGHT, 200, FALSE, TRUE);
    EXPECT_EQ(view->m_nLeftColumn, 26);
    EXPECT_EQ(view->m_nLeftField, FIELD_NUMBER);
    EXPECT_EQ(view->m_nLastVisibleColumn, 26);
    EXPECT_EQ(view->m_nLastVisibleField, FIELD_COMMENT);
    EXPECT_EQ(view->m_nScrollX, 0);
    EXPECT_EQ(Beeps(), 0);

    view->ScrollFields(VK_RIGHT, 1, FALSE, TRUE);
    EXPECT_EQ(view->m_nScrollX, 54);
    EXPECT_EQ(view->m_nLeftField, FIELD_NUMBER);
    view->ScrollFields(VK_RIGHT, 1, FALSE, TRUE);
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(view->m_nScrollX, 54);

    const CPoint caret = view->m_ptCaret;
    view->ScrollFields(VK_LEFT, 1, FALSE, TRUE);
    EXPECT_EQ(view->m_nLeftField, FIELD_OPERATOR);
    EXPECT_EQ(view->m_nScrollX, 0);
    EXPECT_EQ(view->m_ptCaret.x, caret.x + 100);

    // Back at the start with a shift: widening the window past Z is what leaves one; here the
    // shift is set as the scroll would leave it.
    view->ScrollFields(VK_LEFT, 200, FALSE, TRUE);
    EXPECT_EQ(view->m_nLeftColumn, 1);
    EXPECT_EQ(view->m_nLeftField, FIELD_OPERATOR);
    view->m_nScrollX = 7;
    const int nBeeps = Beeps();
    view->ScrollFields(VK_LEFT, 1, FALSE, TRUE);
    EXPECT_EQ(view->m_nScrollX, 0);
    EXPECT_EQ(Beeps(), nBeeps);
    view->ScrollFields(VK_LEFT, 1, FALSE, TRUE);
    EXPECT_EQ(Beeps(), nBeeps + 1);
}

// Where column Z ends inside the window the last visible field is -1; a window widened past
// the end of Z pulls the view back so that the area stays filled, and the caret stays on its
// field.
TEST_F(ViewScrollTest, AWindowWidenedPastColumnZPullsTheViewBackAndTheCaretFollows)
{
    OpenView(640, 400);
    view->ScrollFields(VK_RIGHT, 200, FALSE, TRUE);
    ASSERT_EQ(view->m_nLastVisibleColumn, 26);
    const int nLeftPos = view->GetHScrollPos();
    CSheetLine* pCaret = view->CaretLine();
    const int nField = view->CaretField();

    CFrameWnd* pFrame = frames.front();
    CRect rc;
    pFrame->GetWindowRect(&rc);
    pFrame->MoveWindow(rc.left, rc.top, rc.Width() + 300, rc.Height());
    platform_testing::DrainMessages();
    EXPECT_LT(view->GetHScrollPos(), nLeftPos);
    EXPECT_EQ(view->m_nLastVisibleColumn, 26);
    EXPECT_GE(view->FieldsWidthToEnd(view->m_nLeftColumn, view->m_nLeftField), view->m_nAreaWidth);
    EXPECT_EQ(view->CaretLine(), pCaret);
    EXPECT_EQ(view->CaretField(), nField);
    CRect rcField;
    view->GetViewFieldRect(pCaret, nField, rcField);
    EXPECT_EQ(view->m_ptField, rcField.TopLeft());

    // Wider than the whole sheet: column Z ends inside the window.
    pFrame->MoveWindow(rc.left, rc.top, 8000, rc.Height());
    platform_testing::DrainMessages();
    EXPECT_EQ(view->m_nLeftColumn, 1);
    EXPECT_EQ(view->m_nLastVisibleColumn, 26);
    EXPECT_EQ(view->m_nLastVisibleField, -1);
}

// PageDown at the bottom of the range beeps but still moves the caret down a page in the view.
TEST_F(ViewScrollTest, PageDownAtLine9999BeepsButStillMovesTheCaret)
{
    OpenView(640, 400);
    view->ScrollLines(VK_DOWN, 20000, FALSE, FALSE);
    view->ScrollLines(VK_DOWN, 1, FALSE, FALSE);
    view->Invalidate();
    view->UpdateWindow();
    {
        LineRef top(doc->GetLineAt(1, view->m_nTopLine));
        view->GoToField(top.get(), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    }
    const int nTop = view->m_nTopLine;
    const int nBeeps = Beeps();
    view->ScrollPage(VK_NEXT);
    EXPECT_EQ(Beeps(), nBeeps + 1);
    EXPECT_EQ(view->m_nTopLine, nTop);
    ASSERT_NE(view->CaretLine(), nullptr);
    EXPECT_GT(view->CaretLine()->m_nLineNo, nTop);
    EXPECT_LE(view->CaretLine()->m_nLineNo, 9999);
}

// A caret field scrolled out of the sheet area paints nothing over the bands: the corner box and
// the line-number band look as in a view whose caret is elsewhere.
TEST_F(ViewScrollTest, ACaretFieldScrolledOutOfTheAreaPaintsNothingOverTheBands)
{
    FillSample();
    OpenView(640, 400);
    view->ScrollLines(VK_DOWN, 2, TRUE, TRUE);
    view->ScrollFields(VK_RIGHT, 2, TRUE, TRUE);
    Repaint();
    std::vector<COLORREF> elsewhere;
    const int band = doc->m_nLineNumberWidth, header = doc->m_nHeaderHeight;
    for (int y = 1; y < header + 40; y += 3)
        for (int x = 1; x < band + 60; x += 3)
            if (x < band - 1 || y < header - 1)
                elsewhere.push_back(Pixel(x, y));
    {
        LineRef a2(doc->GetLineAt(1, 2));
        a2->m_strNumber = "333333";
        view->GoToField(a2.get(), FIELD_NUMBER, 1, FALSE, TRUE, FEM_EDIT);
    }
    Repaint();
    std::size_t i = 0;
    for (int y = 1; y < header + 40; y += 3)
        for (int x = 1; x < band + 60; x += 3)
            if (x < band - 1 || y < header - 1)
                EXPECT_EQ(Pixel(x, y), elsewhere[i++]) << x << "," << y;
}

// Small scrolls move the pixels already drawn and paint only the uncovered strip: the picture is
// the one a whole repaint gives.
TEST_F(ViewScrollTest, SmallScrollsMovePixelsToTheSamePictureAsAWholeRepaint)
{
    FillSample();
    OpenView(640, 400);
    view->GoToField(At(1, 4), FIELD_COMMENT, 2, FALSE, TRUE, FEM_EDIT);
    Repaint();
    CRect rc;
    view->GetClientRect(&rc);
    auto sample = [&] {
        std::vector<COLORREF> v;
        for (int y = 0; y < rc.bottom; y += 2)
            for (int x = 0; x < rc.right; x += 2)
                v.push_back(Pixel(x, y));
        return v;
    };
    struct Step {
        UINT nDirection;
        int nCount;
    } steps[] = {{VK_DOWN, 3}, {VK_RIGHT, 2}, {VK_UP, 1}, {VK_LEFT, 1}};
    for (const Step& st : steps) {
        if (st.nDirection == VK_DOWN || st.nDirection == VK_UP)
            view->ScrollLines(st.nDirection, st.nCount, TRUE, TRUE);
        else
            view->ScrollFields(st.nDirection, st.nCount, TRUE, TRUE);
        const std::vector<COLORREF> scrolled = sample();
        Repaint();
        const std::vector<COLORREF> whole = sample();
        std::size_t i = 0;
        while (i < whole.size() && whole[i] == scrolled[i])
            ++i;
        const int nRow = (rc.right + 1) / 2;
        EXPECT_EQ(i, whole.size()) << "after " << st.nDirection << " x" << st.nCount << ", first difference at ("
                                   << 2 * (i % nRow) << "," << 2 * (i / nRow) << ") " << std::hex << (i < whole.size() ? whole[i] : 0) << " vs " << (i < whole.size() ? scrolled[i] : 0);
    }
}

} // namespace
