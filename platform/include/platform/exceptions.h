// The exceptions that the layer and the system's code throw, in the class library's manner:
// thrown by pointer-free value, caught by reference to the base or to one kind.
#pragma once

#include <platform/string.h>

#include <exception>

class CException : public std::exception {
public:
    const char* what() const noexcept override { return m_strMessage.c_str(); }
    // The text a message box would show for it.
    virtual CString GetErrorMessage() const { return m_strMessage; }

protected:
    explicit CException(CString message) : m_strMessage(std::move(message)) {}
    CString m_strMessage;
};

class CMemoryException : public CException {
public:
    CMemoryException() : CException("Out of memory.") {}
};

class CResourceException : public CException {
public:
    CResourceException() : CException("A required resource was unavailable.") {}
};

class CNotSupportedException : public CException {
public:
    CNotSupportedException() : CException("An unsupported operation was attempted.") {}
};

// A user-facing operation was abandoned after the user had been told why.
class CUserException : public CException {
public:
    CUserException() : CException("") {}
};

class CArchiveException : public CException {
public:
    enum Cause {
        none,
        generic,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
    };
    explicit CArchiveException(Cause cause = generic, CString message = CString())
        : CException(message.IsEmpty() ? DefaultMessage(cause) : message), m_cause(cause) {}
    Cause m_cause;

private:
    static CString DefaultMessage(Cause cause);
};

class CFileException : public CException {
public:
    enum Cause {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };
    explicit CFileException(Cause cause = none, CString fileName = CString(), int osError = 0);
    Cause m_cause;
    CString m_strFileName;
    int m_lOsError;
};

// Throwing helpers in the class library's names.
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowArchiveException(CArchiveException::Cause cause, LPCTSTR lpszMessage = nullptr);
[[noreturn]] void AfxThrowFileException(CFileException::Cause cause, int osError = 0, LPCTSTR lpszFileName = nullptr);
