/*
 * Turns the argument list into a CCommandLineInfo and then acts on it. ParseCommandLineArgs
 * decides for each argument whether it is a switch or a name and hands it to ParseParam, marking
 * the last one so that ParseLast can settle the command. ProcessShellCommand carries out the
 * command found, so parsing must come first.
 */
#include <platform/cmdline.h>
#include <platform/message.h>
#include <platform/stdids.h>
#include <platform/winapp.h>
#include <platform/window.h>

#include <sys/stat.h>

namespace {

// These are the switches accepted after a slash; ParseParam must know each of them too.
const char* const kSwitches[] = {"Embedding", "Automation", "p", "pt", "dde", "Unregister", "Unregserver"};

BOOL IsKnownSwitch(const CString& name)
{
    for (const char* s : kSwitches)
        if (name.CompareNoCase(s) == 0)
            return TRUE;
    return FALSE;
}

// A slash also starts an absolute path, so if something named /p exists, that argument is taken as
// a name and not as a switch.
BOOL PathExists(LPCTSTR lpszPath)
{
    struct stat st;
    return ::stat(lpszPath, &st) == 0;
}

} // namespace

// Names fill the file first and then, only once pt was seen, printer, driver and port. Further
// names and unknown switches are ignored.
void CCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast)
{
    CString param(pszParam ? pszParam : "");
    if (bFlag) {
        if (param.CompareNoCase("pt") == 0)
            m_nShellCommand = FilePrintTo;
        else if (param.CompareNoCase("p") == 0)
            m_nShellCommand = FilePrint;
        else if (param.CompareNoCase("Unregister") == 0 || param.CompareNoCase("Unregserver") == 0)
            m_nShellCommand = AppUnregister;
        else if (param.CompareNoCase("dde") == 0)
            m_nShellCommand = FileDDE;
        else if (param.CompareNoCase("Embedding") == 0) {
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else if (param.CompareNoCase("Automation") == 0) {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        }
    } else if (m_strFileName.IsEmpty())
        m_strFileName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = param;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = param;
    ParseLast(bLast);
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    // A file name alone means open. Only FileNew is changed, so a print or dde switch keeps its
    // command.
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}

void ParseCommandLineArgs(const std::vector<CString>& args, CCommandLineInfo& rCmdInfo)
{
    BOOL bSwitches = TRUE;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const CString& arg = args[i];
        BOOL bLast = i + 1 == args.size();
        if (bSwitches && arg == "--") {
            bSwitches = FALSE;
            // The last call must still be made, or a.txt followed by -- would stay at FileNew.
            if (bLast)
                rCmdInfo.ParseParam("", FALSE, TRUE);
            continue;
        }
        BOOL bFlag = FALSE;
        CString name;
        if (bSwitches && arg.GetLength() > 1 && arg[0] == '-') {
            bFlag = TRUE;
            // Both -pt and --pt give pt; a lone - has length 1 and counts as a name.
            name = arg.Mid(arg.GetLength() > 2 && arg[1] == '-' ? 2 : 1);
        } else if (bSwitches && arg.GetLength() > 1 && arg[0] == '/' && IsKnownSwitch(arg.Mid(1)) && !PathExists(arg)) {
            bFlag = TRUE;
            name = arg.Mid(1);
        }
        if (bFlag)
            rCmdInfo.ParseParam(name, TRUE, bLast);
        else
            rCmdInfo.ParseParam(arg, FALSE, bLast);
    }
}

// ---- the application's side ----------------------------------------------------------------

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    ParseCommandLineArgs(GetCommandLineArgs(), rCmdInfo);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
    case CCommandLineInfo::FileDDE:
        // The command route comes first, so a handler for ID_FILE_NEW takes the place of this call
        // to OnFileNew.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        if (OpenDocumentFile(rCmdInfo.m_strFileName) && m_pMainWnd)
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        // The result is FALSE whether or not the file opened.
        return FALSE;
    case CCommandLineInfo::AppUnregister:
        UnregisterShellFileTypes();
        return FALSE;
    case CCommandLineInfo::FileNothing:
        break;
    }
    return TRUE;
}
