#include "document/TapeSheet.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using tapetest::TapeSheet;

struct TapeLine {
    const char* op;
    const char* number;
    const char* comment = "";
};

class TapeRecalcTest : public TapeSheet {
protected:
    // Types the tape into column A from line 1, evaluates each line, then the tape.
    CSheetLine* Build(const std::vector<TapeLine>& tape)
    {
        int n = 1;
        for (const TapeLine& t : tape) {
            CSheetLine* p = Type(1, n++, t.op, t.number, t.comment);
            if (!p->IsResultLine())
                Commit(p, FALSE);
        }
        return At(1, 1);
    }
    CSheetLine* LastTotal(int nLines)
    {
        for (int i = nLines; i >= 1; --i)
            if (At(1, i)->IsResultLine())
                return At(1, i);
        return nullptr;
    }
};

TEST_F(TapeRecalcTest, TotalsAndErrorCodesOfTapes)
{
    struct Case {
        std::vector<TapeLine> tape;
        const char* total; // the last total's display when "ERR", else its value
        WORD error;
    };
    const std::vector<Case> cases = {
        {{{"", "2"}, {"+", "3"}, {"*", "4"}, {"=", ""}}, "20", 0},
        {{{"", "200"}, {"+", "10%"}, {"=", ""}}, "220", 0},
        {{{"", "200"}, {"-", "10%"}, {"=", ""}}, "180", 0},
        {{{"", "200"}, {"*", "10%"}, {"=", ""}}, "20", 0},
        {{{"", "10"}, {"/", "0"}, {"=", ""}}, "ERR", 8502},
        {{{"", "10"}, {"/", "0"}, {"+", "5"}, {"=", ""}}, "ERR", 8508},
        {{{"", "7"}, {"//", "2"}, {"=", ""}}, "1", 0},
        {{{"", "7"}, {"//", "0"}, {"=", ""}}, "ERR", 8502},
        {{{"", "8"}, {"ROOT", "3"}, {"=", ""}}, "2", 0},
        {{{"", "-8"}, {"root", "3"}, {"=", ""}}, "-2", 0},
        {{{"", "-8"}, {"ROOT", "2"}, {"=", ""}}, "ERR", 8507},
        {{{"", "8"}, {"ROOT", "0"}, {"=", ""}}, "ERR", 8510},
        {{{"", "0"}, {"ROOT", "-2"}, {"=", ""}}, "ERR", 8504},
        {{{"", "-8"}, {"^", "0.5"}, {"=", ""}}, "ERR", 8504},
        {{{"", "0"}, {"^", "-1"}, {"=", ""}}, "ERR", 8502},
        {{{"", "2"}, {"^", "10"}, {"=", ""}}, "1024", 0},
        {{{"", "1e300"}, {"*", "1e300"}, {"=", ""}}, "ERR", 8511},
        {{{"", "5"}, {"+", "(3"}, {"*", "2)"}, {"=", ""}}, "11", 0},
        {{{"", "5"}, {"X", "2"}, {"=", ""}}, "ERR", 8500},
        // A later total of the same tape fails too.
        {{{"", "5"}, {"X", "2"}, {"=", ""}, {"+", "1"}, {"=", ""}}, "ERR", 8508},
        {{{"", "5"}, {"+", "1/0"}, {"=", ""}}, "ERR", 8501},
        // The invalid operator ranks above the others, so it is applied first and the line
        // above it then meets a NaN operand.
        {{{"", "5"}, {"+", "3"}, {"X", "2"}, {"=", ""}}, "ERR", 8508},
        {{{"", "5"}, {"+", "1"}, {"", "", "a note"}, {"+", "2"}, {"=", ""}}, "8", 0},
        {{{"", "5"}, {"+", "1"}, {"", ""}, {"+", "2"}, {"=", ""}}, "2", 0},
        {{{"", "5"}, {"+", "1"}, {"=", ""}, {"*", "2"}, {"=", ""}}, "12", 0},
        {{{"", "5"}, {"+", ""}, {"=", ""}}, "5", 0},
        {{{"", "ERR+"}, {"+", "1"}, {"=", ""}}, "ERR", 8508},
        {{{"", "4"}, {"+", "1"}, {"", "PREV()*10"}, {"+", "2"}, {"=", ""}}, "12", 0},
        // Closing parentheses without an opening one are ignored at the top level.
        {{{"", "4"}, {"+", "1))"}, {"=", ""}}, "5", 0},
        // Levels opened and never closed run to the tape's end.
        {{{"", "4"}, {"*", "((1"}, {"+", "2"}}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.tape.size()) + " lines, first " + c.tape[0].number + ", second " +
                     c.tape[1].op + c.tape[1].number);
        held.clear();
        doc = std::make_unique<CTolvaDoc>();
        CSheetLine* first = Build(c.tape);
        CSheetLine* total = LastTotal(int(c.tape.size()));
        EXPECT_EQ(doc->RecalculateTape(total ? total : first, FALSE), 1);
        EXPECT_EQ(doc->m_nTapeError, c.error);
        if (!c.total)
            continue;
        ASSERT_NE(total, nullptr);
        if (std::string(c.total) == "ERR") {
            EXPECT_EQ(total->m_strNumberDisplay, "ERR");
        } else {
            EXPECT_NE(total->m_strNumberDisplay, "ERR");
            EXPECT_DOUBLE_EQ(total->m_dValue, std::stod(c.total));
        }
        // Nothing of the run is left on the lines.
        for (int i = 1; i <= int(c.tape.size()); ++i)
            EXPECT_EQ(At(1, i)->m_nRecalc & (LRF_IN_TAPE | LRF_TAPE_REEVAL | LRF_VISITING), 0u) << i;
    }
}

TEST_F(TapeRecalcTest, DivideByZeroOnTheLastLineOverflowsUnlessTheCalculatorProbesThere)
{
    CSheetLine* first = Build({{"", "10"}, {"/", "0"}});
    doc->RecalculateTape(first, FALSE);
    EXPECT_EQ(doc->m_nTapeError, 8511);

    doc->m_pTraceLine = At(1, 2);
    EXPECT_EQ(doc->RecalculateTape(first, FALSE), 0);
    doc->m_pTraceLine = nullptr;
    EXPECT_EQ(doc->m_nTapeError, 0);
    EXPECT_TRUE(std::isinf(doc->m_dTraceValue));
}

TEST_F(TapeRecalcTest, FailedTotalShowsOneParenthesisPerClosedLevel)
{
    Build({{"", "1"}, {"+", "((2"}, {"+", "3"}, {"/", "0"}, {"=", "))"}});
    doc->RecalculateTape(At(1, 1), FALSE);
    EXPECT_EQ(At(1, 5)->m_strNumberDisplay, "ERR))");
    EXPECT_EQ(At(1, 5)->m_nState & LSF_NEGATIVE, 0u);
    EXPECT_EQ(doc->m_nTapeError, 8508);
}

TEST_F(TapeRecalcTest, AFailedTotalClosingLevelsThatComesBackToItsValueMendsItsDependents)
{
    Build({{"", "1"}, {"+", "((2"}, {"+", "3"}, {"/", "1"}, {"=", "))"}});
    doc->RecalculateTape(At(1, 1), FALSE);
    const double dTotal = At(1, 5)->m_dValue;
    Enter(2, 1, "A5+0");
    ASSERT_DOUBLE_EQ(At(2, 1)->m_dValue, dTotal);

    SetNumberText(At(1, 4), "0");
    Commit(At(1, 4));
    ASSERT_EQ(At(1, 5)->m_strNumberDisplay, "ERR))");
    ASSERT_EQ(At(2, 1)->m_strNumberDisplay, "ERR");
    SetNumberText(At(1, 4), "1");
    Commit(At(1, 4));
    EXPECT_DOUBLE_EQ(At(1, 5)->m_dValue, dTotal);
    EXPECT_NE(At(2, 1)->m_strNumberDisplay, "ERR");
    EXPECT_DOUBLE_EQ(At(2, 1)->m_dValue, dTotal);
}

TEST_F(TapeRecalcTest, ProbeReadsRunningValuesAndStoresNoTotal)
{
    CSheetLine* first = Build({{"", "5"}, {"+", "3"}, {"*", "2"}, {"=", ""}});
    doc->RecalculateTape(first, FALSE);
    ASSERT_DOUBLE_EQ(At(1, 4)->m_dValue, 16);
    // The tape changes under the total; a probe must not store the new one.
    SetNumberText(At(1, 3), "10");
    Commit(At(1, 3), FALSE);

    doc->m_pTraceLine = At(1, 2);
    EXPECT_EQ(doc->RecalculateTape(At(1, 3), FALSE), 0);
    doc->m_pTraceLine = nullptr;
    EXPECT_DOUBLE_EQ(doc->m_dTraceValue, 8);
    EXPECT_DOUBLE_EQ(doc->m_dTracePrevValue, 5);
    EXPECT_TRUE(doc->m_bTracePending);
    EXPECT_TRUE(doc->m_bTraceReached);
    EXPECT_DOUBLE_EQ(At(1, 4)->m_dValue, 16);

    // Inside an open level the trace names it.
    held.clear();
    doc = std::make_unique<CTolvaDoc>();
    Build({{"", "5"}, {"+", "(3"}, {"*", "2)"}, {"=", ""}});
    doc->m_pTraceLine = At(1, 2);
    EXPECT_EQ(doc->RecalculateTape(At(1, 1), FALSE), 0);
    doc->m_pTraceLine = nullptr;
    EXPECT_EQ(doc->m_strTrace, "( ");
    EXPECT_EQ(doc->m_nTraceDepth, 1);
    EXPECT_DOUBLE_EQ(doc->m_dTraceValue, 3);
}

TEST_F(TapeRecalcTest, WhereTapesStartAndWhatEntryFindsBelow)
{
    Build({{"", "1"}, {"+", "2"}, {"", "", ""}, {"+", ""}, {"", "", "note"}, {"*", "3"}, {"", "4"}, {"-", "1"}});
    EXPECT_EQ(doc->FindTapeStart(At(1, 2)), At(1, 1));
    // A "+" with a blank number under an empty line starts nothing above itself.
    EXPECT_EQ(doc->FindTapeStart(At(1, 4)), At(1, 4));
    EXPECT_EQ(doc->FindTapeStart(At(1, 6)), At(1, 6));
    EXPECT_EQ(doc->FindTapeStart(At(1, 8)), At(1, 7));
    EXPECT_EQ(doc->NextOperandLine(At(1, 2)), nullptr);
    EXPECT_EQ(doc->NextOperandLine(At(1, 4)), At(1, 6)); // over the comment-only line
    EXPECT_EQ(doc->NextOperandLine(At(1, 6)), nullptr);  // a value line starts the next tape
    EXPECT_EQ(doc->PrevOperandLine(At(1, 6)), At(1, 4));
    EXPECT_EQ(doc->PrevOperandLine(At(1, 7)), nullptr);
    EXPECT_EQ(doc->PrevOperandLine(At(1, 4)), nullptr);

    // Entry below a comment line goes past the run of comment lines.
    CSheetLine* c1 = At(2, 2);
    CSheetLine* c2 = At(2, 3);
    Type(2, 1, "", "5");
    for (CSheetLine* c : {c1, c2}) {
        c->m_nOverrides |= LINE_COMMENT_LINE;
        c->m_strComment = "heading";
    }
    Type(2, 4, "+", "1");
    LineRef below(doc->NextLineBelow(At(2, 1), 2, FALSE));
    EXPECT_EQ(below.get(), At(2, 4));
    // At a gap the line directly below is made.
    LineRef made(doc->NextLineBelow(At(2, 4), 2, FALSE));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->m_nLineNo, 5);

    // An empty comment line at the column's end is passed over unless entry may stop there;
    // past a run of comment lines that ends the column there is nowhere to go.
    Type(3, 1, "", "5");
    At(3, 2)->m_nOverrides |= LINE_COMMENT_LINE;
    LineRef accepted(doc->NextLineBelow(At(3, 1), 3, TRUE));
    EXPECT_FALSE(accepted);
    LineRef passed(doc->NextLineBelow(At(3, 1), 3, FALSE));
    ASSERT_TRUE(passed);
    EXPECT_EQ(passed->m_nLineNo, 3);
}

TEST_F(TapeRecalcTest, ATapeOfTheWholeColumnRecalculates)
{
    Type(1, 1, "", "1");
    Commit(At(1, 1), FALSE);
    for (int i = 2; i < SHEET_LINES; ++i) {
        CSheetLine* p = Type(1, i, i % 2 ? "-" : "+", i % 2 ? "1" : "2");
        Commit(p, FALSE);
    }
    Type(1, SHEET_LINES, "=", "");
    EXPECT_EQ(doc->RecalculateTape(At(1, 5000), FALSE), 1);
    // 4999 lines add 2 and 4998 take 1: 1 + 9998 - 4998.
    EXPECT_DOUBLE_EQ(At(1, SHEET_LINES)->m_dValue, 5001);
}

TEST_F(TapeRecalcTest, ATotalReferredToElsewhereKeepsItsOwnTapesErrorCode)
{
    // Column A's failing total is referred to by a line of another tape, which recalculates
    // from inside A's run; the calculator must still read A's code.
    Build({{"", "10"}, {"/", "0"}, {"=", ""}});
    Enter(2, 1, "A3+1");
    Enter(2, 2, "5", "+");
    doc->RecalculateTape(At(1, 1), FALSE);
    EXPECT_EQ(At(2, 1)->m_strNumberDisplay, "ERR");
    EXPECT_EQ(doc->m_nTapeError, 8502);
}

} // namespace

namespace {

class TapeFailureTest : public tapetest::TapeSheet {};

TEST_F(TapeFailureTest, AFailureInsideATapeLeavesNoFlagAndTheTapeIsEnteredAgain)
{
    Enter(1, 1, "5");
    Type(1, 2, "=", "");
    Commit(At(1, 1));
    ASSERT_DOUBLE_EQ(At(1, 2)->m_dValue, 5);
    Enter(2, 1, "A2+1");
    // The dependent's next recalculation needs a new line, which the pool cannot give.
    SetNumberText(At(2, 1), "A2+C7");
    memory.FailAll();
    try {
        for (int i = 1; i <= SHEET_LINES; ++i) {
            CSheetLine* p = At(26, i);
            p->m_strNumber = "1";
            p->m_nState &= ~LSF_NUMBER_BLANK;
        }
    } catch (...) {
    }
    SetNumberText(At(1, 1), "6");
    EXPECT_ANY_THROW(Commit(At(1, 1)));
    memory.Reset();

    for (CSheetLine* p : {At(1, 1), At(1, 2), At(2, 1)}) {
        EXPECT_EQ(p->m_nRecalc & (LRF_IN_TAPE | LRF_VISITING | LRF_MARKING | LRF_MARKING_ERROR | LRF_TAPE_REEVAL), 0u);
        EXPECT_EQ(p->m_nState & (LSF_EVALUATING | LSF_ENCODE_BY_BALANCE), 0u);
    }
    EXPECT_EQ(doc->m_recalc.m_nScopes, 0);
    EXPECT_EQ(doc->m_recalc.m_nDepth, 0);
    EXPECT_TRUE(doc->m_recalc.m_path.empty());

    SetNumberText(At(1, 1), "7");
    EXPECT_EQ(Commit(At(1, 1)), -1);
    EXPECT_DOUBLE_EQ(At(1, 2)->m_dValue, 7);
    // The interrupted line still holds its edit and commits it now.
    EXPECT_EQ(Commit(At(2, 1)), -1);
    EXPECT_DOUBLE_EQ(At(2, 1)->m_dValue, 7);
}

} // namespace

namespace {

TEST_F(TapeFailureTest, ABalanceFromOutsideOpensNoMoreLevelsThanItsTextHolds)
{
    Enter(1, 1, "2");
    CSheetLine* p = Type(1, 2, "+", "(3");
    Commit(p, FALSE);
    Type(1, 3, "*", "4)");
    Commit(At(1, 3), FALSE);
    Type(1, 4, "=", "");
    // As a damaged file might give it.
    p->m_nParenBalance = 32767;
    EXPECT_EQ(doc->RecalculateTape(At(1, 1), FALSE), 1);
    EXPECT_DOUBLE_EQ(At(1, 4)->m_dValue, 14);

    // A text of 30000 "(" still ends well.
    SetNumberText(p, (std::string(30000, '(') + "3").c_str());
    p->m_nParenBalance = 30000;
    EXPECT_EQ(doc->RecalculateTape(At(1, 1), FALSE), 1);
}

TEST_F(TapeFailureTest, ATapeWhoseEveryLineOpensALevelEndsWithinTheStack)
{
    Enter(1, 1, "1");
    for (int i = 2; i < SHEET_LINES; ++i)
        Commit(Type(1, i, "+", "((1"), FALSE);
    Type(1, SHEET_LINES, "=", "");
    EXPECT_EQ(doc->RecalculateTape(At(1, 1), FALSE), 1);
    EXPECT_NE(At(1, SHEET_LINES)->m_strNumberDisplay, "ERR");
    doc->m_pTraceLine = At(1, 9000);
    EXPECT_EQ(doc->RecalculateTape(At(1, 1), FALSE), 0);
    doc->m_pTraceLine = nullptr;
    EXPECT_TRUE(doc->m_bTraceReached);
    EXPECT_EQ(doc->m_strTrace.GetLength(), 2 * doc->m_nTraceDepth);
    EXPECT_EQ(At(1, 1)->m_nRecalc & LRF_IN_TAPE, 0u);
}

} // namespace

namespace {

TEST_F(TapeFailureTest, AProbeKeepsItsTraceWhenAPrevLineChangesAnotherTape)
{
    Enter(1, 1, "4");
    Enter(1, 2, "1", "+");
    Enter(1, 3, "PREV()*10");
    Enter(1, 4, "2", "+");
    Type(1, 5, "=", "");
    Enter(2, 1, "A3+1");
    Enter(2, 2, "5", "+");
    Type(2, 3, "=", "");
    doc->RecalculateTape(At(2, 1), FALSE);
    ASSERT_DOUBLE_EQ(At(2, 3)->m_dValue, 16);

    // The number above the PREV line changes; the probe re-evaluates the PREV line, whose
    // dependent recalculates column B's tape in the middle of the probe.
    SetNumberText(At(1, 2), "2");
    Commit(At(1, 2), FALSE);
    doc->m_pTraceLine = At(1, 4);
    EXPECT_EQ(doc->RecalculateTape(At(1, 1), FALSE), 0);
    doc->m_pTraceLine = nullptr;
    EXPECT_DOUBLE_EQ(doc->m_dTraceValue, 22);
    EXPECT_DOUBLE_EQ(doc->m_dTracePrevValue, 20);
    EXPECT_TRUE(doc->m_bTraceReached);
    EXPECT_DOUBLE_EQ(At(2, 3)->m_dValue, 26);
}

} // namespace

namespace {

TEST_F(TapeFailureTest, RandomTapesEndWithTheirCodesAndLeaveNoFlag)
{
    static const char* const kOps[] = {"", "+", "-", "*", "/", "=", "X", "//", "^", "ROOT"};
    static const char* const kNumbers[] = {"",    "0",    "2",     "-3",       "10%",    "(4",   "((1",
                                           "5)",  "6))",  "1e308", "PREV()",   "1/0",    "A1*2", "  ",
                                           "7.5", "(2)", "-0.5",  "PREV()+1", "((3))", "9)))"};
    std::mt19937 rng(7);
    for (int t = 0; t < 150; ++t) {
        held.clear();
        doc = std::make_unique<CTolvaDoc>();
        const int n = 2 + int(rng() % 30);
        for (int i = 1; i <= n; ++i) {
            const char* op = kOps[rng() % 10];
            CSheetLine* p = Type(2, i, op, kNumbers[rng() % 20], rng() % 5 == 0 ? "note" : "");
            if (!p->IsResultLine())
                Commit(p, FALSE);
        }
        CSheetLine* probe = rng() % 3 == 0 ? At(2, 1 + int(rng() % n)) : nullptr;
        doc->m_pTraceLine = probe;
        doc->RecalculateTape(At(2, 1 + int(rng() % n)), FALSE);
        doc->m_pTraceLine = nullptr;
        const WORD e = doc->m_nTapeError;
        EXPECT_TRUE(e == 0 || (e >= 8500 && e <= 8511 && e != 8503 && e != 8505 && e != 8506 && e != 8509)) << e;
        for (int i = 1; i <= n; ++i)
            ASSERT_EQ(At(2, i)->m_nRecalc & (LRF_IN_TAPE | LRF_TAPE_REEVAL | LRF_VISITING | LRF_MARKING), 0u)
                << "tape " << t << " line " << i;
        EXPECT_EQ(doc->m_recalc.m_nScopes, 0);
    }
}

} // namespace
