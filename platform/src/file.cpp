/*
 * Provides one file interface over three kinds of storage: a POSIX descriptor, a temporary file
 * that replaces its target on Close, and a growing memory block. Failures become CFileException
 * with a cause derived from errno, except that Open reports them through its result and pError.
 * CAtomicFile reuses the descriptor reads and writes of CFile and changes only how a file is
 * opened, finished or dropped. For it Close is the commit: a file destroyed or aborted before that
 * leaves the target as it was.
 */
#include <platform/file.h>
#include <platform/memory.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CAtomicFile, CFile)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

CFileException::Cause FileCauseFromErrno(int err)
{
    // Many errors share one cause, so ThrowErrno and Open also store the raw errno in the
    // exception for callers who need the difference.
    switch (err) {
    case 0:
        return CFileException::none;
    case ENOENT:
        return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return CFileException::badPath;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
        return CFileException::accessDenied;
    case EBADF:
        return CFileException::invalidFile;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return CFileException::diskFull;
    case EIO:
        return CFileException::hardIO;
    case ETXTBSY:
    case EBUSY:
        return CFileException::sharingViolation;
    case ESPIPE:
        return CFileException::badSeek;
    default:
        return CFileException::generic;
    }
}

// ---- CFile ----------------------------------------------------------------------------------

CFile::CFile() = default;

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    // During construction this runs CFile's own Open, even when the object is the base part of a
    // derived class.
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        throw e;
}

CFile::~CFile()
{
    // A close error is dropped here because a destructor must not throw; call Close first to learn
    // of it.
    if (m_hFile != hFileNull)
        ::close(m_hFile);
    m_hFile = hFileNull;
}

void CFile::ThrowErrno(int err) const
{
    throw CFileException(FileCauseFromErrno(err), m_strFileName, err);
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Reopening gives up the earlier descriptor without reporting its close errors.
    if (m_hFile != hFileNull)
        Abort();
    m_strFileName = lpszFileName ? lpszFileName : "";
    int flags = O_CLOEXEC;
    // The low two bits choose the access; anything but the two write modes opens for reading.
    switch (nOpenFlags & 3) {
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    if (nOpenFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(nOpenFlags & modeNoTruncate))
            flags |= O_TRUNC;
    }
    int err = 0;
    int fd = m_strFileName.IsEmpty() ? -1 : ::open(m_strFileName, flags, 0666);
    if (m_strFileName.IsEmpty())
        err = ENOENT;
    else if (fd < 0)
        err = errno;
    else {
        // A folder opens for reading on Linux; as a file it is refused.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            // Sends the folder into the common failure path, which leaves m_hFile at hFileNull.
            fd = -1;
            err = EISDIR;
        }
    }
    if (fd < 0) {
        if (pError)
            *pError = CFileException(FileCauseFromErrno(err), m_strFileName, err);
        return FALSE;
    }
    m_hFile = fd;
    return TRUE;
}

ULONGLONG CFile::GetPosition() const
{
    off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0)
        ThrowErrno(errno);
    return ULONGLONG(pos);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    int whence = nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : SEEK_SET;
    off_t pos = ::lseek(m_hFile, off_t(lOff), whence);
    if (pos < 0) {
        int err = errno;
        // lseek reports an impossible position as EINVAL, which the general table would call a bad
        // path.
        throw CFileException(err == EINVAL ? CFileException::badSeek : FileCauseFromErrno(err),
                             m_strFileName, err);
    }
    return ULONGLONG(pos);
}

ULONGLONG CFile::GetLength() const
{
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0)
        ThrowErrno(errno);
    return ULONGLONG(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    // The position stays where it was, whereas CMemFile::SetLength pulls it back to the new end.
    if (::ftruncate(m_hFile, off_t(dwNewLen)) != 0)
        ThrowErrno(errno);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    auto* p = static_cast<char*>(lpBuf);
    UINT done = 0;
    // One read may deliver less than asked, say 60 of 100 bytes, so the loop goes on for the other
    // 40. A result below nCount therefore means the end of the file.
    while (done < nCount) {
        ssize_t n = ::read(m_hFile, p + done, nCount - done);
        if (n < 0) {
            // A signal came before any data was transferred; the same request is repeated.
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        done += UINT(n);
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    const auto* p = static_cast<const char*>(lpBuf);
    UINT done = 0;
    // Returns only when all bytes are handed over. After an exception, part of them may already be
    // in the file.
    while (done < nCount) {
        ssize_t n = ::write(m_hFile, p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        // No progress without an error would loop forever, so it is reported as a full disk.
        if (n == 0)
            ThrowErrno(ENOSPC);
        done += UINT(n);
    }
}

void CFile::Flush()
{
    // EINVAL and EROFS mean that the descriptor cannot be synced at all, which is not a lost
    // write.
    if (m_hFile != hFileNull && ::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    int fd = m_hFile;
    // Cleared before closing, so that after an exception the destructor does not close the same
    // number again, which by then may belong to another file.
    m_hFile = hFileNull;
    // On Linux the descriptor is released even when close is interrupted, so EINTR is neither an
    // error nor a reason to retry.
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

void CFile::Abort()
{
    if (m_hFile != hFileNull)
        ::close(m_hFile);
    m_hFile = hFileNull;
}

UINT CFile::GetBufferPtr(UINT, UINT, void** ppBufStart, void** ppBufMax)
{
    // A descriptor has no memory to lend: null pointers and 0 leave the caller with Read and
    // Write.
    if (ppBufStart)
        *ppBufStart = nullptr;
    if (ppBufMax)
        *ppBufMax = nullptr;
    return 0;
}

CString CFile::GetFileName() const
{
    // For "/a/b.txt" the last slash is at 2, so the name starts at 3; without a slash the whole
    // string is the name.
    int slash = m_strFileName.ReverseFind('/');
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

// ---- CAtomicFile ----------------------------------------------------------------------------

CAtomicFile::~CAtomicFile()
{
    Abort();
}

BOOL CAtomicFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    Abort();
    m_strFileName = lpszFileName ? lpszFileName : "";
    auto fail = [&](int err) {
        if (pError)
            *pError = CFileException(FileCauseFromErrno(err), m_strFileName, err);
        return FALSE;
    };
    if (m_strFileName.IsEmpty())
        return fail(ENOENT);
    // The temporary file starts empty, so neither reading nor keeping the old content can be
    // offered.
    if ((nOpenFlags & 3) == modeRead || (nOpenFlags & modeNoTruncate))
        return fail(EINVAL);

    std::string target = m_strFileName.str();
    struct stat st {};
    bool exists = ::lstat(target.c_str(), &st) == 0;
    // A symbolic link is followed first, because the rename in Close would otherwise replace the
    // link and not the file behind it.
    if (exists && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(target.c_str(), resolved)) {
            target = resolved;
            exists = ::stat(target.c_str(), &st) == 0;
        }
    }
    if (exists && S_ISDIR(st.st_mode))
        return fail(EISDIR);
    std::size_t slash = target.rfind('/');
    // The temporary file sits in the target's folder because rename cannot cross file systems.
    // "/d/a.txt" gives "/d/.a.txt.save-" plus six characters, which mkostemp writes into pattern.
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = folder + "." + name + ".save-XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno == ENOENT ? ENOTDIR : errno); // a missing folder: the path is wrong
    // mkostemp creates the file for its owner alone, so the mode is set explicitly: that of the
    // existing target, or the usual default, where a umask of 022 turns 0666 into 0644.
    mode_t mode;
    if (exists)
        mode = st.st_mode & 07777;
    else {
        // The umask can only be read by setting it, so it is put back at once.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    m_hFile = fd;
    m_strTempName = pattern;
    // From here on the name is the resolved one, which Close renames to and error messages show.
    m_strFileName = target;
    return TRUE;
}

void CAtomicFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    int fd = m_hFile;
    m_hFile = hFileNull;
    int err = 0;
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on incomplete content.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        err = errno;
    if (::close(fd) != 0 && err == 0 && errno != EINTR)
        err = errno;
    // Replaces the target in one step, and only if syncing and closing succeeded. The first error
    // is the one reported.
    if (err == 0 && ::rename(m_strTempName, m_strFileName) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(m_strTempName);
        // An empty name tells Abort and the destructor that there is no temporary file left to
        // remove.
        m_strTempName.Empty();
        ThrowErrno(err);
    }
    m_strTempName.Empty();
    // The rename itself is made durable by syncing the folder that holds it.
    std::string target = m_strFileName.str();
    std::size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    // Failures from here on are ignored, as the new file is already in place.
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

void CAtomicFile::Abort()
{
    if (m_hFile != hFileNull) {
        ::close(m_hFile);
        m_hFile = hFileNull;
    }
    if (!m_strTempName.IsEmpty()) {
        ::unlink(m_strTempName);
        m_strTempName.Empty();
    }
}

// ---- CMemFile -------------------------------------------------------------------------------

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    // Matches the malloc in Alloc. An attached block has m_bAutoDelete off and stays with its
    // owner.
    if (m_lpBuffer && m_bAutoDelete)
        std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = lpBuffer;
    m_nBufferSize = lpBuffer ? nBufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    // With no growth the block is existing content: 100 attached bytes read as a file of 100. With
    // growth it is only working space, and the file starts with length 0.
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    // The caller takes over the block. Its length has to be asked for beforehand, because the
    // sizes are reset here.
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return p;
}

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException* pError)
{
    if (pError)
        *pError = CFileException(CFileException::generic, CString());
    return FALSE;
}

BYTE* CMemFile::Alloc(std::size_t nBytes)
{
    if (!AllocationAllowed(nBytes))
        return nullptr;
    // At least one byte is requested, since malloc(0) may return null and GrowFile takes null as
    // failure.
    return static_cast<BYTE*>(std::malloc(nBytes ? nBytes : 1));
}

BYTE* CMemFile::Realloc(BYTE* lpMem, std::size_t nBytes)
{
    if (!AllocationAllowed(nBytes))
        return nullptr;
    // A failed realloc leaves the old block valid, so the file keeps its content when GrowFile
    // throws.
    return static_cast<BYTE*>(std::realloc(lpMem, nBytes ? nBytes : 1));
}

void CMemFile::Free(BYTE* lpMem)
{
    std::free(lpMem);
}

void CMemFile::GrowFile(std::size_t dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    // A fixed block cannot grow; writing past it ends in a memory exception.
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    std::size_t size = m_nBufferSize;
    // Grows in whole steps: from 0 with steps of 1024, a need of 2500 gives 3072. A sum smaller
    // than before means the size wrapped around.
    while (size < dwNewLen) {
        std::size_t next = size + m_nGrowBytes;
        if (next < size)
            AfxThrowMemoryException();
        size = next;
    }
    BYTE* p;
    // Only a block owned by the file may be reallocated. An attached one is copied and left to its
    // owner, and the copy belongs to the file.
    if (m_bAutoDelete && m_lpBuffer)
        p = Realloc(m_lpBuffer, size);
    else {
        p = Alloc(size);
        if (p && m_lpBuffer)
            std::memcpy(p, m_lpBuffer, m_nFileSize);
    }
    if (!p)
        AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = size;
    m_bAutoDelete = TRUE;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = nFrom == current ? LONGLONG(m_nPosition) : nFrom == end ? LONGLONG(m_nFileSize) : 0;
    LONGLONG pos = base + lOff;
    // Only positions before the start are refused. One past the end is allowed and takes no memory
    // until something is written.
    if (pos < 0)
        throw CFileException(CFileException::badSeek, m_strFileName);
    m_nPosition = std::size_t(pos);
    return ULONGLONG(pos);
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > m_nBufferSize)
        GrowFile(std::size_t(dwNewLen));
    // The added part may hold old bytes from the block, so it is cleared to read as zeros.
    if (dwNewLen > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, std::size_t(dwNewLen) - m_nFileSize);
    m_nFileSize = std::size_t(dwNewLen);
    m_nPosition = std::min(m_nPosition, m_nFileSize);
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // Also guards the subtraction below, which would wrap for a position past the end.
    if (m_nPosition >= m_nFileSize || nCount == 0)
        return 0;
    std::size_t n = std::min<std::size_t>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return UINT(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    std::size_t end = m_nPosition + nCount;
    if (end > m_nBufferSize)
        GrowFile(end);
    // Fills the gap a seek past the end left: with length 10 and position 15, writing 5 bytes
    // clears 10 to 14 and makes the length 20.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    m_nFileSize = std::max(m_nFileSize, end);
}

void CMemFile::Close()
{
    // Closing discards the content; use Detach first to keep it.
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
}

void CMemFile::Abort()
{
    Close();
}

UINT CMemFile::GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax)
{
    if (nCommand == bufferCheck)
        return bufferDirect;
    // Second half of a bufferWrite request, which leaves the position alone until the bytes are
    // really there.
    if (nCommand == bufferCommit) {
        // The caller wrote nCount bytes straight into the buffer.
        m_nPosition += nCount;
        m_nFileSize = std::max(m_nFileSize, m_nPosition);
        return 0;
    }
    // Growing may move the block, so it has to come before start is computed; pointers from
    // earlier calls may then be stale.
    if (nCommand == bufferWrite && m_nPosition + nCount > m_nBufferSize)
        GrowFile(m_nPosition + nCount);
    BYTE* start = m_lpBuffer + m_nPosition;
    // Reading stops at the file's length, writing at the block's capacity. A count of 0 asks for
    // all that is left: length 100 at position 60 lends 40 bytes, and so does a read request for
    // 50.
    std::size_t limit = nCommand == bufferRead ? m_nFileSize : m_nBufferSize;
    std::size_t avail = m_nPosition < limit ? limit - m_nPosition : 0;
    std::size_t n = nCount == 0 ? avail : std::min<std::size_t>(nCount, avail);
    if (ppBufStart)
        *ppBufStart = start;
    if (ppBufMax)
        *ppBufMax = start + n;
    // A read counts as done as soon as the memory is lent, so it needs no commit.
    if (nCommand == bufferRead)
        m_nPosition += n;
    return UINT(n);
}
