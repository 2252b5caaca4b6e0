// The application's start-up, its commands and the settings it reads.
#include <shell/TolvaApp.h>

#include <calculator/Calculator.h>
#include <document/TolvaDoc.h>
#include <resources/resource.h>
#include <shell/AboutDlg.h>
#include <shell/ChildFrame.h>
#include <shell/MainFrame.h>
#include <view/TolvaView.h>

#include <data/AppIcon.h>

#include <platform/cmdline.h>
#include <platform/doctemplate.h>
#include <platform/filedialog.h>
#include <platform/metrics.h>
#include <platform/msgbox.h>
#include <platform/shell.h>
#include <platform/startup.h>
#include <platform/stdids.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// The embedding server's registration: keys kept where present...
const RegistryEntry kServerKeysWhenAbsent[] = {
    {"%2", "%5"},
    {"%2\\Insertable", ""},
    {"%2\\protocol\\StdFileEditing\\verb\\0", "&Open"},
    {"CLSID\\%1", "%5"},
    {"CLSID\\%1\\Verb\\0", "&Open,0,2"},
    {"CLSID\\%1\\Insertable", ""},
    {"CLSID\\%1\\AuxUserType\\2", "%4"},
    {"CLSID\\%1\\AuxUserType\\3", "%6"},
    {"CLSID\\%1\\MiscStatus", "32"},
    {nullptr, nullptr},
};
// ...and keys written on every start.
const RegistryEntry kServerKeysAlways[] = {
    {"%2\\CLSID", "%1"},
    {"%2\\protocol\\StdFileEditing\\server", "%3"},
    {"CLSID\\%1\\ProgID", "%2"},
    {"CLSID\\%1\\InprocHandler32", "ole32.dll"},
    {"CLSID\\%1\\LocalServer32", "%3"},
    {"CLSID\\%1\\DefaultIcon", "%3,%7"},
    {nullptr, nullptr},
};

int ProfileInt(CWinApp& app, LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    return int(app.GetProfileInt(lpszSection, lpszEntry, nDefault));
}

// A value outside nMin..nMax is a damaged setting: the default stands in for it.
int InDomain(int nValue, int nMin, int nMax, int nDefault)
{
    return nValue >= nMin && nValue <= nMax ? nValue : nDefault;
}

// The folder the program runs from, for the help file beside it.
CString ProgramFolder()
{
    char path[PATH_MAX] = {};
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return CString(".");
    CString folder(path);
    int slash = folder.ReverseFind('/');
    return slash > 0 ? folder.Left(slash) : CString("/");
}

// While the command line's command runs the application holds no calculator, so that the sheet
// it opens involves the calculator in nothing; the calculator comes back however the command
// ends.
class CalculatorSetAside {
public:
    explicit CalculatorSetAside(CTolvaApp& app) : m_app(app), m_pCalculator(app.m_pCalculator)
    {
        app.m_pCalculator = nullptr;
    }
    ~CalculatorSetAside() { m_app.m_pCalculator = m_pCalculator; }
    CalculatorSetAside(const CalculatorSetAside&) = delete;
    CalculatorSetAside& operator=(const CalculatorSetAside&) = delete;

private:
    CTolvaApp& m_app;
    CCalculator* m_pCalculator;
};

BOOL CalculatorHasFocus(CTolvaApp& app)
{
    return app.m_pCalculator && app.m_pCalculator->m_hWnd && CWnd::GetFocus() == app.m_pCalculator;
}

} // namespace

// ---- settings -------------------------------------------------------------------------------

FrameSettings ReadFrameSettings(CWinApp& app, SIZE sizeScreen)
{
    FrameSettings fs;
    fs.nFlags = app.GetProfileInt("Frame", "flags", 0);
    CRect rc(ProfileInt(app, "Frame", "left", 50), ProfileInt(app, "Frame", "top", 5),
             ProfileInt(app, "Frame", "right", 600), ProfileInt(app, "Frame", "bottom", 450));
    // Differences of extreme values are taken in 64 bits, so that no setting can overflow them.
    long long cx = (long long)rc.right - rc.left, cy = (long long)rc.bottom - rc.top;
    if (cx <= 0 || cy <= 0) {
        rc = fs.rectNormal;
        cx = rc.Width();
        cy = rc.Height();
    }
    if (sizeScreen.cx <= 0 || sizeScreen.cy <= 0)
        return fs;
    // Kept on the screen (a monitor that went leaves no window out of reach).
    int w = int(std::min<long long>(cx, sizeScreen.cx));
    int h = int(std::min<long long>(cy, sizeScreen.cy));
    int left = std::clamp<int>(rc.left, 0, sizeScreen.cx - w);
    int top = std::clamp<int>(rc.top, 0, sizeScreen.cy - h);
    fs.rectNormal = CRect(left, top, left + w, top + h);
    return fs;
}

CalculatorSettings ReadCalculatorSettings(CWinApp& app, SIZE sizeScreen)
{
    CalculatorSettings cs;
    int nDefaultSize = sizeScreen.cx <= 800 ? CALCULATOR_SIZE_SMALL : CALCULATOR_SIZE_LARGE;
    cs.nLeft = ProfileInt(app, "Calculator", "left", 300);
    cs.nTop = ProfileInt(app, "Calculator", "top", 200);
    cs.nSize = InDomain(ProfileInt(app, "Calculator", "size", nDefaultSize), 0, 1, nDefaultSize);
    cs.nColor = InDomain(ProfileInt(app, "Calculator", "color", 0), 0, CALCULATOR_COLORS - 1, 0);
    cs.nMode = InDomain(ProfileInt(app, "Calculator", "config", 0), 0, 1, 0);
    cs.bShow = InDomain(ProfileInt(app, "Calculator", "show", 1), 0, 1, 1);
    cs.dMemory = MemoryFromHalves(app.GetProfileInt("Calculator", "mem1", 0), app.GetProfileInt("Calculator", "mem2", 0));
    // m pixels of the calculator stay on the screen at the right and bottom (m from the width).
    int m = sizeScreen.cx * 5 / 100;
    cs.nLeft = std::min(cs.nLeft, sizeScreen.cx - m);
    cs.nTop = std::min(cs.nTop, sizeScreen.cy - m);
    return cs;
}

POINT PlaceCalculator(POINT ptSaved, int nWidth, int nHeight, BOOL bFirstRun, SIZE sizeScreen, const RECT& rcWork)
{
    if (bFirstRun)
        return {rcWork.right - nWidth - 5, rcWork.bottom - nHeight - 5};
    int m = sizeScreen.cx * 5 / 100;
    return {std::max<LONG>(ptSaved.x, m - nWidth), std::max<LONG>(ptSaved.y, m - nHeight)};
}

double MemoryFromHalves(DWORD dwLow, DWORD dwHigh)
{
    unsigned long long bits = (unsigned long long)dwHigh << 32 | dwLow;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return std::isfinite(d) ? d : 0.0;
}

void MemoryToHalves(double dMemory, DWORD& dwLow, DWORD& dwHigh)
{
    unsigned long long bits;
    std::memcpy(&bits, &dMemory, sizeof bits);
    dwLow = DWORD(bits & 0xFFFFFFFFu);
    dwHigh = DWORD(bits >> 32);
}

// ---- start-up -------------------------------------------------------------------------------

BOOL CTolvaApp::InitInstance()
{
    // The shared data the sheets and lines read.
    InitSharedData();

    // Sockets and OLE; either failing ends the program.
    if (!AfxSocketInit()) {
        AfxMessageBox(IDP_SOCKETS_INIT_FAILED);
        return FALSE;
    }
    if (!AfxOleInit()) {
        AfxMessageBox(IDP_OLE_INIT_FAILED);
        return FALSE;
    }

    // The settings' key and the five-entry recent-file list.
    Enable3dControls();
    SetRegistryKey("Merivant");
    LoadStdProfileSettings(5);
    if (!m_pszHelpFilePath) {
        m_strHelpFile = ProgramFolder() + "/TOLVA2.HLP";
        m_pszHelpFilePath = m_strHelpFile;
    }

    // The one document type, and the class factory its sheets are embedded through.
    auto* pTemplate = new CMultiDocTemplate(IDR_TOLVATYPE, RUNTIME_CLASS(CTolvaDoc), RUNTIME_CLASS(CChildFrame),
                                            RUNTIME_CLASS(CTolvaView));
    pTemplate->SetServerInfo(IDR_SRVR_EMBEDDED);
    AddDocTemplate(pTemplate);
    m_server.ConnectTemplate(TOLVA_SHEET_CLSID, pTemplate, FALSE);
    COleTemplateServer::RegisterAll();

    // The main frame object and the "Frame" settings.
    SIZE sizeScreen = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    auto* pMainFrame = new CMainFrame;
    FrameSettings frame = ReadFrameSettings(*this, sizeScreen);
    pMainFrame->m_rectNormal = frame.rectNormal;
    pMainFrame->m_bAlwaysCloseCalculator = (frame.nFlags & FRAME_FLAG_ALWAYS_CLOSE) != 0;
    if (frame.nFlags & FRAME_FLAG_MAXIMIZED)
        m_nCmdShow = SW_SHOWMAXIMIZED;
    BOOL bExpand = (frame.nFlags & FRAME_FLAG_COLLAPSED) == 0;
    BOOL bFirstRun = (frame.nFlags & FRAME_FLAG_SAVED) == 0;

    // The calculator from its settings, placed on the screen.
    m_calculatorSettings = ReadCalculatorSettings(*this, sizeScreen);
    if (CCalculator* pCalculator = CreateCalculator(m_calculatorSettings)) {
        pCalculator->m_dMemory = m_calculatorSettings.dMemory;
        RECT rcWork = {0, 0, sizeScreen.cx, sizeScreen.cy};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &rcWork, 0);
        POINT pt = PlaceCalculator({m_calculatorSettings.nLeft, m_calculatorSettings.nTop}, pCalculator->m_nWidth,
                                   pCalculator->m_nHeight, bFirstRun, sizeScreen, rcWork);
        pCalculator->m_nLeft = pt.x;
        pCalculator->m_nTop = pt.y;
        m_pCalculator = pCalculator;
    }

    // The main window, with its bars and the calculator's window.
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        if (!pMainFrame->m_hWnd)
            delete pMainFrame;
        return FALSE;
    }

    // The bars as they were left; dropped files and the file types.
    pMainFrame->LoadBarState("ToolBars");
    m_pMainWnd = pMainFrame;
    pMainFrame->DragAcceptFiles();
    EnableShellOpen();
    CString filter;
    pTemplate->GetDocString(filter, CDocTemplate::filterName);
    int paren = filter.Find(" (");
    CString ext, typeId;
    pTemplate->GetDocString(ext, CDocTemplate::filterExt);
    pTemplate->GetDocString(typeId, CDocTemplate::regFileTypeId);
    AddShellFileType(ext, typeId, paren > 0 ? filter.Left(paren) : filter);
    SetFileTypeIcon("tolva2", kAppIconSvg);
    RegisterShellFileTypes(TRUE);

    // The command line; the frame's saved rectangle, and on top when it was.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    wp.flags = 0;
    wp.showCmd = 0;
    wp.rcNormalPosition = frame.rectNormal;
    pMainFrame->SetWindowPlacement(&wp);
    if (frame.nFlags & FRAME_FLAG_TOPMOST)
        pMainFrame->MakeTopmost();

    // Started by another program.
    if (cmdInfo.m_bRunEmbedded || cmdInfo.m_bRunAutomated) {
        pMainFrame->m_bCollapsed = FALSE;
        m_bEmbeddedStart = TRUE;
        if (frame.nFlags & FRAME_FLAG_MAXIMIZED) {
            // Remembered for when a container opens a sheet; the frame stays hidden until then.
            m_nCmdShow = SW_SHOWMAXIMIZED;
            wp.flags = WPF_RESTORETOMAXIMIZED;
            pMainFrame->SetWindowPlacement(&wp);
        }
        // No container can ask for a sheet on this system: rather than wait hidden for ever,
        // the program says so and ends.
        AfxMessageBox(IDP_NO_EMBEDDING, MB_OK | MB_ICONINFORMATION);
        pMainFrame->DestroyWindow();
        return FALSE;
    }

    // The registration brought up to date; collapsed or expanded as left.
    m_server.UpdateRegistry(OAT_INSERTABLE_SERVER, kServerKeysWhenAbsent, kServerKeysAlways);
    pMainFrame->CollapseOrExpand(bExpand, FALSE);
    if (pMainFrame->m_bCollapsed)
        pMainFrame->m_bWasMaximized = (frame.nFlags & FRAME_FLAG_WAS_MAXIMIZED) != 0;

    // The command line's command, without the calculator.
    BOOL bCommandDone;
    {
        CalculatorSetAside aside(*this);
        bCommandDone = ProcessShellCommand(cmdInfo);
    }
    if (!bCommandDone) {
        if (m_pMainWnd)
            m_pMainWnd->DestroyWindow();
        return FALSE;
    }

    // On the first run the sheet window goes above the calculator; then both are shown.
    if (bFirstRun && m_pCalculator)
        m_pCalculator->AlignSheet();
    pMainFrame->ShowWindow(m_nCmdShow);
    pMainFrame->UpdateWindow();
    if (m_pCalculator && m_pCalculator->m_bVisible && m_pCalculator->m_hWnd)
        m_pCalculator->SetFocus();
    else if (!CWnd::GetFocus() && pMainFrame->IsWindowVisible())
        pMainFrame->SetFocus(); // activation gives the frame the focus, which hands it to the sheet

    // The first run's help topic, which the stand-in only notes.
    if (bFirstRun)
        CWinApp::WinHelp(HELP_TOPIC_FIRST_RUN, HELP_CONTEXT);
    return TRUE;
}

CCalculator* CTolvaApp::CreateCalculator(const CalculatorSettings&)
{
    return nullptr;
}

// ---- documents, idle time and commands --------------------------------------------------------

BEGIN_COMMAND_TABLE(CTolvaApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrintDirect)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_COMMAND_TABLE(CWinApp)

CDocument* CTolvaApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    CDocument* pDoc = CWinApp::OpenDocumentFile(lpszFileName);
    if (m_pCalculator)
        m_pCalculator->DrawCaptionBar();
    return pDoc;
}

BOOL CTolvaApp::OnIdle(LONG lCount)
{
    if (m_pCalculator)
        m_pCalculator->UpdateKeyStates();
    return CWinApp::OnIdle(lCount);
}

void CTolvaApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    CWinApp::WinHelp(dwData, nCmd);
    if (nCmd != HELP_QUIT)
        AfxMessageBox(IDP_HELP_NOT_INSTALLED, MB_OK | MB_ICONINFORMATION);
}

void CTolvaApp::OnFileNew()
{
    BOOL bCalculatorFocus = CalculatorHasFocus(*this);
    CWinApp::OnFileNew();
    if (m_pCalculator) {
        if (bCalculatorFocus && m_pCalculator->m_hWnd)
            m_pCalculator->SetFocus();
        else
            m_pCalculator->DrawCaptionBar();
    }
}

void CTolvaApp::OnFileOpen()
{
    BOOL bCalculatorFocus = CalculatorHasFocus(*this);
    CString path;
    if (DoPromptFileName(path, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        OpenDocumentFile(path);
    // A sheet opened from the calculator must be seen.
    CMainFrame* pFrame = MainFrame();
    if (bCalculatorFocus && pFrame && pFrame->m_bCollapsed)
        pFrame->CollapseOrExpand(TRUE, TRUE);
}

void CTolvaApp::OnAppAbout()
{
    CAboutDlg aboutDlg(m_pMainWnd);
    aboutDlg.DoModal();
}

void CTolvaApp::OnFilePrintDirect()
{
    AfxMessageBox(IDP_PRINT_NOT_AVAILABLE, MB_OK | MB_ICONINFORMATION);
}

void CTolvaApp::OnFilePrintSetup()
{
    AfxMessageBox(IDP_PRINT_NOT_AVAILABLE, MB_OK | MB_ICONINFORMATION);
}

void CTolvaApp::MarkAllDocumentsClean()
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        for (POSITION docPos = pTemplate->GetFirstDocPosition(); docPos;)
            pTemplate->GetNextDoc(docPos)->SetModifiedFlag(FALSE);
    }
}
