// Number display: a line's value turned into the text of its number field under the sheet's
// number style and the line's own overrides, and the calculator window's form of a value.
// Numbers are formatted in the C locale and the computer's separators are put in afterwards.
#include <lines/SheetLine.h>

#include <document/TolvaDoc.h>
#include <lines/LineText.h>
#include <shell/TolvaApp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

char ComputerDecimal()
{
    const CTolvaApp* pApp = TolvaApp();
    return pApp ? pApp->m_chDecimal : '.';
}

char ComputerThousands()
{
    const CTolvaApp* pApp = TolvaApp();
    return pApp ? pApp->m_chThousands : ',';
}

const CurrencyInfo* CurrencyEntry(int nIndex)
{
    const CTolvaApp* pApp = TolvaApp();
    if (!pApp || nIndex <= 0 || nIndex > pApp->m_nCurrencies || nIndex >= MAX_CURRENCIES)
        return nullptr;
    return &pApp->m_currencies[nIndex];
}

bool IsBlankText(const CString& s)
{
    for (char ch : s.view())
        if (!IsBlank(ch))
            return false;
    return true;
}

// The value's decimal digits rounded to 15 significant ones, then cut (not rounded) to
// nPrecision decimals: truncation must never round the last shown digit up, and it must not cut
// into the binary noise of a value like 2.78 (2.77999...) either.
struct DecimalDigits {
    bool bNegative = false;
    std::string digits; // 15 significant digits
    int nExp = 0;       // the value is 0.d1d2... x 10^(nExp + 1)
};

// Splits the 15-digit exponent form: 2.78 is written "2.78000000000000e+00", which gives digits
// "278000000000000" and nExp 0. v must be finite, since the text of an infinity has no exponent to
// read.
DecimalDigits SignificantDigits(double v)
{
    DecimalDigits r;
    const std::string s = FormatExp(v, 14); // -d.ddddddddddddddde+XX
    std::size_t i = 0;
    if (s[i] == '-') {
        r.bNegative = true;
        ++i;
    }
    for (; i < s.size() && s[i] != 'e'; ++i)
        if (IsDigit(s[i]))
            r.digits += s[i];
    r.nExp = std::stoi(s.substr(s.find('e') + 1));
    return r;
}

// Works on the digit text alone, so nothing is rounded after the 15th digit. 1234.567 with two
// decimals has nExp 3: four digits go to the integer part, the fraction "567..." is cut to "56",
// and the result is "1234.56".
std::string TruncatedFixed(double v, int nPrecision)
{
    const DecimalDigits dd = SignificantDigits(v);
    std::string intPart, frac;
    if (dd.nExp >= 0) {
        for (int k = 0; k <= dd.nExp; ++k)
            intPart += k < int(dd.digits.size()) ? dd.digits[std::size_t(k)] : '0';
        if (dd.nExp + 1 < int(dd.digits.size()))
            frac = dd.digits.substr(std::size_t(dd.nExp + 1));
    } else {
        intPart = "0";
        // Below 1 the zeros after the point are put back first: 0.0456 has nExp -2, so one zero
        // goes before "456...".
        frac = std::string(std::size_t(-dd.nExp - 1), '0') + dd.digits;
    }
    frac.resize(std::size_t(std::max(0, nPrecision)), '0');
    std::string out = dd.bNegative ? "-" : "";
    out += intPart;
    if (nPrecision > 0)
        out += '.' + frac;
    return out;
}

// The exponent comes from the same 15-digit form as the digits, so the two agree: 9.999 with two
// decimals gives "9.99e+00", where rounding would give "1.00e+01".
std::string TruncatedExp(double v, int nPrecision)
{
    const DecimalDigits dd = SignificantDigits(v);
    std::string frac = dd.digits.substr(1);
    frac.resize(std::size_t(std::max(0, nPrecision)), '0');
    const std::string s = FormatExp(v, 14);
    std::string out = dd.bNegative ? "-" : "";
    out += dd.digits[0];
    if (nPrecision > 0)
        out += '.' + frac;
    out += s.substr(s.find('e'));
    return out;
}

void TrimTrailingZeros(std::string& s)
{
    // Without a point the zeros belong to the integer: "100" must stay. The point itself is left
    // for the caller to remove: "5.00" becomes "5.".
    if (s.find('.') == std::string::npos)
        return;
    while (!s.empty() && (s.back() == '0' || IsBlank(s.back())))
        s.pop_back();
}

} // namespace

// Inserts the thousands separator into s from nStart up to the decimal point, a "%" or an
// exponent: after the k-th counted character whenever k mod 3 equals n mod 3 (n the characters
// counted), "-" and "=" not counted, old separators dropped first.
static void InsertThousands(CString& s, int nStart, char chDecimal, char chSep)
{
    const int nLen = s.GetLength();
    nStart = std::clamp(nStart, 0, nLen);
    int nEnd = nStart;
    while (nEnd < nLen && s[nEnd] != chDecimal && s[nEnd] != '%' && s[nEnd] != 'E' && s[nEnd] != 'e')
        ++nEnd;
    // Counted first because groups are formed from the right: "1234567" has n = 7, so separators
    // follow characters 1 and 4 and give "1,234,567"; k < n keeps one from following the last.
    int n = 0;
    for (int i = nStart; i < nEnd; ++i)
        if (s[i] != chSep && s[i] != '-' && s[i] != '=')
            ++n;
    std::string out(s.view().substr(0, std::size_t(nStart)));
    int k = 0;
    for (int i = nStart; i < nEnd; ++i) {
        const char ch = s[i];
        if (ch == chSep)
            continue;
        out += ch;
        if (ch != '-' && ch != '=') {
            ++k;
            if (k % 3 == n % 3 && k < n)
                out += chSep;
        }
    }
    out += s.view().substr(std::size_t(nEnd));
    s = CString(std::move(out));
}

// ---- effective options --------------------------------------------------------------------------

const NumberStyle& CSheetLine::SheetStyle() const
{
    return m_nStyle == 1 ? m_pDoc->m_currencyStyle : m_pDoc->m_numberStyle;
}

// A set mask bit means the line decides for itself, on or off; otherwise the style in use decides.
// With two mask bits given, either one is enough.
BOOL CSheetLine::EffectiveFlag(DWORD nMaskBit, LineOverrideFlag nOverride, DWORD nStyleFlag) const
{
    if (m_nStyleMask & nMaskBit)
        return m_nOverrides.Has(nOverride);
    return (SheetStyle().m_nFlags & nStyleFlag) != 0;
}

BYTE CSheetLine::Decimals() const
{
    const BYTE n = (m_nStyleMask & LSM_DECIMALS) ? m_nDecimals : SheetStyle().m_nDecimals;
    return std::min<BYTE>(n, NUMBER_STYLE_MAX_DECIMALS);
}

WORD CSheetLine::CurrencyIndex() const
{
    return (m_nStyleMask & LSM_CURRENCY) ? m_nCurrency : SheetStyle().m_nCurrency;
}

BOOL CSheetLine::UsesRoundedValue() const { return EffectiveFlag(LSM_ROUNDED_VALUE, NSO_ROUNDED_VALUE, NSF_ROUNDED_VALUE); }
BOOL CSheetLine::Truncates() const { return EffectiveFlag(LSM_TRUNCATE, NSO_TRUNCATE, NSF_TRUNCATE); }
BOOL CSheetLine::ShowsTrailingZeros() const { return !EffectiveFlag(LSM_TRAILING_ZEROS, NSO_NO_TRAILING_ZEROS, NSF_NO_TRAILING_ZEROS); }
BOOL CSheetLine::IsScientific() const { return EffectiveFlag(LSM_SCIENTIFIC, NSO_SCIENTIFIC, NSF_SCIENTIFIC); }
BOOL CSheetLine::HasThousandsSeparator() const { return EffectiveFlag(LSM_THOUSANDS, NSO_THOUSANDS, NSF_THOUSANDS); }
BOOL CSheetLine::NegativeInRed() const { return EffectiveFlag(LSM_NEG_RED, NSO_NEG_RED, NSF_NEG_RED); }
// Parentheses and minus sign share their mask bits: a line that overrides one form answers for
// both from its own word.
BOOL CSheetLine::NegativeInParentheses() const { return EffectiveFlag(LSM_NEG_FORM | LSM_NEG_FORM_ALT, NSO_NEG_PARENS, NSF_NEG_PARENS); }
BOOL CSheetLine::NegativeWithMinus() const { return EffectiveFlag(LSM_NEG_FORM | LSM_NEG_FORM_ALT, NSO_NEG_MINUS, NSF_NEG_MINUS); }

// ---- FormatValue --------------------------------------------------------------------------------

void CSheetLine::FormatValue(double x)
{
    // FormatValue stores x, sets the display text and the state bits that describe it, and may
    // replace the stored value by the one shown. The order matters: digits, trimming, read-back,
    // sign, separators, currency, parentheses, formula, tape parentheses. The read-back needs
    // plain C text, so what the style or the computer's settings add comes after it.
    int d = Decimals();
    bool bScientific;
    if (m_nStyleMask & LSM_SCIENTIFIC)
        bScientific = m_nOverrides.Has(NSO_SCIENTIFIC);
    else
        bScientific = (m_nState & LSF_SCIENTIFIC) || (SheetStyle().m_nFlags & NSF_SCIENTIFIC);
    // Magnitude wins over the line's own override: a value beyond the limit is in exponent form
    // even when that option is off.
    if (std::fabs(x) > SCIENTIFIC_LIMIT)
        bScientific = true;

    const bool bSample = (m_nState & LSF_SAMPLE) != 0;
    const int nRequested = d;
    // A sample formats at most 10 decimals; the others are filled in further down from the digits
    // "12345", so 13 requested decimals end in "123".
    if (bSample && !bScientific && d > 9)
        d = 10;
    const bool bTruncate = Truncates();
    // Truncation formats one decimal more than wanted and drops it below: 2.789 with d = 2 is
    // formatted as "2.789" and shown as "2.78".
    const int p = d + (bTruncate ? 1 : 0);

    m_dValue = x;
    m_nState &= ~(LSF_NEGATIVE | LSF_LITERAL);
    const bool bTotal = IsResultLine();

    if (x == 0 && IsBlankText(m_strNumber) && !bTotal) {
        m_strNumberDisplay.Empty();
        m_nState |= LSF_NUMBER_BLANK;
        return;
    }
    m_nState &= ~LSF_NUMBER_BLANK;

    // A literal number text is shown as typed; its value, when it has one, goes to the comment.
    bool bLiteral = false;
    CString strLiteral;
    // With LSF_NO_VALUE, LSF_SINGLE_NUMBER or a comment of the line's own, the result is not
    // written to the comment display.
    const bool bKeepsLiteral = (m_nState & (LSF_NO_VALUE | LSF_SINGLE_NUMBER)) || !m_strComment.IsEmpty();
    {
        int i = 0;
        while (i < m_strNumber.GetLength() && IsBlank(m_strNumber[i]))
            ++i;
        if (i < m_strNumber.GetLength() && m_strNumber[i] == '\'') {
            m_nState |= LSF_LITERAL;
            bLiteral = true;
            const CString strRendered = RenderedNumberText();
            const int nMark = strRendered.Find('\'');
            m_strNumberDisplay = strRendered.Mid(nMark + 1);
            if (m_nState & LSF_USES_PREV)
                ExpandPrev();
            strLiteral = m_strNumberDisplay;
            // With rounding in use the code goes on even for a kept literal, because the value has
            // to be read back from its formatted text.
            if (!UsesRoundedValue() && bKeepsLiteral)
                return;
        }
    }

    CString strDisplay;
    if ((m_nState & LSF_NO_VALUE) && !bTotal) {
        strDisplay.Empty();
    } else if (!std::isfinite(x)) {
        strDisplay = "ERR";
    } else {
        const bool bPercent = (m_nState & LSF_PERCENT) != 0;
        const double v = bPercent ? x * 100 : x;
        std::string text, strExp;
        if (bScientific) {
            text = bTruncate ? TruncatedExp(v, p) : FormatExp(v, p);
            // The exponent is set aside so that trimming and the digit limit touch the mantissa
            // alone; it is joined again for the read-back and the display.
            const std::size_t e = text.find('e');
            strExp = text.substr(e);
            text.erase(e);
        } else {
            text = bTruncate ? TruncatedFixed(v, p) : FormatFixed(v, p);
            const std::size_t nPoint = text.find('.');
            if (p > 0 && nPoint != std::string::npos && nPoint < 18) {
                int u = int(nPoint);
                std::size_t nFirst = 0;
                if (text[0] == '-') {
                    --u;
                    nFirst = 1;
                }
                if (u == 1 && text[nFirst] == '0')
                    --u;
                // No digit beyond the 16th significant one may come from the formatting.
                if (u + p > 16) {
                    // With u = 11 integer digits and p = 8 only q = 5 decimals are formatted, and
                    // three zeros are appended to keep the length the later steps expect.
                    const int q = std::max(0, 16 - u);
                    text = bTruncate ? TruncatedFixed(v, q) : FormatFixed(v, q);
                    // With q = 0 there is no point, and the padding zeros would lengthen the
                    // integer part.
                    if (text.find('.') == std::string::npos)
                        text += '.';
                    const int nHave = int(text.size() - text.find('.') - 1);
                    text.append(std::size_t(std::max(0, p - nHave)), '0');
                }
            }
        }

        // Trailing digits.
        if ((!ShowsTrailingZeros() || bPercent) && p > 0) {
            // If zeros were trimmed, the extra truncation digit went with them. If not, it is
            // still there and is dropped now: 2.305 with d = 2 goes "2.305", "2.30", "2.3".
            const std::size_t nBefore = text.size();
            TrimTrailingZeros(text);
            const bool bCut = text.size() != nBefore;
            if (bTruncate && !bCut) {
                text.pop_back();
                if (d == 0 && !text.empty() && text.back() == '.')
                    text.pop_back();
                // The digits left by the cut may end in zeros of their own.
                TrimTrailingZeros(text);
            }
            if (!text.empty() && text.back() == '.')
                text.pop_back();
            const std::size_t nPoint = text.find('.');
            m_nShownDecimals = BYTE(nPoint == std::string::npos ? 0 : text.size() - nPoint - 1);
        } else {
            while (!text.empty() && IsBlank(text.back()))
                text.pop_back();
            // Zeros stay in this branch, so the last character is the extra digit; with d = 0 the
            // point goes too: "7.5" becomes "7".
            if (bTruncate && !text.empty()) {
                text.pop_back();
                if (d == 0 && !text.empty() && text.back() == '.')
                    text.pop_back();
            }
            m_nShownDecimals = BYTE(d);
        }

        // At most 15 significant digits.
        int nSignificant = 0;
        // Later digits become zeros in place, which keeps the length: "123456789012.3456" turns
        // into "123456789012.3450". Leading zeros are not counted.
        for (char& ch : text) {
            if (!IsDigit(ch))
                continue;
            if (nSignificant == 0 && ch == '0')
                continue;
            if (++nSignificant > 15)
                ch = '0';
        }

        bool bNegativeZero = false;
        // -0.004 with two decimals gives "-0.00": no digit but zero is shown, so the line is not
        // marked negative and gets neither minus nor parentheses.
        if (x < 0) {
            if (text.find_first_of("123456789") != std::string::npos)
                m_nState |= LSF_NEGATIVE;
            else
                bNegativeZero = true;
        }

        if (UsesRoundedValue()) {
            double dRead = 0;
            // The text still has the point and its own minus, as ReadCNumber requires. A percent
            // text holds a hundred times the value: 0.12345 with one decimal shows 12.3 and is
            // stored as 0.123.
            if (ReadCNumber(text + strExp, dRead))
                m_dValue = bPercent ? dRead / 100 : dRead;
            if (bLiteral && bKeepsLiteral) {
                m_strNumberDisplay = strLiteral;
                return;
            }
        }

        // Sign: a negative zero shows none; a currency whose symbol goes first takes the minus
        // in front of the symbol (below); without the minus option only the other forms show it.
        const int nCurrency = CurrencyIndex();
        const CurrencyInfo* pCurrency = CurrencyEntry(nCurrency);
        const bool bSymbolFirst = pCurrency && (pCurrency->m_nPlacement & CURRENCY_SYMBOL_BEFORE);
        bool bMinusRemoved = false;
        if (!text.empty() && text[0] == '-' && (bNegativeZero || !NegativeWithMinus() || bSymbolFirst)) {
            text.erase(0, 1);
            bMinusRemoved = true;
        }
        const char chDecimal = ComputerDecimal();
        for (char& ch : text)
            if (ch == '.')
                ch = chDecimal;
        strDisplay = CString(text);
        if (!bScientific)
            InsertSeparators(TRUE, 0, &strDisplay);
        strDisplay += CString(strExp);
        if (bSample && !bScientific && nRequested > 10)
            strDisplay += CString("12345", std::min(nRequested - 10, 5));

        if (pCurrency) {
            const CString strBlank = (pCurrency->m_nPlacement & CURRENCY_SYMBOL_BLANK) ? " " : "";
            if (bSymbolFirst)
                strDisplay = pCurrency->m_strSymbol + strBlank + strDisplay;
            else
                strDisplay = strDisplay + strBlank + pCurrency->m_strSymbol;
            // Here the minus goes in front of the symbol, not between symbol and digits; the minus
            // removed from a negative zero does not come back.
            if (bMinusRemoved && (m_nState & LSF_NEGATIVE) && NegativeWithMinus())
                strDisplay = "-" + strDisplay;
        }
        if ((m_nState & LSF_NEGATIVE) && NegativeInParentheses())
            strDisplay = "(" + strDisplay + ")";
        // A currency symbol takes the place of the percent sign, though the value is still shown
        // times 100.
        if (!pCurrency && bPercent)
            strDisplay += '%';
        if (m_nState & LSF_SHOWS_FORMULA) {
            // The formula without its tape parentheses, which the tail puts back around it all.
            CString strFormula = RenderedNumberText();
            // With a balance of 2, "((3+4" loses both opening parentheses here, and the tail puts
            // two in front again. Blanks passed on the way go as well.
            if (m_nParenBalance > 0) {
                int i = 0, nLeft = m_nParenBalance;
                while (i < strFormula.GetLength() && nLeft > 0 && (IsBlank(strFormula[i]) || strFormula[i] == '(')) {
                    if (strFormula[i] == '(')
                        --nLeft;
                    ++i;
                }
                strFormula = strFormula.Mid(i);
            } else if (m_nParenBalance < 0) {
                int e = strFormula.GetLength(), nLeft = -m_nParenBalance;
                while (e > 0 && nLeft > 0 && (IsBlank(strFormula[e - 1]) || strFormula[e - 1] == ')')) {
                    if (strFormula[e - 1] == ')')
                        --nLeft;
                    --e;
                }
                strFormula = strFormula.Left(e);
            }
            strDisplay = strFormula + strDisplay;
        }
    }

    // Tail.
    if (bLiteral) {
        if (bKeepsLiteral || m_pDoc->m_pTraceLine != nullptr) {
            m_strNumberDisplay = strLiteral;
        } else {
            m_strCommentDisplay = "=" + strDisplay;
            m_strNumberDisplay = strLiteral;
            if (!(m_nRecalc & LRF_CONVERT_SEPARATORS)) {
                UpdateDisplay(FIELD_NUMBER, TRUE);
                UpdateDisplay(FIELD_COMMENT, TRUE);
            }
        }
        return;
    }
    if (m_nParenBalance > 0)
        strDisplay = CString('(', std::min<int>(m_nParenBalance, MAX_TAPE_PARENS)) + strDisplay;
    else if (m_nParenBalance < 0)
        strDisplay += CString(')', std::min<int>(-m_nParenBalance, MAX_TAPE_PARENS));
    m_strNumberDisplay = strDisplay;
}

// ---- separators ---------------------------------------------------------------------------------

void CSheetLine::InsertSeparators(BOOL bStyleCheck, int nStart, CString* pText)
{
    // Without the style check separators go in whatever the options say. Without pText the target
    // is the display text when the style is checked and the entered number text when it is not.
    if (bStyleCheck && !HasThousandsSeparator())
        return;
    CString& s = pText ? *pText : (bStyleCheck ? m_strNumberDisplay : m_strNumber);
    InsertThousands(s, nStart, ComputerDecimal(), ComputerThousands());
}

// Checks the grouping from right to left, starting at the first decimal separator, with the
// sheet's separators rather than the computer's. "1,234" passes, and so does a number of any
// length without separators; "12,34" fails with two digits at the separator, "1234,567" with a
// fourth digit to its left.
BOOL CSheetLine::CheckSeparators() const
{
    if (m_nState & LSF_SCIENTIFIC)
        return TRUE;
    const char chDecimal = SheetDecimal();
    const char chSep = SheetThousands();
    const CString& s = m_strNumber;
    int nEnd = s.Find(chDecimal);
    if (nEnd < 0)
        nEnd = s.GetLength();
    int nDigits = 0;
    bool bSeparatorSeen = false;
    for (int i = nEnd - 1; i >= 0; --i) {
        const char ch = s[i];
        if (ch == '\'')
            break;
        if (IsDigit(ch)) {
            // Left of a separator a group holds at most three digits.
            if (++nDigits > 3 && bSeparatorSeen)
                return FALSE;
        } else if (ch == chSep) {
            if (nDigits != 3)
                return FALSE;
            nDigits = 0;
            bSeparatorSeen = true;
        } else {
            // Another character ends this number; the next one to the left is checked afresh.
            nDigits = 0;
            bSeparatorSeen = false;
        }
    }
    return TRUE;
}

void CSheetLine::StripSeparators(CString& str) const
{
    str.Remove(ComputerThousands());
}

// ---- PREV in literal displays ---------------------------------------------------------------------

void CSheetLine::ExpandPrev()
{
    // The previous value is formatted by a temporary line that has this line's style, so it reads
    // like a number of this line. The temporary line is deleted on return.
    std::unique_ptr<CSheetLine> pWork(new (m_pDoc) CSheetLine(m_pDoc));
    pWork->m_nColumn = m_nColumn;
    pWork->m_nLineNo = m_nLineNo;
    pWork->m_nStyle = m_nStyle;
    pWork->m_nDecimals = m_nDecimals;
    pWork->m_nCurrency = m_nCurrency;
    pWork->m_nStyleMask = m_nStyleMask | LSM_TRAILING_ZEROS;
    pWork->m_nOverrides = m_nOverrides;
    pWork->m_nOverrides |= NSO_NO_TRAILING_ZEROS;
    // The text must not be blank, or FormatValue would show nothing for a value of 0, and it has
    // no quote mark, so the temporary line cannot lead back into ExpandPrev.
    pWork->m_strNumber = "1";
    pWork->m_nState &= ~(LSF_NO_VALUE | LSF_NUMBER_BLANK);
    pWork->m_nOverrides &= ~DWORD(LINE_COMMENT_LINE | LINE_CALC_RESULT);

    const CSheetLine* pPrev = m_pDoc->PrevOperandLine(this);
    // A previous line with a negative parenthesis balance gives its tape value; with no previous
    // line the value is 0.
    const double v = pPrev ? (pPrev->m_nParenBalance < 0 ? pPrev->m_dTapeValue : pPrev->m_dValue) : 0.0;
    pWork->FormatValue(v);
    const CString strValue = pWork->m_strNumberDisplay;

    // "PREV()" in any case.
    CString& s = m_strNumberDisplay;
    // The search runs on an upper-case copy, while the pieces are copied from s in their own case.
    // Inserted values are not searched again.
    CString up = s;
    up.MakeUpper();
    std::string out;
    int i = 0;
    while (i < s.GetLength()) {
        const int nAt = up.Find("PREV()", i);
        if (nAt < 0) {
            out += s.view().substr(std::size_t(i));
            break;
        }
        out += s.view().substr(std::size_t(i), std::size_t(nAt - i));
        out += strValue.view();
        i = nAt + 6;
    }
    s = CString(std::move(out));
}

// The values of these lines stay, but their displays can contain reference texts, so each is
// formatted again from its stored value. Lines that show neither a formula nor a literal are
// skipped.
void CSheetLine::ReformatDependents()
{
    for (LineRefNode* pNode = m_pDependents; pNode; pNode = pNode->m_pNext) {
        CSheetLine* pLine = pNode->m_pLine;
        if (!pLine || !(pLine->m_nState & (LSF_SHOWS_FORMULA | LSF_LITERAL)))
            continue;
        pLine->FormatValue(pLine->m_dValue);
        pLine->RepaintInAllViews();
    }
}

// TRUE only if the first parenthesis closes at the end of the text, blanks aside: "(1+2) "
// qualifies, "(1)+(2)" does not, since a "+" follows the match.
BOOL CSheetLine::IsParenthesized(const char* pText, int nLength)
{
    int i = 0;
    while (i < nLength && IsBlank(pText[i]))
        ++i;
    if (i >= nLength || pText[i] != '(')
        return FALSE;
    const int nClose = MatchParen(pText, i, nLength);
    if (nClose < 0)
        return FALSE;
    for (int k = nClose + 1; k < nLength; ++k)
        if (!IsBlank(pText[k]))
            return FALSE;
    return TRUE;
}

// ---- the calculator's form ------------------------------------------------------------------------

void FormatCalculatorValue(CString& out, double x)
{
    if (!std::isfinite(x)) {
        out = "ERR";
        return;
    }
    const double a = std::fabs(x);
    std::string s;
    if (a > SCIENTIFIC_LIMIT || (a > 0 && a < 0.00001)) {
        s = FormatExp(x, 14);
        const std::size_t e = s.find('e');
        std::string mantissa = s.substr(0, e);
        while (!mantissa.empty() && (mantissa.back() == '0' || mantissa.back() == '.' || IsBlank(mantissa.back())))
            mantissa.pop_back();
        s = mantissa + s.substr(e);
    } else {
        // Each zero right after the point adds one place, so small values still get 15 significant
        // digits: 0.05 is formatted with 16 decimals.
        const int nPrecision = a >= 0.1 ? 15 : a >= 0.01 ? 16 : a >= 0.001 ? 17 : a >= 0.0001 ? 18 : 19;
        s = FormatFixed(x, nPrecision);
        // j: the first character that is not "0", the point or a blank (a minus sign counts);
        // k: the last that is not "0" or a blank; at most 15 digits from j on.
        int j = 0;
        while (j < int(s.size()) && (s[std::size_t(j)] == '0' || s[std::size_t(j)] == '.' || IsBlank(s[std::size_t(j)])))
            ++j;
        int k = int(s.size()) - 1;
        while (k >= 0 && (s[std::size_t(k)] == '0' || IsBlank(s[std::size_t(k)])))
            --k;
        const int l = int(s.find('.'));
        if (k > 15 && l >= 0 && l < k) {
            // Formats again with fewer decimals, so that the noise of the binary form disappears:
            // 123.456 first gives "123.456000000000003" with j = 0 and l = 3, then 12 decimals
            // and, once trimmed, "123.456".
            const int nRedo = l < j ? 14 + j - l : 15 + j - l;
            s = FormatFixed(x, std::max(0, nRedo));
        }
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && (s.back() == '0' || IsBlank(s.back())))
                s.pop_back();
            if (!s.empty() && s.back() == '.')
                s.pop_back();
        }
        if (s == "-0")
            s = "0";
    }
    const char chDecimal = ComputerDecimal();
    for (char& ch : s)
        if (ch == '.')
            ch = chDecimal;
    out = CString(std::move(s));
    const CTolvaApp* pApp = TolvaApp();
    // Separators go in last, only from 1000 up and only while the application has an active view;
    // InsertThousands stops at the decimal separator or the "e".
    if (a >= 1000 && pApp && pApp->m_pActiveView)
        InsertThousands(out, 0, chDecimal, ComputerThousands());
}
