#include "DocFixture.h"

#include <document/LineRef.h>
#include <lines/SheetLine.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class TolvaDocTest : public doctest::AppTest {
protected:
    CSheetLine* Put(CTolvaDoc& doc, int col, int line, const char* number)
    {
        CSheetLine* p = doc.GetLineAt(col, line);
        p->m_strNumber = number;
        p->m_nState &= ~LSF_NUMBER_BLANK;
        doc.ReleaseLine(p);
        return p;
    }
    std::vector<std::string> Column(CTolvaDoc& doc, int col)
    {
        std::vector<std::string> v;
        for (CSheetLine* p = doc.GetColumn(col)->m_pFirstLine; p; p = p->m_pNextInColumn)
            v.push_back(std::to_string(p->m_nLineNo) + ":" + p->m_strNumber.c_str());
        return v;
    }
};

TEST_F(TolvaDocTest, ANewSheetsStylesComeFromTheSettingsAndTheLocale)
{
    struct Case {
        const char* intlSymbol;
        int expectedCurrency;
    } cases[] = {{"USD", 1}, {"EUR", 15}, {"EUR ", 15}, {"XYZ", 1}, {"", 1}};
    for (const Case& c : cases) {
        SetLocale(".", ",", c.intlSymbol);
        CTolvaDoc doc;
        EXPECT_EQ(doc.m_numberStyle.m_nDecimals, 2);
        EXPECT_EQ(doc.m_numberStyle.m_nFlags, 0x228u);
        EXPECT_EQ(doc.m_numberStyle.m_nCurrency, 0);
        EXPECT_EQ(doc.m_currencyStyle.m_nDecimals, 2);
        EXPECT_EQ(doc.m_currencyStyle.m_nFlags, 0x228u);
        EXPECT_EQ(doc.m_currencyStyle.m_nCurrency, c.expectedCurrency) << c.intlSymbol;
    }
    // Settings are held to what a style can carry.
    app->WriteProfileInt("STL_NUMBER", "Decimals", 300);
    app->WriteProfileInt("STL_NUMBER", "Units", 999);
    app->WriteProfileInt("STL_CURRENCY", "Decimals", -4);
    app->WriteProfileInt("STL_CURRENCY", "Units", 2);
    CTolvaDoc doc;
    EXPECT_EQ(doc.m_numberStyle.m_nDecimals, 15);
    EXPECT_EQ(doc.m_numberStyle.m_nCurrency, app->m_nCurrencies);
    EXPECT_EQ(doc.m_currencyStyle.m_nDecimals, 0);
    EXPECT_EQ(doc.m_currencyStyle.m_nCurrency, 2);
}

TEST_F(TolvaDocTest, ConstructionTakesTheApplicationsValues)
{
    app->m_chDecimal = ',';
    app->m_chThousands = '.';
    app->m_chList = ';';
    ASSERT_TRUE(AfxOleCanExitApp());
    {
        CTolvaDoc a;
        CTolvaDoc b;
        EXPECT_EQ(a.m_nDocNumber, 1u);
        EXPECT_EQ(b.m_nDocNumber, 2u);
        EXPECT_EQ(a.m_chDecimal, ',');
        EXPECT_EQ(a.m_chThousands, '.');
        EXPECT_EQ(a.m_chList, ';');
        EXPECT_EQ(a.m_nColumnSlots, SHEET_COLUMNS);
        EXPECT_EQ(a.m_nRowSlots, 0);
        EXPECT_EQ(a.m_nZoom, 100);
        EXPECT_EQ(a.m_nFileVersion, SHEET_VERSION_1_2);
        const SHORT precedence[] = {1, 1, 1, 1, 1, 0, 3, 1, 1, 1};
        for (int i = 0; i < LINE_OPS; ++i)
            EXPECT_EQ(a.m_precedence[i], precedence[i]);
        EXPECT_NE(a.m_pUndoBuffer, nullptr);
        EXPECT_FALSE(AfxOleCanExitApp()); // a sheet keeps the program running
    }
    EXPECT_TRUE(AfxOleCanExitApp());
}

TEST_F(TolvaDocTest, NewSheetTitlesAndTheModifiedMark)
{
    CTolvaDoc a, b, c;
    ASSERT_TRUE(a.OnNewDocument());
    ASSERT_TRUE(b.OnNewDocument());
    ASSERT_TRUE(c.OnNewDocument());
    EXPECT_EQ(a.GetTitle(), "New TolvaSheet");
    EXPECT_EQ(b.GetTitle(), "New TolvaSheet 1");
    EXPECT_EQ(c.GetTitle(), "New TolvaSheet 2");
    EXPECT_TRUE(app->m_bSheetCreated);

    for (int i = 0; i < 3; ++i)
        a.SetModifiedFlag(TRUE);
    EXPECT_EQ(a.GetTitle(), "New TolvaSheet*");
    EXPECT_TRUE(a.IsModified());
    EXPECT_TRUE(a.m_bModifiedCopy);
    EXPECT_TRUE(a.OnSaveDocument(TempPath("x.tlv").c_str()));
    EXPECT_EQ(a.GetTitle(), "New TolvaSheet");
    EXPECT_FALSE(a.m_bModifiedCopy);

    // A name that really ends in "*" keeps it when the mark goes.
    b.SetTitle("sums*");
    b.SetModifiedFlag(TRUE);
    EXPECT_EQ(b.GetTitle(), "sums**");
    b.SetModifiedFlag(FALSE);
    EXPECT_EQ(b.GetTitle(), "sums*");
}

TEST_F(TolvaDocTest, OpeningHoldsTheLoadingFlagOnlyWhileItRuns)
{
    std::string path = TempPath("budget.tlv");
    { std::FILE* f = std::fopen(path.c_str(), "wb"); ASSERT_NE(f, nullptr); std::fclose(f); }
    CTolvaDoc doc;
    doc.m_bAutoDelete = FALSE;
    EXPECT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_EQ(doc.GetTitle(), "budget.tlv");
    EXPECT_FALSE(app->m_bOpeningSheet);
    EXPECT_TRUE(app->m_bSheetCreated);
    doc.m_bConvertedOnLoad = TRUE;
    EXPECT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.m_bConvertedOnLoad);
    // A file that cannot be opened fails the open and clears the flag too.
    EXPECT_FALSE(doc.OnOpenDocument(TempPath("missing.tlv").c_str()));
    EXPECT_FALSE(app->m_bOpeningSheet);
}

TEST_F(TolvaDocTest, TheSelectionKeepsOrderedBounds)
{
    CTolvaDoc doc;
    LineRef a(doc.GetLineAt(3, 10));
    LineRef b(doc.GetLineAt(1, 4));
    EXPECT_FALSE(doc.HasSelection());
    doc.SetSelectionAnchor(a.get(), FIELD_NUMBER, 5);
    EXPECT_TRUE(doc.IsSelectionInOneField());
    doc.ExtendSelection(a.get(), FIELD_NUMBER, 2, TRUE, nullptr);
    EXPECT_TRUE(doc.IsSelectionInOneField());
    EXPECT_EQ(doc.m_nSelFirstChar, 2);
    EXPECT_EQ(doc.m_nSelLastChar, 5);
    doc.ExtendSelection(b.get(), FIELD_COMMENT, -1, TRUE, nullptr);
    EXPECT_FALSE(doc.IsSelectionInOneField());
    EXPECT_EQ(doc.m_nSelFirstLine, 4);
    EXPECT_EQ(doc.m_nSelLastLine, 10);
    EXPECT_EQ(doc.m_nSelFirstColumn, 1);
    EXPECT_EQ(doc.m_nSelLastColumn, 3);
    EXPECT_EQ(doc.m_selAnchor, MakeLinePos(10, 3));
    doc.ClearSelection(TRUE);
    EXPECT_FALSE(doc.HasSelection());
    EXPECT_EQ(doc.m_nSelAnchorField, -1);
    EXPECT_EQ(doc.m_nSelEndField, -1);
    // Without an anchor nothing extends.
    doc.ExtendSelection(b.get(), FIELD_NUMBER, 0, FALSE, nullptr);
    EXPECT_FALSE(doc.HasSelection());
}

TEST_F(TolvaDocTest, ErasingTextInsideOneField)
{
    CTolvaDoc doc;
    CSheetLine* p = Put(doc, 1, 1, "12345");
    LineRef hold(doc.GetLineAt(1, 1));
    doc.SetSelectionAnchor(p, FIELD_NUMBER, 1);
    doc.ExtendSelection(p, FIELD_NUMBER, 3, FALSE, nullptr);
    doc.EraseSelection(nullptr, 0, FALSE, FALSE);
    EXPECT_EQ(p->m_strNumber, "145");
    EXPECT_FALSE(doc.HasSelection());
    EXPECT_TRUE(doc.IsModified());

    p->m_strComment = "abcdef";
    doc.SetSelectionAnchor(p, FIELD_COMMENT, 4);
    doc.ExtendSelection(p, FIELD_COMMENT, 0, FALSE, nullptr);
    doc.EraseSelection(nullptr, 0, FALSE, FALSE);
    EXPECT_EQ(p->m_strComment, "ef");

    doc.SetSelectionAnchor(p, FIELD_NUMBER, 0);
    doc.ExtendSelection(p, FIELD_NUMBER, 99, FALSE, nullptr); // past the end: up to the end
    doc.EraseSelection(nullptr, 0, FALSE, FALSE);
    EXPECT_TRUE(p->m_strNumber.IsEmpty());
    EXPECT_TRUE(p->m_nState & LSF_NUMBER_BLANK);
}

TEST_F(TolvaDocTest, ErasingABlockMovesTheLinesBelowUp)
{
    CTolvaDoc doc;
    for (int col = 1; col <= 3; ++col)
        for (int line = 4; line <= 9; ++line)
            Put(doc, col, line, (std::string(1, char('A' + col - 1)) + std::to_string(line)).c_str());
    LineRef a5(doc.GetLineAt(1, 5));
    LineRef b7(doc.GetLineAt(2, 7));
    doc.SetSelectionAnchor(a5.get(), FIELD_NUMBER, 0);
    doc.ExtendSelection(b7.get(), FIELD_NUMBER, -1, FALSE, nullptr);
    a5.Reset();
    b7.Reset();
    int before = doc.LinesInUse();
    doc.EraseSelection(nullptr, 0, FALSE, FALSE);
    EXPECT_EQ(Column(doc, 1), (std::vector<std::string>{"4:A4", "5:A8", "6:A9"}));
    EXPECT_EQ(Column(doc, 2), (std::vector<std::string>{"4:B4", "5:B8", "6:B9"}));
    EXPECT_EQ(Column(doc, 3).size(), 6u);
    EXPECT_EQ(doc.LinesInUse(), before - 6);
    EXPECT_FALSE(doc.HasSelection());
    // Rows follow the move: row 5 holds A8, B8 and C5.
    std::vector<std::string> row5;
    for (CSheetLine* p = doc.FindRow(5)->m_pFirstLine; p; p = p->m_pNextInRow)
        row5.push_back(p->m_strNumber.c_str());
    EXPECT_EQ(row5, (std::vector<std::string>{"A8", "B8", "C5"}));
    EXPECT_EQ(doc.FindRow(9)->m_pFirstLine->m_strNumber, "C9");
}

TEST_F(TolvaDocTest, ErasingALineCutsItsLinksBothWays)
{
    CTolvaDoc doc;
    CSheetLine* target = Put(doc, 1, 2, "5");
    CSheetLine* user = Put(doc, 3, 1, "A2*2");
    // A link as references make it: a node each way, each holding a use of the line it names.
    user->m_pReferences = new LineRefNode{0, nullptr, target};
    target->m_pDependents = new LineRefNode{0, nullptr, user};
    ++target->m_nUseCount;
    ++user->m_nUseCount;
    LineRef line(doc.GetLineAt(1, 2));
    doc.EraseSelection(line.get(), 0, FALSE, FALSE);
    line.Detach(); // the erased line is gone with its uses
    EXPECT_EQ(user->m_pReferences, nullptr);
    EXPECT_EQ(user->m_nUseCount, 0);
    EXPECT_EQ(user->RenderedNumberText(), "ERREF*2");
    EXPECT_EQ(doc.GetColumn(1)->m_pFirstLine, nullptr);
}

TEST_F(TolvaDocTest, AnErasedBlockIsWrittenInTheLinesFormat)
{
    CTolvaDoc doc;
    CSheetLine* a3 = Put(doc, 1, 3, "5");
    a3->m_strNumberDisplay = "5.00";
    a3->m_nSerial = 1;
    CSheetLine* user = Put(doc, 2, 8, "A3*2");
    user->m_nState |= LSF_TEXT_CHANGED;
    ASSERT_EQ(user->Recalculate(FIELD_NUMBER, FALSE, FALSE), -1);
    LineRef first(doc.GetLineAt(1, 3));
    LineRef last(doc.GetLineAt(1, 4));
    doc.SetSelectionAnchor(first.get(), FIELD_NUMBER, 0);
    doc.ExtendSelection(last.get(), FIELD_NUMBER, -1, FALSE, nullptr);
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        doc.WriteErasedBlock(ar, 1, 1, 3, 4, TRUE);
        ar.Close();
    }
    doctest::Bytes line; // line 3 as its record writes it, line 4 is empty
    line.W(3).D(a3->m_nState).D(0).D(0).B(0).B(a3->m_nShownDecimals).W(0).W(0).W(0).F(a3->m_dValue).W(0);
    line.S("5").S("").S("").S("5.00").S("").S("").D(1).W(0).W(0).W(0);
    doctest::Bytes empty;
    CSheetLine* a4 = last.get();
    empty.W(4).D(a4->m_nState).D(0).D(0).B(0).B(a4->m_nShownDecimals).W(0).W(0).W(0).F(0).W(0);
    empty.S("").S("").S("").S(a4->m_strNumberDisplay.c_str()).S("").S("").D(a4->m_nSerial).W(0).W(0).W(0);
    doctest::Bytes expected;
    expected.D(doc.m_nDocNumber).D(0).D(1).W(1).W(1).W(3).W(4);
    expected.W(1).Raw(line).D(0).Raw(empty).D(0).W(0xFFFF).W(0xFFFF);
    expected.D(MakeLinePos(8, 2)).D(MakeLinePos(3, 1)).S("A3*2").D(0xFFFFFFFF);
    expected.W(0xFFFF); // no fonts
    EXPECT_EQ(doctest::FileBytes(f), expected.b);
}

TEST_F(TolvaDocTest, TheSelectionMovesWithItsBlock)
{
    CTolvaDoc doc;
    CSheetLine* p = Put(doc, 1, 2, "12345");
    Put(doc, 3, 5, "9");
    CSheetLine* c = doc.GetLineAt(3, 3);
    c->m_strComment = "note";
    c->m_nOverrides |= LINE_COMMENT_LINE;
    doc.ReleaseLine(c);
    doc.SetSelectionAnchor(p, FIELD_NUMBER, 4);
    LineRef end(doc.GetLineAt(1, 3));
    doc.ExtendSelection(end.get(), FIELD_OPERATOR, 0, FALSE, nullptr);
    doc.GetColumn(3)->SetDisplayOrder(FDO_NUM);
    doc.MoveSelectionTo(3, 4);
    // The block's top left corner moves to C4: the anchor lands on C4 (its field kept, its
    // position held to the text there), the end on C5.
    EXPECT_EQ(doc.m_selAnchor, MakeLinePos(4, 3));
    EXPECT_EQ(doc.m_nSelAnchorField, FIELD_NUMBER);
    EXPECT_EQ(doc.m_nSelAnchorChar, 0); // C4 has no text
    EXPECT_EQ(doc.m_selEnd, MakeLinePos(5, 3));
    EXPECT_EQ(doc.m_nSelEndField, FIELD_NUMBER); // the operator is not shown there
    EXPECT_EQ(doc.m_nSelFirstLine, 4);
    EXPECT_EQ(doc.m_nSelLastLine, 5);
    doc.MoveSelectionTo(3, 2);
    EXPECT_EQ(doc.m_nSelEndField, FIELD_COMMENT); // C3 is a comment line
}

TEST_F(TolvaDocTest, BlockMovesKeepOverlappingLinesInOrder)
{
    struct Case {
        int targetColumn, targetLine;
        std::vector<std::string> a, b;
    } cases[] = {
        {1, 6, {"6:5", "7:6", "8:7"}, {}},
        {1, 4, {"4:5", "5:6", "6:7"}, {}},
        {2, 5, {}, {"5:5", "6:6", "7:7"}},
    };
    for (const Case& c : cases) {
        CTolvaDoc doc;
        for (int n = 5; n <= 7; ++n)
            Put(doc, 1, n, std::to_string(n).c_str());
        doc.MoveBlockLines(1, 1, 5, 7, c.targetColumn, c.targetLine);
        EXPECT_EQ(Column(doc, 1), c.a) << c.targetColumn << "," << c.targetLine;
        EXPECT_EQ(Column(doc, 2), c.b) << c.targetColumn << "," << c.targetLine;
        for (CSheetLine* p = doc.GetColumn(c.targetColumn)->m_pFirstLine; p; p = p->m_pNextInColumn)
            EXPECT_EQ(doc.FindRow(p->m_nLineNo)->m_pFirstLine, p);
    }
}

TEST_F(TolvaDocTest, PlainNumberTexts)
{
    CTolvaDoc doc;
    struct Case {
        const char* text;
        bool plain;
    } cases[] = {{"12.5", true}, {"  7 ", true}, {"1e5", true}, {"1+2", false}, {"'5", false},
                 {"5%", false}, {"(5", false}, {"A1", false}, {"5=", false}, {"", true}};
    for (const Case& c : cases)
        EXPECT_EQ(bool(doc.IsPlainNumberText(c.text)), c.plain) << c.text;
    EXPECT_EQ(doc.LinesInUse(), 0); // the work line is gone
}

TEST_F(TolvaDocTest, BookkeepingListsHoldEachLineOnce)
{
    CTolvaDoc doc;
    CSheetLine* a = Put(doc, 1, 3, "1");
    CSheetLine* b = Put(doc, 2, 4, "A3");
    doc.AddBlockLine(a);
    doc.AddBlockLine(a);
    EXPECT_EQ(doc.FindBlockLine(1, 3), a);
    EXPECT_EQ(doc.FindBlockLine(2, 4), nullptr);
    doc.DropBlockLine(a);
    EXPECT_EQ(doc.FindBlockLine(1, 3), nullptr);
    doc.AddRelinkEntry(a, 7);
    doc.AddRelinkEntry(a, 7);
    doc.AddRelinkEntry(a, 8);
    int n = 0;
    for (RelinkEntry* p = doc.m_pRelinkList; p; p = p->pNext)
        ++n;
    EXPECT_EQ(n, 2);
    doc.DropRelinkEntries(a);
    EXPECT_EQ(doc.m_pRelinkList, nullptr);

    // Remembered texts: once per line, newest first, then the end mark.
    RememberedTextList list = nullptr;
    doc.RememberLineText(list, b, 0x10003);
    doc.RememberLineText(list, b, 0x10009);
    doc.RememberLineText(list, a, 0x10003);
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        doc.FlushRememberedTexts(list, &ar);
        ar.Close();
    }
    EXPECT_EQ(list, nullptr);
    doctest::Bytes expected;
    expected.D(0x10003).D(0x10003).S("1").D(0x20004).D(0x10003).S("A3").D(0xFFFFFFFF);
    EXPECT_EQ(doctest::FileBytes(f), expected.b);
}

} // namespace
