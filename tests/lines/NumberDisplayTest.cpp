/*
 * Checks what FormatValue leaves on the fixture's loose work line, namely the display text, the
 * value and the state flags, and then the helpers for thousands separators, calculator values and
 * enclosing parentheses. Show formats a given double, while ShowText evaluates a text first, so
 * that percent, literal and parenthesis state come from the evaluation. The sheet's style and the
 * fields of the work line stay as one step left them, so a test sets what it relies on before the
 * next display.
 */
#include "LinesFixture.h"

#include <view/TolvaView.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using linetest::SheetTest;

// Currencies of the fixture's table: 1 "$" before, 4 "DM" after with a blank.
constexpr WORD USD = 1;
constexpr WORD DM = 4;

class NumberDisplayTest : public SheetTest {
protected:
    // Formats x without evaluating anything. The text "1" keeps the line from counting as blank,
    // since an empty number text shows nothing. The state is overwritten, so flags of an earlier
    // call do not leak in, but the parenthesis balance, the style mask and the overrides stay as
    // they were.
    CString Show(double x, DWORD nFlags, BYTE nDecimals, WORD nCurrency = 0, DWORD nState = 0)
    {
        SetStyle(nFlags, nDecimals, nCurrency);
        work->m_strNumber = "1";
        work->m_nState = nState;
        work->FormatValue(x);
        return work->m_strNumberDisplay;
    }
    // The display of a number text as it evaluates.
    CString ShowText(const char* pszText)
    {
        work->m_strNumber = pszText;
        double v = 0;
        // -1 is the result for a text that evaluates without an error. The state is not reset
        // before the display, because the formatting reads what the evaluation found.
        EXPECT_EQ(work->EvaluateText(nullptr, nullptr, &v), -1) << pszText;
        work->FormatValue(v);
        return work->m_strNumberDisplay;
    }
};

// Truncation cuts digits, so 2.789 gives 2.78, yet 2.78 itself must not fall to 2.77. Digits
// beyond the fifteenth significant one are written as zeros: 123456789012.123456 with six decimals
// shows 123456789012.123000. From 1e15 on, the exponent form replaces the fixed one.
TEST_F(NumberDisplayTest, EachStyleOption)
{
    struct Row {
        double x;
        DWORD flags;
        BYTE decimals;
        WORD currency;
        const char* shown;
    };
    // Minus and parentheses are independent options: -5 shows as 5.00 with neither and as (-5.00)
    // with both. The sign follows the rounded text, so -0.001 with two decimals is a plain 0.00. A
    // leading currency stands behind the minus, as in -$5.00, and a trailing one inside the
    // parentheses, as in (5.00 DM).
    const DWORD MINUS = NSF_NEG_MINUS;
    for (const Row& r : {
             Row{1234.5, NSF_THOUSANDS | MINUS, 2, 0, "1,234.50"},
             Row{1234.5, NSF_THOUSANDS | NSF_NO_TRAILING_ZEROS | MINUS, 2, 0, "1,234.5"},
             Row{1234567.891, NSF_THOUSANDS, 1, 0, "1,234,567.9"},
             Row{-1234.5, NSF_THOUSANDS | MINUS, 0, 0, "-1,234"},
             Row{123, NSF_THOUSANDS, 0, 0, "123"},
             Row{1234.5, 0, 2, 0, "1234.50"},
             Row{2.789, NSF_TRUNCATE, 2, 0, "2.78"},
             Row{2.789, NSF_TRUNCATE, 0, 0, "2"},
             Row{2.7899, NSF_TRUNCATE, 2, 0, "2.78"},
             Row{2.78, NSF_TRUNCATE, 2, 0, "2.78"},
             Row{0.9999, NSF_TRUNCATE, 0, 0, "0"},
             Row{-2.789, NSF_TRUNCATE | MINUS, 2, 0, "-2.78"},
             Row{2.701, NSF_TRUNCATE | NSF_NO_TRAILING_ZEROS, 2, 0, "2.7"},
             Row{2.5, 0, 0, 0, "2"}, // ties go to even
             Row{1e15 + 1, 0, 2, 0, "1.00e+15"},
             Row{-1e16, MINUS, 0, 0, "-1e+16"},
             Row{12345.678, NSF_SCIENTIFIC, 2, 0, "1.23e+04"},
             Row{12345.678, NSF_SCIENTIFIC | NSF_NO_TRAILING_ZEROS, 5, 0, "1.23457e+04"}, Row{12000, NSF_SCIENTIFIC | NSF_NO_TRAILING_ZEROS, 5, 0, "1.2e+04"},
             Row{123456789012.123456, 0, 6, 0, "123456789012.123000"},
             Row{0.1 + 0.2, 0, 15, 0, "0.300000000000000"},
             Row{-0.001, MINUS, 2, 0, "0.00"},
             Row{-0.001, MINUS | NSF_NEG_PARENS, 2, 0, "0.00"},
             Row{-0.001, MINUS | NSF_ROUNDED_VALUE, 2, 0, "0.00"},
             Row{-0.001, MINUS, 2, USD, "$0.00"},
             Row{-5, MINUS, 2, 0, "-5.00"},
             Row{-5, NSF_NEG_PARENS, 2, 0, "(5.00)"},
             Row{-5, NSF_NEG_PARENS | MINUS, 2, 0, "(-5.00)"},
             Row{-5, 0, 2, 0, "5.00"},
             Row{-5, MINUS, 2, USD, "-$5.00"},
             Row{-5, 0, 2, USD, "$5.00"},
             Row{-5, MINUS, 2, DM, "-5.00 DM"},
             Row{-5, NSF_NEG_PARENS, 2, DM, "(5.00 DM)"},
             Row{1234.5, NSF_THOUSANDS, 2, USD, "$1,234.50"},
             Row{7, 0, 0, DM, "7 DM"},
         }) {
        // The decimals are a BYTE, which a stream would print as a character, hence the int.
        // std::dec undoes the hex set for the flags.
        EXPECT_EQ(Show(r.x, r.flags, r.decimals, r.currency), r.shown)
            << r.x << " flags " << std::hex << r.flags << std::dec << " d " << int(r.decimals);
    }
}

TEST_F(NumberDisplayTest, NegativeMarkShownDecimalsAndRoundedValue)
{
    Show(1234.5, NSF_NO_TRAILING_ZEROS, 2);
    // The count is taken after trailing zeros are dropped: 1234.50 becomes 1234.5, which leaves
    // one decimal although the style asks for two.
    EXPECT_EQ(work->m_nShownDecimals, 1);
    Show(-5, NSF_NEG_MINUS | NSF_NEG_RED, 2);
    EXPECT_TRUE(work->m_nState & LSF_NEGATIVE);
    EXPECT_TRUE(work->NegativeInRed());
    Show(-0.001, NSF_NEG_MINUS | NSF_NEG_RED, 2);
    // The negative mark goes by what is shown: -0.001 shows as 0.00 and so is not marked, although
    // the value passed in is below zero.
    EXPECT_FALSE(work->m_nState & LSF_NEGATIVE);

    // With the rounded-value option the shown number also becomes the line's value, so that the
    // value agrees with what is read on the sheet.
    Show(2.567, NSF_ROUNDED_VALUE, 2);
    EXPECT_EQ(work->m_strNumberDisplay, "2.57");
    EXPECT_EQ(work->m_dValue, 2.57);
    Show(1.23456, NSF_ROUNDED_VALUE | NSF_SCIENTIFIC, 2);
    EXPECT_EQ(work->m_dValue, 1.23);
    // A percent line reads its shown hundredths back.
    Show(0.123456, NSF_ROUNDED_VALUE, 1, 0, LSF_PERCENT);
    EXPECT_EQ(work->m_strNumberDisplay, "12.3%");
    // 0.123456 shows as 12.3%, and 12.3 hundredths are 0.123. The comparison allows for a
    // difference in the last bits.
    EXPECT_DOUBLE_EQ(work->m_dValue, 0.123);
}

TEST_F(NumberDisplayTest, LineOverridesTakeThePlaceOfTheSheetsOptions)
{
    SetStyle(NSF_THOUSANDS | NSF_NEG_MINUS, 2);
    work->m_strNumber = "1";
    work->m_nState = 0;
    // The mask decides which options the line supplies itself. An option that is masked but absent
    // from the override word is off: the sheet's thousands and minus are ignored here, and -1234.4
    // shows without a separator, in parentheses, with no decimals.
    work->m_nStyleMask = LSM_DECIMALS | LSM_THOUSANDS | LSM_NEG_FORM_ALT | LSM_CURRENCY;
    work->m_nDecimals = 0;
    work->m_nCurrency = DM;
    work->m_nOverrides = LineOverrideWord::FromStyleFlags(NSF_NEG_PARENS);
    work->FormatValue(-1234.4);
    EXPECT_EQ(work->m_strNumberDisplay, "(1234 DM)");
    // The minus option of the override word stands at its own bit.
    work->m_nOverrides = LineOverrideWord::FromStyleFlags(NSF_NEG_MINUS);
    EXPECT_EQ(work->m_nOverrides.Bits(), DWORD(NSO_NEG_MINUS));
    // The override word also carries LINE_CALC_RESULT, so converting style flags must not set that
    // bit by accident.
    EXPECT_FALSE(work->m_nOverrides.Has(LINE_CALC_RESULT));
    work->FormatValue(-1234.4);
    EXPECT_EQ(work->m_strNumberDisplay, "-1234 DM");
    EXPECT_EQ(work->m_nOverrides.ToStyleFlags(), NSF_NEG_MINUS);
    // Decimals beyond what a style may hold never reach the formatting.
    work->m_nStyleMask = LSM_DECIMALS;
    work->m_nDecimals = 200;
    EXPECT_EQ(work->Decimals(), 15);
}

TEST_F(NumberDisplayTest, PercentFormulaLiteralAndErrorDisplays)
{
    SetStyle(NSF_NEG_MINUS | NSF_THOUSANDS, 2);
    EXPECT_EQ(ShowText("10%"), "10%");
    // With a currency the percent sign gives way to the currency mark, but the number is still
    // shown in hundredths: 10% reads $10, not $0.10.
    SetStyle(NSF_NEG_MINUS, 2, USD);
    EXPECT_EQ(ShowText("10%"), "$10");
    SetStyle(NSF_NEG_MINUS, 0);
    // A text that ends in "=" shows its formula followed by the result, while a leading "=" alone
    // shows just the result. Unmatched opening parentheses stay in front, and unmatched closing
    // ones follow the result.
    EXPECT_EQ(ShowText("2+3="), "2+3=5");
    EXPECT_EQ(ShowText("((2+3="), "((2+3=5");
    EXPECT_EQ(ShowText("2+3))"), "5))");
    EXPECT_EQ(ShowText("=5*2="), "=5*2=10");
    EXPECT_EQ(ShowText("=5*2"), "10");
    // A percent line of the largest fixed magnitude keeps to 16 digits and no stray decimals.
    EXPECT_EQ(Show(999999999999999, 0, 2, 0, LSF_PERCENT), "99999999999999900%");

    SetStyle(NSF_NEG_MINUS, 2);
    work->m_strComment.Empty();
    work->m_strCommentDisplay.Empty();
    // The apostrophe makes a literal: the text is shown without it, and the result goes to the
    // comment display, which was emptied above.
    EXPECT_EQ(ShowText("'5+3"), "5+3");
    EXPECT_EQ(work->m_strCommentDisplay, "=8.00");
    // The comment display gets a known text first, so that any write to it by '7 would be noticed.
    work->m_strCommentDisplay = "kept";
    EXPECT_EQ(ShowText("'7"), "7");
    EXPECT_EQ(work->m_strCommentDisplay, "kept");
    EXPECT_TRUE(work->m_nState & LSF_LITERAL);

    EXPECT_EQ(Show(std::numeric_limits<double>::quiet_NaN(), 0, 2), "ERR");
    // A negative balance adds that many closing parentheses, after an error text too. A positive
    // one adds opening parentheses in front, at most 99, so 150 is cut to 99.
    work->m_nParenBalance = -2;
    work->FormatValue(std::numeric_limits<double>::infinity());
    EXPECT_EQ(work->m_strNumberDisplay, "ERR))");
    work->m_nParenBalance = 150;
    work->FormatValue(1);
    EXPECT_EQ(work->m_strNumberDisplay, CString('(', 99) + "1.00");
    work->m_nParenBalance = 0;

    // Nothing typed: nothing shown.
    work->m_strNumber.Empty();
    work->FormatValue(0);
    EXPECT_TRUE(work->m_strNumberDisplay.IsEmpty());
    EXPECT_TRUE(work->m_nState & LSF_NUMBER_BLANK);
}

TEST_F(NumberDisplayTest, PrevInALiteralShowsThePreviousOperandsValue)
{
    SetStyle(NSF_NEG_MINUS, 2);
    {
        // The inner block releases A1 before A2 is evaluated. A1 stays in the grid because it
        // holds a number, and the cleared flags make it count as having a value.
        LineRef a1(doc->GetLineAt(1, 1));
        a1->m_strNumber = "12.5";
        a1->m_nState &= ~(LSF_NUMBER_BLANK | LSF_NO_VALUE);
        a1->m_dValue = 12.5;
    }
    LineRef a2(doc->GetLineAt(1, 2));
    a2->m_strOp = "+";
    a2->ParseOperator(FALSE);
    a2->m_strNumber = "'prev()*2+PREV()";
    double v = 0;
    ASSERT_EQ(a2->EvaluateText(nullptr, nullptr, &v), -1);
    EXPECT_TRUE(a2->m_nState & LSF_USES_PREV);
    a2->FormatValue(v);
    // The value is written as the work record formats it: no trailing zeros.
    EXPECT_EQ(a2->m_strNumberDisplay, "12.5*2+12.5");
    // 12.5*2+12.5 is 37.5. The result follows the sheet's two decimals, unlike the operand written
    // into the text.
    EXPECT_EQ(a2->m_strCommentDisplay, "=37.50");
}

TEST_F(NumberDisplayTest, PreviewSampleShowsTenDecimalsThenTheRest)
{
    // After ten true decimals the sample counts 1, 2, 3 and on, so twelve decimals end in 12 and
    // fifteen in 12345. Nine decimals are shown unchanged.
    EXPECT_EQ(Show(1.0 / 3, 0, 12, 0, LSF_SAMPLE), "0.333333333312");
    EXPECT_EQ(Show(1.0 / 3, 0, 15, 0, LSF_SAMPLE), "0.333333333312345");
    EXPECT_EQ(Show(1.0 / 3, 0, 9, 0, LSF_SAMPLE), "0.333333333");
}

TEST_F(NumberDisplayTest, DisplaysUseTheComputersSeparators)
{
    app->m_chDecimal = ',';
    app->m_chThousands = '.';
    EXPECT_EQ(Show(-1234.5, NSF_THOUSANDS | NSF_NEG_MINUS, 2), "-1.234,50");
    EXPECT_EQ(Show(12345.678, NSF_SCIENTIFIC, 2), "1,23e+04");
    // The rounded value is read back whatever the computer's separators.
    Show(2.567, NSF_ROUNDED_VALUE, 2);
    // The display is "2,57" here. A parser that knew just the point would stop at the comma and
    // give 2.
    EXPECT_EQ(work->m_dValue, 2.57);
}

TEST_F(NumberDisplayTest, ThousandsSeparatorsInsertedCheckedAndStripped)
{
    struct Row {
        const char* in;
        int start;
        const char* out;
    };
    SetStyle(NSF_THOUSANDS, 2);
    // Separators already present are removed before grouping, so 1,2,3,4 becomes 1,234. The start
    // index skips a leading mark such as "$", and the digits of an exponent are not grouped.
    for (const Row& r : {Row{"1234567.5", 0, "1,234,567.5"}, Row{"-1234", 0, "-1,234"}, Row{"123", 0, "123"},
                         Row{"1,2,3,4", 0, "1,234"}, Row{"=12345", 0, "=12,345"}, Row{"$1234", 1, "$1,234"},
                         Row{"1234e5", 0, "1,234e5"}}) {
        CString s = r.in;
        work->InsertSeparators(TRUE, r.start, &s);
        EXPECT_EQ(s, r.out) << r.in;
    }
    // With TRUE the sheet's thousands option is obeyed, so nothing is inserted now. With FALSE,
    // below, the digits are grouped in spite of it, and without a string argument the line's own
    // number text is changed.
    SetStyle(0, 2);
    CString s = "1234";
    work->InsertSeparators(TRUE, 0, &s);
    EXPECT_EQ(s, "1234");
    work->m_strNumber = "98765";
    work->InsertSeparators(FALSE, 0);
    EXPECT_EQ(work->m_strNumber, "98,765");
    work->StripSeparators(s = "1,234,567");
    EXPECT_EQ(s, "1234567");

    struct Check {
        const char* text;
        bool ok;
    };
    for (const Check& c : {Check{"1,234.5", true}, Check{"1234", true}, Check{"1,2", false}, Check{"12,34", false},
                           Check{"1234,567", false}, Check{"1,234+5,678", true}, Check{"'1,234", true}}) {
        // The state is cleared for each text because the scientific flag lets any grouping pass,
        // as "1,2" shows at the end.
        work->m_nState = 0;
        work->m_strNumber = c.text;
        EXPECT_EQ(work->CheckSeparators() != FALSE, c.ok) << c.text;
    }
    work->m_nState = LSF_SCIENTIFIC;
    work->m_strNumber = "1,2";
    EXPECT_TRUE(work->CheckSeparators());
}

TEST_F(NumberDisplayTest, CalculatorValueForm)
{
    struct Row {
        double x;
        const char* shown;
    };
    // Values get up to fifteen significant digits, rounded, so 2/3 ends in 7. Trailing zeros are
    // dropped, negative zero loses its sign, and very large or small values take the exponent
    // form.
    for (const Row& r : {Row{0.1, "0.1"}, Row{1.0 / 3, "0.333333333333333"}, Row{2.0 / 3, "0.666666666666667"},
                         // The minus sign takes a place of the digits' budget.
                         Row{-1.0 / 3, "-0.3333333333333"}, Row{1234, "1234"}, Row{0, "0"}, Row{-0.0, "0"},
                         Row{123.456, "123.456"}, Row{0.00012, "0.00012"}, Row{1e20, "1e+20"},
                         Row{1.5e-6, "1.5e-06"}, Row{-2.5e16, "-2.5e+16"}, Row{999999999999999, "999999999999999"},
                         Row{-999999999999999, "-999999999999999"}, Row{100, "100"}}) {
        CString s;
        FormatCalculatorValue(s, r.x);
        EXPECT_EQ(s, r.shown) << r.x;
    }
    CString s;
    FormatCalculatorValue(s, std::numeric_limits<double>::infinity());
    EXPECT_EQ(s, "ERR");
    // With a sheet view active the calculator groups thousands.
    CTolvaView view;
    app->m_pActiveView = &view;
    FormatCalculatorValue(s, 1234);
    EXPECT_EQ(s, "1,234");
    FormatCalculatorValue(s, -1234567.25);
    EXPECT_EQ(s, "-1,234,567.25");
    // The view ends with this test body, before TearDown runs, so the application must not keep a
    // pointer to it.
    app->m_pActiveView = nullptr;
}

TEST_F(NumberDisplayTest, ParenthesizedTexts)
{
    struct Row {
        const char* text;
        bool yes;
    };
    // The first parenthesis must be closed by the last one: (1)+(2) begins and ends with
    // parentheses but does not count. Blanks around the pair are ignored.
    for (const Row& r : {Row{"(1+2)", true}, Row{"  (1+2)  ", true}, Row{"(1)+(2)", false}, Row{"1+(2)", false},
                         Row{"((1)", false}, Row{"", false}, Row{"(1) x", false}})
        EXPECT_EQ(CSheetLine::IsParenthesized(r.text, int(std::strlen(r.text))) != FALSE, r.yes) << r.text;
}

} // namespace
