// The shell stand-ins: ShellExecute, which here opens web and mail addresses only, and the
// registration of the program's file types.
//
// ShellExecute opens an http:, https: or mailto: address (verb "open" or none) with the desktop's
// browser or mail program, and nothing else: no program is started, no file opened and no
// parameters are passed, so no text from a setting can become a command.
//
// File types are registered the desktop's way: a MIME type for the extension and a desktop entry
// that opens it, with the program's icon, written into the user's data folder when missing (the
// installation puts the same files in the system folders).
#pragma once

#include <platform/message.h> // the show commands (SW_*)
#include <platform/string.h>
#include <platform/types.h>

#include <vector>

// ShellExecute's failure codes (a result above 32 is success).
enum : int {
    SE_ERR_FNF = 2,
    SE_ERR_ACCESSDENIED = 5,
    SE_ERR_NOASSOC = 31,
};

class ShellService {
public:
    virtual ~ShellService() = default;
    // Opens an address that ShellExecute has checked; FALSE when nothing could open it.
    virtual BOOL OpenUrl(LPCTSTR lpszUrl) = 0;
};
// Null puts the desktop back. The caller keeps ownership.
void SetShellService(ShellService* pService);

// Whether ShellExecute would hand this address on: http:, https: or mailto:, no blanks or
// control characters.
BOOL IsOpenableAddress(LPCTSTR lpszUrl);

// A value above 32 on success; SE_ERR_ACCESSDENIED for anything but an openable address under
// "open"; SE_ERR_NOASSOC when the desktop could not open it.
HINSTANCE ShellExecute(HWND hwnd, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR lpParameters,
                       LPCTSTR lpDirectory, int nShowCmd);

class FileTypeService {
public:
    virtual ~FileTypeService() = default;
    // One document type: its extension (".tlv"), its registry id and its readable name.
    virtual void RegisterFileType(LPCTSTR lpszExtension, LPCTSTR lpszFileTypeId, LPCTSTR lpszFileTypeName,
                                  BOOL bCompat) = 0;
    // Takes back what RegisterFileType wrote for the type.
    virtual void UnregisterFileType(LPCTSTR lpszExtension, LPCTSTR lpszFileTypeId) = 0;
};
// Null puts the desktop's back. The caller keeps ownership.
void SetFileTypeService(FileTypeService* pService);
FileTypeService* GetFileTypeService();

// The program's icon as the desktop shows it with its files: a name and the picture as SVG
// text, handed over by the program before it registers its file types.
void SetFileTypeIcon(LPCTSTR lpszIconName, LPCTSTR lpszSvg);

// The desktop's registration, in the user's data folder (lpszDataHome; null: $XDG_DATA_HOME,
// else ~/.local/share). For a type with id "Tolva2.TolvaSheet" it writes, each only when missing:
//   mime/packages/tolva2-tolvasheet.xml   MIME type application/x-tolva2-tolvasheet, glob *.<ext>
//   applications/<program>.desktop         opens such files with this program
//   icons/hicolor/scalable/apps/<icon>.svg
// and, when it wrote anything, updates the MIME and desktop databases with update-mime-database
// and update-desktop-database when those tools exist (fixed arguments, no shell).
class DesktopFileTypes : public FileTypeService {
public:
    explicit DesktopFileTypes(LPCTSTR lpszDataHome = nullptr);
    void RegisterFileType(LPCTSTR lpszExtension, LPCTSTR lpszFileTypeId, LPCTSTR lpszFileTypeName,
                          BOOL bCompat) override;
    void UnregisterFileType(LPCTSTR lpszExtension, LPCTSTR lpszFileTypeId) override;
    // The MIME type named after the registry id.
    static CString MimeTypeFor(LPCTSTR lpszFileTypeId);

    // Paths of the files written by the last registration.
    std::vector<CString> m_written;

protected:
    // Starts an installed tool, found on PATH, with these arguments and waits for nothing; FALSE
    // when the tool is not there.
    virtual BOOL RunTool(LPCTSTR lpszTool, const std::vector<CString>& args);
    // The program's own path, for the desktop entry.
    virtual CString ProgramPath();

private:
    CString DataHome() const;
    CString m_strDataHome;
};
