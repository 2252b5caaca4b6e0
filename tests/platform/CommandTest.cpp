// Commands through a frame and its view: the route, update handlers, accelerators (a disabled
// command does not run), and the view base's paint and first update.
#include "WindowTestSupport.h"

#include <platform/accel.h>
#include <platform/frame.h>
#include <platform/winapp.h>

using namespace platform_testing;
using Log = std::vector<std::string>;

namespace {

enum : UINT { ID_RUN = 32900, ID_VIEW_CMD = 32901, ID_NO_HANDLER = 32902, ID_BOTH = 32903 };
constexpr UINT kAccelTable = 7;

Log* g_pLog = nullptr;

void Note(const char* s)
{
    if (g_pLog)
        g_pLog->push_back(s);
}

class CmdView : public CView {
    DECLARE_DYNCREATE(CmdView)
    DECLARE_COMMAND_TABLE()
public:
    void OnDraw(CDC* pDC) override
    {
        Note("draw");
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, RGB(0, 0, 255));
    }
    void OnPrepareDC(CDC*, CPrintInfo*) override { Note("prepare"); }
    void OnInitialUpdate() override
    {
        Note("initial update");
        CView::OnInitialUpdate();
    }
    void OnChar(UINT nChar, UINT, UINT) override
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "char %u", nChar);
        Note(buf);
    }
    void OnSetFocus(CWnd*) override { Note("view focus"); }
    void OnViewCmd() { Note("view command"); }
    void OnBoth() { Note("view takes both"); }
};

IMPLEMENT_DYNCREATE(CmdView, CView)
BEGIN_COMMAND_TABLE(CmdView, CView)
ON_COMMAND(ID_VIEW_CMD, OnViewCmd)
ON_COMMAND(ID_BOTH, OnBoth)
END_COMMAND_TABLE(CView)

class CmdFrame : public CFrameWnd {
    DECLARE_COMMAND_TABLE()
public:
    void OnRun() { Note("run"); }
    void OnUpdateRun(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bEnabled); }
    void OnBoth() { Note("frame takes both"); }
    bool m_bEnabled = true;
};

BEGIN_COMMAND_TABLE(CmdFrame, CFrameWnd)
ON_COMMAND(ID_RUN, OnRun)
ON_UPDATE_COMMAND_UI(ID_RUN, OnUpdateRun)
ON_COMMAND(ID_BOTH, OnBoth)
END_COMMAND_TABLE(CFrameWnd)

class CommandTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        g_pLog = &m_log;
        static const ACCEL accel[] = {{FVIRTKEY | FCONTROL, 'K', ID_RUN}, {FVIRTKEY, VK_F8, ID_VIEW_CMD}};
        RegisterAcceleratorTable(kAccelTable, accel, 2);
        m_pFrame = new CmdFrame;
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CmdView);
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, nullptr,
                                     0, &ctx));
        ASSERT_TRUE(m_pFrame->LoadAccelTable(MAKEINTRESOURCE(kAccelTable)));
        m_pFrame->InitialUpdateFrame(nullptr, TRUE);
        DrainMessages();
    }
    void TearDown() override
    {
        if (m_pFrame && m_pFrame->m_hWnd)
            m_pFrame->DestroyWindow(); // deletes the frame and its view
        g_pLog = nullptr;
        WindowFixture::TearDown();
    }
    CmdView* View() { return dynamic_cast<CmdView*>(m_pFrame->GetActiveView()); }

    CmdFrame* m_pFrame = nullptr;
};

TEST_F(CommandTest, TheFrameMakesItsViewWhichIsUpdatedFocusedAndPaintedThroughOnDraw)
{
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(CWnd::GetFocus(), View());
    Log log = Take();
    EXPECT_EQ(log.front(), "initial update");
    // The view fills the frame and was painted: the DC prepared, then drawn on.
    CRect frameClient, viewRect;
    m_pFrame->GetClientRect(&frameClient);
    View()->GetClientRect(&viewRect);
    EXPECT_EQ(viewRect, frameClient);
    EXPECT_NE(std::find(log.begin(), log.end(), "prepare"), log.end());
    EXPECT_EQ(*(std::find(log.begin(), log.end(), "prepare") + 1), "draw");
    EXPECT_EQ(ReadPixel(View(), 10, 10), RGB(0, 0, 255));
}

TEST_F(CommandTest, AnAcceleratorRunsItsCommandOnlyWhileTheCommandIsEnabled)
{
    Take();
    Press(View(), 'K', kCtrl);
    DrainMessages();
    // The key became the command and made no character.
    EXPECT_EQ(Take(), (Log{"run"}));
    m_pFrame->m_bEnabled = false;
    Press(View(), 'K', kCtrl);
    DrainMessages();
    EXPECT_TRUE(Take().empty());
    // A key that is no accelerator reaches the view.
    Press(View(), 'J', kCtrl);
    DrainMessages();
    EXPECT_EQ(Take(), (Log{"char 10"}));
}

TEST_F(CommandTest, CommandsGoToTheViewFirstThenTheFrame)
{
    Take();
    Press(View(), VK_F8);
    m_pFrame->SendMessage(WM_COMMAND, ID_BOTH, 0);
    m_pFrame->SendMessage(WM_COMMAND, ID_RUN, 0);
    EXPECT_EQ(Take(), (Log{"view command", "view takes both", "run"}));
}

TEST_F(CommandTest, UpdateHandlersSetTheStateAndACommandWithoutHandlerIsDisabled)
{
    struct Case {
        UINT nID;
        bool bFrameEnables;
        BOOL bEnabled;
    } cases[] = {
        {ID_RUN, true, TRUE}, {ID_RUN, false, FALSE}, {ID_VIEW_CMD, true, TRUE}, {ID_NO_HANDLER, true, FALSE}};
    for (const Case& c : cases) {
        m_pFrame->m_bEnabled = c.bFrameEnables;
        CCmdUI ui;
        ui.m_nID = c.nID;
        ui.DoUpdate(m_pFrame, TRUE);
        EXPECT_EQ(ui.m_bEnabled, c.bEnabled) << c.nID << " " << c.bFrameEnables;
    }
}

TEST_F(CommandTest, ClosingTheFrameDestroysItAndItsView)
{
    CWnd* pView = View();
    ASSERT_NE(pView, nullptr);
    m_pFrame->SendMessage(WM_CLOSE);
    EXPECT_EQ(CWnd::FromHandle(pView), nullptr);
    m_pFrame = nullptr; // deleted with its window
}

} // namespace

namespace {

class MainFrameTest : public WindowFixture {};

TEST_F(MainFrameTest, TheProgramEndsWhenItsMainFrameIsDestroyedNotWhenItIsHidden)
{
    CWinApp app("Tolva2");
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "Tolva2", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    app.m_pMainWnd = pFrame;
    CString title;
    pFrame->GetWindowText(title);
    EXPECT_EQ(title, "Tolva2");
    pFrame->ShowWindow(SW_HIDE);
    DrainMessages();
    EXPECT_FALSE(TakeQuitRequest());
    pFrame->SendMessage(WM_CLOSE);
    DrainMessages();
    int nCode = -1;
    EXPECT_TRUE(TakeQuitRequest(&nCode));
    EXPECT_EQ(nCode, 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

} // namespace
