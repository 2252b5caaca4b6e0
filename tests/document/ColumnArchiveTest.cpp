/*
 * Checks how a sheet column is read from and written to an archive, with the records built by hand
 * as bytes. Most checks pass a hand-built record to Read, which fills a column of the fixture's
 * document, and then look at the lines it linked or compare what Write gives back. Damaged records
 * must end in an archive exception and leave the document's line count equal to the lines linked
 * in the column.
 */
#include "DocFixture.h"

#include <lines/SheetLine.h>

namespace {

using doctest::Bytes;

class ColumnArchiveTest : public doctest::SheetAppTest {
protected:
    // The line record after its line number, as a sheet file holds it.
    static Bytes LineRecord(const char* number, const char* display, double value, unsigned serial)
    {
        // The order of the calls is the file format, so a field may not move. A string is one
        // length byte and its characters: "hi" takes 3 bytes, and a record with "1" as number and
        // display takes 54.
        Bytes b;
        b.D(0x10000000)   // state: one plain number
            .D(0)          // style mask
            .D(0)          // overrides
            .B(0)          // decimals override
            .B(2)          // shown decimals
            .W(0)          // number style
            .W(0)          // currency override
            .W(0)          // parenthesis balance
            .F(value)
            .W(1)          // "+"
            .S(number)
            .S("hi")
            .S("+")
            .S(display)
            .S("hi")
            .S("+")
            .D(serial)
            .W(0).W(0).W(0);
        return b;
    }
    static Bytes ColumnHeader(unsigned col, unsigned order = 0)
    {
        // Eleven words: the column number, three field widths, two further groups of three, and
        // the display order. The line records follow, up to the end mark 0xFFFF.
        Bytes b;
        b.W(col).W(80).W(0).W(0).W(96).W(0).W(0).W(100).W(0).W(0).W(order);
        return b;
    }
    // Reads a column record (its number already taken, as the sheet's reader does).
    void Read(const std::vector<BYTE>& bytes, int col)
    {
        // The memory file works directly on this buffer, so the copy is declared first and
        // outlives both the file and the archive.
        std::vector<BYTE> copy(bytes);
        CMemFile f(copy.data(), UINT(copy.size()));
        CArchive ar(&f, CArchive::load);
        WORD n;
        ar >> n;
        ASSERT_EQ(n, col);
        doc->GetColumn(col)->Serialize(ar);
    }
    std::vector<BYTE> Write(int col)
    {
        CMemFile f;
        {
            // The archive buffers its output, so it is closed before the file's bytes are taken.
            CArchive ar(&f, CArchive::store);
            doc->GetColumn(col)->Serialize(ar);
            ar.Close();
        }
        return doctest::FileBytes(f);
    }
};

TEST_F(ColumnArchiveTest, AColumnWithNothingOfItsOwnIsNotWritten)
{
    EXPECT_TRUE(Write(4).empty());
    // Reading gives a column with the default settings back.
    Read(Bytes().W(4).W(0).W(0).W(0).W(0).W(0).W(0).W(0).W(0).W(0).W(0).W(0xFFFF).b, 4);
    EXPECT_TRUE(Write(4).empty());
}

TEST_F(ColumnArchiveTest, RecordsReadAndWriteByteForByte)
{
    Bytes file;
    file.Raw(ColumnHeader(2))
        .W(3).Raw(LineRecord("12.5", "12.50", 12.5, 7))
        .W(40).Raw(LineRecord("1", "1.00", 1, 9))
        .W(0xFFFF);
    Read(file.b, 2);
    CSheetColumn* col = doc->GetColumn(2);
    ASSERT_NE(col->m_pFirstLine, nullptr);
    CSheetLine* first = col->m_pFirstLine;
    EXPECT_EQ(first->m_nLineNo, 3);
    EXPECT_EQ(first->m_nColumn, 2);
    EXPECT_EQ(first->m_strNumber, "12.5");
    EXPECT_EQ(first->m_strComment, "hi");
    EXPECT_EQ(first->m_nSerial, 7u);
    EXPECT_EQ(col->m_pLastLine->m_nLineNo, 40);
    EXPECT_TRUE(first->m_nRecalc & LRF_IN_ROW);
    EXPECT_EQ(doc->FindRow(40)->m_pFirstLine, col->m_pLastLine);
    EXPECT_EQ(col->m_nFixedWidth[0], 80);
    EXPECT_EQ(Write(2), file.b);
}

TEST_F(ColumnArchiveTest, CorruptRecordsAreRejectedWithoutAHalfBuiltLine)
{
    // Cases with a sound first line, such as 5 followed by 4, fail only after that line was read.
    struct Case {
        const char* why;
        Bytes bytes;
    } cases[] = {
        {"line number 0", Bytes().Raw(ColumnHeader(1)).W(0).Raw(LineRecord("1", "1", 1, 1)).W(0xFFFF)},
        {"line number 10000", Bytes().Raw(ColumnHeader(1)).W(10000).Raw(LineRecord("1", "1", 1, 1)).W(0xFFFF)},
        {"descending numbers", Bytes().Raw(ColumnHeader(1)).W(5).Raw(LineRecord("1", "1", 1, 1)).W(4).Raw(LineRecord("1", "1", 1, 2)).W(0xFFFF)},
        {"repeated number", Bytes().Raw(ColumnHeader(1)).W(5).Raw(LineRecord("1", "1", 1, 1)).W(5).Raw(LineRecord("1", "1", 1, 2)).W(0xFFFF)},
        {"unknown display order", Bytes().Raw(ColumnHeader(1, 6)).W(0xFFFF)},
        {"width out of range", Bytes().W(1).W(40000).W(0).W(0).W(96).W(0).W(0).W(100).W(0).W(0).W(0).W(0xFFFF)},
        {"cut short inside a line", Bytes().Raw(ColumnHeader(1)).W(5).D(0x10000000).D(0)},
        {"no end mark", Bytes().Raw(ColumnHeader(1)).W(5).Raw(LineRecord("1", "1", 1, 1))},
        {"string longer than the data", Bytes().Raw(ColumnHeader(1)).W(5).D(0).D(0).D(0).B(0).B(0).W(0).W(0).W(0).F(0).W(0).B(200).B('1')},
    };
    for (Case& c : cases) {
        // A new document for each case keeps lines left by the previous case out of the count.
        doc = std::make_unique<CTolvaDoc>();
        EXPECT_THROW(Read(c.bytes.b, 1), CArchiveException) << c.why;
        // Only lines that were read whole stay, each linked into its column and row.
        int linked = 0;
        for (CSheetLine* p = doc->GetColumn(1)->m_pFirstLine; p; p = p->m_pNextInColumn) {
            EXPECT_TRUE(p->m_nRecalc & LRF_IN_ROW) << c.why;
            ++linked;
        }
        // A line allocated but not linked when the exception came would make this count larger
        // than the walk's.
        EXPECT_EQ(doc->LinesInUse(), linked) << c.why;
    }
}

} // namespace
