/*
 * Checks how a sheet line is stored as an archive record and loaded again, along with its operator
 * codes, the change to and from a total, its fonts and the pool that lines are allocated from.
 * Fields builds a valid record that a test can spoil in one place, Read loads such bytes into a
 * new line, and Write returns the bytes of a stored one. Storing writes the line number first,
 * while loading expects the caller to have set it already. LinePoolTest stands apart, with its own
 * documents and memory service.
 */
#include "LinesFixture.h"

#include <document/LineHandleTable.h>
#include <platform/archive.h>
#include <platform/file.h>
#include <platform/memory.h>
#include <platform_testing/fake_memory.h>

#include <functional>

namespace {

using doctest::Bytes;
using linetest::SheetTest;

class LineRecordTest : public SheetTest {
protected:
    // A line read from bytes that hold the fields after the line number, as the column's reader
    // hands them over.
    std::unique_ptr<CSheetLine> Read(const Bytes& bytes, WORD nLine = 12, WORD nColumn = 2)
    {
        // The line uses doc to the end, as its destructor gives font uses back there, so the
        // returned pointer must not outlive doc.
        std::unique_ptr<CSheetLine> line(new (doc.get()) CSheetLine(doc.get()));
        // Both are set before loading because Serialize extends the document's used lines and
        // columns from them.
        line->m_nLineNo = nLine;
        line->m_nColumn = nColumn;
        std::vector<BYTE> data = bytes.b;
        CMemFile file(data.data(), UINT(data.size()));
        CArchive ar(&file, CArchive::load);
        line->Serialize(ar);
        return line;
    }
    std::vector<BYTE> Write(CSheetLine& line)
    {
        CMemFile file;
        {
            // The archive buffers its output, so it has to be destroyed, and thereby flushed,
            // before the bytes are taken from the file.
            CArchive ar(&file, CArchive::store);
            line.Serialize(ar);
        }
        return doctest::FileBytes(file);
    }
};

// Fields 2 to 19 of a line record, with the parts that the corrupt cases change.
struct Fields {
    unsigned long state = 0x20001;
    BYTE decimals = 3;
    unsigned style = 1;
    unsigned currency = 2;
    unsigned balance = 0xFFFF; // -1
    unsigned op = 1;
    const char* number = "12.5)";
    const char* comment = "rent";
    unsigned font = 3;
    Bytes Make() const
    {
        // The order here is the record's layout. ArchiveBytesBothWays shows where the constants
        // belong: 0x101 is the style mask, 0x800 the overrides, 2 the shown decimals and 77 the
        // serial. The display texts stay the same when a test changes number or comment.
        Bytes b;
        b.D(state).D(0x101).D(0x800).B(decimals).B(2).W(style).W(currency).W(balance).F(-12.5).W(op);
        b.S(number).S(comment).S("+").S("-12.500)").S("rent").S("+").D(77).W(0).W(font).W(0);
        return b;
    }
};

TEST_F(LineRecordTest, ParseOperatorCodes)
{
    struct Row {
        const char* text;
        WORD op;
    };
    for (const Row& r : {Row{" + ", LINEOP_ADD}, Row{"-", LINEOP_SUBTRACT}, Row{"*", LINEOP_MULTIPLY},
                         Row{"/", LINEOP_DIVIDE}, Row{"//", LINEOP_REMAINDER}, Row{"/ /", LINEOP_INVALID},
                         Row{"^", LINEOP_POWER}, Row{"=", LINEOP_TOTAL}, Row{"==", LINEOP_INVALID},
                         Row{"root", LINEOP_ROOT}, Row{" RoOt ", LINEOP_ROOT}, Row{"ROOTS", LINEOP_INVALID},
                         Row{"x", LINEOP_INVALID}, Row{"", LINEOP_NONE}, Row{"   ", LINEOP_NONE}}) {
        work->m_strOp = r.text;
        work->ParseOperator(FALSE);
        EXPECT_EQ(work->m_nOp, r.op) << '"' << r.text << '"';
    }
    work->m_nOp = LINEOP_TOTAL;
    EXPECT_TRUE(work->IsResultLine());
    EXPECT_FALSE(work->IsArithmetic());
    // Plain numbers, since records store the code itself: renumbering the constants would change
    // the meaning of saved lines.
    for (WORD op : {1, 2, 3, 4, 7, 8, 9}) {
        work->m_nOp = op;
        EXPECT_TRUE(work->IsArithmetic()) << op;
    }
}

TEST_F(LineRecordTest, BecomingAndLeavingATotalLine)
{
    work->m_strNumber = "12)))";
    work->m_nParenBalance = -3;
    work->m_strOp = "=";
    work->ParseOperator(FALSE);
    EXPECT_EQ(work->m_strNumber, ")))");
    EXPECT_EQ(work->m_nParenBalance, -3);

    // A total that opens parentheses keeps none of them.
    work->m_strOp = "+";
    // Leaving the total first makes the next = a change of operator again. It has to happen before
    // the number is set, because leaving rewrites the number text.
    work->ParseOperator(FALSE);
    work->m_strNumber = "((5";
    work->m_nParenBalance = 2;
    work->m_strOp = "=";
    work->ParseOperator(FALSE);
    EXPECT_TRUE(work->m_strNumber.IsEmpty());
    EXPECT_EQ(work->m_nParenBalance, 0);

    // Leaving: an error is dropped, a total becomes a number that reads back as its value,
    // whatever currency, separators or sign form its display had.
    struct Row {
        const char* display;
        double value;
        SHORT balance;
        DWORD flags;
        WORD currency;
        const char* text;
    };
    // The currency sign and the thousands separator go, closing parentheses that belong to the
    // balance stay, and (5.00), where the parentheses only show a negative, becomes -5.00. An
    // error leaves nothing, not even the parentheses of ERR)).
    for (const Row& r : {Row{"ERR", 0, 0, 0, 0, ""}, Row{"ERR))", 0, -2, 0, 0, ""},
                         Row{"$1,234.50", 1234.5, 0, NSF_THOUSANDS, 1, "1234.50"},
                         Row{"$5.00))", 5, -2, 0, 1, "5.00))"},
                         Row{"(5.00)", -5, 0, NSF_NEG_PARENS, 0, "-5.00"}}) {
        SetStyle(r.flags, 2, r.currency);
        work->m_nOp = LINEOP_TOTAL;
        work->m_strOp = "+";
        work->m_strNumberDisplay = r.display;
        work->m_strTokens = "x";
        work->m_dValue = r.value;
        work->m_nParenBalance = r.balance;
        work->ParseOperator(FALSE);
        EXPECT_EQ(work->m_nOp, LINEOP_ADD);
        EXPECT_EQ(work->m_strNumber, r.text) << r.display;
        EXPECT_TRUE(work->m_strTokens.IsEmpty());
        if (CString(r.display).Left(3) == "ERR")
            EXPECT_TRUE(work->m_strNumberDisplay.IsEmpty());
        else
        {
            const CString text = work->m_strNumber;
            EXPECT_EQ(Eval(text).dValue, r.value) << r.display;
        }
    }
}

TEST_F(LineRecordTest, NewLineState)
{
    const DWORD nSerial = doc->m_nLineSerial;
    std::unique_ptr<CSheetLine> line(new (doc.get()) CSheetLine(doc.get()));
    EXPECT_EQ(line->m_nState, 0x900u);
    EXPECT_EQ(line->m_nRecalc, 0x200u);
    EXPECT_EQ(line->m_nSerial, nSerial + 1);
    EXPECT_EQ(line->m_pDoc, doc.get());
    EXPECT_TRUE(line->IsEmpty());
    line->m_nOverrides |= LINE_COMMENT_LINE;
    EXPECT_TRUE(line->IsCommentLine());
    EXPECT_FALSE(line->IsEmpty());
}

TEST_F(LineRecordTest, ArchiveBytesBothWays)
{
    const Fields f;
    std::unique_ptr<CSheetLine> line = Read(f.Make());
    EXPECT_EQ(line->m_nState, 0x20001u);
    EXPECT_EQ(line->m_nStyleMask, 0x101u);
    EXPECT_EQ(line->m_nOverrides.Bits(), DWORD(NSO_NEG_MINUS));
    EXPECT_EQ(line->m_nDecimals, 3);
    EXPECT_EQ(line->m_nShownDecimals, 2);
    EXPECT_EQ(line->m_nStyle, 1);
    EXPECT_EQ(line->m_nCurrency, 2);
    EXPECT_EQ(line->m_nParenBalance, -1);
    EXPECT_EQ(line->m_dValue, -12.5);
    EXPECT_EQ(line->m_nOp, LINEOP_ADD);
    EXPECT_EQ(line->m_strNumber, "12.5)");
    EXPECT_EQ(line->m_strComment, "rent");
    EXPECT_EQ(line->m_strOp, "+");
    EXPECT_EQ(line->m_strNumberDisplay, "-12.500)");
    EXPECT_EQ(line->m_strCommentDisplay, "rent");
    EXPECT_EQ(line->m_strOpDisplay, "+");
    EXPECT_EQ(line->m_nSerial, 77u);
    EXPECT_EQ(line->m_nFont[1], 3);
    // The capacity is not part of the record; loading works it out from the four characters of the
    // comment.
    EXPECT_EQ(line->m_nCommentCapacity, 25);
    EXPECT_EQ(doc->m_nUsedLines, 12);

    // Written back: the line number first, then the very same bytes.
    Bytes expected;
    expected.W(12).Raw(f.Make());
    EXPECT_EQ(Write(*line), expected.b);
}

TEST_F(LineRecordTest, ReadingMasksStateAndRederivesABadOperatorCode)
{
    Fields f;
    // Setting all bits shows exactly which ones loading keeps, so a new state bit that is to
    // survive a load has to appear in the value expected below. Code 12 is no operator, so the
    // operator text decides.
    f.state = 0xFFFFFFFF;
    f.op = 12;
    std::unique_ptr<CSheetLine> line = Read(f.Make());
    EXPECT_EQ(line->m_nState, 0x1412A97Fu);
    EXPECT_EQ(line->m_nOp, LINEOP_ADD); // from the operator text "+"
    EXPECT_FALSE(line->m_nRecalc & (LRF_DIRTY | LRF_IN_ROW));

    // Bytes that could pose as a reference token never reach a number text.
    f = Fields();
    f.number = "1\x01\x81\x81\x81\x81+2";
    line = Read(f.Make());
    EXPECT_EQ(line->m_strNumber, "1\x81\x81\x81\x81+2");

    // The capacity is the next multiple of 25 above the length, (n / 25 + 1) * 25: 24 gives 25 but
    // 25 gives 50, so there is room for at least one more character.
    for (const auto& [n, capacity] : {std::pair{0, 25}, std::pair{24, 25}, std::pair{25, 50}, std::pair{60, 75}}) {
        const std::string comment(std::size_t(n), 'c');
        f = Fields();
        f.comment = comment.c_str();
        EXPECT_EQ(Read(f.Make())->m_nCommentCapacity, capacity) << n;
    }
}

TEST_F(LineRecordTest, CorruptRecordsAreRejectedWithoutAHalfBuiltLine)
{
    struct Case {
        const char* why;
        std::function<void(Fields&)> spoil;
        std::function<void(Bytes&)> cut;
    };
    // spoil changes a field before the bytes are made, cut changes the finished bytes. Resizing to
    // 37 leaves 30 bytes of numbers, six for 12.5) with its length, and the comment's length byte,
    // which then claims 200 characters with none following.
    const std::vector<Case> cases = {
        {"decimals above 15", [](Fields& f) { f.decimals = 16; }, nullptr},
        {"style beyond the two styles", [](Fields& f) { f.style = 2; }, nullptr},
        {"currency beyond the table", [](Fields& f) { f.currency = 99; }, nullptr},
        {"font index beyond 64", [](Fields& f) { f.font = 65; }, nullptr},
        {"parenthesis count beyond its text", [](Fields& f) { f.balance = 50; }, nullptr},
        {"record cut short", nullptr, [](Bytes& b) { b.b.pop_back(); }},
        {"string longer than the input", nullptr, [](Bytes& b) { b.b.resize(37); b.b.back() = 200; }},
        {"empty input", nullptr, [](Bytes& b) { b.b.clear(); }},
    };
    for (const Case& c : cases) {
        Fields f;
        if (c.spoil)
            c.spoil(f);
        Bytes b = f.Make();
        if (c.cut)
            c.cut(b);
        // Built here and not by Read, whose line would be gone after the exception. The line must
        // still look newly made, so loading may change it only once the whole record has been read
        // and checked; the record cut short lacks just its final byte.
        std::unique_ptr<CSheetLine> line(new (doc.get()) CSheetLine(doc.get()));
        line->m_nLineNo = 40;
        line->m_nColumn = 1;
        std::vector<BYTE> data = b.b;
        CMemFile file(data.data(), UINT(data.size()));
        CArchive ar(&file, CArchive::load);
        EXPECT_THROW(line->Serialize(ar), CArchiveException) << c.why;
        EXPECT_EQ(line->m_nState, 0x900u) << c.why;
        EXPECT_TRUE(line->m_strComment.IsEmpty()) << c.why;
        EXPECT_EQ(line->m_nFont[1], 0) << c.why;
    }
    EXPECT_EQ(doc->m_nUsedLines, 1);
}

TEST_F(LineRecordTest, AnEmptyLineReadBackLeavesTheExtentsAlone)
{
    Fields f;
    // The number text still holds 12.5), so it is this flag and not the text that makes the line
    // count as empty.
    f.state = LSF_NUMBER_BLANK;
    f.op = 0;
    f.comment = "";
    f.font = 0;
    Read(f.Make(), 500, 7);
    EXPECT_EQ(doc->m_nUsedLines, 1);
    EXPECT_EQ(doc->m_nUsedColumns, 1);
    f.comment = "note";
    Read(f.Make(), 500, 7);
    EXPECT_EQ(doc->m_nUsedLines, 500);
    EXPECT_EQ(doc->m_nUsedColumns, 7);
}

TEST_F(LineRecordTest, ReferencesAreWrittenAsTextAndTheLineKeepsItsTokens)
{
    CSheetLine* target = Put(2, 7, 3);
    char token[LINE_REF_TOKEN_LENGTH];
    EncodeLineRefToken(doc->GetLineHandle(target), token);
    const CString encoded = CString("2*") + CString(token, LINE_REF_TOKEN_LENGTH) + "+1";
    work->m_strNumber = encoded;
    work->m_nState = LSF_REFS_ENCODED | LSF_HAS_REFS;
    const std::vector<BYTE> bytes = Write(*work);
    const std::string written(bytes.begin(), bytes.end());
    // The literal is split because \x062 would be read as a single escape; the 6 is the length of
    // the text.
    EXPECT_NE(written.find("\x06" "2*B7+1"), std::string::npos);
    // The state goes out as the text went out: references written as text.
    EXPECT_EQ(bytes[2] | (bytes[3] << 8) | (bytes[4] << 16) | (bytes[5] << 24), int(LSF_HAS_REFS));
    EXPECT_EQ(work->m_strNumber, encoded);
    EXPECT_TRUE(work->m_nState & LSF_REFS_ENCODED);
    // A token evaluates to its line's value.
    double v = 0;
    EXPECT_EQ(work->EvaluateText(nullptr, nullptr, &v), -1);
    EXPECT_EQ(v, 7);
}

TEST_F(LineRecordTest, FontsAreRemappedCountedAndReleased)
{
    // Font 3 of the file is font 5 in this document: loading keeps the 3, then RemapFonts puts in
    // the 5 and counts its use.
    doc->m_nFileFontMap[3] = 5;
    Fields f;
    {
        std::unique_ptr<CSheetLine> line = Read(f.Make());
        line->RemapFonts();
        EXPECT_EQ(line->m_nFont[1], 5);
        EXPECT_EQ(doc->m_nFontUses[5], 1);
        BYTE used[MAX_FONT_INDEX + 1] = {};
        line->CollectFonts(used);
        EXPECT_EQ(used[5], 1);
        EXPECT_EQ(used[3], 0);
        EXPECT_EQ(line->GetFieldFont(1), 5);
        EXPECT_EQ(line->GetFieldFont(0), doc->m_nDefaultFont);
        // Back to the sheet's default font.
        CFontChange change;
        change.m_nDefaultFont = 1;
        // The result tells whether anything changed: field 0 already had the default, stored as 0,
        // while field 1 gives up font 5 and its use.
        EXPECT_FALSE(line->SetFieldFont(change, 0));
        EXPECT_TRUE(line->SetFieldFont(change, 1));
        EXPECT_EQ(line->m_nFont[1], 0);
        EXPECT_EQ(doc->m_nFontUses[5], 0);
        line->m_nFont[2] = 5;
        doc->TakeFont(5);
    }
    // The destructor gives back the use of every field font.
    EXPECT_EQ(doc->m_nFontUses[5], 0);
}

class LinePoolTest : public doctest::AppTest {};

TEST_F(LinePoolTest, FallsBackToASmallerBlockAndThrowsWhenNoneCanBeHad)
{
    // Records that one block holds: the first allocation refused when bRefuseFirst.
    platform_testing::FakeMemory memory;
    // memory is local to this test, so the former service has to be put back before the test ends,
    // or later code would reach a destroyed object.
    SetMemoryService(&memory);
    auto recordsPerBlock = [&memory](bool bRefuseFirst) {
        CTolvaDoc doc;
        memory.Reset();
        // Armed after the document is built, so that the refusal meets the first block of lines
        // and not an allocation made by the document's constructor.
        if (bRefuseFirst)
            memory.FailNext(1);
        std::vector<CSheetLine*> lines;
        do
            lines.push_back(new (&doc) CSheetLine(&doc));
        while (doc.LinePoolBlocks() < 2);
        // The last line is the one that opened the second block, so it does not count: if 101
        // lines were made, the first block holds 100.
        const int n = int(lines.size()) - 1;
        for (CSheetLine* p : lines)
            delete p;
        return n;
    };
    const int nLarge = recordsPerBlock(false);
    const int nSmall = recordsPerBlock(true);
    EXPECT_GT(nSmall, 0);
    EXPECT_LT(nSmall, nLarge);

    CTolvaDoc doc;
    memory.FailAll();
    EXPECT_THROW(new (&doc) CSheetLine(&doc), CMemoryException);
    EXPECT_EQ(doc.LinesInUse(), 0);
    memory.Reset();
    SetMemoryService(&Fakes().memory);
}

} // namespace
