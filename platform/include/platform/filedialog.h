// The file dialog: the desktop's own (Qt's) for opening or saving one file. Tests replace it with
// a scripted service that answers with a chosen path or a cancel and records what was asked.
#pragma once

#include <platform/string.h>
#include <platform/types.h>

class CWnd;

// Flags, at their documented values; those the desktop cannot honour are kept and ignored.
enum : DWORD {
    OFN_READONLY = 0x00000001,
    OFN_OVERWRITEPROMPT = 0x00000002,
    OFN_HIDEREADONLY = 0x00000004,
    OFN_NOCHANGEDIR = 0x00000008,
    OFN_PATHMUSTEXIST = 0x00000800,
    OFN_FILEMUSTEXIST = 0x00001000,
    OFN_CREATEPROMPT = 0x00002000,
};

struct OPENFILENAME {
    DWORD Flags = 0;
    LPCTSTR lpstrTitle = nullptr;  // null: "Open" or "Save As"
    LPCTSTR lpstrDefExt = nullptr; // without the dot
};

// What one dialog asks: open or save, its title, the filter ("Name (*.ext)|*.ext|...|"), the
// extension added to a name typed without one, the name offered first, the flags.
struct FileDialogRequest {
    BOOL bOpen = TRUE;
    CString title;
    CString filter;
    CString defaultExt;
    CString initialName;
    DWORD flags = 0;
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // TRUE with rPath the chosen file's full path (UTF-8), FALSE when the user cancelled.
    virtual BOOL Run(const FileDialogRequest& request, CWnd* pParent, CString& rPath) = 0;
};
// Null puts the desktop's dialog back. The caller keeps ownership.
void SetFileDialogService(FileDialogService* pService);
FileDialogService* GetFileDialogService();

class CFileDialog {
public:
    // lpszFilter: pairs of shown text and patterns, each ended by "|" ("Tolva2 Files (*.tlv)|*.tlv||").
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK with the chosen path, IDCANCEL when cancelled. A save dialog adds the default
    // extension to a name given without one; an open dialog with OFN_FILEMUSTEXIST answers only
    // with a file that exists.
    virtual int DoModal();
    CString GetPathName() const { return m_strPathName; }
    // The chosen file's name without its folder, and its extension without the dot.
    CString GetFileName() const;
    CString GetFileExt() const;

    OPENFILENAME m_ofn;

protected:
    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFilter;
    CString m_strPathName;
    CString m_strTitle;
    CWnd* m_pParentWnd;
};
