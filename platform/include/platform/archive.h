// CArchive: reads and writes a CFile (or any subclass, CMemFile included) through the file's
// virtual operations, little-endian at exact widths, with the class library's string form:
// a length byte 0..254, or 0xFF and a WORD below 0xFFFE, or 0xFF, 0xFFFF and a DWORD; then the
// bytes, no terminator. A short read or a malformed string throws CArchiveException.
#pragma once

#include <platform/exceptions.h>
#include <platform/string.h>
#include <platform/types.h>

#include <vector>

class CFile;
class CDocument;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive(); // flushes a storing archive unless bNoFlushOnDelete; never throws
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    // Raw bytes. Read returns how many were read (fewer only at the end of the file).
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Reads exactly nCount bytes or throws CArchiveException(endOfFile).
    void ReadExact(void* lpBuf, UINT nCount);
    void Flush();
    // Ends the archive: a storing one flushes; a loading one gives its unread bytes back to the
    // file (the file's position is left just after the last byte consumed).
    void Close();
    void Abort(); // ends without flushing or seeking
    // Loading: drops the bytes read ahead without giving them back, for a reader that sets the
    // file's position itself next (a ring whose position may have wrapped cannot seek back).
    void DiscardReadBuffer() { m_nBufPos = m_nBufEnd = 0; }

    CArchive& operator<<(BYTE v);
    CArchive& operator<<(char v) { return *this << BYTE(v); }
    CArchive& operator<<(WORD v);
    CArchive& operator<<(SHORT v) { return *this << WORD(v); }
    CArchive& operator<<(DWORD v);
    CArchive& operator<<(LONG v) { return *this << DWORD(v); }
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(const CString& s);

    CArchive& operator>>(BYTE& v);
    CArchive& operator>>(char& v);
    CArchive& operator>>(WORD& v);
    CArchive& operator>>(SHORT& v);
    CArchive& operator>>(DWORD& v);
    CArchive& operator>>(LONG& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    // A length beyond what the file still holds throws endOfFile; memory is taken only as the
    // bytes arrive, never for the length alone.
    CArchive& operator>>(CString& s);

    // Set by a document's serialisation so records can reach their sheet.
    CDocument* m_pDocument = nullptr;

private:
    // Loading: makes at least nNeeded bytes available in the buffer, or throws endOfFile.
    void FillBuffer(UINT nNeeded);
    void CheckOpen(bool bLoading) const;
    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buffer; // the buffer when the caller gave none
    BYTE* m_pBuf = nullptr;     // the buffer in use: m_buffer's or the caller's
    UINT m_nBufSize = 0;
    UINT m_nBufPos = 0; // next byte to read or write within m_buffer
    UINT m_nBufEnd = 0; // loading: bytes valid in m_buffer
    bool m_bClosed = false;
};
