/*
 * Checks the byte layout of a sheet file in both directions: images put together by hand with
 * Bytes are compared with what CTolvaDoc::Serialize writes, or are fed to its loading side. Save
 * and Load run a document through a CArchive on a memory file, and File joins header, font records
 * and columns into one image. Sheets share font slots, so several tests also check that a load,
 * finished or abandoned, takes and gives back the right number of uses. The test of opening and
 * saving goes through real files instead, where a write can be made to fail halfway.
 */
#include "document/TapeSheet.h"

#include <document/LineRef.h>
#include <lines/LineRecalc.h>
#include <lines/SheetLine.h>
#include <shell/SharedFonts.h>

#include <platform/archive.h>
#include <platform/file.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using doctest::Bytes;
using tapetest::TapeSheet;

// A sheet file's header as a test writes it by hand, in the file's field order.
struct Header {
    // These defaults give the header that a new sheet writes before it has any font, so a test
    // changes only the field it is about.
    DWORD version = SHEET_VERSION_1_2;
    WORD block[4] = {0, 0, 0, 0};
    WORD defaultFont = 0, grid = 1, zoom = 100, dpi = 96;
    BYTE decimal = '.', thousands = ',';
    WORD autoFit = 1, order = 0;
    DWORD styleFlags = 0x228;
    BYTE styleDecimals = 2;
    WORD styleCurrency = 0;
    DWORD currencyFlags = 0x228;
    BYTE currencyDecimals = 2;
    WORD currencyCurrency = 1;
    // Gives 40 bytes: 4 for the version, 8 for the block, 8 for font to dpi, 2 for the separators,
    // 4 for autoFit and order, and 7 for each of the two styles. The two 0xFFFF words that File
    // adds bring an empty sheet to 44.
    Bytes Write() const
    {
        Bytes b;
        b.D(version);
        for (WORD w : block)
            b.W(w);
        b.W(defaultFont).W(grid).W(zoom).W(dpi).B(decimal).B(thousands).W(autoFit).W(order);
        b.D(styleFlags).B(styleDecimals).W(styleCurrency).D(currencyFlags).B(currencyDecimals).W(currencyCurrency);
        return b;
    }
};

// A line record (number first) with the given texts and field fonts.
Bytes LineRecord(int nLine, const char* number, const char* op = "", WORD numberFont = 0, SHORT balance = 0)
{
    Bytes b;
    // The fixed part in file order: line number, then state, style mask and overrides as DWORDs,
    // two bytes of decimals, style, currency, parenthesis balance, value and operator code. The
    // layout test further down fills the same fields from a real line.
    b.W(WORD(nLine)).D(0).D(0).D(0).B(0).B(0).W(0).W(0).W(WORD(balance)).F(0).W(0);
    // Three texts come first, then their three display forms, where the number's is left empty.
    // The serial follows, for which the line number serves, and last the three field fonts with
    // the number's in the middle.
    b.S(number).S("").S(op).S("").S("").S(op).D(DWORD(nLine)).W(0).W(numberFont).W(0);
    return b;
}

// Eleven words: the column number, nine words for fixed widths that stay 0 when none is set, and
// the display order. The caller appends the lines and the 0xFFFF that ends them.
Bytes ColumnHead(int nColumn, WORD order = 0)
{
    Bytes b;
    b.W(WORD(nColumn));
    for (int i = 0; i < 9; ++i)
        b.W(0);
    b.W(order);
    return b;
}

// The weight is a word here, while the font table of a block has it as a DWORD, so this helper
// does not fit that table.
Bytes FontRecord(int nIndex, int nPoints, const char* face, WORD weight = 400)
{
    Bytes b;
    b.W(WORD(nIndex)).W(WORD(nPoints)).W(weight).B(0).B(0).B(0).S(face);
    return b;
}

// Where two byte images first differ, with the bytes around it, or "" when they are equal.
std::string Difference(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    std::size_t i = 0;
    // Stops at the first unequal byte or at the end of the shorter image. When one image is only
    // the beginning of the other, the test below still fails for the longer one, so 44 bytes
    // against 60 that start alike are reported as "at 44 of 44/60".
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return "";
    std::string s = "at " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ":";
    for (const auto* v : {&a, &b}) {
        s += " [";
        // Shows at most 12 bytes from the difference on, and none for an image that has already
        // ended.
        for (std::size_t k = i; k < v->size() && k < i + 12; ++k)
            s += std::to_string((*v)[k]) + " ";
        s += "]";
    }
    return s;
}

// A memory file that answers with a file's name, as the reader's question shows it.
class NamedMemFile : public CMemFile {
public:
    // CMemFile works directly on the caller's buffer, so the vector must outlive the file. An
    // empty vector is passed as null with length 0, which is the first case of the loop over
    // truncated files.
    NamedMemFile(std::vector<BYTE>& bytes, const char* pszName)
        : CMemFile(bytes.empty() ? nullptr : bytes.data(), UINT(bytes.size()), 0)
    {
        m_strFileName = pszName;
    }
};

class SheetFileTest : public TapeSheet {
protected:
    // Returns what a save would put on disk, without touching the disk.
    static std::vector<BYTE> Save(CTolvaDoc& d)
    {
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            // MFC's own open and save set this pointer as well, so Serialize runs under the
            // conditions of a real save.
            ar.m_pDocument = &d;
            d.Serialize(ar);
            // Flushes what the archive still buffers; FileBytes reads the memory file only after
            // this.
            ar.Close();
        }
        return doctest::FileBytes(mem);
    }
    // Reads bytes as the file "budget.tlv"; FALSE when the read failed (the exception's kind in
    // *pWhat).
    static BOOL Load(CTolvaDoc& d, std::vector<BYTE> bytes, std::string* pWhat = nullptr)
    {
        // The reader shows this path as BUDGET.TLV in its question, and the separator test expects
        // that spelling.
        NamedMemFile mem(bytes, "/home/u/budget.tlv");
        // Just two kinds of exception count as a refused file. Anything else, such as running out
        // of memory over a damaged length, escapes from here and fails the test.
        try {
            CArchive ar(&mem, CArchive::load);
            ar.m_pDocument = &d;
            d.Serialize(ar);
        } catch (const CUserException&) {
            if (pWhat)
                *pWhat = "user";
            return FALSE;
        } catch (const CArchiveException& e) {
            if (pWhat)
                *pWhat = e.what();
            return FALSE;
        }
        return TRUE;
    }
    // Each list ends with 0xFFFF: one closes the fonts and one the columns. Every column within
    // the columns part brings its own end mark after its lines, so a file with one column finishes
    // with two of them.
    static std::vector<BYTE> File(const Bytes& header, const Bytes& fonts, const Bytes& columns)
    {
        Bytes b;
        b.Raw(header).Raw(fonts).W(0xFFFF).Raw(columns).W(0xFFFF);
        return b.b;
    }
    // Walks the columns' own line lists, so a line left linked in by a failed load is found.
    static int LineCount(CTolvaDoc& d)
    {
        int n = 0;
        for (int c = 1; c <= SHEET_COLUMNS; ++c)
            if (CSheetColumn* p = d.FindColumn(c))
                for (CSheetLine* l = p->m_pFirstLine; l; l = l->m_pNextInColumn)
                    ++n;
        return n;
    }
};

TEST_F(SheetFileTest, ANewSheetIsItsFortyFourByteHeaderAndReadsBackToTheSameBytes)
{
    CTolvaDoc d;
    // Words are stored low byte first: 00 00 02 01 is version 0x01020000, 64 00 is zoom 100 and 60
    // 00 is 96 dpi. The default font is 0 because the sheet has taken no fonts yet, and the last
    // four bytes end the empty font and column lists.
    const std::vector<BYTE> expected = {0x00, 0x00, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x01, 0x00,
                                        0x64, 0x00, 0x60, 0x00, 0x2E, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x28, 0x02,
                                        0x00, 0x00, 0x02, 0x00, 0x00, 0x28, 0x02, 0x00, 0x00, 0x02, 0x01, 0x00,
                                        0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<BYTE> bytes = Save(d);
    EXPECT_EQ(bytes, expected);
    // Read back, the sheet takes its default font as a first view gives it one, and from then
    // on it writes the same bytes.
    CTolvaDoc back;
    ASSERT_TRUE(Load(back, bytes));
    EXPECT_NE(back.m_nDefaultFont, 0);
    std::vector<BYTE> again = Save(back);
    // The second image is longer by the records of the fonts the sheet now uses, so only images
    // from this one on can be compared with each other.
    EXPECT_EQ(again.size() > expected.size(), true);
    CTolvaDoc back2;
    ASSERT_TRUE(Load(back2, again));
    EXPECT_EQ(Difference(Save(back2), again), "");
    EXPECT_TRUE(MessageBoxTexts().empty());
}

TEST_F(SheetFileTest, ASheetWithTapesReferencesStylesAndFontsIsWrittenInTheFileLayoutAndReadBackIdentically)
{
    doc->EnsureDefaultFont();
    Enter(1, 1, "5");
    Enter(1, 2, "3", "+");
    CSheetLine* total = Type(1, 3, "=", "");
    doc->RecalculateTape(total);
    ASSERT_EQ(Enter(2, 1, "A1*2"), -1);
    CSheetLine* b1 = At(2, 1);
    // A bold 12 point number field and a style of its own on B1.
    LOGFONT lf{};
    // 12 points at 96 dpi and 100 % are 12 * 96 / 72 = 16 pixels.
    lf.lfHeight = CharacterHeight(12, 96, 100);
    lf.lfWeight = 700;
    std::strcpy(lf.lfFaceName, "Arial");
    WORD nSlot = doc->AcquireFont(lf, 12, nullptr);
    ASSERT_NE(nSlot, 0);
    b1->m_nFont[FIELD_NUMBER] = nSlot;
    // The field was set directly, so its use has to be counted by hand; the expected font list
    // below holds only slots with a count in this sheet.
    doc->TakeFont(nSlot);
    b1->m_nStyleMask = 0x4;
    b1->m_nDecimals = 3;
    // What the editor notes as it commits each line.
    doc->NoteMaxExtents(3, 2);

    std::vector<BYTE> bytes = Save(*doc);

    // The expected file, field by field: the header, one record per font slot the sheet uses,
    // column A with its tape and column B with the reference line as text.
    Header h;
    h.defaultFont = doc->m_nDefaultFont;
    h.currencyCurrency = doc->m_currencyStyle.m_nCurrency;
    Bytes fonts;
    // Records come in slot order. Besides B1's bold font, this picks up the default font and the
    // header fonts, which the sheet counts as uses too.
    for (WORD s = 1; s <= SHARED_FONT_SLOTS; ++s) {
        if (!doc->m_nFontUses[s])
            continue;
        SharedFontSlot* p = ScreenFontSlot(s);
        ASSERT_NE(p, nullptr);
        fonts.W(s).W(WORD(p->m_nPoints)).W(WORD(p->m_logFont.lfWeight)).B(0).B(0).B(0).S(p->m_logFont.lfFaceName);
    }
    EXPECT_EQ(ScreenFontSlot(nSlot)->m_nPoints, 12);
    // LSF_REFS_ENCODED is masked out because the file holds a reference as plain text such as
    // "A1*2". The reader encodes it again and sets the flag itself, as the end of this test
    // checks.
    auto line = [](CSheetLine* p, const char* number, const char* op, WORD font) {
        Bytes b;
        b.W(p->m_nLineNo).D(p->m_nState & ~LSF_REFS_ENCODED).D(p->m_nStyleMask).D(p->m_nOverrides.Bits());
        b.B(p->m_nDecimals).B(p->m_nShownDecimals).W(p->m_nStyle).W(p->m_nCurrency).W(WORD(p->m_nParenBalance));
        b.F(p->m_dValue).W(p->m_nOp).S(number).S("").S(op).S(p->m_strNumberDisplay.c_str()).S("").S(op);
        b.D(p->m_nSerial).W(0).W(font).W(0);
        return b;
    };
    Bytes columns;
    columns.Raw(ColumnHead(1)).Raw(line(At(1, 1), "5", "", 0)).Raw(line(At(1, 2), "3", "+", 0));
    // A total line's number text is what its tape stored there.
    columns.Raw(line(At(1, 3), At(1, 3)->m_strNumber.c_str(), "=", 0)).W(0xFFFF);
    columns.Raw(ColumnHead(2)).Raw(line(b1, "A1*2", "", nSlot)).W(0xFFFF);
    EXPECT_EQ(Difference(bytes, File(h.Write(), fonts, columns)), "");
    EXPECT_DOUBLE_EQ(At(1, 3)->m_dValue, 8);
    EXPECT_EQ(b1->m_nStyleMask, 0x4u);

    // Read into a fresh sheet and written again: the reader keeps only the lasting state flags,
    // so from then on the bytes stay the same.
    CTolvaDoc back;
    ASSERT_TRUE(Load(back, bytes));
    const std::vector<BYTE> again = Save(back);
    // Dropping passing state flags changes bits within a record but no lengths, so the sizes must
    // agree even where the bytes do not.
    EXPECT_EQ(again.size(), bytes.size());
    CTolvaDoc back2;
    ASSERT_TRUE(Load(back2, again));
    EXPECT_EQ(Difference(Save(back2), again), "");
    LineRef b1Back(back.GetLineAt(2, 1));
    EXPECT_TRUE(b1Back->m_nState & LSF_REFS_ENCODED);
    EXPECT_EQ(b1Back->RenderedNumberText(), "A1*2");
    // doc still holds the bold 12 point font, so the load finds the same shared slot instead of
    // taking another.
    EXPECT_EQ(b1Back->m_nFont[FIELD_NUMBER], nSlot);
}

TEST_F(SheetFileTest, AReferenceToACutLineIsSavedAsTextBetweenTheCutAndThePaste)
{
    Enter(1, 5, "3");
    CSheetLine* a5 = doc->GetLineAt(1, 5);
    held.clear();
    CSheetLine* b1 = At(2, 1);
    ASSERT_EQ(Enter(2, 1, "A5*2"), -1);
    doc->NoteMaxExtents(5, 2);
    // The cut, as the block writer and the removal of the cut lines leave the sheet.
    b1->MarkReferenceCut(a5);
    // Both directions of the link are undone before A5 is emptied and released: B1's reference
    // here, A5's note of its dependent on the next line. From then on B1 itself has to know the
    // place it referred to.
    b1->DetachReference(a5, DETACH_CUT, TRUE, FALSE, FALSE);
    a5->RemoveDependent(b1);
    SetNumberText(a5, "");
    a5->m_strNumberDisplay.Empty();
    doc->ReleaseLine(a5);

    std::vector<BYTE> bytes = Save(*doc);
    // B1's record carries the reference as the place it was cut from, never as a token.
    const std::string text(bytes.begin(), bytes.end());
    // The 4 is the length byte in front of the string. The literal is split because a hex escape
    // runs on over hex digits, and "\x04A5" would be read as a single escape.
    EXPECT_NE(text.find("\x04" "A5*2"), std::string::npos);
    CTolvaDoc back;
    ASSERT_TRUE(Load(back, bytes));
    LineRef b1Back(back.GetLineAt(2, 1));
    EXPECT_TRUE(b1Back->m_nState & LSF_REFS_ENCODED);
    EXPECT_EQ(b1Back->RenderedNumberText(), "A5*2");
}

TEST_F(SheetFileTest, SeparatorsAreDerivedAndAMismatchAsksBeforeConverting)
{
    struct Case {
        DWORD version;
        BYTE decimal, thousands;
        const char* askedAbout; // "thousands decimal" shown for the file, "" when not asked
    };
    // A separator of 0 is filled in from the other one. Thousands '.' alone gives decimal ',', and
    // decimal ',' alone gives thousands '.', so both differ from the computer and are asked about.
    // Decimal '.' alone gives thousands ',' and matches, as does a file with neither.
    const Case cases[] = {
        {SHEET_VERSION_1_1, ',', '.', ""}, // 1.1 files are always "." and ","
        {SHEET_VERSION_1_2, 0, 0, ""},
        {SHEET_VERSION_1_2, 0, '.', ". ,"},
        {SHEET_VERSION_1_2, ',', 0, ". ,"},
        {SHEET_VERSION_1_2, '.', 0, ""},
    };
    for (const Case& c : cases) {
        // Starts each case with no recorded boxes, so the counts below belong to this file alone.
        ResetServices();
        Header h;
        h.version = c.version;
        h.decimal = c.decimal;
        h.thousands = c.thousands;
        CTolvaDoc d;
        ASSERT_TRUE(Load(d, File(h.Write(), Bytes(), Bytes()))) << c.version << c.decimal;
        std::vector<std::string> boxes = MessageBoxTexts();
        if (!*c.askedAbout) {
            EXPECT_TRUE(boxes.empty()) << int(c.decimal) << int(c.thousands);
            EXPECT_FALSE(d.m_bConvertedOnLoad);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            std::string expected = std::string("BUDGET.TLV was created with the following settings:\n - thousands separator:   '") +
                                   c.askedAbout[0] + "'\n - decimal separator:       '" + c.askedAbout[2] +
                                   "'\n\nThe current settings on this computer are:\n - thousands separator:   ','\n"
                                   " - decimal separator:       '.'";
            // Just the beginning is compared; the text after the two lists of settings is left
            // open.
            EXPECT_EQ(boxes[0].substr(0, expected.size()), expected);
            EXPECT_TRUE(d.m_bConvertedOnLoad);
        }
        // The sheet takes the computer's separators and the current version.
        EXPECT_EQ(d.m_chDecimal, '.');
        EXPECT_EQ(d.m_chThousands, ',');
        EXPECT_EQ(d.m_nFileVersion, SHEET_VERSION_1_2);
    }
}

TEST_F(SheetFileTest, ConvertingRewritesNumberTextsAndCancelAbandonsTheOpen)
{
    Header h;
    h.decimal = ',';
    h.thousands = '.';
    h.defaultFont = 3;
    Bytes columns;
    // One plain number, 1234.5 in the file's notation, and one formula with a reference, which
    // must come through the conversion as the same formula.
    columns.Raw(ColumnHead(1)).Raw(LineRecord(1, "1.234,5")).Raw(LineRecord(2, "A1*2")).W(0xFFFF);
    const std::vector<BYTE> file = File(h.Write(), FontRecord(3, 16, "Courier New"), columns);

    {
        SetMessageBoxAnswers({IDCANCEL});
        CTolvaDoc d;
        std::string what;
        EXPECT_FALSE(Load(d, file, &what));
        EXPECT_EQ(what, "user");
        EXPECT_TRUE(d.m_bLoadAborted);
        EXPECT_EQ(LineCount(d), 0);
        // The default font the file named is not left behind by the abandoned open.
        ASSERT_NE(d.m_nFileFontMap[3], 0);
        SharedFontSlot* p = ScreenFontSlot(d.m_nFileFontMap[3]);
        EXPECT_TRUE(p == nullptr || p->m_bFree);
    }
    // Takes back the prepared IDCANCEL; the same file now loads and is converted.
    ResetServices();
    CTolvaDoc d;
    ASSERT_TRUE(Load(d, file));
    EXPECT_TRUE(d.m_bConvertedOnLoad);
    LineRef a1(d.GetLineAt(1, 1)), a2(d.GetLineAt(1, 2));
    // Looks only for the part after the thousands separator, so both "1,234.5" and "1234.5" are
    // accepted.
    EXPECT_EQ(a1->m_strNumber.Find("234,5"), -1) << a1->m_strNumber.c_str();
    EXPECT_NE(a1->m_strNumber.Find("234.5"), -1) << a1->m_strNumber.c_str();
    EXPECT_TRUE(a2->m_nState & LSF_REFS_ENCODED);
    EXPECT_EQ(a2->RenderedNumberText(), "A1*2");
}

TEST_F(SheetFileTest, AnUnsupportedVersionIsNamedAndFailsEveryLoadPath)
{
    Header h;
    h.version = 0x01030000;
    CTolvaDoc d;
    std::string what;
    EXPECT_FALSE(Load(d, File(h.Write(), Bytes(), Bytes()), &what));
    EXPECT_EQ(what, "user");
    EXPECT_TRUE(d.m_bLoadAborted);
    ASSERT_EQ(MessageBoxTexts().size(), 1u);
    // The version appears as eight hex digits, leading zero included.
    EXPECT_EQ(MessageBoxTexts()[0], "The TolvaSheet version, 01030000, is not supported\nby this release of Tolva2");
}

TEST_F(SheetFileTest, FileFontsMapOntoTheSlotsTheyTakeNowAndUnusedOnesAreGivenBack)
{
    Header h;
    Bytes fonts;
    fonts.Raw(FontRecord(7, 14, "Times New Roman", 700)).Raw(FontRecord(9, 20, "Courier New"));
    Bytes columns;
    columns.Raw(ColumnHead(1)).Raw(LineRecord(2, "5", "", 7)).W(0xFFFF);
    CTolvaDoc d;
    ASSERT_TRUE(Load(d, File(h.Write(), fonts, columns)));
    // The map leads from the file's font index to the slot taken for it. Its entry stays after an
    // unused font is given back, so a nonzero entry does not mean that the sheet still holds the
    // slot.
    WORD n7 = d.m_nFileFontMap[7], n9 = d.m_nFileFontMap[9];
    ASSERT_NE(n7, 0);
    ASSERT_NE(n9, 0);
    LineRef a2(d.GetLineAt(1, 2));
    EXPECT_EQ(a2->m_nFont[FIELD_NUMBER], n7);
    // One field of one line uses it; LineRecord gives its font to the number field alone.
    EXPECT_EQ(d.m_nFontUses[n7], 1);
    EXPECT_EQ(ScreenFontSlot(n7)->m_nPoints, 14);
    // The Courier font no line uses was given back: no slot holds it any more (its slot may
    // since have been taken by the sheet's default font).
    for (WORD s = 1; s <= SHARED_FONT_SLOTS; ++s) {
        SharedFontSlot* p = ScreenFontSlot(s);
        if (p && !p->m_bFree) {
            EXPECT_STRNE(p->m_logFont.lfFaceName, "Courier New") << s;
        }
    }
}

TEST_F(SheetFileTest, TheBlockFontTableListsTheMarkedSlotsWithADwordWeight)
{
    LOGFONT lf{};
    lf.lfHeight = CharacterHeight(9, 96, 100);
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    std::strcpy(lf.lfFaceName, "Arial");
    WORD nSlot = doc->AcquireFont(lf, 9, nullptr);
    ASSERT_NE(nSlot, 0);
    doc->TakeFont(nSlot);
    // Indexed by slot number, which starts at 1, hence the extra element.
    BYTE used[SHARED_FONT_SLOTS + 1] = {};
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        // With nothing marked this writes only the end mark, which is the first 0xFFFF in the
        // expected bytes. The second call adds one record and another mark.
        doc->WriteFontTable(ar, used);
        used[nSlot] = 1;
        doc->WriteFontTable(ar, used);
        ar.Close();
    }
    Bytes expected;
    expected.W(0xFFFF).W(nSlot).W(9).D(700).B(1).B(0).B(0).S("Arial").W(0xFFFF);
    EXPECT_EQ(doctest::FileBytes(mem), expected.b);
    doc->ReleaseFont(nSlot);
}

TEST_F(SheetFileTest, AColumnWithAFixedWidthBeyondTheLastUsedColumnSurvivesASave)
{
    Enter(1, 1, "5");
    CSheetColumn* e = doc->GetColumn(5);
    e->m_nSetWidth[FIELD_COMMENT] = 120;
    // A fixed width goes with the resolution and zoom it was set at; the reader refuses one
    // without them.
    e->m_nSetDpi[FIELD_COMMENT] = 96;
    e->m_nSetZoom[FIELD_COMMENT] = 100;
    // A display order alone is not kept beyond the last used column.
    doc->GetColumn(7)->SetDisplayOrder(FDO_NUM);
    std::vector<BYTE> bytes = Save(*doc);
    CTolvaDoc back;
    ASSERT_TRUE(Load(back, bytes));
    // FindColumn can answer null, so this shows that column 5 came from the file; GetColumn would
    // supply a column in any case.
    ASSERT_NE(back.FindColumn(5), nullptr);
    EXPECT_EQ(back.FindColumn(5)->m_nSetWidth[FIELD_COMMENT], 120);
    EXPECT_EQ(back.m_nUsedColumns, 5);
    EXPECT_EQ(back.GetColumn(7)->m_nDisplayOrder, back.m_nDefaultDisplayOrder);
}

TEST_F(SheetFileTest, EveryKindOfDamagedFileIsRejectedAndNothingIsKept)
{
    Header good;
    Bytes goodFonts = FontRecord(3, 10, "Arial");
    Bytes goodColumns;
    goodColumns.Raw(ColumnHead(1)).Raw(LineRecord(1, "5", "", 3)).Raw(LineRecord(4, "(2", "", 0, 1)).W(0xFFFF);
    goodColumns.Raw(ColumnHead(3)).Raw(LineRecord(2, "7")).W(0xFFFF);
    {
        // The undamaged file has to load first, or the refusals below could have some other cause
        // than the damage.
        CTolvaDoc d;
        ASSERT_TRUE(Load(d, File(good.Write(), goodFonts, goodColumns)));
        EXPECT_EQ(LineCount(d), 3);
    }
    auto header = [&](auto change) {
        Header h = good;
        change(h);
        return File(h.Write(), goodFonts, goodColumns);
    };
    auto fonts = [&](const Bytes& f) { return File(good.Write(), f, goodColumns); };
    auto columns = [&](const Bytes& c) { return File(good.Write(), goodFonts, c); };
    auto oneColumn = [&](const Bytes& head, const Bytes& lines) {
        Bytes c;
        c.Raw(head).Raw(lines).W(0xFFFF);
        return columns(c);
    };
    // 32 characters leave no room for the terminating zero in a LOGFONT, whose face name holds 32
    // including it.
    Bytes longFace = FontRecord(3, 10, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    Bytes hugeString;
    // After the fixed part of a line comes a string length in its longest form: 0xFF says that a
    // word follows, 0xFFFF that a DWORD follows, and that one claims 0xFFFFFFF0 bytes. The reader
    // has to notice that the file is shorter and not try to allocate that much.
    hugeString.W(1).D(0).D(0).D(0).B(0).B(0).W(0).W(0).W(0).F(0).W(0).B(0xFF).W(0xFFFF).D(0xFFFFFFF0);
    Bytes badWidth = ColumnHead(2);
    // Byte 2 is the low byte of the first word after the column number.
    badWidth.b[2] = 50; // a set width with no resolution nor zoom
    Bytes badOrder = ColumnHead(2, 6);
    struct Case {
        const char* why;
        std::vector<BYTE> file;
    };
    const std::vector<Case> cases = {
        {"block outside the sheet", header([](Header& h) { h.block[0] = 1; h.block[1] = 27; h.block[2] = 1; h.block[3] = 2; })},
        {"default font index 65", header([](Header& h) { h.defaultFont = 65; })},
        {"zoom 0", header([](Header& h) { h.zoom = 0; })},
        {"zoom 201", header([](Header& h) { h.zoom = 201; })},
        {"display order 6", header([](Header& h) { h.order = 6; })},
        {"16 decimals", header([](Header& h) { h.styleDecimals = 16; })},
        {"unknown currency", header([](Header& h) { h.currencyCurrency = 300; })},
        {"grid lines 2", header([](Header& h) { h.grid = 2; })},
        {"font index 0", fonts(FontRecord(0, 10, "Arial"))},
        {"font index 65", fonts(FontRecord(65, 10, "Arial"))},
        {"font listed twice", fonts(Bytes().Raw(goodFonts).Raw(goodFonts))},
        {"font of 0 points", fonts(FontRecord(3, 0, "Arial"))},
        {"face name of 32 bytes", fonts(longFace)},
        {"column 0", oneColumn(ColumnHead(0), Bytes())},
        {"column 27", oneColumn(ColumnHead(27), Bytes())},
        {"columns out of order", columns(Bytes().Raw(ColumnHead(3)).W(0xFFFF).Raw(ColumnHead(1)).W(0xFFFF))},
        {"column listed twice", columns(Bytes().Raw(ColumnHead(1)).W(0xFFFF).Raw(ColumnHead(1)).W(0xFFFF))},
        {"column display order 6", oneColumn(badOrder, Bytes())},
        {"set width without resolution", oneColumn(badWidth, Bytes())},
        {"line 0", oneColumn(ColumnHead(1), LineRecord(0, "1"))},
        {"line 10000", oneColumn(ColumnHead(1), LineRecord(10000, "1"))},
        {"lines out of order", oneColumn(ColumnHead(1), Bytes().Raw(LineRecord(5, "1")).Raw(LineRecord(4, "1")))},
        {"line font not listed", oneColumn(ColumnHead(1), LineRecord(1, "1", "", 4))},
        {"string longer than the file", oneColumn(ColumnHead(1), hugeString)},
        {"parenthesis balance beyond its text", oneColumn(ColumnHead(1), LineRecord(1, "(", "", 0, 9))},
    };
    for (const Case& c : cases) {
        CTolvaDoc d;
        EXPECT_FALSE(Load(d, c.file)) << c.why;
        EXPECT_EQ(LineCount(d), 0) << c.why;
        for (int s = 1; s <= SHARED_FONT_SLOTS; ++s)
            EXPECT_EQ(d.m_nFontUses[s], 0) << c.why;
    }
    // Every file cut short anywhere fails cleanly.
    const std::vector<BYTE> whole = File(good.Write(), goodFonts, goodColumns);
    // Goes from the empty file to one that lacks only its last byte, so even the closing 0xFFFF
    // must be read whole.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        CTolvaDoc d;
        EXPECT_FALSE(Load(d, std::vector<BYTE>(whole.begin(), whole.begin() + long(n)))) << n;
        EXPECT_EQ(LineCount(d), 0) << n;
    }
}

TEST_F(SheetFileTest, OpeningAndSavingGoThroughTheFileAndAFailedSaveLeavesTheOldFile)
{
    std::string path = TempPath("budget.tlv");
    Enter(1, 1, "5");
    ASSERT_TRUE(doc->SaveSheetFile(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(before.size(), 44u);
    {
        CTolvaDoc d;
        ASSERT_TRUE(d.LoadSheetFile(path.c_str()));
        LineRef a1(d.GetLineAt(1, 1));
        EXPECT_EQ(a1->m_strNumber, "5");
    }

    // A bigger sheet whose write fails partway: the file system refuses bytes past a limit.
    for (int i = 1; i <= 200; ++i)
        Enter(2, i, "123456789");
    doc->NoteMaxExtents(200, 2);
    // Makes sure that the new image is well past the 4096 bytes allowed below; otherwise the save
    // would succeed and prove nothing.
    ASSERT_GT(Save(*doc).size(), 8192u);
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing beyond the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that the save has to handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ResetServices();
    BOOL bSaved = doc->SaveSheetFile(path.c_str());
    // Limit and handler are restored before the checks, since the limit holds for every file this
    // process writes.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(bSaved);
    EXPECT_EQ(MessageBoxTexts().size(), 1u);
    std::ifstream again(path, std::ios::binary);
    const std::vector<char> after((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, before);

    // A file that is not a sheet is refused with a message.
    std::ofstream(TempPath("notes.tlv"), std::ios::binary) << "hello, world";
    ResetServices();
    CTolvaDoc d;
    // The text's first four bytes stand where the version belongs, and its 12 bytes are fewer than
    // the 40 of a header.
    EXPECT_FALSE(d.LoadSheetFile(TempPath("notes.tlv").c_str()));
    EXPECT_EQ(MessageBoxTexts().size(), 1u);
}

} // namespace

// Loading into a sheet that already has fonts must replace them and not add to them: the old
// default and header fonts lose their uses and the file's default takes their place.
TEST_F(SheetFileTest, ASheetGivenFontsBeforeItIsReadTakesTheFilesDefaultFont)
{
    doc->EnsureDefaultFont();
    LOGFONT lf{};
    lf.lfHeight = CharacterHeight(12, 96, 100);
    lf.lfWeight = 700;
    std::strcpy(lf.lfFaceName, "Arial");
    const WORD bold12 = doc->AcquireFont(lf, 12, nullptr);
    ASSERT_EQ(doc->ApplyDefaultFont(bold12, FALSE, FALSE, TRUE), 1);
    const std::vector<BYTE> bytes = Save(*doc);

    auto back = std::make_unique<CTolvaDoc>();
    back->EnsureDefaultFont(); // as a new sheet has it before an embedding's data is read
    const WORD plain = back->m_nDefaultFont;
    // Only if the two defaults are different slots can the checks below tell the file's font from
    // the earlier one.
    ASSERT_NE(plain, bold12);
    ASSERT_TRUE(Load(*back, bytes));
    EXPECT_EQ(back->m_nDefaultFont, bold12);
    EXPECT_EQ(back->m_nFontUses[plain], 0) << "the earlier default and header fonts are given back";
    back.reset();
    // With the second sheet gone, the shared count must equal what doc alone holds, so the load
    // and the closing left no use behind.
    EXPECT_EQ(ScreenFontSlot(bold12)->m_nUseCount, doc->m_nFontUses[bold12]);
}
