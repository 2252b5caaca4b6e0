// The view's geometry: where lines, columns and fields lie, the bands' one-pixel overlap, the
// clip selections, and the extents that comment lines and clipped fields take.
#include "ViewFixture.h"

#include <platform/keys.h>

namespace {

using viewtest::ViewTest;

class ViewDrawGeometryTest : public ViewTest {};

TEST_F(ViewDrawGeometryTest, LinesAndColumnsLieAtTheSumsOfHeightsAndWidthsFromTheTopLeft)
{
    FillSample();
    OpenView(800, 300);
    view->m_nTopLine = 3;
    view->m_nLeftColumn = 2;
    view->m_nLeftField = FIELD_NUMBER; // B's number field is leftmost
    const int h = doc->GetLineHeight(1);
    const CSheetColumn* pB = doc->FindColumn(2);
    ASSERT_NE(pB, nullptr);
    const int xB = -pB->m_xFieldLeft[FIELD_NUMBER];

    struct {
        int nLine, nTop;
    } lines[] = {{3, 0}, {4, h}, {6, 3 * h}, {2, -h}, {1, -2 * h}};
    for (const auto& c : lines)
        EXPECT_EQ(view->GetLineTop(c.nLine), c.nTop) << c.nLine;
    struct {
        int nColumn, nX;
    } columns[] = {{2, xB}, {3, xB + view->ColumnWidth(2)}, {4, xB + view->ColumnWidth(2) + view->ColumnWidth(3)},
                   {1, xB - view->ColumnWidth(1)}};
    for (const auto& c : columns)
        EXPECT_EQ(view->GetColumnX(c.nColumn), c.nX) << c.nColumn;

    // A field's left is its column's x plus its offset; a comment line's comment starts at the
    // column's edge.
    EXPECT_EQ(view->GetFieldLeft(At(2, 4), FIELD_COMMENT), xB + pB->m_xFieldLeft[FIELD_COMMENT]);
    EXPECT_EQ(view->GetFieldLeft(At(3, 7), FIELD_COMMENT), view->GetColumnX(3));
    CRect rc;
    view->GetViewFieldRect(At(2, 4), FIELD_OPERATOR, rc);
    EXPECT_EQ(rc, CRect(xB + pB->m_xFieldLeft[FIELD_OPERATOR], h, xB + pB->m_xFieldRight[FIELD_OPERATOR], 2 * h));
}

TEST_F(ViewDrawGeometryTest, TheSheetAreaOverlapsBothBandsByOnePixel)
{
    OpenView(600, 300);
    const int band = doc->m_nLineNumberWidth, header = doc->m_nHeaderHeight;
    EXPECT_EQ(view->SheetToClient(CPoint(0, 0)), CPoint(band - 1, header - 1));
    view->m_nScrollX = 7;
    EXPECT_EQ(view->SheetToClient(CPoint(7, 0)), CPoint(band - 1, header - 1));
    EXPECT_EQ(view->ClientToSheet(CPoint(100, 50)), CPoint(100 - band + 1 + 7, 50 - header + 1));
    CRect area;
    view->GetSheetAreaRect(area);
    EXPECT_EQ(area, CRect(7, 0, 600 - band + 7, 300 - header));

    // The three clip selections: origins and device clip boxes as painting uses them.
    view->m_nScrollX = 0;
    view->m_rectPaint = CRect(0, 0, 600, 300);
    struct {
        void (CTolvaView::*pfnSelect)(CDC*);
        CPoint viewport, window;
        CRect clip;
    } cases[] = {
        {&CTolvaView::SelectSheetAreaClip, {band - 1, header - 1}, {0, 0}, {band, header, 600, 300}},
        {&CTolvaView::SelectColumnHeaderClip, {band - 1, 0}, {0, 0}, {band, 0, 600, 300}},
        {&CTolvaView::SelectLineHeaderClip, {0, header - 1}, {0, 0}, {0, header, 600, 300}},
    };
    for (const auto& c : cases) {
        CClientDC dc(view);
        (view->*c.pfnSelect)(&dc);
        EXPECT_EQ(dc.GetViewportOrg(), c.viewport);
        EXPECT_EQ(dc.GetWindowOrg(), c.window);
        CRect box;
        dc.GetClipBox(&box);
        dc.LPtoDP(&box);
        EXPECT_EQ(box, c.clip);
    }
}

TEST_F(ViewDrawGeometryTest, ACommentLineRunsOnUntilAColumnHoldsSomething)
{
    const std::string strLong(120, 'm');
    EnterCommentLine(1, 5, strLong.c_str());
    OpenView(1280, 300);
    CSheetLine* pComment = At(1, 5);
    SHORT nNeeded = 0, nSpan = 0;
    view->MeasureCommentSpan(pComment, nNeeded, nSpan);
    ASSERT_GT(nNeeded, view->ColumnWidth(1) + view->ColumnWidth(2));
    EXPECT_GE(nSpan, nNeeded);
    EXPECT_LT(nSpan - view->ColumnWidth(1), nNeeded); // the last column added was needed

    // Nothing to its right: the comment takes what it needs over the empty columns.
    EXPECT_EQ(view->GetFieldExtent(pComment, FIELD_COMMENT, FALSE), nSpan);
    EXPECT_FALSE(pComment->m_nState & LSF_CLIP_COMMENT);

    // A number at C5 stops it at C's left edge, clipped.
    Enter(3, 5, "", "1");
    EXPECT_EQ(view->GetFieldExtent(pComment, FIELD_COMMENT, FALSE), view->ColumnWidth(1) + view->ColumnWidth(2));
    EXPECT_TRUE(pComment->m_nState & LSF_CLIP_COMMENT);

    // In column Z there are no columns to run on over: both the view and the line's own
    // geometry give the comment the width it needs.
    CSheetLine* pLast = EnterCommentLine(SHEET_COLUMNS, 5, strLong.c_str());
    view->MeasureCommentSpan(pLast, nNeeded, nSpan);
    EXPECT_EQ(view->GetFieldExtent(pLast, FIELD_COMMENT, FALSE), nNeeded);
    CRect rect;
    pLast->GetFieldRect(nullptr, FIELD_COMMENT, rect, 0, 0);
    EXPECT_EQ(rect.Width(), nNeeded);
    EXPECT_FALSE(pLast->m_nState & LSF_CLIP_COMMENT);
}

TEST_F(ViewDrawGeometryTest, ANumberTooWideForAFixedFieldIsClippedAndShownAsStarsInsideIt)
{
    Enter(1, 2, "", "123456789012345678");
    CSheetColumn* pA = doc->GetColumn(1);
    pA->m_nFixedWidth[FIELD_NUMBER] = pA->m_nWidth[FIELD_NUMBER] = 40;
    pA->LayoutFields();
    OpenView(600, 200);
    view->GoToField(At(1, 6), FIELD_NUMBER, 0, FALSE, TRUE, FEM_KEEP);
    Repaint();
    CSheetLine* pLine = At(1, 2);
    EXPECT_EQ(view->GetFieldExtent(pLine, FIELD_NUMBER, FALSE), 40);
    EXPECT_TRUE(pLine->m_nState & LSF_CLIP_NUMBER);
    // The stars stay inside the field: the comment field right of it shows nothing.
    CRect rc;
    view->GetViewFieldRect(pLine, FIELD_COMMENT, rc);
    const CPoint tl = Client(rc.left + 1, rc.top + 2), br = Client(rc.right - 1, rc.bottom - 1);
    int nInk = 0, nInside = 0;
    for (int y = tl.y; y < br.y; ++y)
        for (int x = tl.x; x < br.x; ++x)
            nInk += Pixel(x, y) != 0xFFFFFF;
    view->GetViewFieldRect(pLine, FIELD_NUMBER, rc);
    const CPoint a = Client(rc.left + 2, rc.top + 2), b = Client(rc.right - 1, rc.bottom - 1);
    for (int y = a.y; y < b.y; ++y)
        for (int x = a.x; x < b.x; ++x)
            nInside += Pixel(x, y) == 0;
    EXPECT_EQ(nInk, 0);
    EXPECT_GT(nInside, 0);
}

TEST_F(ViewDrawGeometryTest, EnsureVisibleBringsALineIntoTheViewFromBelowRightAndLeft)
{
    OpenView(500, 200);
    const int h = doc->GetLineHeight(1);
    const int nRows = view->m_nAreaHeight / h;
    LineRef line(doc->GetLineAt(1, 40));
    line->EnsureVisible(view);
    EXPECT_GE(view->GetLineTop(40) + h, view->m_nAreaHeight - h);
    EXPECT_LE(view->GetLineTop(40) + h, view->m_nAreaHeight);
    EXPECT_EQ(view->m_nTopLine, 40 - nRows + 1);
    LineRef top(doc->GetLineAt(1, 2));
    top->EnsureVisible(view);
    EXPECT_EQ(view->m_nTopLine, 2);

    // Sideways: a column past the right edge is brought in field by field until it fits; one
    // left of the view becomes its left column.
    LineRef right(doc->GetLineAt(8, 2));
    right->EnsureVisible(view);
    EXPECT_LE(view->GetColumnX(8) + view->ColumnWidth(8), view->m_nAreaWidth);
    EXPECT_GT(view->GetColumnX(8) + view->ColumnWidth(8) + view->ColumnWidth(view->m_nLeftColumn), view->m_nAreaWidth);
    LineRef left(doc->GetLineAt(2, 2));
    left->EnsureVisible(view);
    EXPECT_EQ(view->m_nLeftColumn, 2);
    EXPECT_EQ(view->GetColumnX(2), 0);
}

} // namespace

namespace {

TEST_F(ViewDrawGeometryTest, TheFieldBeingTypedIntoTakesTheWidthItsTextNeeds)
{
    Enter(1, 1, "", "1");
    Enter(2, 1, "", "2");
    OpenView(800, 200);
    CSheetLine* pLine = At(1, 1);
    const int nColumnWidth = doc->FindColumn(1)->m_nWidth[FIELD_NUMBER];
    view->GoToField(pLine, FIELD_NUMBER, 0, FALSE, TRUE, FEM_EDIT);
    // Typed text, not yet committed: the column keeps its width, the edited field grows.
    pLine->m_strNumber = "1234567890123456789";
    const int nNeeded = pLine->GetTextWidth(nullptr, FIELD_NUMBER, FALSE) + 2 * doc->m_nFieldMargin;
    ASSERT_GT(nNeeded, nColumnWidth);
    EXPECT_EQ(view->GetFieldExtent(pLine, FIELD_NUMBER, TRUE), nNeeded);
    EXPECT_EQ(view->GetFieldExtent(pLine, FIELD_NUMBER, FALSE), nColumnWidth);
    // Another line's field keeps the column's width.
    EXPECT_EQ(view->GetFieldExtent(At(1, 2), FIELD_NUMBER, TRUE), nColumnWidth);
}

TEST_F(ViewDrawGeometryTest, ALineDrawsItselfOnAnyDeviceForPrintingAndPictures)
{
    CSheetLine* pTotal = nullptr;
    Enter(1, 1, "", "12");
    pTotal = Enter(1, 2, "=", "");
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&mem, 400, 60));
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.PatBlt(0, 0, 400, 60, WHITENESS);
    pTotal->DrawOnDC(&mem, 10, 0, doc->GetLineHeight(2));
    CRect number;
    pTotal->GetFieldRect(&mem, FIELD_NUMBER, number, 0, 10);
    int nInk = 0, nRule = 0;
    for (int y = number.top + 2; y < number.bottom; ++y)
        for (int x = number.left; x < number.right; ++x)
            nInk += mem.GetPixel(x, y) == 0;
    for (int x = number.left; x < number.right - doc->m_nFieldMargin; ++x)
        nRule += mem.GetPixel(x, number.top) == 0;
    mem.SelectObject(pOld);
    EXPECT_GT(nInk, 0);                                            // "12.00"
    EXPECT_EQ(nRule, number.Width() - doc->m_nFieldMargin);        // the total's rule
}

} // namespace
