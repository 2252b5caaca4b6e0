// The sheet view's painting, read back from its backing image: each element lies where the
// view's geometry says.
#include "ViewFixture.h"

#include <platform/command.h>
#include <platform/stdids.h>
#include <resources/resource.h>
#include <shell/TolvaApp.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

using viewtest::ViewTest;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kLightGrey = 0xC0C0C0;
constexpr COLORREF kDarkGrey = 0x808080;

class ViewDrawTest : public ViewTest {
protected:
    // Pixels of a colour inside a client rectangle.
    int Count(const CRect& rc, COLORREF cr)
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += Pixel(x, y) == cr;
        return n;
    }
    int CountNot(const CRect& rc, COLORREF cr) { return rc.Width() * rc.Height() - Count(rc, cr); }
    // A field's rectangle in client pixels, inside its frame (the grid pixels left out).
    CRect FieldInside(CSheetLine* pLine, int nField)
    {
        CRect rc;
        view->GetViewFieldRect(pLine, nField, rc);
        const CPoint tl = Client(rc.left, rc.top), br = Client(rc.right, rc.bottom);
        return CRect(tl.x + 2, tl.y + 2, br.x - 1, br.y - 1);
    }
    // The same rectangle's top pixel row, where a total's rule lies.
    CRect FieldTopRow(CSheetLine* pLine, int nField)
    {
        CRect rc;
        view->GetViewFieldRect(pLine, nField, rc);
        const CPoint tl = Client(rc.left, rc.top), br = Client(rc.right, rc.bottom);
        return CRect(tl.x + 1, tl.y, br.x - doc->m_nFieldMargin, tl.y + 1);
    }
    void GoTo(CSheetLine* pLine, int nField) { view->GoToField(pLine, nField, 0, FALSE, TRUE, FEM_KEEP); }
};

TEST_F(ViewDrawTest, FieldsPaintTheirTextsRuleAndRedNegativeWhereTheGeometrySays)
{
    FillSample();
    OpenView(1000, 400);
    GoTo(At(3, 10), FIELD_NUMBER); // the caret frame away from the lines probed
    Repaint();

    // Each shown text has ink inside its own field, and an empty field has none.
    struct Case {
        int nColumn, nLine, nField;
        bool bInk;
    } cases[] = {
        {1, 1, FIELD_NUMBER, true},  {1, 1, FIELD_COMMENT, true}, {1, 1, FIELD_OPERATOR, false},
        {1, 2, FIELD_OPERATOR, true}, {1, 2, FIELD_NUMBER, true},  {1, 2, FIELD_COMMENT, false},
        {2, 2, FIELD_OPERATOR, true}, {2, 3, FIELD_NUMBER, true},  {2, 4, FIELD_NUMBER, false},
    };
    for (const Case& c : cases) {
        const int nInk = CountNot(FieldInside(At(c.nColumn, c.nLine), c.nField), kWhite);
        EXPECT_EQ(nInk > 0, c.bInk) << "column " << c.nColumn << " line " << c.nLine << " field " << c.nField;
    }

    // The total -5 is red and ruled; the other numbers are black.
    CSheetLine* pTotal = At(1, 4);
    EXPECT_GT(Count(FieldInside(pTotal, FIELD_NUMBER), kRed), 0);
    EXPECT_EQ(Count(FieldInside(At(1, 2), FIELD_NUMBER), kRed), 0);
    const CRect rule = FieldTopRow(pTotal, FIELD_NUMBER);
    EXPECT_EQ(Count(rule, kBlack), rule.Width());
    const CRect noRule = FieldTopRow(At(1, 3), FIELD_NUMBER);
    EXPECT_EQ(Count(noRule, kBlack), 0);
}

TEST_F(ViewDrawTest, TheCaretLeavingATotalsFieldRestoresItsRuleAsAFullPaintDrawsIt)
{
    FillSample();
    OpenView(1000, 400);
    CSheetLine* pTotal = At(1, 4);
    for (int nField : {FIELD_OPERATOR, FIELD_NUMBER}) {
        GoTo(pTotal, nField);
        Repaint();
        GoTo(At(3, 10), FIELD_NUMBER);
        // Taking the frame off (as an error box does) must leave the same picture.
        pTotal->PaintCaret(nField, view, FALSE);
        CRect rc;
        view->GetViewFieldRect(pTotal, nField, rc);
        const CPoint tl = Client(rc.left, rc.top), br = Client(rc.right, rc.bottom);
        std::vector<COLORREF> left;
        for (int y = tl.y; y < tl.y + 3; ++y)
            for (int x = tl.x; x < br.x; ++x)
                left.push_back(Pixel(x, y));
        Repaint();
        size_t i = 0;
        for (int y = tl.y; y < tl.y + 3; ++y)
            for (int x = tl.x; x < br.x; ++x)
                EXPECT_EQ(left[i++], Pixel(x, y)) << "field " << nField << " at " << x << "," << y;
    }
}

TEST_F(ViewDrawTest, ACommentLineRunsOverEmptyColumnsAndIsClippedBeforeALineWithANumber)
{
    EnterCommentLine(1, 5, std::string(220, 'W').c_str());
    Enter(4, 5, "", "7");
    OpenView(1280, 300);
    GoTo(At(1, 10), FIELD_NUMBER);
    Repaint();

    const int y = Client(0, view->GetLineTop(5)).y + doc->GetLineHeight(5) / 2;
    auto inkIn = [&](int nColumn) {
        const int x0 = Client(view->GetColumnX(nColumn), 0).x + 2;
        const int x1 = Client(view->GetColumnX(nColumn + 1), 0).x - 1;
        return CountNot(CRect(x0, y - 2, x1, y + 3), kWhite);
    };
    EXPECT_GT(inkIn(2), 0); // over the empty B5
    EXPECT_GT(inkIn(3), 0); // and C5
    // D5's operator field, left of its number, stays clear: the comment stops at D.
    CRect op = FieldInside(At(4, 5), FIELD_OPERATOR);
    EXPECT_EQ(CountNot(op, kWhite), 0);
    EXPECT_TRUE(At(1, 5)->m_nState & LSF_CLIP_COMMENT);
}

TEST_F(ViewDrawTest, AWholeLineBlockPaintsItsRowsBlackAndTheRuleInsideItWhite)
{
    FillSample();
    OpenView(800, 300);
    GoTo(At(1, 3), FIELD_NUMBER);
    doc->SetSelectionAnchor(At(1, 3), FIELD_OPERATOR, 0);
    doc->ExtendSelection(At(2, 4), FIELD_COMMENT, -1, FALSE, view);
    Repaint();

    // Probes in the empty right end of each comment field.
    auto probe = [&](int nColumn, int nLine) {
        CRect rc = FieldInside(At(nColumn, nLine), FIELD_COMMENT);
        return Pixel(rc.right - 3, (rc.top + rc.bottom) / 2);
    };
    EXPECT_EQ(probe(1, 3), kBlack);
    EXPECT_EQ(probe(2, 4), kBlack);
    EXPECT_EQ(probe(1, 2), kWhite);
    EXPECT_EQ(probe(1, 5), kWhite);
    EXPECT_EQ(probe(3, 3), kWhite);
    // The total inside the block keeps its rule, in white.
    const CRect rule = FieldTopRow(At(1, 4), FIELD_NUMBER);
    EXPECT_EQ(Count(rule, kWhite), rule.Width());
}

TEST_F(ViewDrawTest, GridLinesFollowTheColumnsAndGridsTogglesThemWithoutModifyingTheSheet)
{
    FillSample();
    doc->SetModifiedFlag(FALSE);
    OpenView(800, 300);
    GoTo(At(1, 10), FIELD_NUMBER);
    Repaint();

    const int yMid = Client(0, view->GetLineTop(6)).y + 4;
    const int xColumnB = Client(view->GetColumnX(2), 0).x;
    const CSheetColumn* pA = doc->FindColumn(1);
    ASSERT_NE(pA, nullptr);
    const int xNumberRight = Client(view->GetColumnX(1) + pA->m_xFieldRight[FIELD_NUMBER], 0).x;
    const int yRow6 = Client(0, view->GetLineTop(6)).y;
    const int xInside = Client(view->GetColumnX(1) + pA->m_xFieldLeft[FIELD_COMMENT] + 5, 0).x;
    EXPECT_EQ(Pixel(xColumnB, yMid), kLightGrey);
    EXPECT_EQ(Pixel(xNumberRight, yMid), kLightGrey);
    EXPECT_EQ(Pixel(xInside, yRow6), kLightGrey);
    EXPECT_EQ(Pixel(xInside, yRow6 + 3), kWhite);

    view->SendMessage(WM_COMMAND, ID_VIEW_GRIDS);
    EXPECT_FALSE(doc->m_bGridLines);
    EXPECT_EQ(Pixel(xColumnB, yMid), kWhite);
    EXPECT_EQ(Pixel(xInside, yRow6), kWhite);
    EXPECT_FALSE(doc->IsModified());

    view->SendMessage(WM_COMMAND, ID_VIEW_GRIDS);
    EXPECT_EQ(Pixel(xColumnB, yMid), kLightGrey);
    CCmdUI ui;
    ui.m_nID = ID_VIEW_GRIDS;
    view->OnCmdMsg(ID_VIEW_GRIDS, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_EQ(ui.m_nCheck, 1);
}

TEST_F(ViewDrawTest, TheBandsCornerAndHeadersAreDrawnAndRepaintedOnTheWindow)
{
    FillSample();
    OpenView(600, 300);
    Repaint();
    const int band = doc->m_nLineNumberWidth, header = doc->m_nHeaderHeight;
    // The corner: a raised grey box.
    EXPECT_EQ(Pixel(band / 2, header / 2), kLightGrey);
    EXPECT_EQ(Pixel(band / 2, 0), kWhite);
    EXPECT_EQ(Pixel(0, header / 2), kWhite);
    EXPECT_EQ(Pixel(band / 2, header - 1), kDarkGrey);
    EXPECT_EQ(Pixel(band - 1, header / 2), kDarkGrey);

    // Scribble over the header band and the line numbers, then repaint only those: they come
    // back, though they lie outside the sheet area.
    {
        CClientDC dc(view);
        dc.FillSolidRect(0, 0, 600, header, RGB(0, 255, 0));
        dc.FillSolidRect(0, 0, band, 300, RGB(0, 255, 0));
    }
    const COLORREF kGreen = 0x00FF00;
    ASSERT_EQ(Pixel(band + 30, header / 2), kGreen);
    view->RepaintColumnHeaders();
    view->RepaintLineHeaders();
    EXPECT_EQ(Count(CRect(0, 0, 600, header), kGreen), 0);
    EXPECT_EQ(Count(CRect(0, 0, band, 300), kGreen), 0);
    EXPECT_EQ(Pixel(band / 2, header / 2), kLightGrey);
    // The line numbers carry ink: the digits.
    const int yRow2 = Client(0, view->GetLineTop(2)).y;
    EXPECT_GT(CountNot(CRect(2, yRow2 + 2, band - 2, yRow2 + doc->GetLineHeight(2) - 1), kLightGrey), 0);
}

TEST_F(ViewDrawTest, TheSheetsEndsPaintWhiteRightOfColumnZAndBelowLine9999)
{
    OpenView(700, 400);
    // Column Z at the left: it ends inside the window.
    view->m_nLeftColumn = 26;
    view->m_nLeftField = SHORT(doc->GetColumn(26)->m_nFirstField);
    view->m_nTopLine = 9995;
    view->ComputeVisibleExtent();
    Repaint();
    const int xAfterZ = Client(view->ColumnWidth(26), 0).x + 3;
    ASSERT_LT(xAfterZ, 690);
    EXPECT_EQ(Pixel(xAfterZ, 3), kWhite);                         // header band
    EXPECT_EQ(Pixel(xAfterZ, doc->m_nHeaderHeight + 5), kWhite);  // sheet area
    const int yAfter9999 = Client(0, view->GetLineTop(10000)).y + 3;
    ASSERT_LT(yAfter9999, 390);
    EXPECT_EQ(Pixel(5, yAfter9999), kWhite);                      // line-number band
    EXPECT_EQ(Pixel(xAfterZ - 30, yAfter9999), kWhite);
    // Column Z itself still shows its header.
    EXPECT_EQ(Pixel(Client(2, 0).x, 3), kLightGrey);
}

TEST_F(ViewDrawTest, TheSharedBitmapOnlyGrows)
{
    CTolvaView* pFirst = OpenView(800, 600);
    Repaint(pFirst);
    ASSERT_NE(app->m_pOffscreenBitmap, nullptr);
    EXPECT_GE(app->m_sizeOffscreen.cx, 800);
    EXPECT_GE(app->m_sizeOffscreen.cy, 600);
    const CSize first = app->m_sizeOffscreen;
    CBitmap* pBitmap = app->m_pOffscreenBitmap;

    CTolvaView* pSecond = OpenView(400, 300);
    Repaint(pSecond);
    EXPECT_EQ(app->m_pOffscreenBitmap, pBitmap);
    EXPECT_EQ(app->m_sizeOffscreen, first);

    CTolvaView* pThird = OpenView(900, 300);
    Repaint(pThird);
    EXPECT_GE(app->m_sizeOffscreen.cx, 900);
    EXPECT_EQ(app->m_sizeOffscreen.cy, first.cy);
}

TEST_F(ViewDrawTest, ZoomScalesTheLayoutAndChecksItsItem)
{
    FillSample();
    OpenView(800, 400);
    const int nLineHeight = doc->GetLineHeight(2);
    const int nColumnWidth = view->ColumnWidth(1);
    const int yLine3 = view->GetLineTop(3);

    view->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_200);
    EXPECT_EQ(doc->m_nZoom, 200);
    EXPECT_GT(doc->GetLineHeight(2), nLineHeight * 3 / 2);
    EXPECT_GT(view->ColumnWidth(1), nColumnWidth * 3 / 2);
    EXPECT_GT(view->GetLineTop(3), yLine3 * 3 / 2);
    // The painted row boundaries follow: the grid line under line 2 is where line 3 now starts.
    const CPoint pt = Client(view->GetColumnX(2) + 3, view->GetLineTop(3));
    EXPECT_EQ(Pixel(pt.x, pt.y), kLightGrey);

    struct {
        UINT nID;
        int nCheck;
    } items[] = {{ID_VIEW_ZOOM_200, 1}, {ID_VIEW_ZOOM_100, 0}, {ID_VIEW_ZOOM_50, 0}};
    for (const auto& item : items) {
        CCmdUI ui;
        ui.m_nID = item.nID;
        view->OnCmdMsg(item.nID, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        EXPECT_EQ(ui.m_nCheck, item.nCheck) << item.nID;
    }

    // The same zoom again changes nothing, not even the modified flag.
    doc->SetModifiedFlag(FALSE);
    view->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_200);
    EXPECT_FALSE(doc->IsModified());
}

} // namespace

namespace {

TEST_F(ViewDrawTest, HeadersMarkTheCaretsFieldAndLineSunkenAndAFixedWidthInBlue)
{
    FillSample();
    CSheetColumn* pB = doc->GetColumn(2);
    pB->m_nFixedWidth[FIELD_COMMENT] = pB->m_nWidth[FIELD_COMMENT];
    OpenView(700, 300);
    GoTo(At(1, 3), FIELD_NUMBER);
    Repaint();
    const CSheetColumn* pA = doc->FindColumn(1);
    const int yTitle = doc->m_nHeaderLetterHeight;
    auto cellTopLeft = [&](int nColumn, const CSheetColumn* pColumn, int nField) {
        const int x = view->GetColumnX(nColumn) + pColumn->m_xFieldLeft[nField] + 1;
        return Pixel(view->SheetToClient(CPoint(x, 0)).x, yTitle);
    };
    EXPECT_EQ(cellTopLeft(1, pA, FIELD_NUMBER), kDarkGrey);   // the caret's field: sunken
    EXPECT_EQ(cellTopLeft(1, pA, FIELD_OPERATOR), kWhite);    // the others raised
    EXPECT_EQ(cellTopLeft(1, pA, FIELD_COMMENT), kWhite);

    // The caret's line number is sunken, the others raised.
    const int yLine3 = Client(0, view->GetLineTop(3)).y + 1, yLine2 = Client(0, view->GetLineTop(2)).y + 1;
    EXPECT_EQ(Pixel(3, yLine3), kDarkGrey);
    EXPECT_EQ(Pixel(3, yLine2), kWhite);

    // B's comment has a fixed width: a 3 x 3 blue mark near its title cell's bottom right.
    const int xRight = Client(view->GetColumnX(2) + pB->m_xFieldRight[FIELD_COMMENT] + 1, 0).x;
    const int yBottom = doc->m_nHeaderHeight - 1;
    int nMark = 0;
    for (int y = yBottom - 8; y < yBottom; ++y)
        for (int x = xRight - 8; x < xRight; ++x)
            nMark += Pixel(x, y) == 0xFF0000;
    EXPECT_EQ(nMark, 9);
}

} // namespace

namespace {

TEST_F(ViewDrawTest, ACharacterRangeInOneFieldPaintsOnlyItsRunWhiteOnBlack)
{
    FillSample();
    OpenView(700, 300);
    GoTo(At(1, 1), FIELD_COMMENT);
    doc->SetSelectionAnchor(At(1, 1), FIELD_COMMENT, 1);
    doc->ExtendSelection(At(1, 1), FIELD_COMMENT, 3, FALSE, nullptr);
    Repaint();
    CSheetLine* pLine = At(1, 1);
    CRect rc;
    view->GetViewFieldRect(pLine, FIELD_COMMENT, rc);
    // "first": the run "ir" starts after "f", at the text's start plus the margin.
    const int x0 = rc.left + doc->m_nFieldMargin + 1 + pLine->GetPrefixWidth(nullptr, FIELD_COMMENT, "first", 1);
    const int x1 = rc.left + doc->m_nFieldMargin + 1 + pLine->GetPrefixWidth(nullptr, FIELD_COMMENT, "first", 3);
    const int yMid = Client(0, (rc.top + rc.bottom) / 2).y;
    int nBlack = 0, nWhite = 0;
    for (int x = x0; x < x1; ++x)
        nBlack += Pixel(Client(x, 0).x, yMid + 5) == kBlack; // below the letters: the run's cell
    for (int x = x1 + 2; x < rc.right - 3; ++x)
        nWhite += Pixel(Client(x, 0).x, yMid + 5) == kWhite;
    EXPECT_EQ(nBlack, x1 - x0);
    EXPECT_EQ(nWhite, rc.right - 3 - x1 - 2);
    // The strip of the column is not filled black: the range is not a block.
    EXPECT_EQ(Pixel(Client(rc.left + 3, 0).x, Client(0, view->GetLineTop(2) + 4).y), kWhite);
}

} // namespace

namespace {

// A frame that counts the close commands its view sends it, and keeps them from closing the
// sheet the fixture owns.
class CountingFrame : public CFrameWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == ID_FILE_CLOSE) {
            ++m_nCloses;
            return TRUE;
        }
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    int m_nCloses = 0;
};

TEST_F(ViewDrawTest, AnAbandonedLoadPaintsNothingAndAsksItsFrameToCloseOnce)
{
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(CTolvaView);
    ctx.m_pCurrentDoc = doc.get();
    auto* pFrame = new CountingFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, "Sheet", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr,
                               nullptr, 0, &ctx));
    frames.push_back(pFrame);
    pFrame->InitialUpdateFrame(doc.get(), TRUE);
    auto* pView = dynamic_cast<CTolvaView*>(pFrame->GetActiveView());
    ASSERT_NE(pView, nullptr);
    platform_testing::DrainMessages();
    {
        CClientDC dc(pView);
        dc.FillSolidRect(0, 0, 300, 200, RGB(0, 255, 0));
    }
    doc->m_bLoadAborted = TRUE;
    for (int i = 0; i < 3; ++i) {
        pView->Invalidate(FALSE);
        pView->UpdateWindow();
    }
    platform_testing::DrainMessages();
    EXPECT_EQ(pFrame->m_nCloses, 1);
    EXPECT_EQ(platform_testing::ReadPixel(pView, 50, 50), 0x00FF00u); // nothing painted
    doc->m_bLoadAborted = FALSE;
}

} // namespace

namespace {

TEST_F(ViewDrawTest, AShownFormulaStaysBlackBeforeItsRedNegativeValue)
{
    doc->m_numberStyle.m_nFlags |= NSF_NEG_RED;
    CSheetLine* pLine = Enter(1, 1, "", "2-5=");
    ASSERT_TRUE(pLine->m_nState & LSF_SHOWS_FORMULA) << pLine->m_strNumberDisplay.c_str();
    ASSERT_TRUE(pLine->m_nState & LSF_NEGATIVE);
    OpenView(600, 200);
    GoTo(At(1, 5), FIELD_NUMBER);
    Repaint();
    const CRect rc = FieldInside(pLine, FIELD_NUMBER);
    int xLastBlack = -1, xFirstRed = INT_MAX, nRed = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const COLORREF c = Pixel(x, y);
            if (c == kBlack)
                xLastBlack = std::max(xLastBlack, x);
            if (c == kRed) {
                xFirstRed = std::min(xFirstRed, x);
                ++nRed;
            }
        }
    EXPECT_GT(nRed, 0);
    EXPECT_GT(xLastBlack, rc.left);
    EXPECT_LT(xLastBlack, xFirstRed); // "2-5=" black, then the red value
}

} // namespace
