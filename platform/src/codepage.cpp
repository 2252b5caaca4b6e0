/*
 * Converts text between Windows-1252, which CString text holds here, and UTF-16, UTF-8 and
 * QString. Both directions rest on Cp1252ToUnicode and UnicodeToCp1252; on the way back, what has
 * no byte becomes '?' and the result is FALSE, though the output is still filled in. Paths are the
 * exception: their CString carries UTF-8, so they need PathToQString and PathFromQString.
 */
#include <platform/codepage.h>

#include "qtstring.h"

namespace {

// 0x80..0x9F; the rest of Windows-1252 is Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes at most three bytes, enough for the table and Latin-1 values it is given, which lie below
// 0x10000. For example, 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

// Only bytes 0x80 to 0x9F go through the table: 0x85 reads kHigh[5] and gives 0x2026.
char32_t Cp1252ToUnicode(BYTE b)
{
    return (b >= 0x80 && b <= 0x9F) ? char32_t(kHigh[b - 0x80]) : char32_t(b);
}

// Returns -1 for a character without a byte, such as 0x0100. Values 0x80 to 0x9F are searched for
// in kHigh like the rest, so 0x81 is found while 0x80 is not.
int UnicodeToCp1252(char32_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return int(ch);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch)
            return 0x80 + i;
    return -1;
}

std::u16string Cp1252ToUtf16(const CString& s)
{
    std::u16string out;
    out.reserve(std::size_t(s.GetLength()));
    for (char ch : s.view())
        out += char16_t(Cp1252ToUnicode(BYTE(ch)));
    return out;
}

std::string Cp1252ToUtf8(const CString& s)
{
    std::string out;
    out.reserve(std::size_t(s.GetLength()));
    for (char ch : s.view())
        AppendUtf8(out, Cp1252ToUnicode(BYTE(ch)));
    return out;
}

// A null pOut only tests whether the text converts without loss.
BOOL Utf16ToCp1252(std::u16string_view s, CString* pOut)
{
    std::string out;
    out.reserve(s.size());
    bool ok = true;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            // A pair stands for one character, outside Windows-1252 in any case.
            if (c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
                ++i;
            out += '?';
            ok = false;
            continue;
        }
        int b = UnicodeToCp1252(c);
        if (b < 0) {
            out += '?';
            ok = false;
        } else {
            out += char(b);
        }
    }
    if (pOut)
        *pOut = CString(std::move(out));
    return ok ? TRUE : FALSE;
}

// Broken input costs one '?' for each byte skipped, and decoding resumes at the next byte; a
// well-formed character that Windows-1252 lacks costs a single '?'.
BOOL Utf8ToCp1252(std::string_view s, CString* pOut)
{
    std::string out;
    out.reserve(s.size());
    bool ok = true;
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = BYTE(s[i]);
        char32_t c;
        std::size_t n;
        if (b < 0x80) {
            c = b;
            n = 1;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            n = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            n = 3;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            n = 4;
        } else {
            out += '?';
            ok = false;
            ++i;
            continue;
        }
        // The length is checked first, so a sequence cut off by the end is not read past it: E2 82
        // alone gives two '?'.
        bool valid = i + n <= s.size();
        for (std::size_t k = 1; valid && k < n; ++k) {
            auto cb = BYTE(s[i + k]);
            if ((cb & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (cb & 0x3F);
        }
        // Overlong forms and surrogates are not characters.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the minimum of 0x80 for two bytes, and is refused.
        if (valid && (c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        if (!valid) {
            out += '?';
            ok = false;
            ++i;
            continue;
        }
        int cp = UnicodeToCp1252(c);
        if (cp < 0) {
            out += '?';
            ok = false;
        } else {
            out += char(cp);
        }
        i += n;
    }
    if (pOut)
        *pOut = CString(std::move(out));
    return ok ? TRUE : FALSE;
}

QString ToQString(const CString& s)
{
    std::u16string u = Cp1252ToUtf16(s);
    return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

CString FromQString(const QString& s, bool* pOk)
{
    CString out;
    BOOL ok = Utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()),
                                                std::size_t(s.size())),
                            &out);
    if (pOk)
        *pOk = ok != FALSE;
    return out;
}

// The bytes are taken as UTF-8; ToQString would turn each byte of a non-ASCII name into a
// character of its own.
QString PathToQString(const CString& path)
{
    return QString::fromUtf8(path.c_str(), qsizetype(path.GetLength()));
}

CString PathFromQString(const QString& path)
{
    return CString(path.toUtf8().toStdString());
}
