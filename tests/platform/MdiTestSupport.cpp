/*
 * Builds the small MDI program around each test and takes it down again. SetUp registers the menu
 * and accelerators under the id that LoadFrame is then given, adds the document template and shows
 * the frame. NewDoc and ActiveView find their objects through the frame's active child, so they
 * need a live m_pFrame. TearDown also copes with a test that has closed the main window itself.
 */
#include "MdiTestSupport.h"

#include <platform/accel.h>
#include <platform/keys.h>

namespace mdi_test {

IMPLEMENT_DYNCREATE(TestDoc, CDocument)
IMPLEMENT_DYNCREATE(TestView, CView)
IMPLEMENT_DYNCREATE(TestChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(TestMainFrame, CMDIFrameWnd)

BEGIN_COMMAND_TABLE(TestMainFrame, CMDIFrameWnd)
ON_COMMAND(ID_T_RUN, OnRun)
ON_COMMAND(ID_T_OFF, OnOff)
ON_COMMAND(ID_T_NESTED, OnNested)
ON_COMMAND(ID_T_CHECKED, OnRun)
ON_COMMAND(ID_T_TEXT, OnRun)
ON_UPDATE_COMMAND_UI(ID_T_OFF, OnUpdateOff)
ON_UPDATE_COMMAND_UI(ID_T_CHECKED, OnUpdateChecked)
ON_UPDATE_COMMAND_UI(ID_T_TEXT, OnUpdateText)
END_COMMAND_TABLE(CMDIFrameWnd)

BEGIN_COMMAND_TABLE(TestApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, OnNew)
ON_COMMAND(ID_FILE_OPEN, OnOpen)
END_COMMAND_TABLE(CWinApp)

void RegisterTestMenu()
{
    // MF_POPUP opens a level and MF_END closes the innermost one, so the two MF_END in a row end
    // More and then Test. The top-level order must match kFilePopup, kTestPopup and kWindowPopup,
    // which are positions.
    static const MenuTemplateItem kMenu[] = {
        {MF_POPUP, 0, "&File"},
        {MF_STRING, ID_FILE_NEW, "&New\tCtrl+N"},
        {MF_STRING, ID_FILE_OPEN, "&Open...\tCtrl+O"},
        {MF_STRING, ID_FILE_CLOSE, "&Close"},
        {MF_STRING, ID_FILE_SAVE, "&Save\tCtrl+S"},
        {MF_STRING, 0xE104, "Save &As..."},
        {MF_SEPARATOR, 0, nullptr},
        {MF_STRING, ID_FILE_MRU_FILE1, "Recent File"},
        {MF_SEPARATOR, 0, nullptr},
        {MF_STRING, ID_APP_EXIT, "E&xit"},
        {MF_END, 0, nullptr},
        {MF_POPUP, 0, "&Test"},
        {MF_STRING, ID_T_RUN, "&Run"},
        {MF_STRING, ID_T_OFF, "&Off"},
        {MF_STRING, ID_T_CHECKED, "&Checked"},
        {MF_STRING, ID_T_TEXT, "Text"},
        {MF_STRING, ID_T_NOBODY, "&Nobody"},
        {MF_POPUP, 0, "&More"},
        {MF_STRING, ID_T_NESTED, "N&ested"},
        {MF_END, 0, nullptr},
        {MF_END, 0, nullptr},
        {MF_POPUP, 0, "&Window"},
        {MF_STRING, ID_WINDOW_NEW, "&New Window"},
        {MF_STRING, ID_WINDOW_CASCADE, "&Cascade"},
        {MF_STRING, ID_WINDOW_TILE_HORZ, "&Tile Horizontal"},
        {MF_END, 0, nullptr},
    };
    RegisterMenu(kMenuId, kMenu, std::size(kMenu));
    static const ACCEL kAccel[] = {
        {FVIRTKEY | FCONTROL, 'N', WORD(ID_FILE_NEW)},
        {FVIRTKEY | FCONTROL, 'R', WORD(ID_T_RUN)},
        {FVIRTKEY | FALT, 'W', WORD(ID_T_RUN)}, // Alt+W is a command here, not the Window menu
    };
    RegisterAcceleratorTable(kMenuId, kAccel, std::size(kAccel));
}

void MdiFixture::SetUp()
{
    // The base comes first because the steps below already use App().
    AppFixture::SetUp();
    RegisterTestMenu();
    m_pTemplate = new CMultiDocTemplate(kTemplateId, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestChildFrame),
                                        RUNTIME_CLASS(TestView));
    App()->AddDocTemplate(m_pTemplate);
    App()->LoadStdProfileSettings(5);
    m_pFrame = new TestMainFrame;
    ASSERT_TRUE(m_pFrame->LoadFrame(kMenuId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    App()->m_pMainWnd = m_pFrame;
    m_pFrame->MoveWindow(0, 0, 640, 480, FALSE);
    m_pFrame->ShowWindow(SW_SHOW);
    // Handles what creating and showing the frame has queued, so that a test starts with its own
    // messages.
    platform_testing::DrainMessages();
}

void MdiFixture::TearDown()
{
    platform_testing::CloseMenus(m_pFrame);
    // A test that closed the main window left the application without one.
    if (m_pFrame && App()->m_pMainWnd == m_pFrame) {
        // WM_CLOSE is not used here, since it would ask about documents that a test left modified.
        App()->CloseAllDocuments(TRUE);
        m_pFrame->DestroyWindow();
    }
    platform_testing::DrainMessages();
    // Discards a pending quit request, which a later test could otherwise take for its own.
    platform_testing::TakeQuitRequest();
    AppFixture::TearDown();
}

TestDoc* MdiFixture::NewDoc()
{
    // Goes through the application's command table to TestApp::OnNew, as a menu choice would.
    App()->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
    platform_testing::DrainMessages();
    CMDIChildWnd* pChild = m_pFrame->MDIGetActive();
    // The document is read from the active child, not returned by the command, so this relies on a
    // new child becoming active. With no child the result is null.
    return pChild ? dynamic_cast<TestDoc*>(pChild->GetActiveDocument()) : nullptr;
}

TestView* MdiFixture::ActiveView()
{
    CMDIChildWnd* pChild = m_pFrame->MDIGetActive();
    // Null when no child is active or its view is not a TestView.
    return pChild ? dynamic_cast<TestView*>(pChild->GetActiveView()) : nullptr;
}

} // namespace mdi_test
