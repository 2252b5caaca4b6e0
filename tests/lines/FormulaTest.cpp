/*
 * Checks what a line's number text evaluates to, where a faulty text is reported and which flags
 * the evaluation leaves behind. Most tests go through Eval, which works on the fixture's work line
 * and yields nPos, -1 for success or the offset of the failing part, and dValue. Flags and counts
 * are therefore read from work before the next Eval replaces them. Some tests call the parser, the
 * operator search or the separator conversion directly to see one stage alone.
 */
#include "LinesFixture.h"

#include <document/LineHandleTable.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using linetest::SheetTest;

constexpr SHORT OK = -1;
const double kPi = std::acos(-1.0);

struct FormulaCase {
    const char* text;
    SHORT pos;    // -1: valid
    double value; // checked when valid
};

class FormulaTest : public SheetTest {
protected:
    // The tolerance is relative above 1 and absolute below it: 1234567 may be off by about 0.0012,
    // 0.125 by 1e-9. The value is compared only when the row and the result both say OK, so the 0
    // in error rows counts for nothing.
    void ExpectCases(const std::vector<FormulaCase>& cases)
    {
        for (const FormulaCase& c : cases) {
            const Result r = Eval(c.text);
            EXPECT_EQ(r.nPos, c.pos) << '"' << c.text << '"';
            if (c.pos == OK && r.nPos == OK) {
                EXPECT_NEAR(r.dValue, c.value, 1e-9 * std::max(1.0, std::fabs(c.value))) << '"' << c.text << '"';
            }
        }
    }
};

TEST_F(FormulaTest, OperatorClassesSignsAndTheirErrors)
{
    // Powers group from the left, (2^3)^2 = 64, and a sign binds before the power, so -2^2 is 4.
    // The remainder takes the dividend's sign: -7//2 is -1. A zero divisor is reported where the
    // divisor starts, which is why 7/0 fails at 2 but 7//0 and 7/ 0 at 3. A minus may stand as a
    // sign after an operator, a plus may not.
    ExpectCases({
        {"2+3*4", OK, 14},    {"2^3^2", OK, 64},   {"8/2/2", OK, 2},    {"-2^2", OK, 4},
        {"2^-3", OK, 0.125},  {"5*-3", OK, -15},   {"2--3", OK, 5},     {"  7 - 2 ", OK, 5},
        {"10-2-3", OK, 5},    {"2*3+4*5", OK, 26}, {"7//2", OK, 1},     {"-7//2", OK, -1},
        {"1e3*2", OK, 2000},  {"2e-3+1", OK, 1.002},
        {"+5", 0, 0},         {"5*+3", 2, 0},      {"2-+3", 2, 0},      {"5+", 2, 0},
        {"*5", 0, 0},         {"7//0", 3, 0},      {"7/0", 2, 0},       {"7/ 0", 3, 0},
        {"(-8)^(1/3)", 0, 0}, {"0^-1", 2, 0},      {"1++2", 2, 0},      {"x", 0, 0},
    });
}

TEST_F(FormulaTest, PercentTermsAndTheLinesPercentFlag)
{
    struct Row {
        const char* text;
        double value;
        bool percent;
    };
    // After + or - a percent term is a share of the left side, 50+10% = 50+5, while in parentheses
    // it is plain 0.1. LSF_PERCENT is set only when the percent applies to the whole text, as in
    // (50+10)%.
    for (const Row& r : {Row{"50+10%", 55, false}, Row{"50-10%", 45, false}, Row{"50*10%", 5, false},
                         Row{"10%", 0.1, true}, Row{"50+(10%)", 50.1, false}, Row{"(50+10)%", 0.6, true},
                         Row{"-10%", -0.1, true}}) {
        const Result res = Eval(r.text);
        ASSERT_EQ(res.nPos, OK) << r.text;
        EXPECT_NEAR(res.dValue, r.value, 1e-12) << r.text;
        EXPECT_EQ((work->m_nState & LSF_PERCENT) != 0, r.percent) << r.text;
    }
}

TEST_F(FormulaTest, EveryFunctionWithItsArgumentRulesAndDomain)
{
    const double kDeg = kPi / 180;
    // Angles are in degrees unless a unit letter says otherwise, even for SINH. A domain error or
    // a wrong number of arguments is reported at the start of the list, so SQRT(-1) fails at 5; a
    // missing closing parenthesis is reported at the end of the text. The 1e200 rows expect ln 2 +
    // 200 ln 10 because asinh(x) is about ln(2x) there, and squaring x would overflow a double.
    ExpectCases({
        {"SQRT(16)", OK, 4},          {"sqrt(2)", OK, std::sqrt(2.0)}, {"SQRT(-1)", 5, 0},
        {"ROOT(27,3)", OK, 3},        {"ROOT(-8,3)", OK, -2},          {"ROOT(-8,2)", 5, 0},
        {"ROOT(8,0)", 5, 0},          {"ROOT(0,-2)", 5, 0},            {"LN(E())", OK, 1},
        {"LN(0)", 3, 0},              {"LOG(1000)", OK, 3},            {"LOG(-1)", 4, 0},
        {"SIN(30)", OK, 0.5},         {"SIN(90D)", OK, 1},             {"SIN(100G)", OK, 1},
        {"SIN(30 D)", 4, 0},          {"SIN(D)", 4, 0},                {"COS(PI()R)", OK, -1},
        {"cos(60d)", OK, 0.5},        {"TAN(45)", OK, 1},
        {"SINH(1)", OK, std::sinh(kDeg)}, {"COSH(1R)", OK, std::cosh(1.0)}, {"TANH(1)", OK, std::tanh(kDeg)},
        {"ASIN(1)", OK, 90},          {"ASINR(1)", OK, kPi / 2},       {"ASING(1)", OK, 100},
        {"ASIN(1.5)", 5, 0},          {"ACOS(0)", OK, 90},             {"ACOSR(-1)", OK, kPi},
        {"ACOSG(0)", OK, 100},        {"ACOS(-1.01)", 5, 0},           {"ATAN(1)", OK, 45},
        {"ATANR(1)", OK, kPi / 4},    {"ATANG(1)", OK, 50},
        {"ASINH(1)", OK, std::asinh(1.0) * 180 / kPi}, {"ASINHR(1e200)", OK, std::log(2.0) + 200 * std::log(10.0)},
        {"ASINHG(-1e200)", OK, -(std::log(2.0) + 200 * std::log(10.0)) * 200 / kPi},
        {"ACOSHR(1)", OK, 0},         {"ACOSHG(1e300)", OK, std::acosh(1e300) * 200 / kPi}, {"ACOSH(0.5)", 6, 0},
        {"ATANHR(0.5)", OK, std::atanh(0.5)}, {"ATANH(1)", 6, 0},       {"ATANHG(-1)", 7, 0},
        {"FACT(3.7)", OK, 6},         {"FACT(0)", OK, 1},              {"FACT(-1)", 5, 0},
        {"MIN(3,-2)", OK, -2},        {"MAX(1,234)", OK, 234},         {"MAX(1,234,5)", 4, 0},
        {"MIN(1,)", 4, 0},            {"ABS(-3)", OK, 3},
        {"LT(1,2,10,20)", OK, 10},    {"LT(2,2,10,20)", OK, 20},       {"LTE(2,2,10,20)", OK, 10},
        {"GT(3,2,10,20)", OK, 10},    {"GTE(2,3,10,20)", OK, 20},      {"EQ(2,2,10,20)", OK, 10},
        {"NE(2,2,10,20)", OK, 20},    {"LT(1,2,10)", 3, 0},
        {"D2R(180)", OK, kPi},        {"R2D(PI())", OK, 180},          {"E()", OK, std::exp(1.0)},
        {"PI()", OK, kPi},            {"PI(1)", 3, 0},                 {"PI", 0, 0},
        {"PI ()", 0, 0},              {"NOPE(1)", 0, 0},               {"SQRT()", 5, 0},
        {"2*SQRT(9)+1", OK, 7},       {"MAX(MIN(1,2),3)", OK, 3},      {"SQRT(4", 6, 0},
    });
    // SIN, COS and TAN drop whole turns of 82 pi from large angles before the library sees them.
    const Result r = Eval("SIN(300R)");
    ASSERT_EQ(r.nPos, OK);
    EXPECT_EQ(r.dValue, std::sin(std::fmod(300.0, 82 * kPi)));
    // FACT that overflows is no error position; the line shows it as an error.
    const Result big = Eval("FACT(200)");
    EXPECT_EQ(big.nPos, OK);
    EXPECT_FALSE(std::isfinite(big.dValue));
    // 1e308 lies above the sheet's largest number and turns into NaN, not into an error position.
    // The NaN has to survive even where its argument is not the one chosen: LT(1,2,3,1e308) would
    // otherwise give 3.
    for (const char* text : {"FACT(1e308)", "MAX(1,1e308)", "LT(1,2,3,1e308)"}) {
        const Result r2 = Eval(text);
        EXPECT_EQ(r2.nPos, OK) << text;
        EXPECT_TRUE(std::isnan(r2.dValue)) << text;
    }
}

TEST_F(FormulaTest, ArgumentListsHoldAtMostOneHundredArguments)
{
    // Argument i is the number i, so the 100th is 99 and its offset can be searched for. A mere
    // wrong count, as in MAX(1,234,5), is reported at the start of the list, so this later
    // position shows that the limit itself was hit.
    std::string many = "MIN(";
    for (int i = 0; i < 101; ++i)
        many += (i ? "," : "") + std::to_string(i);
    many += ")";
    const Result r = Eval(many.c_str());
    // The separator after the 100th argument fails at that argument's start.
    EXPECT_EQ(r.nPos, SHORT(many.find(",99,") + 1));
}

TEST_F(FormulaTest, ArgumentListsTakeTheirAngleUnits)
{
    ExprArguments args;
    const char* list = "90D, 100g ,1R,180";
    // With angles TRUE the values come back in radians: 100g is a quarter turn, pi/2, and 180
    // without a unit counts as degrees and gives pi. Unit letters work in either case, and blanks
    // around an item are skipped.
    ASSERT_EQ(work->ParseArguments(args, list, int(std::strlen(list)), TRUE), OK);
    ASSERT_EQ(args.m_nCount, 4);
    EXPECT_DOUBLE_EQ(args.m_dValues[0], kPi / 2);
    EXPECT_DOUBLE_EQ(args.m_dValues[1], kPi / 2);
    EXPECT_DOUBLE_EQ(args.m_dValues[2], 1);
    EXPECT_DOUBLE_EQ(args.m_dValues[3], kPi);
    // Without angles a unit letter is no number; an empty argument is marked, not an error here.
    const char* plain = "1,,2D";
    EXPECT_EQ(work->ParseArguments(args, plain, int(std::strlen(plain)), FALSE), 3);
    EXPECT_TRUE(args.m_bEmpty[1]);
}

TEST_F(FormulaTest, TapeParenthesesAndTheirBalance)
{
    struct Row {
        const char* text;
        SHORT pos;
        SHORT balance;
        WORD enclosing;
    };
    // Only opening parentheses at the front and closing ones at the end may lack a partner. The
    // balance is openings minus closings: ((2+3 leaves 2, and (2+3))) leaves -2 with one pair
    // around the expression. 2)+3 and 2+(3 are errors, the latter at the end of the text, and
    // their counts are not checked.
    for (const Row& r : {Row{"((2+3", OK, 2, 0}, Row{"(2+3)", OK, 0, 1}, Row{"2+3))", OK, -2, 0},
                         Row{"((2+3)", OK, 1, 1}, Row{"(2+3)))", OK, -2, 1}, Row{"2)+3", 0, 0, 0},
                         Row{"2+(3", 4, 0, 0}, Row{"( ( 4", OK, 2, 0}, Row{"   ", OK, 0, 0}}) {
        const Result res = Eval(r.text);
        EXPECT_EQ(res.nPos, r.pos) << r.text;
        if (r.pos == OK) {
            EXPECT_EQ(work->m_nParenBalance, r.balance) << r.text;
            EXPECT_EQ(work->m_nEnclosingParens, r.enclosing) << r.text;
        }
    }
    EXPECT_EQ(Eval("((2+3").dValue, 5);
    // Positions count from the start of the number text, blanks and a literal's mark included.
    EXPECT_EQ(Eval("  '2)+3").nPos, 3);
    EXPECT_EQ(Eval("  '1+*2").nPos, 5);
}

TEST_F(FormulaTest, ClassificationFlagsLeftOnTheLine)
{
    Put(1, 73, 7);
    struct Row {
        const char* text;
        DWORD set;
        DWORD clear;
    };
    // A row tests just the bits in set and clear: (1e5) says nothing about LSF_SINGLE_NUMBER. The
    // rows share the work line, so a flag wrongly kept from the row before, such as LSF_SCIENTIFIC
    // when 1e5+1 follows (1e5), fails the clear check.
    for (const Row& r : {
             Row{"5", LSF_SINGLE_NUMBER, LSF_SCIENTIFIC | LSF_HAS_REFS | LSF_NO_VALUE},
             Row{"-5", LSF_SINGLE_NUMBER, LSF_SCIENTIFIC},
             Row{"1e5", LSF_SCIENTIFIC | LSF_SINGLE_NUMBER, 0},
             Row{"(1e5)", LSF_SCIENTIFIC, 0},
             Row{"1e5+1", 0, LSF_SCIENTIFIC | LSF_SINGLE_NUMBER},
             Row{"1+1e5", 0, LSF_SCIENTIFIC},
             Row{"A73", LSF_SHOWS_REF_COMMENT | LSF_HAS_REFS, LSF_SINGLE_NUMBER},
             Row{"A73+1", LSF_HAS_REFS, LSF_SHOWS_REF_COMMENT},
             Row{"2*A73", LSF_HAS_REFS, LSF_SHOWS_REF_COMMENT},
             Row{"2+3=", LSF_SHOWS_FORMULA, LSF_SINGLE_NUMBER},
             Row{"=", LSF_LONE_EQUALS | LSF_SINGLE_NUMBER, LSF_SHOWS_FORMULA},
             Row{"", LSF_NO_VALUE, LSF_SINGLE_NUMBER},
             Row{"'5+3", LSF_LITERAL, LSF_SINGLE_NUMBER},
             Row{"PREV()", LSF_USES_PREV, 0},
         }) {
        const Result res = Eval(r.text);
        ASSERT_EQ(res.nPos, OK) << r.text;
        EXPECT_EQ(work->m_nState & r.set, r.set) << r.text;
        EXPECT_EQ(work->m_nState & r.clear, 0u) << r.text;
        EXPECT_FALSE(work->m_nState & LSF_EVALUATING) << r.text;
        EXPECT_TRUE(work->m_nRecalc & LRF_FOLLOW_DIRTY) << r.text;
    }
    const Result eq = Eval("=5+3=");
    EXPECT_EQ(eq.dValue, 8);
    EXPECT_TRUE(work->m_nState & LSF_SHOWS_FORMULA);
    EXPECT_EQ(Eval("'5+3").dValue, 8);
    // A calculator's number keeps the exponent form the calculator gave it.
    work->m_nState |= LSF_FROM_CALCULATOR | LSF_SCIENTIFIC;
    Eval("12");
    EXPECT_TRUE(work->m_nState & LSF_SCIENTIFIC);
}

TEST_F(FormulaTest, NumbersInTheSheetsSeparators)
{
    // Misplaced separators fail at the number's start. An exponent letter without digits is
    // dropped, so 5e reads as 5, yet 1e+ fails at 3, the end of the text, just as 5+ fails at 2.
    ExpectCases({
        {"1,234.5", OK, 1234.5}, {"1,234,567", OK, 1234567}, {".5", OK, 0.5}, {"5.", OK, 5},
        {"5e", OK, 5},           {"1.5E+2", OK, 150},        {"1.234,5", 0, 0}, {"1,,234", 0, 0},
        {"1,.5", 0, 0},          {"1.2.3", 0, 0},            {"1 234", 0, 0},   {"1e", OK, 1},
        {"1e+", 3, 0},           {"1e5x", 0, 0},             {"12abc", 0, 0},
    });
    // The largest number in exponent form; above it the line shows an error.
    EXPECT_EQ(Eval("9.99999999999999e307").dValue, 9.99999999999999e307);
    EXPECT_TRUE(std::isnan(Eval("1e308").dValue));
    EXPECT_FALSE(std::isfinite(Eval("1e400").dValue));
    EXPECT_EQ(Eval("1e-400").dValue, 0);

    doc->m_chDecimal = ',';
    doc->m_chThousands = '.';
    doc->m_chList = ';';
    ExpectCases({
        {"1.234,5", OK, 1234.5}, {"MIN(1,5;2)", OK, 1.5}, {"MAX(1.000;2)", OK, 1000},
        {"1,234.5", 0, 0},       {"SIN(30D)*2", OK, 1},   {"ROOT(8;3)", OK, 2},
    });
}

TEST_F(FormulaTest, ReferencesWrittenAsText)
{
    Put(1, 73, 7);
    Put(26, 9999, 2);
    // A reference is one letter and a line from 1 to 9999, leading zeros allowed, with nothing in
    // between. A line that does not exist counts as 0.
    ExpectCases({
        {"A73", OK, 7},    {"a73*2", OK, 14}, {"Z9999+A73", OK, 9}, {"A073", OK, 7}, {"A73 ", OK, 7},
        {"B5", OK, 0},     {"A 73", 0, 0},    {"A0", 0, 0},         {"A10000", 0, 0}, {"AA1", 0, 0},
        {"1+A", 2, 0},
    });
    // Reading a missing line leaves no empty line behind.
    EXPECT_EQ(doc->FindColumn(2) ? doc->FindColumn(2)->m_pFirstLine : nullptr, nullptr);

    Put(3, 1, 0, "ERR");
    EXPECT_EQ(Eval("C1+1").nPos, OK);
    // An error in the referred line is no error of this text: nPos stays OK and the flag carries
    // the news. Each evaluation has to settle the flag anew, or A73+1 would inherit it.
    EXPECT_TRUE(work->m_nRecalc & LRF_REF_ERROR);
    EXPECT_EQ(Eval("A73+1").nPos, OK);
    EXPECT_FALSE(work->m_nRecalc & LRF_REF_ERROR);
}

TEST_F(FormulaTest, TokensNameTheirLineUntilItIsGone)
{
    CSheetLine* b7 = Put(2, 7, 3);
    char token[LINE_REF_TOKEN_LENGTH];
    EncodeLineRefToken(doc->GetLineHandle(b7), token);
    const std::string text = "(2*" + std::string(token, LINE_REF_TOKEN_LENGTH) + ")%";
    work->m_strNumber = CString(text);
    double v = 0;
    EXPECT_EQ(work->EvaluateText(nullptr, nullptr, &v), OK);
    EXPECT_DOUBLE_EQ(v, 0.06);
    EXPECT_TRUE(work->m_nState & LSF_PERCENT);
    // Its line emptied and freed: the token names nothing and fails at its term.
    {
        // LineRef gives the line back at the closing brace, and the emptied line can go only then,
        // so the next evaluation has to come after the block.
        LineRef line(doc->GetLineAt(2, 7));
        line->m_strNumber.Empty();
        line->m_nState |= LSF_NUMBER_BLANK;
    }
    work->m_strNumber = CString(text);
    EXPECT_EQ(work->EvaluateText(nullptr, nullptr, &v), 3);
    // A token cut short is no token.
    work->m_strNumber = CString(text.substr(0, 6));
    EXPECT_GE(work->EvaluateText(nullptr, nullptr, &v), 0);
}

TEST_F(FormulaTest, ScanModeStopsAtTheFirstTextReference)
{
    Put(2, 7, 3);
    work->m_strNumber = "2+B7*3";
    // In scan mode the return value is the offset of the first reference, not an error;
    // LSF_REF_FOUND marks the difference and doc->m_refScan holds what was found. LRF_SCAN is set
    // by hand here, so it must be cleared by hand too, or later evaluations of this line would
    // still be scans.
    work->m_nRecalc |= LRF_SCAN;
    double v = 0;
    const SHORT pos = work->ParseExpression(work->m_strNumber.c_str(), work->m_strNumber.GetLength(), v);
    work->m_nRecalc &= ~LRF_SCAN;
    EXPECT_EQ(pos, 2);
    EXPECT_TRUE(work->m_nState & LSF_REF_FOUND);
    EXPECT_EQ(doc->m_refScan.m_nLength, 2);
    EXPECT_EQ(doc->m_refScan.m_nLineNo, 7);
    EXPECT_EQ(doc->m_refScan.m_nColumn, 2);
    EXPECT_NE(doc->m_refScan.m_nHandle, 0u);
    // Scanning computes nothing, so a domain error elsewhere does not stop it.
    work->m_strNumber = "LN(0)+B7";
    work->m_nRecalc |= LRF_SCAN;
    EXPECT_EQ(work->ParseExpression(work->m_strNumber.c_str(), work->m_strNumber.GetLength(), v), 6);
    work->m_nRecalc &= ~LRF_SCAN;
}

TEST_F(FormulaTest, DeepOrLongTextsFailOrFinishWithoutExhaustingTheStack)
{
    // Nesting beyond the bound fails with a position.
    const std::string nested = std::string(5000, '(') + "1" + std::string(5000, ')') + "+1";
    EXPECT_GE(Eval(nested.c_str()).nPos, 0);
    const std::string signs = std::string(20000, '-') + "1";
    EXPECT_GE(Eval(signs.c_str()).nPos, 0);
    const std::string calls = [] {
        std::string s;
        for (int i = 0; i < 3000; ++i)
            s += "ABS(";
        return s + "1" + std::string(3000, ')');
    }();
    EXPECT_GE(Eval(calls.c_str()).nPos, 0);
    // A long chain of operators is no nesting: it evaluates.
    std::string sum;
    // Operators group from the left, so one nested call for each left side would go 10000 deep;
    // the chain has to be worked off without that.
    for (int i = 0; i < 10000; ++i)
        sum += "1+";
    sum += "1";
    const Result r = Eval(sum.c_str());
    EXPECT_EQ(r.nPos, OK);
    EXPECT_EQ(r.dValue, 10001);
    // Nesting within the bound is fine.
    const std::string ok = std::string(50, '(') + "2" + std::string(50, ')') + "*3";
    EXPECT_EQ(Eval(ok.c_str()).dValue, 6);
}

TEST_F(FormulaTest, ConvertSeparatorsRewritesAnOldSheetsNumbers)
{
    doc->m_chDecimal = ',';
    doc->m_chThousands = '.';
    doc->m_chList = ';';
    struct Row {
        const char* before;
        const char* after;
    };
    // Grouping stays, except inside argument lists, where the computer's thousands separator
    // would be read as its list separator.
    for (const Row& r : {Row{"1.234,5", "1,234.5"}, Row{"MIN(1.234;5)", "MIN(1234,5)"},
                         Row{"2,5*A1+MAX(1;2,25)", "2.5*A1+MAX(1,2.25)"}, Row{"'3,5", "'3.5"},
                         Row{"1.000+SQRT(1.000.000)", "1,000+SQRT(1000000)"}}) {
        doc->m_bConvertedOnLoad = FALSE;
        work->m_strNumber = r.before;
        EXPECT_EQ(work->ConvertSeparators(), OK) << r.before;
        EXPECT_EQ(work->m_strNumber, r.after) << r.before;
        EXPECT_TRUE(doc->m_bConvertedOnLoad);
        EXPECT_FALSE(work->m_nRecalc & LRF_CONVERT_SEPARATORS);
    }
    // The converted text now reads in the computer's separators.
    doc->m_chDecimal = '.';
    doc->m_chThousands = ',';
    doc->m_chList = ',';
    // Had the grouping stayed, MIN(1,234,5) would read as three arguments.
    EXPECT_EQ(Eval("MIN(1234,5)").dValue, 5);
}

TEST_F(FormulaTest, OperatorSearchFindsTheLastTopLevelOperator)
{
    struct Row {
        const char* text;
        char cls;
        int at; // -1: none
        char op;
    };
    // The class + also covers -, and * covers / and //. Signs, the minus of an exponent and
    // operators inside parentheses are passed over. Splitting at the last operator gives the
    // grouping from the left: 1+2-3 becomes 1+2 and 3.
    for (const Row& r : {Row{"1+2-3", '+', 3, '-'}, Row{"-1", '+', -1, 0}, Row{"1e-5", '+', -1, 0},
                         Row{"(1+2)*3", '+', -1, 0}, Row{"7//2", '*', 1, '/'}, Row{"2^3^2", '^', 3, '^'},
                         Row{"5*-3", '+', -1, 0}}) {
        ExprSpan span;
        span.m_pText = r.text;
        span.m_nLength = span.m_nEnd = int(std::strlen(r.text));
        const BOOL found = span.FindOperator(r.cls);
        EXPECT_EQ(found != FALSE, r.at >= 0) << r.text;
        if (found) {
            EXPECT_EQ(span.m_nLeftEnd, r.at) << r.text;
            EXPECT_EQ(span.m_chOp, r.op) << r.text;
        }
    }
    ExprSpan remainder;
    remainder.m_pText = "7//2";
    remainder.m_nLength = remainder.m_nEnd = 4;
    // For // the left part ends at 1, before the first slash, and the right part starts at 3,
    // after the second; m_chBeforeOp tells the remainder from a plain division.
    ASSERT_TRUE(remainder.FindOperator('*'));
    EXPECT_EQ(remainder.m_chBeforeOp, '/');
    EXPECT_EQ(remainder.m_nRightStart, 3);
}

} // namespace
