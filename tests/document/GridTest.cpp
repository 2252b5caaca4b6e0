/*
 * Checks the sheet's grid of lines, in which a line is linked both into its column by number and
 * into its row by column. The tests take lines from the document, which makes them on demand and
 * counts their uses, and then release them, insert between them or change their layout. After
 * changes to the links, ExpectRowsConsistent compares the two sets of links. Uses are mostly held
 * by LineRef, and they have to be given back before the document goes.
 */
#include "DocFixture.h"

#include <document/LineRef.h>
#include <lines/SheetLine.h>
#include <shell/SharedFonts.h>
#include <view/TolvaView.h>

#include <cstdlib>
#include <vector>

namespace {

class GridTest : public doctest::SheetAppTest {
protected:
    // A line with a value, so that releasing it keeps it.
    CSheetLine* Put(int col, int line, const char* number)
    {
        // GetLineAt takes a use and ReleaseLine gives it back, so the caller gets a pointer
        // without a use. It stays valid because the cleared blank flag makes the line count as
        // filled. The text need not be a number: "x" gives the value 0 and the line is still kept.
        CSheetLine* p = doc->GetLineAt(col, line);
        p->m_strNumber = number;
        p->m_nState &= ~(LSF_NUMBER_BLANK | LSF_NO_VALUE);
        p->m_dValue = std::atof(number);
        doc->ReleaseLine(p);
        return p;
    }
    std::vector<int> Numbers(int col)
    {
        // Walks the links as they stand and takes no uses, so looking at the column neither makes
        // nor frees a line.
        std::vector<int> v;
        for (CSheetLine* p = doc->GetColumn(col)->m_pFirstLine; p; p = p->m_pNextInColumn)
            v.push_back(p->m_nLineNo);
        return v;
    }
    // Every line of the column is linked into the row of its number, and nowhere else.
    void ExpectRowsConsistent(int col)
    {
        for (CSheetLine* p = doc->GetColumn(col)->m_pFirstLine; p; p = p->m_pNextInColumn) {
            ASSERT_TRUE(p->m_nRecalc & LRF_IN_ROW) << p->m_nLineNo;
            CSheetRow* row = doc->FindRow(p->m_nLineNo);
            ASSERT_NE(row, nullptr);
            // Counts by address, not by line number, so a line linked twice, or another line
            // standing in its place, shows up as a count other than 1.
            int found = 0;
            for (CSheetLine* q = row->m_pFirstLine; q; q = q->m_pNextInRow) {
                EXPECT_EQ(q->m_nLineNo, row->m_nLine);
                found += q == p;
            }
            EXPECT_EQ(found, 1) << p->m_nLineNo;
        }
    }
};

TEST_F(GridTest, LinesAreMadeOnDemandCountedAndFreedWhenEmpty)
{
    CSheetLine* a = doc->GetLineAt(1, 5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_nUseCount, 1);
    EXPECT_EQ(a->m_nLineNo, 5);
    EXPECT_EQ(a->m_nColumn, 1);
    // A second request finds the same line and adds a use, so two releases are needed before the
    // empty line goes.
    EXPECT_EQ(doc->GetLineAt(1, 5), a);
    EXPECT_EQ(a->m_nUseCount, 2);
    EXPECT_EQ(doc->LinesInUse(), 1);
    doc->ReleaseLine(a);
    EXPECT_EQ(doc->LinesInUse(), 1);
    doc->ReleaseLine(a);
    EXPECT_EQ(doc->LinesInUse(), 0); // empty and unused: gone
    EXPECT_EQ(doc->GetColumn(1)->m_pFirstLine, nullptr);
    EXPECT_EQ(doc->FindRow(5)->m_pFirstLine, nullptr);

    // Neighbours are made in order and the list stays sorted.
    LineRef l3(doc->GetLineAt(2, 3));
    // Asking for a neighbour makes it if it is missing, with a use that the LineRef gives back
    // when the test ends.
    LineRef l4(doc->GetColumn(2)->NextLine(l3.get()));
    LineRef l2(doc->GetColumn(2)->PrevLine(l3.get()));
    LineRef l1(doc->GetColumn(2)->FirstLine());
    EXPECT_EQ(Numbers(2), (std::vector<int>{1, 2, 3, 4}));
    LineRef again(doc->GetColumn(2)->GetLine(2, l4.get())); // a start above the line is no shortcut
    EXPECT_EQ(again.get(), l2.get());
    EXPECT_EQ(doc->GetColumn(2)->PrevLine(l1.get()), nullptr);
    ExpectRowsConsistent(2);
}

TEST_F(GridTest, LookupsFromEitherEndFindTheOneLineAtANumber)
{
    // Lines near the top are found walking down, lines near the bottom walking up; each number
    // stays one line however the column changed.
    for (int n : {1, 2, 50, 98, 99, 100})
        Put(4, n, "1");
    CSheetColumn* col = doc->GetColumn(4);
    // The insertion moves 98, 99 and 100 to 99, 100 and 101, which leaves 98 vacant. The new line
    // comes back with a use; its "+" keeps it alive after the release.
    doc->ReleaseLine(col->InsertLine(col->FindAtOrAfter(50), "+", FALSE, FALSE)); // 51, the rest moves down
    Put(4, 97, "1");
    EXPECT_EQ(Numbers(4), (std::vector<int>{1, 2, 50, 51, 97, 99, 100, 101}));
    // The list mixes filled lines with vacant numbers such as 3, 98 and 9999. A count of exactly 2
    // in each round also shows that the round before gave back its uses.
    for (int n : {1, 2, 3, 49, 50, 51, 52, 96, 97, 98, 99, 100, 101, 102, 9999}) {
        LineRef a(doc->GetLineAt(4, n));
        LineRef b(doc->GetLineAt(4, n));
        ASSERT_NE(a.get(), nullptr) << n;
        EXPECT_EQ(a.get(), b.get()) << n;
        EXPECT_EQ(a->m_nLineNo, n);
        EXPECT_EQ(a->m_nUseCount, 2) << n;
    }
    // The empty lines the lookups made are gone again; the order never broke.
    EXPECT_EQ(Numbers(4), (std::vector<int>{1, 2, 50, 51, 97, 99, 100, 101}));
    ExpectRowsConsistent(4);

    // A row is searched from the end nearer the column.
    std::vector<CSheetLine*> put;
    for (int c : {26, 1, 14, 13, 25})
        put.push_back(Put(c, 7, "2"));
    int i = 0;
    for (int c : {26, 1, 14, 13, 25}) {
        LineRef found(doc->GetLineAt(c, 7));
        EXPECT_EQ(found.get(), put[std::size_t(i++)]) << c;
        EXPECT_EQ(doc->FindRow(7)->FindInColumn(c), found.get()) << c;
    }
    // Columns 2 and 20 lie in gaps, between 1 and 13 and between 14 and 25, so the search has to
    // notice that it has passed the place and must not return a neighbour.
    EXPECT_EQ(doc->FindRow(7)->FindInColumn(2), nullptr);
    EXPECT_EQ(doc->FindRow(7)->FindInColumn(20), nullptr);
}

TEST_F(GridTest, WhatALineHoldsKeepsItAlive)
{
    // Each case fills a single property of an otherwise empty line, so a line that survives its
    // release owes it to that property alone.
    struct Case {
        const char* what;
        void (*fill)(CSheetLine*);
    } cases[] = {
        {"operator", [](CSheetLine* p) { p->m_nOp = LINEOP_ADD; }},
        {"comment", [](CSheetLine* p) { p->m_strComment = "note"; }},
        {"number", [](CSheetLine* p) { p->m_nState &= ~LSF_NUMBER_BLANK; }},
        {"font", [](CSheetLine* p) { p->m_nFont[2] = 3; }},
        {"style override", [](CSheetLine* p) { p->m_nStyleMask = LSM_DECIMALS; }},
        {"comment line", [](CSheetLine* p) { p->m_nOverrides |= LINE_COMMENT_LINE; }},
    };
    int line = 1;
    for (const Case& c : cases) {
        CSheetLine* p = doc->GetLineAt(3, line);
        c.fill(p);
        doc->ReleaseLine(p);
        EXPECT_EQ(doc->GetColumn(3)->FindAtOrAfter(line), p) << c.what;
        p->m_nFont[2] = 0; // the test took no use of the font
        ++line;
    }
}

TEST_F(GridTest, RowsAbove100AreFreedWithTheirLastLineAndTheFirst100Stay)
{
    CSheetRow* r = doc->GetRow(150);
    // Asking for row 150 leaves the table with 200 slots, and row 200 is the last that fits
    // without further growth.
    EXPECT_EQ(doc->m_nRowSlots, 200);
    doc->ReleaseRow(r);
    EXPECT_EQ(doc->FindRow(150), nullptr);
    doc->ReleaseRow(doc->GetRow(200));
    EXPECT_EQ(doc->m_nRowSlots, 200);

    CSheetLine* p = doc->GetLineAt(1, 150);
    CSheetLine* q = doc->GetLineAt(2, 50);
    EXPECT_NE(doc->FindRow(150), nullptr);
    EXPECT_EQ(doc->FindRow(150)->m_nUseCount, 0); // linking held the row only while it linked
    doc->ReleaseLine(p);
    // Both lines are empty and go with their release. Row 150 goes with its line, while row 50 is
    // among the first 100 and stays.
    doc->ReleaseLine(q);
    EXPECT_EQ(doc->FindRow(150), nullptr);
    ASSERT_NE(doc->FindRow(50), nullptr);
    EXPECT_EQ(doc->FindRow(50)->m_nHeight, doc->m_nDefaultLineHeight);
    // Asking for the height of a row that was never made gives the default and makes no row, as
    // the row count below confirms.
    EXPECT_EQ(doc->GetLineHeight(7000), doc->m_nDefaultLineHeight);
    EXPECT_EQ(doc->RowsInUse(), 1); // rows are made when first asked for; row 50 stays
}

TEST_F(GridTest, WithoutMemoryNothingHalfMadeIsLinked)
{
    memory.FailAll();
    EXPECT_THROW(doc->GetLineAt(1, 5), CMemoryException); // no row block
    memory.Reset();
    // Row 5 is one of the rows that stay after their release, so the next failure can only come
    // from the line's own block.
    doc->ReleaseRow(doc->GetRow(5));
    memory.FailAll();
    EXPECT_THROW(doc->GetLineAt(1, 5), CMemoryException); // a row, but no line block
    memory.Reset();
    EXPECT_EQ(doc->GetColumn(1)->m_pFirstLine, nullptr);
    EXPECT_EQ(doc->FindRow(5)->m_pFirstLine, nullptr);
    // The failed request has to give back the use of the row that it held for linking.
    EXPECT_EQ(doc->FindRow(5)->m_nUseCount, 0);
    EXPECT_EQ(doc->LinesInUse(), 0);
    LineRef p(doc->GetLineAt(1, 5));
    EXPECT_TRUE(p);
}

TEST_F(GridTest, PlacesOutsideTheSheetAreNeverMade)
{
    // Columns run from 1 to 26 and lines from 1 to 9999. The numbers just outside both ranges give
    // null instead of an exception.
    EXPECT_EQ(doc->GetColumn(0), nullptr);
    EXPECT_EQ(doc->GetColumn(27), nullptr);
    EXPECT_EQ(doc->GetLineAt(27, 1), nullptr);
    EXPECT_EQ(doc->GetLineAt(1, 0), nullptr);
    EXPECT_EQ(doc->GetLineAt(1, 10000), nullptr);
    EXPECT_EQ(doc->GetRow(0), nullptr);
    EXPECT_EQ(doc->GetRow(10000), nullptr);
    LineRef last(doc->GetLineAt(26, 9999));
    ASSERT_TRUE(last);
    // At the last line and the last column a step onward gives null, although a step to a missing
    // neighbour inside the sheet makes one.
    EXPECT_EQ(doc->GetColumn(26)->NextLine(last.get()), nullptr);
    EXPECT_EQ(last->m_pDoc->FindRow(9999)->NextColumn(last.get()), nullptr);
    EXPECT_EQ(doc->LinesInUse(), 1);
}

TEST_F(GridTest, InsertingShiftsEveryLaterLinePastGaps)
{
    Put(1, 3, "3");
    Put(1, 7, "7");
    Put(1, 20, "20");
    Put(2, 7, "other column");
    CSheetLine* comment = doc->GetLineAt(1, 9);
    comment->m_strComment = "a comment line";
    // The flag changes while the line is out of its row, so that the row counts it as a comment
    // line when it is linked again.
    doc->FindRow(9)->Unlink(comment);
    comment->m_nOverrides |= LINE_COMMENT_LINE;
    doc->FindRow(9)->InsertSorted(comment);
    doc->ReleaseLine(comment);
    EXPECT_EQ(doc->FindRow(9)->m_nCommentLines, 1);
    LineRef after(doc->GetLineAt(1, 2));
    LineRef added(doc->GetColumn(1)->InsertLine(after.get(), " + ", FALSE, FALSE));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->m_nLineNo, 3);
    EXPECT_EQ(added->m_nUseCount, 1);
    EXPECT_EQ(added->m_nOp, LINEOP_ADD);
    EXPECT_EQ(Numbers(1), (std::vector<int>{2, 3, 4, 8, 10, 21}));
    EXPECT_EQ(Numbers(2), (std::vector<int>{7}));
    EXPECT_EQ(doc->FindRow(9)->m_nCommentLines, 0); // the row counts follow the comment line
    EXPECT_EQ(doc->FindRow(10)->m_nCommentLines, 1);
    EXPECT_TRUE(doc->IsModified());
    ExpectRowsConsistent(1);
    ExpectRowsConsistent(2);
    // Row 7 still holds column B's line, row 8 now column A's.
    EXPECT_EQ(doc->FindRow(7)->m_pFirstLine->m_nColumn, 2);
    EXPECT_EQ(doc->FindRow(8)->m_pFirstLine->m_nColumn, 1);

    // A reference to a moved line names its new place.
    CSheetLine* user = Put(3, 1, "A8*2");
    user->m_nState |= LSF_TEXT_CHANGED;
    ASSERT_EQ(user->Recalculate(FIELD_NUMBER, FALSE, FALSE), -1);
    EXPECT_DOUBLE_EQ(user->m_dValue, 14);
    // With no line to insert after, the new line goes to the top and the whole column moves down
    // by one. The formula stands in column C, so it keeps its place while its reference changes
    // from A8 to A9.
    LineRef top(doc->GetColumn(1)->InsertLine(nullptr, "", FALSE, FALSE));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->m_nLineNo, 1);
    EXPECT_EQ(Numbers(1), (std::vector<int>{1, 3, 4, 5, 9, 11, 22}));
    EXPECT_EQ(user->RenderedNumberText(), "A9*2");
}

TEST_F(GridTest, InsertingAtTheSheetsEnd)
{
    CSheetColumn* col = doc->GetColumn(1);
    // Below the last line there is nowhere to go.
    LineRef last(doc->GetLineAt(1, 9999));
    EXPECT_EQ(col->InsertLine(last.get(), "", FALSE, FALSE), nullptr);
    EXPECT_EQ(BeepCount(), 1);
    last.Reset();

    // Line 9999 holds a value: nothing moves.
    Put(1, 9999, "5");
    Put(1, 9000, "9000");
    LineRef l9998(doc->GetLineAt(1, 9998));
    // Put and the requests for lines come before this, so the flag checked below can only have
    // been set by the refused insertion.
    doc->SetModifiedFlag(FALSE);
    EXPECT_EQ(col->InsertLine(l9998.get(), "", FALSE, FALSE), nullptr);
    EXPECT_EQ(BeepCount(), 2);
    EXPECT_EQ(Numbers(1), (std::vector<int>{9000, 9998, 9999}));
    EXPECT_FALSE(doc->IsModified());

    // Line 9999 emptied while something other than a caret holds it: still refused.
    CSheetLine* p9999 = col->FindAtOrAfter(9999);
    // The line is emptied in place without a release, so it stays linked with no uses. The use
    // added by hand stands for a holder that is not a caret.
    p9999->m_strNumber.Empty();
    p9999->m_nState |= LSF_NUMBER_BLANK;
    ++p9999->m_nUseCount;
    EXPECT_EQ(col->InsertLine(l9998.get(), "", FALSE, FALSE), nullptr);
    EXPECT_EQ(BeepCount(), 3);
    // The count is lowered directly because ReleaseLine would free the now empty line, and the
    // caret is about to be placed on it.
    --p9999->m_nUseCount;

    // Line 9999 empty under a view's caret: the caret moves straight up to line 9998, line
    // 9999 is freed and the insertion goes ahead.
    CTolvaView view;
    doc->m_bAutoDelete = FALSE;
    doc->AddView(&view);
    view.m_pDocument = doc.get();
    view.GoToField(p9999, FIELD_NUMBER, 0, FALSE, FALSE, FEM_KEEP);
    LineRef added(col->InsertLine(l9998.get(), "", FALSE, FALSE));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->m_nLineNo, 9999);
    ASSERT_NE(view.CaretLine(), nullptr);
    EXPECT_EQ(view.CaretLine()->m_nLineNo, 9998);
    EXPECT_EQ(Numbers(1), (std::vector<int>{9000, 9998, 9999}));
    EXPECT_EQ(col->FindAtOrAfter(9999), added.get());
    ExpectRowsConsistent(1);
    // The view is a local variable and ends before the document does, so the two are parted here
    // and neither keeps a pointer to the other.
    doc->RemoveView(&view);
    view.m_pDocument = nullptr;

    // From line 9998 with a free 9999, the last line moves into it.
    added.Reset();
    CSheetColumn* colB = doc->GetColumn(2);
    Put(2, 9998, "x");
    LineRef b9997(doc->GetLineAt(2, 9997));
    LineRef b(colB->InsertLine(b9997.get(), "", FALSE, FALSE));
    ASSERT_TRUE(b);
    EXPECT_EQ(Numbers(2), (std::vector<int>{9997, 9998, 9999}));
    ExpectRowsConsistent(2);
}

TEST_F(GridTest, FieldBasesCountMissingColumnsWithTheDefaultOrder)
{
    doc->m_nDefaultDisplayOrder = FDO_NUM; // one field a column
    // The columns are made out of order on purpose: column 3 comes first, and the bases must still
    // come out as 0, 1 and 2 from left to right.
    doc->GetColumn(3);
    doc->GetColumn(1);
    doc->GetColumn(2);
    EXPECT_EQ(doc->GetColumn(1)->m_nFieldBase, 0);
    EXPECT_EQ(doc->GetColumn(2)->m_nFieldBase, 1);
    EXPECT_EQ(doc->GetColumn(3)->m_nFieldBase, 2);
    doc->GetColumn(1)->SetDisplayOrder(FDO_OP_NUM_COM);
    EXPECT_EQ(doc->GetColumn(2)->m_nFieldBase, 3);
    EXPECT_EQ(doc->GetColumn(3)->m_nFieldBase, 4);
    // Column 1 now shows three fields, and columns 2 to 25 add one each, so the base is 3 + 24 =
    // 27. Columns 4 to 25 have not been asked for and count with the default order.
    EXPECT_EQ(doc->GetColumn(26)->m_nFieldBase, 3 + 24);
    // Changing the order keeps the one before it.
    EXPECT_EQ(doc->GetColumn(1)->m_nPrevDisplayOrder, FDO_NUM);
}

TEST(FieldDisplayOrderTable, NextLinksVisitExactlyTheShownFieldsAndPrevMirrorsThem)
{
    for (int code = 0; code < FIELD_DISPLAY_ORDERS; ++code) {
        const FieldOrderInfo& o = g_fieldDisplayOrders[code];
        // A last of -1 matches the backward link expected of the first field, so the same
        // comparison serves for the start of the chain and for later steps.
        int visited = 0, last = -1;
        for (int f = o.first; f >= 0; f = o.next[f]) {
            EXPECT_EQ(o.prev[f], last) << code;
            last = f;
            ++visited;
            // Stops the test if the links form a circle, which would otherwise keep this loop and
            // the one below from ending.
            ASSERT_LE(visited, 3);
        }
        EXPECT_EQ(last, o.last) << code;
        EXPECT_EQ(visited, o.shown) << code;
        bool numberShown = false;
        for (int f = o.first; f >= 0; f = o.next[f])
            numberShown |= f == FIELD_NUMBER;
        EXPECT_TRUE(numberShown) << code;
    }
}

TEST_F(GridTest, FixedWidthsScaleWithZoomAndResolution)
{
    CSheetColumn* col = doc->GetColumn(1);
    // The expected width is the set width times zoom over set zoom times resolution over set
    // resolution: 80 * 150 / 100 = 120, and 80 * 120 / 96 = 100. A width of 0 means not fixed and
    // stays 0.
    struct Case {
        int set, setZoom, setDpi, zoom, dpi, expected;
    } cases[] = {
        {80, 100, 96, 150, 96, 120},
        {80, 100, 96, 200, 96, 160},
        {81, 100, 96, 150, 96, 122}, // 121.5 rounds up
        {80, 100, 96, 100, 120, 100},
        {80, 0, 0, 100, 96, 80},     // a record with no set zoom or resolution is read as neutral
        {0, 100, 96, 200, 96, 0},
    };
    for (const Case& c : cases) {
        col->m_nSetWidth[1] = SHORT(c.set);
        col->m_nSetZoom[1] = SHORT(c.setZoom);
        col->m_nSetDpi[1] = SHORT(c.setDpi);
        col->ScaleFixedWidths(c.zoom, c.dpi);
        EXPECT_EQ(col->m_nFixedWidth[1], c.expected) << c.set << " " << c.zoom << " " << c.dpi;
    }
    // The last case left the width at 0, so a fixed width is set again before the printer is
    // tried: 80 * 600 / 96 = 500.
    col->m_nSetWidth[1] = 80;
    col->m_nSetZoom[1] = 100;
    col->m_nSetDpi[1] = 96;
    col->ScaleFixedWidths(100, 96);
    col->ScaleForDevice(600);
    EXPECT_EQ(col->m_nPrintFixedWidth[1], 500);
    EXPECT_EQ(col->m_nPrintWidth[1], 500);
}

TEST_F(GridTest, FieldsAreLaidOutInDisplayOrder)
{
    CSheetColumn* col = doc->GetColumn(1);
    // The arrays are indexed by field and not by position: 0 is the operator, 1 the number, 2 the
    // comment. With the comment first, the fields cover 0 to 30, 30 to 40 and 40 to 90.
    col->m_nFixedWidth[0] = 10;
    col->m_nFixedWidth[1] = 50;
    col->m_nFixedWidth[2] = 30;
    col->SetDisplayOrder(FDO_COM_OP_NUM);
    col->AutoFitFields(FALSE);
    EXPECT_EQ(col->m_xFieldLeft[2], 0);
    EXPECT_EQ(col->m_xFieldRight[2], 30);
    EXPECT_EQ(col->m_xFieldLeft[0], 30);
    EXPECT_EQ(col->m_xFieldLeft[1], 40);
    EXPECT_EQ(col->m_xFieldRight[1], 90);
    // Unfixed fields follow the widest text the lines last needed.
    col->m_nFixedWidth[1] = 0;
    CSheetLine* a = Put(1, 1, "1");
    CSheetLine* b = Put(1, 2, "2");
    // The needed widths are written by hand, so the test depends on no font. The wider of 44 and
    // 71 decides the width of the number field.
    a->m_nFieldWidth[1] = 44;
    b->m_nFieldWidth[1] = 71;
    col->AutoFitFields(FALSE);
    EXPECT_EQ(col->m_nWidth[1], 71);
}

TEST_F(GridTest, RowHeightsFollowTheFontsOfShownFields)
{
    // A slot made by hand, taller than the default of 16 and 12, shows by the row's height whether
    // its font was counted.
    SharedFontSlot tall;
    tall.m_bFree = 0;
    tall.m_nLineHeight = 25;
    tall.m_nAscent = 19;
    app->m_screenFonts[3] = &tall;
    doc->m_nDefaultLineHeight = 16;
    doc->m_nDefaultAscent = 12;
    CSheetLine* p = Put(1, 5, "1");
    CSheetRow* row = doc->FindRow(5);
    // An ordinary line counts the fonts of the fields its column shows. A comment line counts only
    // its comment font, even where the column's order hides the comment, as in the last case.
    struct Case {
        const char* what;
        int field;
        BOOL commentLine;
        WORD order;
        int height, ascent;
    } cases[] = {
        {"number font", FIELD_NUMBER, FALSE, FDO_OP_NUM_COM, 25, 19},
        {"hidden comment font", FIELD_COMMENT, FALSE, FDO_OP_NUM, 16, 12},
        {"comment line, number font", FIELD_NUMBER, TRUE, FDO_OP_NUM_COM, 16, 12},
        {"comment line, comment font", FIELD_COMMENT, TRUE, FDO_NUM, 25, 19},
    };
    for (const Case& c : cases) {
        // Clearing all three fonts first keeps the tall font of the previous case from counting
        // again.
        p->m_nFont[0] = p->m_nFont[1] = p->m_nFont[2] = 0;
        p->m_nFont[c.field] = 3;
        p->m_nOverrides.Set(LINE_COMMENT_LINE, c.commentLine);
        doc->GetColumn(1)->SetDisplayOrder(c.order);
        row->RecalcHeight();
        EXPECT_EQ(row->m_nHeight, c.height) << c.what;
        EXPECT_EQ(row->m_nAscent, c.ascent) << c.what;
    }
    // The line never took a use of the font, so it gives up the number before it is released. The
    // slot leaves the application's table because it is a local variable of this test.
    p->m_nFont[0] = p->m_nFont[1] = p->m_nFont[2] = 0;
    p->m_nOverrides.Set(LINE_COMMENT_LINE, false);
    app->m_screenFonts[3] = nullptr;
}

TEST_F(GridTest, AFullColumnIsBuiltAndTornDownWithoutLeaks)
{
    CSheetColumn* col = doc->GetColumn(1);
    LineRef p(col->FirstLine());
    for (int n = 1; n < SHEET_LINES; ++n) {
        // Without this the line would be empty and freed as soon as the reference moves on.
        // NextLine runs before Reset lets go of the old line, so its starting point is still held.
        p->m_nState &= ~LSF_NUMBER_BLANK;
        p.Reset(col->NextLine(p.get()));
    }
    // The loop stops on the last line without filling it, so that is done here.
    p->m_nState &= ~LSF_NUMBER_BLANK;
    // The reference has to let go before the document is destroyed below, since it would otherwise
    // release its line into a document that is gone.
    p.Reset();
    EXPECT_EQ(doc->LinesInUse(), SHEET_LINES);
    EXPECT_EQ(doc->RowsInUse(), SHEET_LINES);
    // More than one block shows that the pool had to grow, so the teardown covers several blocks.
    EXPECT_GT(doc->LinePoolBlocks(), 1);
    ExpectRowsConsistent(1);
    doc.reset(); // the sanitizer build reports any block or line left behind
}

} // namespace
