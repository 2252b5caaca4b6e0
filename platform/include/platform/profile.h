// The settings store behind the application's profile functions: an INI file, section and value
// names kept exactly as written (they are case-sensitive) and in the order they were made.
// Every write saves the whole file atomically, as registry writes take effect at once; a file
// changed meanwhile by another copy of the program is read again first.
//
// On disk: "[section]" lines and "name=value" lines, UTF-8. Text values are the Windows-1252 text
// converted to UTF-8; a backslash, a control character, and '=' '[' ']' in names are written as
// \\ or \xHH. Integers are decimal text, binary values lower-case hex digits.
#pragma once

#include <platform/string.h>
#include <platform/types.h>

#include <string>
#include <utility>
#include <vector>

class ProfileStore {
public:
    // Reads the file at path (UTF-8) when there is one; a missing or unreadable file is empty.
    explicit ProfileStore(CString path);
    const CString& GetPath() const { return m_strPath; }
    // Reads the file again, dropping what is held.
    void Reload();

    // nDefault when the value is missing or is not a whole number.
    UINT GetInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) const;
    CString GetString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) const;
    // A copy the caller frees with delete[]; FALSE (null, 0) when missing or malformed.
    BOOL GetBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes) const;

    // FALSE when the file could not be written (the value is held for this run all the same).
    BOOL WriteInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    // A null entry removes the whole section, a null value removes the entry.
    BOOL WriteString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    BOOL WriteBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData, UINT nBytes);

private:
    using Entries = std::vector<std::pair<std::string, std::string>>;
    const std::string* Find(LPCTSTR lpszSection, LPCTSTR lpszEntry) const;
    BOOL Set(LPCTSTR lpszSection, LPCTSTR lpszEntry, const std::string* pValue);
    BOOL Save();

    // What the file looked like when last read or written: a change made by another running copy
    // of the program is read in before the next write, so that the write does not undo it.
    bool FileChangedOnDisk() const;
    void NoteFileState();

    CString m_strPath;
    long long m_nFileStamp = -1;
    long long m_nFileSize = -1;
    std::vector<std::pair<std::string, Entries>> m_sections; // raw Windows-1252 names and values
};

// The configuration folder: $XDG_CONFIG_HOME, or ~/.config when that is unset or not absolute.
// Resolved on the first call and kept for the run.
CString GetConfigFolder();

// The store that the profile functions use: one installed here (by a test) or else the
// application's own. Null puts the application's own back. The caller keeps ownership.
void SetProfileStore(ProfileStore* pStore);
ProfileStore* GetInstalledProfileStore();
