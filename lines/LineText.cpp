/*
 * Helpers without state of their own: they clean and walk encoded number texts, in which a
 * reference token counts as one item, turn operator texts into codes, and convert doubles to and
 * from text. The number forms are built on std::to_chars and std::from_chars, so the process
 * locale does not affect them, and a decimal separator other than the point is put in last.
 * MatchParen walks with SkipItem, and PlainValueText builds on the two format helpers.
 */
#include <lines/LineText.h>

#include <document/LineHandleTable.h>

#include <charconv>
#include <cmath>

void StripTokenBytes(CString& str)
{
    if (str.Find(char(0)) < 0 && str.Find(LINE_REF_TOKEN_MARK) < 0)
        return;
    std::string s;
    s.reserve(std::size_t(str.GetLength()));
    for (char ch : str.view())
        if (ch != 0 && ch != LINE_REF_TOKEN_MARK)
            s += ch;
    str = CString(std::move(s));
}

int SkipItem(const char* p, int i, int nEnd)
{
    // A token cut short by nEnd counts as reaching it, so the walk does not step past the end.
    if (p[i] == LINE_REF_TOKEN_MARK)
        return std::min(i + LINE_REF_TOKEN_LENGTH, nEnd);
    return i + 1;
}

// Depth is counted from the "(" at nOpen: in "(1+(2))" it goes 1, 2, 1, 0 and the result is 6.
int MatchParen(const char* p, int nOpen, int nEnd)
{
    int nDepth = 0;
    for (int i = nOpen; i < nEnd; i = SkipItem(p, i, nEnd)) {
        if (p[i] == '(')
            ++nDepth;
        else if (p[i] == ')' && --nDepth == 0)
            return i;
    }
    return -1;
}

WORD OperatorCode(const CString& strOp)
{
    int b = 0, e = strOp.GetLength();
    while (b < e && IsBlank(strOp[b]))
        ++b;
    if (b == e)
        return 0;
    while (e > b && IsBlank(strOp[e - 1]))
        --e;
    const std::string_view s = strOp.view().substr(std::size_t(b), std::size_t(e - b));
    static const char* const kSymbols[] = {"+", "-", "*", "/", "//", "^", "="};
    static const WORD kCodes[] = {1, 2, 3, 4, 7, 8, 5};
    for (int i = 0; i < 7; ++i)
        if (s == kSymbols[i])
            return kCodes[i];
    if (s.size() == 4) {
        CString up{std::string(s)};
        up.MakeUpper();
        if (up == "ROOT")
            return 9;
    }
    // Text that is neither blank nor a known operator gets 6.
    return 6;
}

std::string FormatFixed(double v, int nPrecision)
{
    // Room for the 309 integer digits of the largest double, its sign, the point and up to 89
    // decimals.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, nPrecision < 0 ? 0 : nPrecision);
    return std::string(buf, r.ptr);
}

std::string FormatExp(double v, int nPrecision)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, nPrecision < 0 ? 0 : nPrecision);
    return std::string(buf, r.ptr);
}

CString PlainValueText(double v, int nDecimals, char chDecimal)
{
    if (!std::isfinite(v))
        return CString();
    std::string s = nDecimals < 0 ? FormatExp(v, 14) : FormatFixed(v, nDecimals);
    // "-0.00" would read back as a negative number text for nothing.
    bool bZero = true;
    // The scan stops at the exponent, whose digits say nothing about a zero mantissa.
    for (char ch : s) {
        if (ch == 'e')
            break;
        if (ch >= '1' && ch <= '9')
            bZero = false;
    }
    if (bZero && !s.empty() && s[0] == '-')
        s.erase(0, 1);
    for (char& ch : s)
        if (ch == '.')
            ch = chDecimal;
    return CString(std::move(s));
}

bool ReadCNumber(const std::string& s, double& v)
{
    const char* b = s.data();
    const char* e = b + s.size();
    const auto r = std::from_chars(b, e, v);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond a double: too large becomes infinite (the caller's magnitude guard shows it as an
        // error), too small becomes zero.
        const bool bNegative = b < e && *b == '-';
        // "1e400" becomes infinite and "1e-400" zero; a text without an exponent counts as too
        // large.
        const std::size_t nExp = s.find_first_of("eE");
        const bool bHuge = nExp == std::string::npos || s.find('-', nExp) == std::string::npos;
        v = bHuge ? HUGE_VAL : 0.0;
        if (bNegative)
            v = -v;
        return r.ptr == e;
    }
    return r.ec == std::errc() && r.ptr == e;
}
