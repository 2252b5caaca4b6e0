/*
 * Holds the application object and runs the program through it. Constructing a CWinApp puts it at
 * the head of a chain that AfxGetApp reads; AfxWinMain then sets up Qt, hands over the arguments
 * and calls InitInstance and Run, and ExitInstance gives the exit code. Settings and the recent
 * file list go through GetProfileStore, whose file path comes from the registry key and the
 * profile or application name, so these should be in place before the first setting is read.
 */
#include <platform/doctemplate.h>
#include <platform/help.h>
#include <platform/profile.h>
#include <platform/shell.h>
#include <platform/winapp.h>

#include "app_loop.h"
#include "controlbar_internal.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {
CWinApp* g_pApp = nullptr;

// The application title's id in the string table.
constexpr UINT kAppTitleId = 0xE000;
} // namespace

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

// ---- CRecentFileList ------------------------------------------------------------------------

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize)
    : m_nStart(nStart), m_nSize(nSize > 0 ? nSize : 0), m_arrNames(std::size_t(m_nSize)),
      m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat)
{
}

CString CRecentFileList::operator[](int nIndex) const
{
    return (nIndex >= 0 && nIndex < m_nSize) ? m_arrNames[std::size_t(nIndex)] : CString();
}

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName || m_nSize == 0)
        return;
    // Copied first, since the argument may point into an entry that the shift below overwrites.
    CString path(lpszPathName);
    // A new path pushes out the last slot: adding D to A, B, C gives D, A, B. A path already
    // listed moves up from its own place, so adding C to A, B, C gives C, A, B and nothing is
    // lost.
    int at = m_nSize - 1;
    for (int i = 0; i < m_nSize; ++i)
        if (m_arrNames[std::size_t(i)] == path) {
            at = i;
            break;
        }
    for (int i = at; i > 0; --i)
        m_arrNames[std::size_t(i)] = m_arrNames[std::size_t(i - 1)];
    m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    // Removing index 0 from A, B, C leaves B, C and an empty slot; the array keeps its length.
    for (int i = nIndex; i < m_nSize - 1; ++i)
        m_arrNames[std::size_t(i)] = m_arrNames[std::size_t(i + 1)];
    m_arrNames[std::size_t(m_nSize - 1)].Empty();
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        // Keys count from 1: the format File%d gives File1 for index 0. A missing key leaves an
        // empty name.
        entry.Format(m_strEntryFormat, i + 1);
        m_arrNames[std::size_t(i)] = pApp->GetProfileString(m_strSectionName, entry, "");
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // The section is written afresh, so that entries dropped from the list leave the file too.
    pApp->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < m_nSize; ++i) {
        // An empty slot is skipped but keeps its number, so the names after it come back at the
        // same index in ReadList.
        if (m_arrNames[std::size_t(i)].IsEmpty())
            continue;
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        pApp->WriteProfileString(m_strSectionName, entry, m_arrNames[std::size_t(i)]);
    }
}

// ---- CWinApp --------------------------------------------------------------------------------

CWinApp::CWinApp(LPCTSTR lpszAppName)
{
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        // The psz names point into the str members, so each has to be set again after its string
        // is assigned.
        m_pszAppName = m_strAppName;
    }
    m_pPreviousApp = g_pApp;
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    // The templates close the documents still open, with their windows.
    std::vector<CDocTemplate*> templates;
    // Emptied before the deletes, so code that they run finds no half-deleted templates in the
    // list. The application stays linked until they are gone.
    templates.swap(m_templates);
    for (CDocTemplate* t : templates)
        delete t;
    // Applications may die out of order (a test replaces one while another still lives): unlink
    // this one wherever it stands, so no later application falls back to freed memory.
    if (g_pApp == this) {
        g_pApp = m_pPreviousApp;
        return;
    }
    for (CWinApp* p = g_pApp; p; p = p->m_pPreviousApp)
        if (p->m_pPreviousApp == this) {
            p->m_pPreviousApp = m_pPreviousApp;
            break;
        }
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    if (m_pRecentFileList)
        SaveStdProfileSettings();
    return m_nExitCode;
}

int CWinApp::Run()
{
    // The loop's result has to be stored first, because ExitInstance returns m_nExitCode.
    m_nExitCode = platform_internal::RunMessageLoop(this);
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    // The first idle pass brings toolbar buttons and status panes up to date.
    if (lCount <= 0)
        platform_internal::IdleUpdateControlBars(m_pMainWnd);
    return FALSE;
}

void CWinApp::SetProgramArgs(int argc, char** argv)
{
    m_args.clear();
    for (int i = 1; i < argc && argv; ++i)
        if (argv[i])
            m_args.emplace_back(argv[i]);
    if (argc > 0 && argv && argv[0]) {
        CString exe(argv[0]);
        int slash = exe.ReverseFind('/');
        m_strExeName = slash >= 0 ? exe.Mid(slash + 1) : exe;
        m_pszExeName = m_strExeName;
    }
    // A name given to the constructor wins; then comes the title from the string table, and last
    // the program's file name.
    if (!m_pszAppName) {
        CString title;
        m_strAppName = title.LoadString(kAppTitleId) ? title : m_strExeName;
        m_pszAppName = m_strAppName;
    }
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_strRegistryKey;
    // The profile name is filled in once; a later key changes only the folder. Dropping the store
    // makes GetProfileStore build the path again, and ends the life of the pointer it returned
    // before.
    if (!m_pszProfileName) {
        m_strProfileName = m_pszAppName ? m_pszAppName : "";
        m_pszProfileName = m_strProfileName;
    }
    m_pProfileStore.reset();
}

ProfileStore* CWinApp::GetProfileStore()
{
    // An installed store is looked for on each call and takes precedence, even after a file store
    // was made.
    if (ProfileStore* pStore = GetInstalledProfileStore())
        return pStore;
    if (!m_pProfileStore) {
        // The path is fixed once, from the names as they stand now.
        CString folder = GetConfigFolder();
        if (m_pszRegistryKey && *m_pszRegistryKey)
            folder += CString("/") + m_pszRegistryKey;
        // Key K and profile name Editor give the configuration folder followed by /K/Editor.conf.
        // Empty names are passed over just as null ones are.
        CString name = m_pszProfileName && *m_pszProfileName ? CString(m_pszProfileName)
                       : m_pszAppName && *m_pszAppName     ? CString(m_pszAppName)
                                                           : CString("Tolva2");
        m_pProfileStore = std::make_unique<ProfileStore>(folder + "/" + name + ".conf");
    }
    return m_pProfileStore.get();
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    return GetProfileStore()->GetInt(lpszSection, lpszEntry, nDefault);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    return GetProfileStore()->GetString(lpszSection, lpszEntry, lpszDefault);
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    return GetProfileStore()->GetBinary(lpszSection, lpszEntry, ppData, pBytes);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    return GetProfileStore()->WriteInt(lpszSection, lpszEntry, nValue);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    return GetProfileStore()->WriteString(lpszSection, lpszEntry, lpszValue);
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    return GetProfileStore()->WriteBinary(lpszSection, lpszEntry, pData, nBytes);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    if (nMaxMRU > 0) {
        m_pRecentFileList = std::make_unique<CRecentFileList>(0, "Recent File List", "File%d", int(nMaxMRU));
        m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    if (m_nNumPreviewPages != 0)
        WriteProfileInt("Settings", "PreviewPages", int(m_nNumPreviewPages));
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (!m_pRecentFileList || !lpszPathName)
        return;
    // Entries are full paths, so the same file reached two ways is one entry.
    char resolved[PATH_MAX];
    // realpath fails when the file does not exist, for instance; the path is then kept as it was
    // given.
    if (::realpath(lpszPathName, resolved))
        m_pRecentFileList->Add(resolved);
    else
        m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    ::WinHelp(nullptr, m_pszHelpFilePath, nCmd, dwData);
}

void CWinApp::AddShellFileType(LPCTSTR lpszExtension, LPCTSTR lpszFileTypeId, LPCTSTR lpszFileTypeName)
{
    // Only noted here; the file type service hears of it in RegisterShellFileTypes.
    m_shellFileTypes.push_back({lpszExtension, lpszFileTypeId, lpszFileTypeName});
}

void CWinApp::RegisterShellFileTypes(BOOL bCompat)
{
    for (const auto& t : m_shellFileTypes)
        GetFileTypeService()->RegisterFileType(t.ext, t.id, t.name, bCompat);
}

void CWinApp::UnregisterShellFileTypes()
{
    for (const auto& t : m_shellFileTypes)
        GetFileTypeService()->UnregisterFileType(t.ext, t.id);
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

LPCTSTR AfxGetAppName()
{
    // Without an application or a name this gives an empty string, not null. The pointer belongs
    // to the application and must not outlive it.
    return (g_pApp && g_pApp->m_pszAppName) ? g_pApp->m_pszAppName : "";
}

int AfxWinMain(int argc, char** argv)
{
    platform_internal::EnsureQtApplication(argc, argv);
    CWinApp* pApp = AfxGetApp();
    if (!pApp) {
        std::fprintf(stderr, "The program has no application object.\n");
        return 1;
    }
    // Names and arguments are set before InitInstance, so that it can already use them, for
    // instance to load settings.
    pApp->SetProgramArgs(argc, argv);
    if (!pApp->InitInstance()) {
        // A start that failed ends the program with a failure code, whatever ExitInstance keeps.
        pApp->m_nExitCode = 1;
        int code = pApp->ExitInstance();
        return code != 0 ? code : 1;
    }
    return pApp->Run();
}
