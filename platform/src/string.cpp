/*
 * String operations on one std::string, m_s, whose bytes are taken as code page 1252 characters.
 * Lengths and positions count bytes. Searches answer -1 for a start outside the string, while the
 * slicing and editing methods clamp their positions. Mid carries the range checks for Left and
 * Right, and the Span methods cut their result through Left. A caller that writes through
 * GetBuffer must call ReleaseBuffer afterwards to set the length again.
 */
#include <platform/string.h>

#include "resources_access.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A null set contains nothing, and the terminator is not searched, so a NUL byte is never in a
// set.
bool InSet(char ch, const char* set)
{
    return set && std::memchr(set, ch, std::strlen(set)) != nullptr;
}

bool IsSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

} // namespace

char Cp1252ToUpper(char ch)
{
    // Where char is signed, bytes from 0x80 up would be negative and fail the range tests below.
    auto b = static_cast<unsigned char>(ch);
    if (b >= 'a' && b <= 'z')
        return char(b - 32);
    if (b == 0x9A || b == 0x9C || b == 0x9E) // š œ ž
        return char(b - 0x10);
    // Subtracting 32 would give 0xDF, which is ß, so this letter needs its own case.
    if (b == 0xFF) // ÿ
        return char(0x9F);
    if (b >= 0xE0 && b != 0xF7) // à..þ except ÷
        return char(b - 32);
    return ch;
}

// Mirrors Cp1252ToUpper: each pair mapped there is mapped back here, for example 0xC9 to 0xE9.
char Cp1252ToLower(char ch)
{
    auto b = static_cast<unsigned char>(ch);
    if (b >= 'A' && b <= 'Z')
        return char(b + 32);
    if (b == 0x8A || b == 0x8C || b == 0x8E)
        return char(b + 0x10);
    if (b == 0x9F)
        return char(0xFF);
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) // À..Þ except ×
        return char(b + 32);
    return ch;
}

int CString::Compare(const char* psz) const
{
    std::string_view other(psz ? psz : "");
    // Bytes compare as unsigned values, so accented letters sort after z and not by any language's
    // order.
    int c = std::string_view(m_s).compare(other);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Folding to upper case also decides the order of the characters between Z and a: an underscore
// sorts after every ASCII letter.
int CString::CompareNoCase(const char* psz) const
{
    CString a(*this), b(psz);
    a.MakeUpper();
    b.MakeUpper();
    return a.Compare(b);
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength() - nFirst);
}

CString CString::Mid(int nFirst, int nCount) const
{
    // A negative start moves to 0 without shortening the count: Mid(-2, 3) returns the first three
    // characters.
    nFirst = std::max(nFirst, 0);
    nCount = std::max(nCount, 0);
    if (nFirst >= GetLength())
        return CString();
    nCount = std::min(nCount, GetLength() - nFirst);
    return CString(m_s.substr(std::size_t(nFirst), std::size_t(nCount)));
}

CString CString::Left(int nCount) const
{
    return Mid(0, nCount);
}

CString CString::Right(int nCount) const
{
    // Clamping first keeps the start passed to Mid from going negative when more characters are
    // asked for than exist.
    nCount = std::clamp(nCount, 0, GetLength());
    return Mid(GetLength() - nCount, nCount);
}

CString CString::SpanIncluding(const char* pszSet) const
{
    int i = 0;
    while (i < GetLength() && InSet(m_s[std::size_t(i)], pszSet))
        ++i;
    return Left(i);
}

CString CString::SpanExcluding(const char* pszSet) const
{
    int i = 0;
    while (i < GetLength() && !InSet(m_s[std::size_t(i)], pszSet))
        ++i;
    return Left(i);
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    auto pos = m_s.find(ch, std::size_t(nStart));
    return pos == std::string::npos ? -1 : int(pos);
}

int CString::Find(const char* psz, int nStart) const
{
    // Unlike the single-character search, a start equal to the length is allowed; an empty search
    // text is found there.
    if (nStart < 0 || nStart > GetLength())
        return -1;
    auto pos = m_s.find(psz ? psz : "", std::size_t(nStart));
    return pos == std::string::npos ? -1 : int(pos);
}

int CString::ReverseFind(char ch) const
{
    auto pos = m_s.rfind(ch);
    return pos == std::string::npos ? -1 : int(pos);
}

int CString::FindOneOf(const char* pszSet) const
{
    for (int i = 0; i < GetLength(); ++i)
        if (InSet(m_s[std::size_t(i)], pszSet))
            return i;
    return -1;
}

void CString::MakeUpper()
{
    for (char& c : m_s)
        c = Cp1252ToUpper(c);
}

void CString::MakeLower()
{
    for (char& c : m_s)
        c = Cp1252ToLower(c);
}

void CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
}

void CString::TrimLeft()
{
    std::size_t i = 0;
    while (i < m_s.size() && IsSpace(m_s[i]))
        ++i;
    m_s.erase(0, i);
}

void CString::TrimRight()
{
    while (!m_s.empty() && IsSpace(m_s.back()))
        m_s.pop_back();
}

void CString::TrimLeft(char ch)
{
    std::size_t i = 0;
    while (i < m_s.size() && m_s[i] == ch)
        ++i;
    m_s.erase(0, i);
}

void CString::TrimRight(char ch)
{
    while (!m_s.empty() && m_s.back() == ch)
        m_s.pop_back();
}

void CString::TrimLeft(const char* pszSet)
{
    std::size_t i = 0;
    while (i < m_s.size() && InSet(m_s[i], pszSet))
        ++i;
    m_s.erase(0, i);
}

void CString::TrimRight(const char* pszSet)
{
    while (!m_s.empty() && InSet(m_s.back(), pszSet))
        m_s.pop_back();
}

int CString::Insert(int nIndex, char ch)
{
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_s.insert(m_s.begin() + nIndex, ch);
    return GetLength();
}

int CString::Insert(int nIndex, const char* psz)
{
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_s.insert(std::size_t(nIndex), psz ? psz : "");
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    // As in Mid, a negative start does not reduce the count: Delete(-2, 3) removes the first three
    // characters.
    nIndex = std::max(nIndex, 0);
    if (nCount > 0 && nIndex < GetLength())
        m_s.erase(std::size_t(nIndex), std::size_t(std::min(nCount, GetLength() - nIndex)));
    return GetLength();
}

int CString::Replace(char chOld, char chNew)
{
    int n = 0;
    for (char& c : m_s)
        if (c == chOld) {
            c = chNew;
            ++n;
        }
    return n;
}

// Builds the result in a separate string, so inserted text is not searched again: replacing "a"
// with "aa" in "aba" gives "aabaa" and returns 2. Both arguments may also point into this string,
// since m_s stays untouched until the end.
int CString::Replace(const char* pszOld, const char* pszNew)
{
    std::string_view from(pszOld ? pszOld : "");
    std::string_view to(pszNew ? pszNew : "");
    // An empty search text would match at every step without moving i, and the loop would never
    // end.
    if (from.empty())
        return 0;
    int n = 0;
    std::string out;
    std::size_t i = 0;
    for (;;) {
        auto pos = m_s.find(from, i);
        if (pos == std::string::npos)
            break;
        out.append(m_s, i, pos - i);
        out.append(to);
        i = pos + from.size();
        ++n;
    }
    out.append(m_s, i, std::string::npos);
    m_s = std::move(out);
    return n;
}

int CString::Remove(char ch)
{
    auto before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return int(before - m_s.size());
}

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const char* pszFormat, va_list args)
{
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // second pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (n < 0) {
        m_s.clear();
        return;
    }
    // One extra byte holds the terminator: "%d" with 42 gives n = 2 and a buffer of 3. The
    // separate buffer also lets an argument point at this string's own text.
    std::vector<char> buf(std::size_t(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), pszFormat, args);
    m_s.assign(buf.data(), std::size_t(n));
}

BOOL CString::LoadString(UINT nID)
{
    const char* text = platform_internal::FindResourceString(nID);
    if (!text) {
        // A missing resource empties the string, so the previous text does not survive a failed
        // load.
        m_s.clear();
        return FALSE;
    }
    m_s = text;
    return TRUE;
}

char* CString::GetBuffer(int nMinBufLength)
{
    // The string only grows here, and the added NUL bytes count towards its length until
    // ReleaseBuffer trims them.
    if (nMinBufLength > GetLength())
        m_s.resize(std::size_t(nMinBufLength));
    return m_s.data();
}

char* CString::GetBufferSetLength(int nNewLength)
{
    m_s.resize(std::size_t(std::max(nNewLength, 0)));
    return m_s.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // A negative length means up to the first NUL: after GetBuffer(10) on an empty string and
    // writing "abc", the length becomes 3.
    if (nNewLength < 0)
        nNewLength = int(std::strlen(m_s.c_str()));
    // The length can only shrink here, never pass what the buffer held.
    m_s.resize(std::size_t(std::min(nNewLength, GetLength())));
}
