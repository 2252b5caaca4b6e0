// The shell stand-ins: ShellExecute, which here opens web and mail addresses only, and the
// registration of the program's file types.
//
// ShellExecute opens an http:, https: or mailto: address (verb "open" or none) with the desktop's
// browser or mail program, and nothing else: no program is started, no file opened and no
// parameters are passed, so no text from a setting can become a command.
//
// File types are registered on Linux by the desktop file and MIME description installed with the
// program; at run time the real registration service does nothing.
#pragma once

#include <platform/message.h> // the show commands (SW_*)
#include <platform/string.h>
#include <platform/types.h>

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
};
// Null puts the real one (which does nothing) back. The caller keeps ownership.
void SetFileTypeService(FileTypeService* pService);
FileTypeService* GetFileTypeService();
