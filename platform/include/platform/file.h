// Files in the class library's manner: CFile over an operating-system file, CAtomicFile for
// saving (the only way documents are written), and CMemFile over memory, growable or fixed over a
// caller's buffer. Every operation is virtual, so an archive over a subclass sees each call.
//
// Paths are UTF-8. Windows' sharing modes are accepted and not enforced: Linux has no mandatory
// file sharing, and the atomic save never writes into a file that another program is reading.
#pragma once

#include <platform/exceptions.h>
#include <platform/object.h>
#include <platform/string.h>
#include <platform/types.h>

#include <cstddef>

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
    // The commands of GetBufferPtr; a file that answers 0 to bufferCheck has no buffer to share.
    enum BufferCommand : UINT { bufferRead, bufferWrite, bufferCommit, bufferCheck };
    enum : UINT { bufferDirect = 0x01, bufferBlocking = 0x02 };
    static constexpr int hFileNull = -1;

    CFile();
    // Opens at once and throws CFileException on failure.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override; // closes an open file, never throws
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE on failure, with the cause in *pError when given.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    // Returns the bytes read: fewer than nCount only at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // Writes all nCount bytes or throws.
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void Flush();
    // Throws CFileException when the system reports a failure.
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();
    virtual UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr,
                              void** ppBufMax = nullptr);

    // The name with its extension and without its folder.
    virtual CString GetFileName() const;
    virtual CString GetFilePath() const;
    BOOL IsOpen() const { return m_hFile != hFileNull; }

    int m_hFile = hFileNull;

protected:
    // Throws the exception that matches errno for this file.
    [[noreturn]] void ThrowErrno(int err) const;
    CString m_strFileName;
};

// The cause that matches a system error number.
CFileException::Cause FileCauseFromErrno(int err);

// Saving without risk to the old file: Open creates a temporary file beside the target, the
// writes go there, and Close makes it durable and renames it over the target in one step. A save
// that fails, is aborted or never reaches Close leaves the target as it was. The new file keeps
// the old file's permissions; a target that is a symbolic link is replaced where it points.
// It only writes whole new files: modeNoTruncate and reading are refused.
class CAtomicFile : public CFile {
    DECLARE_DYNAMIC(CAtomicFile)
public:
    CAtomicFile() = default;
    ~CAtomicFile() override; // a file still open is abandoned: the target stays untouched
    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    void Close() override;
    void Abort() override;
    const CString& GetTempPath() const { return m_strTempName; }

private:
    CString m_strTempName;
};

// A file in memory. Growable (the default), or fixed over a caller's buffer: a fixed file's
// length is its whole buffer, and writing past its end throws CMemoryException, as a memory file
// that may not grow does. A caller's buffer is never freed nor reallocated by the file: a
// growable file that outgrows an attached buffer moves to memory of its own.
class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the buffer to the caller (memory of the file's own is freed with std::free) and
    // leaves the file empty.
    BYTE* Detach();

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG dwNewLen) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Flush() override {}
    void Close() override;
    void Abort() override;
    UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr,
                      void** ppBufMax = nullptr) override;

    // The bytes of the file, for readers that take them as a block.
    const BYTE* GetData() const { return m_lpBuffer; }

protected:
    virtual BYTE* Alloc(std::size_t nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, std::size_t nBytes);
    virtual void Free(BYTE* lpMem);
    // Makes room for dwNewLen bytes or throws CMemoryException.
    virtual void GrowFile(std::size_t dwNewLen);

    UINT m_nGrowBytes;
    std::size_t m_nPosition = 0;
    std::size_t m_nBufferSize = 0;
    std::size_t m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    BOOL m_bAutoDelete = TRUE; // the buffer is the file's own
};
