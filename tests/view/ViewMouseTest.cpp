// The left button in a sheet view through the real event path: placing the caret, selecting
// characters, whole lines, blocks and columns, the drag auto-scroll on the layer's clock, the
// cursors over field borders, dragging a field's width and losing the capture mid-drag.
#include "ViewFixture.h"

#include <view/FieldEditor.h>

#include <platform/cursor.h>
#include <platform/keys.h>
#include <platform/msgbox.h>

#include <vector>

namespace {

using namespace platform_testing;
using viewtest::ViewTest;

class ViewMouseTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        Enter(1, 1, "", "12345", "first");
        Enter(1, 2, "+", "3");
        Enter(1, 3, "=", "");
        Enter(2, 1, "", "100");
        ASSERT_NE(OpenView(), nullptr);
        DrainMessages();
    }
    CRect FieldRect(int nColumn, int nLine, int nField)
    {
        CRect rect;
        view->GetViewFieldRect(At(nColumn, nLine), nField, rect);
        return rect;
    }
    // A client point inside a field: at a fraction of its width, in the middle of its height.
    CPoint InField(int nColumn, int nLine, int nField, double dAcross = 0.5)
    {
        CRect r = FieldRect(nColumn, nLine, nField);
        return Client(r.left + int(r.Width() * dAcross), (r.top + r.bottom) / 2);
    }
    // The client x of a character boundary of a right-aligned number text.
    int NumberCharX(int nColumn, int nLine, int nPos)
    {
        CSheetLine* p = At(nColumn, nLine);
        CRect r = FieldRect(nColumn, nLine, FIELD_NUMBER);
        CClientDC dc(view);
        const int nText = p->GetStringWidth(&dc, FIELD_NUMBER, p->m_strNumber, p->m_strNumber.GetLength());
        const int nPrefix = p->GetStringWidth(&dc, FIELD_NUMBER, p->m_strNumber, nPos);
        return Client(r.right - doc->m_nFieldMargin - nText + nPrefix, 0).x;
    }
    int NumberCharY(int nColumn, int nLine)
    {
        CRect r = FieldRect(nColumn, nLine, FIELD_NUMBER);
        return Client(0, (r.top + r.bottom) / 2).y;
    }
    void ExpectSelection(DWORD anchor, int nAnchorField, int nAnchorChar, DWORD end, int nEndField, int nEndChar)
    {
        EXPECT_EQ(doc->m_selAnchor, anchor);
        EXPECT_EQ(doc->m_nSelAnchorField, nAnchorField);
        EXPECT_EQ(doc->m_nSelAnchorChar, nAnchorChar);
        EXPECT_EQ(doc->m_selEnd, end);
        EXPECT_EQ(doc->m_nSelEndField, nEndField);
        EXPECT_EQ(doc->m_nSelEndChar, nEndChar);
    }
    // The client x of the right border of a column's field in the header band.
    int BorderX(int nColumn, int nField)
    {
        return Client(view->GetColumnX(nColumn) + view->FieldOffset(nColumn, nField) +
                          doc->GetColumn(nColumn)->m_nWidth[nField],
                      0)
            .x;
    }
    int LowerHeaderY() { return (doc->m_nHeaderLetterHeight + doc->m_nHeaderHeight) / 2; }
};

// A click puts the caret on the hit line, field and character, and leaves no selection; a
// click in the line-number band or the corner changes nothing.
TEST_F(ViewMouseTest, AClickPlacesTheCaretAndClicksInTheBandsDoNothing)
{
    Click(view, CPoint(NumberCharX(2, 1, 1), NumberCharY(2, 1)));
    DrainMessages();
    EXPECT_EQ(view->CaretLine(), At(2, 1));
    EXPECT_EQ(view->CaretField(), FIELD_NUMBER);
    EXPECT_EQ(view->CaretChar(), 1);
    EXPECT_FALSE(doc->HasSelection());
    EXPECT_FALSE(view->m_bSelecting);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    for (CPoint pt : {CPoint(3, NumberCharY(1, 2)), CPoint(2, 2)}) {
        Click(view, pt);
        DrainMessages();
        EXPECT_EQ(view->CaretLine(), At(2, 1));
        EXPECT_FALSE(doc->HasSelection());
    }
}

// Dragging inside a field selects characters and the caret follows; past the end of the last
// field's text by more than half a margin the selection becomes the whole line, and moving
// back gives characters again.
TEST_F(ViewMouseTest, DraggingSelectsCharactersAndPastTheTextsEndTheWholeLine)
{
    const int y = NumberCharY(1, 1);
    const DWORD a1 = MakeLinePos(1, 1);
    // The comment is A1's last field: drag within "first".
    CRect rc = FieldRect(1, 1, FIELD_COMMENT);
    CClientDC dc(view);
    CSheetLine* p = At(1, 1);
    auto commentX = [&](int n) { return Client(rc.left + doc->m_nFieldMargin + p->GetStringWidth(&dc, FIELD_COMMENT, "first", n), 0).x; };
    MouseDown(view, CPoint(commentX(1), y));
    MouseMove(view, CPoint(commentX(3), y));
    MouseMove(view, CPoint(commentX(4), y));
    DrainMessages();
    ExpectSelection(a1, FIELD_COMMENT, 1, a1, FIELD_COMMENT, 4);
    EXPECT_EQ(view->CaretChar(), 4);
    EXPECT_EQ(CWnd::GetCapture(), view);

    MouseMove(view, CPoint(commentX(5) + doc->m_nFieldMargin, y));
    DrainMessages();
    EXPECT_EQ(doc->m_nSelEndChar, -1);
    EXPECT_FALSE(view->SelectionInsideOneField());

    MouseMove(view, CPoint(commentX(2), y));
    DrainMessages();
    ExpectSelection(a1, FIELD_COMMENT, 1, a1, FIELD_COMMENT, 2);
    MouseUp(view, CPoint(commentX(2), y));
    DrainMessages();
    EXPECT_TRUE(doc->HasSelection());
    EXPECT_FALSE(view->m_bSelecting);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Before the start of the first field's text: A2's operator "+" stands right-aligned.
    CRect rcOp = FieldRect(1, 2, FIELD_OPERATOR);
    const int y2 = Client(0, (rcOp.top + rcOp.bottom) / 2).y;
    const int xOpEnd = Client(rcOp.right - doc->m_nFieldMargin, 0).x;
    const int xOpStart = xOpEnd - At(1, 2)->GetStringWidth(&dc, FIELD_OPERATOR, "+", 1);
    ASSERT_GT(xOpStart - doc->m_nFieldMargin, Client(rcOp.left, 0).x);
    MouseDown(view, CPoint(xOpEnd, y2));
    MouseMove(view, CPoint(xOpStart - doc->m_nFieldMargin, y2));
    DrainMessages();
    ExpectSelection(MakeLinePos(2, 1), FIELD_OPERATOR, 1, MakeLinePos(2, 1), FIELD_OPERATOR, -1);
    MouseUp(view, CPoint(xOpStart - doc->m_nFieldMargin, y2));
    DrainMessages();
}

// Shift+click on another line makes a block and the caret stays; Shift+click in the caret's
// own field selects its characters and moves the caret.
TEST_F(ViewMouseTest, ShiftClickExtendsFromTheCaret)
{
    Click(view, CPoint(NumberCharX(1, 1, 2), NumberCharY(1, 1)));
    DrainMessages();
    Click(view, CPoint(NumberCharX(1, 1, 4), NumberCharY(1, 1)), kLeftButton, kShift);
    DrainMessages();
    ExpectSelection(MakeLinePos(1, 1), FIELD_NUMBER, 2, MakeLinePos(1, 1), FIELD_NUMBER, 4);
    EXPECT_EQ(view->CaretChar(), 4);
    EXPECT_TRUE(view->SelectionInsideOneField());
    EXPECT_TRUE(view->m_bCaretOn);

    Click(view, InField(2, 1, FIELD_NUMBER), kLeftButton, kShift);
    DrainMessages();
    EXPECT_EQ(doc->m_selAnchor, MakeLinePos(1, 1));
    EXPECT_EQ(doc->m_selEnd, MakeLinePos(1, 2));
    EXPECT_EQ(view->CaretLine(), At(1, 1));
    EXPECT_FALSE(view->SelectionInsideOneField());
    EXPECT_FALSE(view->m_bCaretOn);
}

// A click into a selected block without moving drops nowhere: the caret goes to the click and
// the selection is cleared.
TEST_F(ViewMouseTest, AClickIntoASelectedBlockPlacesTheCaretAndClearsTheBlock)
{
    doc->SetSelectionAnchor(At(1, 1), FIELD_NUMBER, 0);
    doc->ExtendSelection(At(2, 2), FIELD_NUMBER, 0, FALSE, nullptr);
    Click(view, InField(2, 1, FIELD_NUMBER));
    DrainMessages();
    EXPECT_FALSE(doc->HasSelection());
    EXPECT_EQ(view->CaretLine(), At(2, 1));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// A click that leaves a field which does not evaluate shows the error box; the caret still
// goes to the click, but the press selects nothing and holds no capture.
TEST_F(ViewMouseTest, AClickLeavingAFieldInErrorEndsThePressWithoutSelecting)
{
    // The box must not come up while the view holds the mouse: it could not be clicked.
    struct CaptureAtBox final : MessageBoxService {
        MessageBoxService* pNext = nullptr;
        std::vector<CWnd*> captures;
        int MessageBox(LPCTSTR pszText, LPCTSTR pszCaption, UINT nType, UINT nHelp) override
        {
            captures.push_back(CWnd::GetCapture());
            return pNext->MessageBox(pszText, pszCaption, nType, nHelp);
        }
    } boxes;
    boxes.pNext = &Fakes().boxes;
    SetMessageBoxService(&boxes);
    Click(view, InField(1, 2, FIELD_NUMBER));
    DrainMessages();
    Press(view, VK_END);
    TypeText(view, "+");
    DrainMessages();
    ASSERT_TRUE(view->m_pEditor && view->m_pEditor->m_bModified);
    const CPoint target = InField(2, 1, FIELD_NUMBER);
    MouseDown(view, target);
    MouseMove(view, CPoint(target.x + 15, target.y + 20));
    DrainMessages();
    ASSERT_EQ(Fakes().boxes.m_shown.size(), 1u);
    EXPECT_STREQ(Fakes().boxes.m_shown[0].text.c_str(), "The number field of line A2 contains an error.");
    EXPECT_EQ(view->CaretLine(), At(2, 1));
    EXPECT_FALSE(view->m_bSelecting);
    EXPECT_FALSE(doc->HasSelection());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(boxes.captures, std::vector<CWnd*>{nullptr});
    MouseUp(view, CPoint(target.x + 15, target.y + 20));
    DrainMessages();
    EXPECT_FALSE(doc->HasSelection());
    SetMessageBoxService(&Fakes().boxes);
}

// A click on a column's letter selects lines 1 to 9999 of it and puts the caret on line 1.
TEST_F(ViewMouseTest, AColumnHeaderClickSelectsTheWholeColumn)
{
    const int x = Client(view->GetColumnX(2) + 12, 0).x;
    Click(view, CPoint(x, doc->m_nHeaderLetterHeight / 2));
    DrainMessages();
    const int nFirst = doc->GetColumn(2)->m_nFirstField;
    ExpectSelection(MakeLinePos(1, 2), nFirst, 0, MakeLinePos(SHEET_LINES, 2), nFirst, 0);
    EXPECT_EQ(view->CaretLine(), At(2, 1));
    EXPECT_EQ(view->CaretField(), nFirst);
    EXPECT_FALSE(view->m_bSelecting);
    EXPECT_EQ(doc->FindColumn(2)->FindAtOrAfter(2), nullptr) << "line 9999 was made and kept";

    // A comment line on line 1 shows only its comment: the block and the caret start there.
    EnterCommentLine(3, 1, "notes");
    Repaint();
    Click(view, CPoint(Client(view->GetColumnX(3) + 12, 0).x, doc->m_nHeaderLetterHeight / 2));
    DrainMessages();
    const int nFirstC = doc->GetColumn(3)->m_nFirstField;
    ExpectSelection(MakeLinePos(1, 3), FIELD_COMMENT, 0, MakeLinePos(SHEET_LINES, 3), nFirstC, 0);
    EXPECT_EQ(view->CaretLine(), At(3, 1));
    EXPECT_EQ(view->CaretField(), FIELD_COMMENT);
}

// Held below the window, a drag selection grows by a step 500 ms after the pointer left the
// sheet area and then every 200 ms; the release stops it.
TEST_F(ViewMouseTest, TheDragAutoScrollStepsAfter500msThenEvery200ms)
{
    CRect client;
    view->GetClientRect(&client);
    const int x = NumberCharX(1, 1, 1);
    MouseDown(view, CPoint(x, NumberCharY(1, 1)));
    MouseMove(view, CPoint(x, NumberCharY(1, 2)));
    MouseMove(view, CPoint(x, client.bottom + 30));
    DrainMessages();
    const int nFirstEnd = LOWORD(doc->m_selEnd);
    ASSERT_GT(nFirstEnd, 2);
    const int nTop = view->m_nTopLine;
    AdvanceClock(499);
    EXPECT_EQ(LOWORD(doc->m_selEnd), nFirstEnd);
    AdvanceClock(1);
    const int nSecondEnd = LOWORD(doc->m_selEnd);
    EXPECT_GT(nSecondEnd, nFirstEnd);
    EXPECT_GT(view->m_nTopLine, nTop);
    AdvanceClock(199);
    EXPECT_EQ(LOWORD(doc->m_selEnd), nSecondEnd);
    AdvanceClock(1);
    const int nThirdEnd = LOWORD(doc->m_selEnd);
    EXPECT_GT(nThirdEnd, nSecondEnd);
    MouseUp(view, CPoint(x, client.bottom + 30));
    AdvanceClock(1000);
    EXPECT_EQ(LOWORD(doc->m_selEnd), nThirdEnd);
    EXPECT_FALSE(view->m_bSelecting);
}

// At line 9999, and at column Z, the steps stop: the hit is the selection's end already, and
// the timer is not set again.
TEST_F(ViewMouseTest, TheDragAutoScrollStopsAtTheLastLineAndColumn)
{
    CRect client;
    view->GetClientRect(&client);
    for (const bool bDown : {true, false}) {
        SCOPED_TRACE(bDown ? "down" : "right");
        if (bDown)
            view->ScrollLines(VK_DOWN, SHEET_LINES, FALSE, TRUE);
        else
            view->ScrollFields(VK_RIGHT, 3 * SHEET_COLUMNS, FALSE, TRUE);
        DrainMessages();
        const CPoint from = Client(bDown ? view->GetColumnX(1) + 5 : view->GetColumnX(SHEET_COLUMNS) + 5, 3);
        const CPoint outside = bDown ? CPoint(from.x, client.bottom + 30) : CPoint(client.right + 30, from.y);
        MouseDown(view, from);
        MouseMove(view, outside);
        DrainMessages();
        for (int i = 0; i < 5; ++i)
            AdvanceClock(500);
        if (bDown)
            EXPECT_EQ(LOWORD(doc->m_selEnd), SHEET_LINES);
        else
            EXPECT_EQ(HIWORD(doc->m_selEnd), SHEET_COLUMNS);
        EXPECT_TRUE(view->m_bSelecting);
        // Stopped: the timer is not waiting to step again.
        EXPECT_FALSE(view->KillTimer(CTolvaView::IDT_DRAG_SCROLL));
        MouseUp(view, outside);
        DrainMessages();
        doc->ClearSelection(TRUE);
    }
}

// A point on a block answers with the block's rectangle and its offsets in it; a point beside
// it, or a selection of characters in a view without the focus, answers no.
TEST_F(ViewMouseTest, HitTestSelectionFindsPointsOnTheBlock)
{
    doc->SetSelectionAnchor(At(1, 1), FIELD_NUMBER, 0);
    doc->ExtendSelection(At(2, 2), FIELD_NUMBER, 0, FALSE, nullptr);
    CRect rect;
    int nColumn = -1, nLine = -1;
    EXPECT_TRUE(view->HitTestSelection(InField(2, 2, FIELD_OPERATOR), &rect, &nColumn, &nLine));
    EXPECT_EQ(nColumn, 1);
    EXPECT_EQ(nLine, 1);
    EXPECT_EQ(rect.left, Client(view->GetColumnX(1), 0).x);
    EXPECT_EQ(rect.top, Client(0, view->GetLineTop(1)).y);
    EXPECT_EQ(rect.right, Client(view->GetColumnX(3), 0).x);
    EXPECT_EQ(rect.bottom, Client(0, view->GetLineTop(3)).y);
    EXPECT_FALSE(view->HitTestSelection(InField(1, 3, FIELD_NUMBER), nullptr, nullptr, nullptr));
    EXPECT_FALSE(view->HitTestSelection(InField(3, 1, FIELD_NUMBER), nullptr, nullptr, nullptr));

    doc->SetSelectionAnchor(At(1, 1), FIELD_NUMBER, 1);
    doc->ExtendSelection(At(1, 1), FIELD_NUMBER, 4, FALSE, nullptr);
    const CPoint inText(NumberCharX(1, 1, 2) + 1, NumberCharY(1, 1));
    EXPECT_TRUE(view->HitTestSelection(inText, nullptr, nullptr, nullptr));
    EXPECT_FALSE(view->HitTestSelection(CPoint(NumberCharX(1, 1, 5), NumberCharY(1, 1)), nullptr, nullptr, nullptr));
    app->m_pFocusView = nullptr;
    EXPECT_FALSE(view->HitTestSelection(inText, nullptr, nullptr, nullptr));
    app->m_pFocusView = view;
}

// Over the lower header row a field's right border is grabbed from 4 pixels left to 3 right
// of it and shows the sizing cursor; in the letter row only the column's outer border is.
TEST_F(ViewMouseTest, FieldBordersAreGrabbedInTheirZoneAndShowTheSizingCursor)
{
    const int nOpEdge = BorderX(1, FIELD_OPERATOR);
    const int nLast = doc->GetColumn(1)->m_nLastField;
    const int nOuter = BorderX(1, nLast);
    struct Case {
        int x;
        int y;
        int nMode;
    } cases[] = {
        {nOpEdge - 4, LowerHeaderY(), CTolvaView::MOUSE_FIELD_BORDER},
        {nOpEdge + 3, LowerHeaderY(), CTolvaView::MOUSE_FIELD_BORDER},
        {nOpEdge - 5, LowerHeaderY(), CTolvaView::MOUSE_COLUMN_HEADER},
        {nOpEdge + 4, LowerHeaderY(), CTolvaView::MOUSE_COLUMN_HEADER},
        {nOpEdge, 1, CTolvaView::MOUSE_COLUMN_HEADER},
        // The title row begins right under the letter row's last pixel row.
        {nOpEdge, doc->m_nHeaderLetterHeight - 1, CTolvaView::MOUSE_COLUMN_HEADER},
        {nOpEdge, doc->m_nHeaderLetterHeight, CTolvaView::MOUSE_FIELD_BORDER},
        {nOuter, 1, CTolvaView::MOUSE_FIELD_BORDER},
        {3, LowerHeaderY() + 30, CTolvaView::MOUSE_LINE_HEADER},
    };
    const HCURSOR hArrow = LoadCursor(nullptr, IDC_ARROW);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        MouseMove(view, CPoint(c.x, c.y));
        DrainMessages();
        EXPECT_EQ(view->m_nMouseMode, c.nMode);
        EXPECT_EQ(view->m_bOnFieldBorder, c.nMode == CTolvaView::MOUSE_FIELD_BORDER);
        EXPECT_EQ(GetCursor() != hArrow, c.nMode == CTolvaView::MOUSE_FIELD_BORDER);
    }
    MouseMove(view, CPoint(nOpEdge, LowerHeaderY()));
    EXPECT_EQ(view->m_nHitColumn, 1);
    EXPECT_EQ(view->m_nHitField, FIELD_OPERATOR);
    // Over the caret field of the focused view the I-beam shows.
    MouseMove(view, InField(1, 1, view->CaretField()));
    EXPECT_EQ(view->m_nMouseMode, CTolvaView::MOUSE_CARET_FIELD);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
}

// Dragging a border sets the field's width, fixed and set width with the sheet's resolution
// and zoom; it cannot go below two margins; releasing at the old width changes nothing.
TEST_F(ViewMouseTest, DraggingAFieldBorderSetsItsWidth)
{
    CSheetColumn* pColumn = doc->GetColumn(1);
    const int nOld = pColumn->m_nWidth[FIELD_NUMBER];
    const int x = BorderX(1, FIELD_NUMBER);
    const int y = LowerHeaderY();
    doc->SetModifiedFlag(FALSE);

    Drag(view, CPoint(x, y), CPoint(x, y));
    DrainMessages();
    EXPECT_EQ(pColumn->m_nWidth[FIELD_NUMBER], nOld);
    EXPECT_EQ(pColumn->m_nFixedWidth[FIELD_NUMBER], 0);
    EXPECT_FALSE(doc->IsModified());

    Drag(view, CPoint(x, y), CPoint(x + 30, y));
    DrainMessages();
    EXPECT_EQ(pColumn->m_nWidth[FIELD_NUMBER], nOld + 30);
    EXPECT_EQ(BorderX(1, FIELD_NUMBER), x + 30) << "the border lands where the drag line was";
    EXPECT_EQ(pColumn->m_nFixedWidth[FIELD_NUMBER], nOld + 30);
    EXPECT_EQ(pColumn->m_nSetWidth[FIELD_NUMBER], nOld + 30);
    EXPECT_EQ(pColumn->m_nSetDpi[FIELD_NUMBER], SHORT(doc->m_nScreenDpi));
    EXPECT_EQ(pColumn->m_nSetZoom[FIELD_NUMBER], SHORT(doc->m_nZoom));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(view->m_bWidthDrag);
    EXPECT_EQ(view->m_nDragLineX, 0);

    const int x2 = BorderX(1, FIELD_NUMBER);
    Drag(view, CPoint(x2, y), CPoint(x2 - 500, y));
    DrainMessages();
    EXPECT_EQ(pColumn->m_nWidth[FIELD_NUMBER], 2 * doc->m_nFieldMargin);

    // Nor past the window's right edge.
    CRect client;
    view->GetClientRect(&client);
    const int x3 = BorderX(1, FIELD_NUMBER);
    const int xLeft = x3 - pColumn->m_nWidth[FIELD_NUMBER];
    Drag(view, CPoint(x3, y), CPoint(client.right + 100, y));
    DrainMessages();
    EXPECT_EQ(pColumn->m_nWidth[FIELD_NUMBER], client.right - 1 - xLeft);
}

// Losing the capture in the middle of a drag ends it: the drag line is taken away, a border
// drag commits nothing, and a selection drag stops growing.
TEST_F(ViewMouseTest, ALostCaptureEndsTheDragCleanly)
{
    CSheetColumn* pColumn = doc->GetColumn(1);
    const int nOld = pColumn->m_nWidth[FIELD_NUMBER];
    const int x = BorderX(1, FIELD_NUMBER);
    const int y = LowerHeaderY();
    const int yProbe = NumberCharY(1, 2);
    const COLORREF before = Pixel(x + 20, yProbe);
    MouseMove(view, CPoint(x, y));
    MouseDown(view, CPoint(x, y));
    MouseMove(view, CPoint(x + 20, y));
    DrainMessages();
    ASSERT_TRUE(view->m_bWidthDrag);
    EXPECT_EQ(Pixel(x + 20, yProbe), before ^ 0xFFFFFF);
    ReleaseCapture();
    DrainMessages();
    EXPECT_FALSE(view->m_bWidthDrag);
    EXPECT_EQ(Pixel(x + 20, yProbe), before);
    MouseUp(view, CPoint(x + 20, y));
    DrainMessages();
    EXPECT_EQ(pColumn->m_nWidth[FIELD_NUMBER], nOld);

    CRect client;
    view->GetClientRect(&client);
    const int xs = NumberCharX(1, 1, 1);
    MouseDown(view, CPoint(xs, NumberCharY(1, 1)));
    MouseMove(view, CPoint(xs, client.bottom + 30));
    DrainMessages();
    const DWORD end = doc->m_selEnd;
    ReleaseCapture();
    AdvanceClock(1000);
    EXPECT_FALSE(view->m_bSelecting);
    EXPECT_EQ(doc->m_selEnd, end);
    MouseUp(view, CPoint(xs, client.bottom + 30));
}

// A double click switches the caret field between editing and display; on a calculation's
// result it only beeps.
TEST_F(ViewMouseTest, ADoubleClickTogglesEditingAndBeepsOnACalculationsResult)
{
    const CPoint pt = InField(1, 2, FIELD_NUMBER);
    Click(view, pt);
    DrainMessages();
    ASSERT_EQ(view->m_nEntryMode, FEM_EDIT);
    AdvanceClock(2000);
    DoubleClick(view, pt);
    DrainMessages();
    EXPECT_EQ(view->m_nEntryMode, FEM_DISPLAY);
    EXPECT_FALSE(doc->HasSelection());
    AdvanceClock(2000);
    DoubleClick(view, pt);
    DrainMessages();
    EXPECT_EQ(view->m_nEntryMode, FEM_EDIT);

    // In the header bands a double click is two clicks: a column header keeps its column
    // selected, a line number changes nothing, and the caret field keeps its mode.
    AdvanceClock(2000);
    DoubleClick(view, CPoint(Client(view->GetColumnX(2) + 12, 0).x, doc->m_nHeaderLetterHeight / 2));
    DrainMessages();
    EXPECT_EQ(doc->m_selEnd, MakeLinePos(SHEET_LINES, 2));
    EXPECT_EQ(view->m_nEntryMode, FEM_EDIT);
    doc->ClearSelection(TRUE);
    Click(view, pt);
    AdvanceClock(2000);
    DoubleClick(view, CPoint(3, pt.y));
    DrainMessages();
    EXPECT_EQ(view->CaretLine(), At(1, 2));
    EXPECT_EQ(view->m_nEntryMode, FEM_EDIT);

    At(1, 2)->m_nOverrides.Set(LINE_CALC_RESULT, true);
    const int nBeeps = Fakes().beep.Count();
    AdvanceClock(2000);
    DoubleClick(view, pt);
    DrainMessages();
    EXPECT_EQ(Fakes().beep.Count(), nBeeps + 1);
    EXPECT_EQ(view->m_nEntryMode, FEM_EDIT);
}

} // namespace
