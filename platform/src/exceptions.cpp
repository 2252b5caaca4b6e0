/*
 * Turns cause codes into readable sentences and raises the matching exceptions. A file exception
 * builds its text from cause and file name while it is constructed, so handlers get a finished
 * message beside the raw cause and system error. The throw functions replace null strings with
 * empty ones before constructing anything.
 */
#include <platform/exceptions.h>

namespace {

CString FileMessage(CFileException::Cause cause, const CString& name)
{
    // An empty name still gives a full sentence: fileNotFound reads "a.txt was not found." with a
    // name and "the file was not found." without one.
    const CString file = name.IsEmpty() ? CString("the file") : name;
    switch (cause) {
    case CFileException::none:
        return "No error occurred.";
    case CFileException::fileNotFound:
        return file + " was not found.";
    case CFileException::badPath:
        return "The path of " + file + " is not valid.";
    case CFileException::tooManyOpenFiles:
        return "Too many files are open to open " + file + ".";
    case CFileException::accessDenied:
        return "Access to " + file + " was denied.";
    case CFileException::invalidFile:
        return file + " is not open.";
    case CFileException::removeCurrentDir:
        return "The current folder cannot be removed.";
    case CFileException::directoryFull:
        return "The folder of " + file + " is full.";
    case CFileException::badSeek:
        return "A seek in " + file + " failed.";
    case CFileException::hardIO:
        return "A hardware error occurred while accessing " + file + ".";
    case CFileException::sharingViolation:
        return "Unable to read from " + file + ", it is opened by someone else.";
    case CFileException::lockViolation:
        return file + " is locked.";
    case CFileException::diskFull:
        return "The disk is full while writing " + file + ".";
    case CFileException::endOfFile:
        return "The end of " + file + " was reached unexpectedly.";
    // Leaves the switch for the general sentence below, which also covers values outside the enum.
    // With no default label, a compiler can warn when a new cause has no text.
    case CFileException::generic:
        break;
    }
    return "An error occurred while accessing " + file + ".";
}

} // namespace

CString CArchiveException::DefaultMessage(Cause cause)
{
    switch (cause) {
    case none:
        return "No error occurred.";
    // The cause is named after the mode of the archive, not the failed operation: readOnly reports
    // a write, and writeOnly below reports a read.
    case readOnly:
        return "An attempt was made to write to an archive opened for loading.";
    case endOfFile:
        return "Unexpected end of file while reading.";
    case writeOnly:
        return "An attempt was made to read from an archive opened for storing.";
    case badIndex:
        return "The file has an invalid format.";
    case badClass:
        return "The file holds an object of an unexpected type.";
    case badSchema:
        return "The file was written by an incompatible version of the program.";
    case generic:
        break;
    }
    return "An unexpected error occurred while reading or writing a file.";
}

// The base class is initialised before the members, so FileMessage reads fileName before std::move
// empties it. The message depends on that order.
CFileException::CFileException(Cause cause, CString fileName, int osError)
    : CException(FileMessage(cause, fileName)), m_cause(cause), m_strFileName(std::move(fileName)),
      m_lOsError(osError)
{
}

void AfxThrowMemoryException()
{
    // Thrown by value, like the others here: handlers catch by reference and have nothing to
    // delete.
    throw CMemoryException();
}

void AfxThrowResourceException()
{
    throw CResourceException();
}

void AfxThrowNotSupportedException()
{
    throw CNotSupportedException();
}

void AfxThrowUserException()
{
    throw CUserException();
}

void AfxThrowArchiveException(CArchiveException::Cause cause, LPCTSTR lpszMessage)
{
    throw CArchiveException(cause, lpszMessage ? CString(lpszMessage) : CString());
}

void AfxThrowFileException(CFileException::Cause cause, int osError, LPCTSTR lpszFileName)
{
    // The system error is the second argument here but the last one of the constructor. A null
    // name ends up as "the file" in the message.
    throw CFileException(cause, lpszFileName ? CString(lpszFileName) : CString(), osError);
}
