#include "DocFixture.h"
#include "document/TapeSheet.h"

#include "../support/UndoRecordDecoder.h"

#include <document/LineRef.h>
#include <document/UndoLog.h>
#include <lines/SheetLine.h>
#include <view/TolvaView.h>

#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

using doctest::AppTest;
using doctest::Bytes;

constexpr DWORD RING = 65536;

class UndoLogTest : public AppTest {
protected:
    // A record of nPayload bytes, each (nSeed + i) & 0xFF.
    static void WriteRecord(CTolvaDoc& doc, DWORD nPayload, BYTE nSeed = 0, WORD nCode = UNDO_CHANGE_SIGN)
    {
        doc.BeginUndoRecord(nCode);
        std::vector<BYTE> b(nPayload);
        for (DWORD i = 0; i < nPayload; ++i)
            b[i] = BYTE(nSeed + i);
        if (nPayload)
            doc.UndoArchive()->Write(b.data(), nPayload);
        doc.EndUndoRecord();
    }
    // Undoes one step and returns the record's payload as read back.
    static std::vector<BYTE> UndoOne(CTolvaDoc& doc, DWORD nPayload, WORD* pCode = nullptr)
    {
        WORD nCode = 0;
        EXPECT_TRUE(BeginUndoStep(doc, nCode));
        std::vector<BYTE> b(nPayload);
        if (nPayload)
            doc.m_pUndoArchive->ReadExact(b.data(), nPayload);
        EndUndoStep(doc);
        if (pCode)
            *pCode = nCode;
        return b;
    }
    static std::vector<BYTE> Expected(DWORD n, BYTE nSeed)
    {
        std::vector<BYTE> b(n);
        for (DWORD i = 0; i < n; ++i)
            b[i] = BYTE(nSeed + i);
        return b;
    }
    struct LogState {
        DWORD last, next, high;
        LONG lap, lastLap, topLap, redo;
        std::vector<BYTE> ring;
        bool operator==(const LogState&) const = default;
    };
    static LogState State(const CTolvaDoc& d)
    {
        return {d.m_nUndoLast, d.m_nUndoNext, d.m_nUndoHighWater, d.m_nUndoLap, d.m_nUndoLastLap,
                d.m_nUndoTopLap, d.m_nRedoCount, std::vector<BYTE>(d.m_pUndoBuffer, d.m_pUndoBuffer + RING)};
    }
};

TEST_F(UndoLogTest, ANewSheetOffersNothingAndWritersOutsideARecordWriteNothing)
{
    CTolvaDoc doc;
    ASSERT_NE(doc.m_pUndoBuffer, nullptr);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(doc.UndoArchive(), nullptr);
    LogState before = State(doc);
    doc.WriteUndoCaret();
    doc.WriteUndoSelection();
    doc.EndUndoRecord();
    WORD nCode;
    EXPECT_FALSE(BeginUndoStep(doc, nCode));
    EXPECT_FALSE(BeginRedoStep(doc, nCode));
    EXPECT_TRUE(State(doc) == before);

    // A sheet whose ring could not be had has no log: every step of it does nothing.
    CTolvaDoc noLog;
    noLog.FreeUndoLog();
    noLog.BeginUndoRecord(UNDO_TYPE_TEXT);
    EXPECT_EQ(noLog.UndoArchive(), nullptr);
    noLog.WriteUndoPlace();
    noLog.EndUndoRecord();
    noLog.CancelUndoRecord();
    EXPECT_FALSE(noLog.CanUndo());
    EXPECT_FALSE(BeginUndoStep(noLog, nCode));
}

TEST_F(UndoLogTest, LapsBeginWithTheByteAfterOffset65535)
{
    CTolvaDoc doc;
    // 6 bytes of framing each: two records fill the ring exactly.
    WriteRecord(doc, 40000 - 6);
    WriteRecord(doc, RING - 40000 - 6, 7);
    EXPECT_EQ(doc.m_nUndoNext, RING);
    EXPECT_EQ(doc.m_nUndoTopLap, 0);
    EXPECT_EQ(doc.m_nUndoLap, 0);
    EXPECT_EQ(doc.m_nUndoHighWater, RING - 1);
    EXPECT_EQ(doc.m_nUndoLast, 40000u);
    // The next record begins at offset 0 of the next lap and cuts off the oldest one only.
    WriteRecord(doc, 10, 3);
    EXPECT_EQ(doc.m_nUndoTopLap, 1);
    EXPECT_EQ(doc.m_nUndoLap, 1);
    EXPECT_EQ(doc.m_nUndoHighWater, 15u);
    EXPECT_EQ(doc.m_nUndoLast, 0u);
    EXPECT_EQ(doc.m_nUndoLastLap, 1);
    EXPECT_EQ(UndoOne(doc, 10), Expected(10, 3));
    ASSERT_TRUE(doc.CanUndo());
    EXPECT_EQ(UndoOne(doc, RING - 40000 - 6), Expected(RING - 40000 - 6, 7));
    // The first record's start (offset 0) was overwritten: the history ends.
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.m_nRedoCount, 2);
}

TEST_F(UndoLogTest, ARecordRunningOverTheEndIsUndoneAndRedoneAndItsPredecessorsStayReachable)
{
    CTolvaDoc doc;
    WriteRecord(doc, 100, 1);
    WriteRecord(doc, 65530 - 106 - 6, 2);
    ASSERT_EQ(doc.m_nUndoNext, 65530u);
    WriteRecord(doc, 20, 3); // 26 bytes from 65530: runs on at offset 0
    EXPECT_EQ(doc.m_nUndoLast, 65530u);
    EXPECT_EQ(doc.m_nUndoLap, 1);
    EXPECT_EQ(doc.m_nUndoLastLap, 0);
    EXPECT_EQ(doc.m_nUndoNext, 20u);
    // The first record (offset 0..105) lost its first bytes to the wrapping one.
    LogState beforeUndo = State(doc);
    EXPECT_EQ(UndoOne(doc, 20), Expected(20, 3));
    ASSERT_TRUE(doc.CanUndo());
    WORD nCode;
    ASSERT_TRUE(BeginRedoStep(doc, nCode));
    EXPECT_EQ(nCode, UNDO_CHANGE_SIGN);
    EndRedoStep(doc);
    // Undo then Redo leaves the log as it was.
    EXPECT_TRUE(State(doc) == beforeUndo);

    EXPECT_EQ(UndoOne(doc, 20), Expected(20, 3));
    EXPECT_EQ(UndoOne(doc, 65530 - 112), Expected(65530 - 112, 2));
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(UndoLogTest, WritingPastTheLastRecordsStartCutsTheHistoryThere)
{
    // Records at 0, 30006 and 60012; the third runs over the end to 14482 and overwrites the
    // first one's start. A fourth record from 14482 either stops short of 60012, so the third
    // stays whole, or passes it, which cuts the history at the fourth.
    for (DWORD nFourth : {40000u, 50000u}) {
        CTolvaDoc doc;
        WriteRecord(doc, 30000, 1);
        WriteRecord(doc, 30000, 2);
        WriteRecord(doc, 20000, 3);
        WriteRecord(doc, nFourth, 4);
        EXPECT_EQ(doc.m_nUndoLast, 14482u);
        EXPECT_EQ(UndoOne(doc, nFourth), Expected(nFourth, 4));
        if (nFourth == 40000) {
            ASSERT_TRUE(doc.CanUndo());
            EXPECT_EQ(UndoOne(doc, 20000), Expected(20000, 3));
        }
        // The second record's start lies under the new lap's high water mark.
        EXPECT_FALSE(doc.CanUndo()) << nFourth;
    }
}

TEST_F(UndoLogTest, RandomRecordsUndoAndRedoOfferExactlyTheRecordsStillIntact)
{
    CTolvaDoc doc;
    std::mt19937 rng(7);
    // The model: which record last wrote each ring byte, the history and the redo stack.
    std::vector<int> owner(RING, -1);
    struct Rec {
        DWORD start, size;
        BYTE seed;
        bool oversized;
    };
    std::vector<Rec> recs;
    std::vector<int> history, redo;
    DWORD pos = 0;
    auto intact = [&](int id) {
        const Rec& r = recs[std::size_t(id)];
        if (r.oversized)
            return false;
        for (DWORD i = 0; i < r.size + 6; ++i)
            if (owner[(r.start + i) % RING] != id)
                return false;
        return true;
    };
    for (int step = 0; step < 3000; ++step) {
        int what = int(rng() % 10);
        if (what < 5 || (history.empty() && redo.empty())) {
            bool big = rng() % 200 == 0;
            DWORD size = big ? 70000 : DWORD(rng() % 3000);
            int id = int(recs.size());
            recs.push_back({pos, size, BYTE(rng()), big});
            WriteRecord(doc, size, recs.back().seed);
            for (DWORD i = 0; i < size + 6; ++i)
                owner[(pos + i) % RING] = id;
            pos = (pos + size + 6) % RING;
            if (big)
                history.clear();
            history.push_back(id);
            redo.clear();
        } else if (what < 8) {
            bool can = !history.empty() && intact(history.back());
            ASSERT_EQ(bool(doc.CanUndo()), can) << "step " << step;
            if (!can)
                continue;
            int id = history.back();
            history.pop_back();
            redo.push_back(id);
            const Rec& r = recs[std::size_t(id)];
            ASSERT_EQ(UndoOne(doc, r.size), Expected(r.size, r.seed)) << "step " << step;
            pos = r.start;
        } else {
            ASSERT_EQ(bool(doc.CanRedo()), !redo.empty()) << "step " << step;
            if (redo.empty())
                continue;
            int id = redo.back();
            redo.pop_back();
            history.push_back(id);
            const Rec& r = recs[std::size_t(id)];
            WORD nCode;
            ASSERT_TRUE(BeginRedoStep(doc, nCode));
            std::vector<BYTE> b(r.size);
            if (r.size)
                doc.m_pUndoArchive->ReadExact(b.data(), r.size);
            EndRedoStep(doc);
            ASSERT_EQ(b, Expected(r.size, r.seed)) << "step " << step;
            pos = (r.start + r.size + 6) % RING;
        }
    }
}

TEST_F(UndoLogTest, AnAbandonedRecordLeavesTheLogAsItWas)
{
    CTolvaDoc doc;
    WriteRecord(doc, 60000, 1);
    WriteRecord(doc, 100, 2);
    for (DWORD nSize : {10u, 9000u, 70000u}) {
        LogState before = State(doc);
        doc.BeginUndoRecord(UNDO_DELETE_BLOCK);
        std::vector<BYTE> junk(nSize, 0xEE);
        doc.UndoArchive()->Write(junk.data(), nSize);
        doc.CancelUndoRecord();
        EXPECT_TRUE(State(doc) == before) << nSize;
        EXPECT_EQ(doc.UndoArchive(), nullptr);
    }
    EXPECT_EQ(UndoOne(doc, 100), Expected(100, 2));
    EXPECT_EQ(UndoOne(doc, 60000), Expected(60000, 1));
}

TEST_F(UndoLogTest, ARecordLargerThanTheRingIsNotKeptAndTheLogGoesOn)
{
    CTolvaDoc doc;
    WriteRecord(doc, 100, 1);
    UndoOne(doc, 100);
    WriteRecord(doc, 50, 4);
    UndoOne(doc, 50);
    ASSERT_EQ(doc.m_nRedoCount, 1);
    WriteRecord(doc, 80000, 2);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
    WriteRecord(doc, 300, 3);
    EXPECT_EQ(UndoOne(doc, 300), Expected(300, 3));
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(UndoLogTest, TheRedoStackGrowsTenAtATimeAndANewRecordEmptiesIt)
{
    CTolvaDoc doc;
    for (int i = 0; i < 25; ++i)
        WriteRecord(doc, 4, BYTE(i));
    for (int i = 24; i >= 0; --i)
        EXPECT_EQ(UndoOne(doc, 4), Expected(4, BYTE(i)));
    EXPECT_EQ(doc.m_nRedoCount, 25);
    EXPECT_EQ(doc.m_nRedoCapacity, 30);
    WriteRecord(doc, 4, 99);
    EXPECT_EQ(doc.m_nRedoCount, 0);
    EXPECT_EQ(UndoOne(doc, 4), Expected(4, 99));
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(UndoLogTest, ReplayNeverWrites)
{
    CTolvaDoc doc;
    WriteRecord(doc, 8, 1);
    LogState before = State(doc);
    WORD nCode;
    ASSERT_TRUE(BeginUndoStep(doc, nCode));
    doc.BeginUndoRecord(UNDO_TYPE_TEXT);
    EXPECT_EQ(doc.UndoArchive(), nullptr);
    doc.WriteUndoCaret();
    doc.EndUndoRecord();
    EndUndoStep(doc);
    ASSERT_TRUE(BeginRedoStep(doc, nCode));
    EndRedoStep(doc);
    EXPECT_TRUE(State(doc) == before);
}

TEST_F(UndoLogTest, CaretAndSelectionBlocksComeFromTheFocusedViewOrSayNoView)
{
    CTolvaDoc doc;
    LineRef a(doc.GetLineAt(2, 7));
    LineRef b(doc.GetLineAt(3, 9));

    // No view at all: the blocks keep their size and carry "no view".
    doc.BeginUndoRecord(UNDO_TYPE_TEXT);
    doc.WriteUndoPlace();
    *doc.UndoArchive() << CString("") << CString("5") << BYTE(0);
    doc.EndUndoRecord();
    EXPECT_EQ(undotest::DecodeLastUndoRecord(doc), "UNDO_TYPE_TEXT prev=none place(0,0,0,0,0) text'' text'5' byte(0)");

    CTolvaView view;
    // The view shows this sheet; the sheet's own view list is not needed to find it.
    view.m_pDocument = &doc;
    app->m_pFocusView = &view;
    view.GoToField(a.get(), FIELD_NUMBER, 3, FALSE, FALSE, FEM_KEEP); // the first placement keeps char 3
    view.m_nLeftColumn = 2;
    view.m_nTopLine = 5;
    view.m_nScrollX = 40;
    DWORD prev = doc.m_nUndoLast;
    doc.BeginUndoRecord(UNDO_MOVE_BLOCK);
    doc.WriteUndoSelection();
    doc.WriteUndoViewState();
    *doc.UndoArchive() << WORD(4) << WORD(12);
    doc.WriteUndoCaret();
    doc.WriteUndoLineRef(b.get(), 1, 6);
    doc.EndUndoRecord();
    EXPECT_EQ(undotest::DecodeLastUndoRecord(doc),
              "UNDO_MOVE_BLOCK prev=" + std::to_string(prev) +
                  " sel(2,7,1,3,2,7,1,3) view(2,5,0,40) word(4) word(12) caret(2,7,1,3) caret(3,9,1,6)");

    // A selection: anchor then moving end; the place takes the anchor and the end's position.
    doc.SetSelectionAnchor(a.get(), FIELD_COMMENT, 1);
    doc.ExtendSelection(b.get(), FIELD_OPERATOR, 0xFFFF, FALSE, &view);
    doc.BeginUndoRecord(UNDO_TYPE_OVER_LINES);
    doc.WriteUndoSelection();
    doc.WriteUndoPlace();
    *doc.UndoArchive() << CString("ab") << CString("") << BYTE(1);
    doc.EndUndoRecord();
    std::string s = undotest::DecodeLastUndoRecord(doc);
    EXPECT_NE(s.find("sel(2,7,2,1,3,9,0,65535) place(2,7,2,1,65535) text'ab' text'' byte(1)"), std::string::npos) << s;

    // Reading the place gives the end the anchor's line and field.
    WORD nCode;
    ASSERT_TRUE(BeginUndoStep(doc, nCode));
    doc.ReadUndoSelection();
    doc.ReadUndoPlace();
    EXPECT_EQ(std::vector<WORD>(doc.m_undoSelection, doc.m_undoSelection + 8),
              (std::vector<WORD>{2, 7, 2, 1, 2, 7, 2, 65535}));
    EndUndoStep(doc);
    doc.ClearSelection(FALSE);
    app->m_pFocusView = nullptr;
}

TEST_F(UndoLogTest, SkippingSavedBlocksTakesNoFontUsesAndStopsAtTheirEnd)
{
    CTolvaDoc doc;
    // A block in the lines layout with one line whose number field names font 5.
    Bytes line;
    line.W(3).D(0).D(0).D(0).B(0).B(0).W(0).W(0).W(0).F(5).W(0);
    line.S("5").S("").S("").S("5.00").S("").S("").D(1).W(0).W(5).W(0);
    Bytes block;
    block.D(doc.m_nDocNumber).D(0).D(0).W(1).W(1).W(3).W(3);
    block.W(1).Raw(line).D(0).W(0xFFFF).W(0xFFFF);
    block.D(MakeLinePos(8, 2)).D(MakeLinePos(3, 1)).S("A3*2").D(0xFFFFFFFF);
    block.W(5).W(12).D(700).B(1).B(0).B(0).S("Arial").W(0xFFFF);
    doc.BeginUndoRecord(UNDO_DELETE_CURRENT_LINE);
    *doc.UndoArchive() << WORD(1) << WORD(3) << WORD(1) << WORD(0);
    doc.UndoArchive()->Write(block.b.data(), UINT(block.b.size()));
    *doc.UndoArchive() << WORD(0xABCD);
    doc.EndUndoRecord();
    EXPECT_EQ(undotest::DecodeLastUndoRecord(doc),
              "UNDO_DELETE_CURRENT_LINE prev=none caret(1,3,1,0) block{cut=0 whole=0 cols=1-1 lines=3-3 "
              "A3[op'' num'5' com'' fonts(0,5,0)] texts[2:8->1:3'A3*2'] fonts[5:Arial,12pt,700,100]} <2 more>");

    std::vector<int> uses(std::begin(doc.m_nFontUses), std::end(doc.m_nFontUses));
    WORD nCode;
    ASSERT_TRUE(BeginUndoStep(doc, nCode));
    doc.ReadUndoCaret();
    doc.SkipUndoBlocks(1);
    EXPECT_EQ(std::vector<WORD>(doc.m_undoBlockBounds, doc.m_undoBlockBounds + 4), (std::vector<WORD>{1, 1, 3, 3}));
    WORD w;
    *doc.m_pUndoArchive >> w;
    EXPECT_EQ(w, 0xABCD);
    EndUndoStep(doc);
    EXPECT_EQ(std::vector<int>(std::begin(doc.m_nFontUses), std::end(doc.m_nFontUses)), uses);
    EXPECT_EQ(doc.LinesInUse(), 0);
}

TEST_F(UndoLogTest, RewindReadsThePayloadAgainFromItsStart)
{
    CTolvaDoc doc;
    doc.BeginUndoRecord(UNDO_TYPE_OVER_LINES);
    for (WORD i = 0; i < 8; ++i)
        *doc.UndoArchive() << WORD(i + 1);
    doc.EndUndoRecord();
    WORD nCode;
    ASSERT_TRUE(BeginUndoStep(doc, nCode));
    doc.ReadUndoSelection();
    std::fill(std::begin(doc.m_undoSelection), std::end(doc.m_undoSelection), WORD(0));
    doc.RewindUndoRecord();
    doc.ReadUndoSelection();
    EXPECT_EQ(doc.m_undoSelection[0], 1);
    EXPECT_EQ(doc.m_undoSelection[7], 8);
    EndUndoStep(doc);
}

} // namespace

namespace {

using tapetest::TapeSheet;

class UndoRecordTest : public TapeSheet {};

// The decoder reads what the sheet's own writers put into a record: here erasing selected lines.
TEST_F(UndoRecordTest, ErasedLinesAreRecordedInTheLinesLayoutWithTheTextsThatReferredToThem)
{
    Enter(1, 1, "5");
    Enter(1, 2, "7", "+");
    Enter(1, 3, "4", "-");
    ASSERT_EQ(Enter(2, 1, "A2*2"), -1);
    doc->SetSelectionAnchor(At(1, 2), FIELD_NUMBER, -1);
    doc->ExtendSelection(At(1, 3), FIELD_NUMBER, -1, FALSE, nullptr);
    held.clear();
    doc->BeginUndoRecord(UNDO_DELETE_SELECTED_LINES);
    doc->WriteUndoSelection();
    doc->EraseSelection(nullptr, 0, TRUE, FALSE);
    doc->WriteUndoCaret();
    doc->EndUndoRecord();
    std::string s = undotest::DecodeLastUndoRecord(*doc);
    EXPECT_EQ(s.substr(0, s.find(" block{")), "UNDO_DELETE_SELECTED_LINES prev=none sel(1,2,1,65535,1,3,1,65535)") << s;
    EXPECT_NE(s.find("block{cut=0 whole=1 cols=1-1 lines=2-3 A2[op'+' num'7' com'' fonts(0,0,0)] "
                     "A3[op'-' num'4' com'' fonts(0,0,0)]"), std::string::npos) << s;
    EXPECT_NE(s.find("texts[2:1->1:2'A2*2'] fonts[]} caret(0,0,0,0)"), std::string::npos) << s;
}

} // namespace
