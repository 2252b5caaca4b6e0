/*
 * Reads and writes values through a buffer over a CFile, in little-endian order whatever the
 * machine. When storing, the first m_nBufPos bytes of the buffer wait to be written; when loading,
 * the unread bytes lie from m_nBufPos up to m_nBufEnd. Numbers are extracted by way of FillBuffer
 * and the body of a text through ReadExact, while the insertion operators end in Write. Until
 * Flush or Close has run, the file's own position may differ from the archive's.
 */
#include <platform/archive.h>
#include <platform/file.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace {

template <typename T>
void PutLE(BYTE* p, T v)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        p[i] = BYTE((std::uint64_t(v) >> (8 * i)) & 0xFF);
}

// The lowest byte comes first, so 34 12 gives 0x1234. Shifting in 64 bits leaves room for the
// upper bytes of a double.
template <typename T>
T GetLE(const BYTE* p)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= std::uint64_t(p[i]) << (8 * i);
    return T(v);
}

// The archive keeps a small floor under the buffer so that every value fits in it whole.
constexpr UINT kMinBufSize = 16;

} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf) : m_pFile(pFile), m_nMode(nMode)
{
    if (!pFile)
        AfxThrowArchiveException(CArchiveException::generic, "An archive needs a file.");
    // A caller's buffer is used in place and must outlive the archive; one under 16 bytes is
    // passed over for an own buffer. A size of 5 then becomes 16, and 0 or less becomes 4096.
    if (lpBuf && nBufSize >= int(kMinBufSize)) {
        m_pBuf = static_cast<BYTE*>(lpBuf);
        m_nBufSize = UINT(nBufSize);
    } else {
        m_nBufSize = nBufSize > 0 ? std::max(UINT(nBufSize), kMinBufSize) : 4096;
        m_buffer.resize(m_nBufSize);
        m_pBuf = m_buffer.data();
    }
}

CArchive::~CArchive()
{
    // With bNoFlushOnDelete, stored bytes still in the buffer are dropped unless Close ran first.
    if (m_bClosed || (m_nMode & bNoFlushOnDelete))
        return;
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; a caller that must know closes the archive itself.
    }
}

void CArchive::CheckOpen(bool bLoading) const
{
    if (m_bClosed)
        AfxThrowArchiveException(CArchiveException::generic, "The archive is closed.");
    if (bLoading && !IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly);
    if (!bLoading && IsLoading())
        AfxThrowArchiveException(CArchiveException::readOnly);
}

// Makes nNeeded bytes available in one run at m_nBufPos, or throws at the end of the file. nNeeded
// must not exceed m_nBufSize, which kMinBufSize ensures for the 8 bytes of a double.
void CArchive::FillBuffer(UINT nNeeded)
{
    UINT have = m_nBufEnd - m_nBufPos;
    if (have >= nNeeded)
        return;
    // With 3 bytes left of 8 needed, the 3 move to the front so that the rest can follow them.
    if (m_nBufPos > 0) {
        std::memmove(m_pBuf, m_pBuf + m_nBufPos, have);
        m_nBufPos = 0;
        m_nBufEnd = have;
    }
    while (m_nBufEnd < nNeeded) {
        UINT n = m_pFile->Read(m_pBuf + m_nBufEnd, m_nBufSize - m_nBufEnd);
        if (n == 0)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        m_nBufEnd += n;
    }
}

// Returns fewer bytes than asked when the file runs out, instead of throwing; ReadExact is the
// strict form.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckOpen(true);
    if (nMax == 0)
        return 0;
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT have = m_nBufEnd - m_nBufPos;
    UINT n = std::min(have, nMax);
    if (n) {
        std::memcpy(out, m_pBuf + m_nBufPos, n);
        m_nBufPos += n;
    }
    UINT done = n;
    if (done == nMax)
        return done;
    // The buffer is empty now: large reads go straight to the file, small ones refill.
    m_nBufPos = m_nBufEnd = 0;
    UINT rest = nMax - done;
    if (rest >= m_nBufSize)
        return done + m_pFile->Read(out + done, rest);
    while (rest > 0) {
        UINT got = m_pFile->Read(m_pBuf + m_nBufEnd, m_nBufSize - m_nBufEnd);
        if (got == 0)
            break;
        m_nBufEnd += got;
        UINT take = std::min(rest, m_nBufEnd - m_nBufPos);
        std::memcpy(out + done, m_pBuf + m_nBufPos, take);
        m_nBufPos += take;
        done += take;
        rest -= take;
        if (m_nBufPos == m_nBufEnd)
            m_nBufPos = m_nBufEnd = 0;
    }
    return done;
}

void CArchive::ReadExact(void* lpBuf, UINT nCount)
{
    if (Read(lpBuf, nCount) != nCount)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

// Data that fits is only buffered. Otherwise the pending bytes go out first to keep the order;
// then data at least as large as the buffer goes directly to the file, and smaller data starts the
// buffer anew.
void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckOpen(false);
    if (nMax == 0)
        return;
    const auto* in = static_cast<const BYTE*>(lpBuf);
    if (nMax <= m_nBufSize - m_nBufPos) {
        std::memcpy(m_pBuf + m_nBufPos, in, nMax);
        m_nBufPos += nMax;
        return;
    }
    if (m_nBufPos) {
        m_pFile->Write(m_pBuf, m_nBufPos);
        m_nBufPos = 0;
    }
    if (nMax >= m_nBufSize) {
        m_pFile->Write(in, nMax);
        return;
    }
    std::memcpy(m_pBuf, in, nMax);
    m_nBufPos = nMax;
}

void CArchive::Flush()
{
    if (m_bClosed)
        return;
    if (IsStoring()) {
        if (m_nBufPos) {
            UINT n = m_nBufPos;
            // The position is reset before the write, so bytes whose write throws are not written
            // again by a later Flush.
            m_nBufPos = 0;
            m_pFile->Write(m_pBuf, n);
        }
    } else if (m_nBufEnd > m_nBufPos) {
        // Bytes read ahead but not consumed go back to the file.
        LONGLONG unread = LONGLONG(m_nBufEnd - m_nBufPos);
        m_nBufPos = m_nBufEnd = 0;
        // After reading ahead 4096 bytes and using 100, this seeks back 3996, leaving the file
        // where the reader stopped.
        m_pFile->Seek(-unread, CFile::current);
    } else {
        m_nBufPos = m_nBufEnd = 0;
    }
}

void CArchive::Close()
{
    if (m_bClosed)
        return;
    // A failing flush is reported here once, and not again when the archive is deleted.
    try {
        Flush();
    } catch (...) {
        m_bClosed = true;
        throw;
    }
    m_bClosed = true;
}

// Drops buffered bytes without touching the file; the destructor then does nothing.
void CArchive::Abort()
{
    m_bClosed = true;
    m_nBufPos = m_nBufEnd = 0;
}

CArchive& CArchive::operator<<(BYTE v)
{
    Write(&v, 1);
    return *this;
}

CArchive& CArchive::operator<<(WORD v)
{
    BYTE b[2];
    PutLE(b, v);
    Write(b, 2);
    return *this;
}

CArchive& CArchive::operator<<(DWORD v)
{
    BYTE b[4];
    PutLE(b, v);
    Write(b, 4);
    return *this;
}

CArchive& CArchive::operator<<(float v)
{
    return *this << std::bit_cast<DWORD>(v);
}

CArchive& CArchive::operator<<(double v)
{
    BYTE b[8];
    PutLE(b, std::bit_cast<std::uint64_t>(v));
    Write(b, 8);
    return *this;
}

// The length takes one byte up to 254, then 0xFF and a WORD up to 0xFFFD, then 0xFF, 0xFFFF and a
// DWORD. A text of 300 bytes starts with FF 2C 01. A length of 0xFFFE uses the DWORD form, because
// the reader rejects that value as a WORD.
CArchive& CArchive::operator<<(const CString& s)
{
    std::size_t len = std::size_t(s.GetLength());
    if (len < 0xFF) {
        *this << BYTE(len);
    } else if (len < 0xFFFE) {
        *this << BYTE(0xFF) << WORD(len);
    } else {
        *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(len);
    }
    Write(s.c_str(), UINT(len));
    return *this;
}

CArchive& CArchive::operator>>(BYTE& v)
{
    CheckOpen(true);
    FillBuffer(1);
    v = m_pBuf[m_nBufPos++];
    return *this;
}

CArchive& CArchive::operator>>(char& v)
{
    BYTE b;
    *this >> b;
    v = char(b);
    return *this;
}

CArchive& CArchive::operator>>(WORD& v)
{
    CheckOpen(true);
    FillBuffer(2);
    v = GetLE<WORD>(m_pBuf + m_nBufPos);
    m_nBufPos += 2;
    return *this;
}

CArchive& CArchive::operator>>(SHORT& v)
{
    WORD w;
    *this >> w;
    v = SHORT(w);
    return *this;
}

CArchive& CArchive::operator>>(DWORD& v)
{
    CheckOpen(true);
    FillBuffer(4);
    v = GetLE<DWORD>(m_pBuf + m_nBufPos);
    m_nBufPos += 4;
    return *this;
}

CArchive& CArchive::operator>>(LONG& v)
{
    DWORD d;
    *this >> d;
    v = LONG(d);
    return *this;
}

CArchive& CArchive::operator>>(float& v)
{
    DWORD d;
    *this >> d;
    v = std::bit_cast<float>(d);
    return *this;
}

CArchive& CArchive::operator>>(double& v)
{
    CheckOpen(true);
    FillBuffer(8);
    v = std::bit_cast<double>(GetLE<std::uint64_t>(m_pBuf + m_nBufPos));
    m_nBufPos += 8;
    return *this;
}

CArchive& CArchive::operator>>(CString& s)
{
    BYTE b;
    *this >> b;
    std::uint64_t len = b;
    if (b == 0xFF) {
        WORD w;
        *this >> w;
        len = w;
        if (w == 0xFFFE)
            AfxThrowArchiveException(CArchiveException::badIndex, "The file holds a text in an unknown form.");
        if (w == 0xFFFF) {
            DWORD d;
            *this >> d;
            len = d;
        }
    }
    // The text is taken in pieces as its bytes arrive, so a length that the data does not bear
    // out costs no more memory than the bytes that are there. The file's length is no guide:
    // a ring file runs on over its end.
    if (len > std::uint64_t(INT32_MAX))
        AfxThrowArchiveException(CArchiveException::endOfFile);
    constexpr std::uint64_t kPiece = 1u << 16;
    std::string text;
    // A length of 150000 is read as 65536, 65536 and 18928 bytes.
    for (std::uint64_t remaining = len; remaining > 0;) {
        UINT piece = UINT(std::min(remaining, kPiece));
        std::size_t old = text.size();
        text.resize(old + piece);
        ReadExact(text.data() + old, piece);
        remaining -= piece;
    }
    // The target is set only after the whole text has arrived, so a throw leaves it unchanged.
    s = CString(std::move(text));
    return *this;
}
