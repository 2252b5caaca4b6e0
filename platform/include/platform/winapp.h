// CWinApp: the application object. There is one at a time: the program's static one, or one a
// test makes afresh; constructing one makes it the application (AfxGetApp), destroying it ends
// that. It holds the application's names, its settings (the profile functions, over the settings
// store), the recent-file list and the entry into the message loop.
#pragma once

#include <platform/command.h>
#include <platform/help.h>
#include <platform/string.h>
#include <platform/types.h>

#include <memory>
#include <vector>

class CCmdUI;
class CCommandLineInfo;
class CDocTemplate;
class CDocument;
class CWnd;
class ProfileStore;

// The most recently used files, newest first, kept in the settings as section lpszSection with
// one value per entry named by lpszEntryFormat ("File%d", counted from 1).
class CRecentFileList {
public:
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize);
    int GetSize() const { return m_nSize; }
    // The entry at nIndex (0 is the newest); empty where there is none.
    CString operator[](int nIndex) const;
    // Puts the path first; an entry already in the list moves up, the oldest drops off.
    virtual void Add(LPCTSTR lpszPathName);
    virtual void Remove(int nIndex);
    virtual void ReadList();
    virtual void WriteList();
    // The entry as the File menu shows it: "~" for the home folder, long paths shortened in the
    // middle to at most nMaxChars characters. FALSE for an empty entry.
    virtual BOOL GetDisplayName(CString& strName, int nIndex, int nMaxChars = 60) const;
    // Puts the entries in the menu in place of the item pCmdUI stands for ("&1 name", ...); with
    // the list empty the item stays, with its own text, disabled.
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    virtual ~CRecentFileList() = default;

    UINT m_nStart;

protected:
    int m_nSize;
    std::vector<CString> m_arrNames;
    CString m_strSectionName;
    CString m_strEntryFormat;
    CString m_strOriginal; // the File menu item's own text, shown while the list is empty
};

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
    DECLARE_COMMAND_TABLE()
public:
    // lpszAppName null: the name is the string table's application title, or the program's file
    // name, set when the program starts.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    // The program's exit code.
    virtual int ExitInstance();
    // Runs the message loop, then ExitInstance; its result is the exit code.
    virtual int Run();
    // Called by the message loop when no message waits; TRUE asks for another call.
    virtual BOOL OnIdle(LONG lCount);

    // The settings live under the maker's name: the store is <config folder>/<key>/<profile>.conf.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    // The recent-file list with nMaxMRU entries (section "Recent File List", values "File1"...)
    // and the preview page count (section "Settings", value "PreviewPages").
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);

    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);
    // The store the profile functions use: a test's, else the application's own.
    ProfileStore* GetProfileStore();

    // ---- documents ----
    // The application owns its templates from here on.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& rPosition) const;
    int GetOpenDocumentCount() const;
    // A new document of the (first) template in a new frame.
    virtual void OnFileNew();
    // The file dialog for opening (the templates' filters), then OpenDocumentFile.
    virtual void OnFileOpen();
    // Opens the file in a new frame, or activates the frame of the document that has it open
    // already; null when it cannot be opened (the user was told).
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    // The file dialog for opening (bOpenFileDialog) or saving, with nIDSTitle's string as its
    // title and the filters of pTemplate (every template when null); TRUE with fileName chosen.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);
    // Asks to save every modified document of every template; FALSE when the user cancelled.
    virtual BOOL SaveAllModified();
    // Closes every document without asking.
    virtual void CloseAllDocuments(BOOL bEndSession);
    // The recent-file commands (ID_FILE_MRU_FILE1...): opens the entry; an entry that cannot be
    // opened leaves the list.
    BOOL OnOpenRecentFile(UINT nID);
    void OnOpenRecentFileCmd(UINT nID);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    // ID_APP_EXIT: closes the main window as its close box would.
    void OnAppExit();

    // Help through the help stand-in, on m_pszHelpFilePath.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

    // Document types that RegisterShellFileTypes hands to the file-type service.
    void AddShellFileType(LPCTSTR lpszExtension, LPCTSTR lpszFileTypeId, LPCTSTR lpszFileTypeName);
    void RegisterShellFileTypes(BOOL bCompat = FALSE);
    void UnregisterShellFileTypes();

    // ---- command line (bodies in cmdline.cpp) ----
    // Reads the program's arguments (GetCommandLineArgs) into rCmdInfo.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Runs the command the line asked for: a new document, a file opened, a file printed (opened,
    // then ID_FILE_PRINT_DIRECT sent to the main window), or the file types unregistered. FALSE
    // ends the program: a file that could not be opened, and after printing or unregistering.
    // A DDE start has no DDE to wait for on Linux and starts as a plain start does.
    virtual BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    // Accepted: a second start's documents are not passed to a running program on Linux.
    void EnableShellOpen() {}

    // The program's arguments after its own name, as the command line gives them.
    const std::vector<CString>& GetCommandLineArgs() const { return m_args; }

    // Set when the program starts (AfxWinMain), or by a test.
    void SetProgramArgs(int argc, char** argv);

    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszHelpFilePath = nullptr;
    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = 1; // SW_SHOWNORMAL
    UINT m_nNumPreviewPages = 0;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;

protected:
    int m_nExitCode = 0;
    friend int AfxWinMain(int argc, char** argv);

private:
    CString m_strAppName;
    CString m_strExeName;
    CString m_strProfileName;
    CString m_strRegistryKey;
    CString m_strHelpFilePath;
    std::unique_ptr<ProfileStore> m_pProfileStore;
    std::vector<CString> m_args;
    struct ShellFileType {
        CString ext, id, name;
    };
    std::vector<ShellFileType> m_shellFileTypes;
    std::vector<CDocTemplate*> m_templates;
    CWinApp* m_pPreviousApp = nullptr;
};

// The application object, or null when there is none.
CWinApp* AfxGetApp();
// The application's name, or "" when there is no application.
LPCTSTR AfxGetAppName();

// The program's entry: makes Qt's application object, names the application, runs InitInstance
// and then Run, or ExitInstance when InitInstance fails. Returns the exit code.
int AfxWinMain(int argc, char** argv);
