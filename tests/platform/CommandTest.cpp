// Commands through a frame and its view: the route, update handlers, accelerators (a disabled
// command does not run), and the view base's paint and first update.
#include "WindowTestSupport.h"

#include <platform/accel.h>
#include <platform/document.h>
#include <platform/frame.h>
#include <platform/winapp.h>

using namespace platform_testing;
using Log = std::vector<std::string>;

namespace {

// ID_BOTH has a handler in the view and in the frame, to show which is asked first; ID_NO_HANDLER
// appears in no command table.
enum : UINT { ID_RUN = 32900, ID_VIEW_CMD = 32901, ID_NO_HANDLER = 32902, ID_BOTH = 32903 };
constexpr UINT kAccelTable = 7;

// The frame creates the view from its runtime class, which leaves no place to hand it a log, so
// the classes here reach the running test's log through this pointer. It must be reset before that
// log dies; while it is null, Note does nothing.
Log* g_pLog = nullptr;

void Note(const char* s)
{
    if (g_pLog)
        g_pLog->push_back(s);
}

// Notes each stage of its life and paints its client area blue, so a test can check both the order
// of the calls and the pixels. The dynamic creation macros are needed because the frame makes it
// through RUNTIME_CLASS.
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
        // Noted before the base call, so it comes ahead of any note the base's update may set off.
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
    // The same answer serves a direct CCmdUI update and the accelerator, which asks before it runs
    // the command.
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
        // Set before the frame is created, because creation and the first update already make
        // notes that a test reads.
        g_pLog = &m_log;
        // Ctrl+K is handled by the frame and F8 by the view. The count passed below must match
        // this array.
        static const ACCEL accel[] = {{FVIRTKEY | FCONTROL, 'K', ID_RUN}, {FVIRTKEY, VK_F8, ID_VIEW_CMD}};
        RegisterAcceleratorTable(kAccelTable, accel, 2);
        m_pFrame = new CmdFrame;
        CCreateContext ctx;
        // Tells the frame which view class to create while its own window is being created.
        ctx.m_pNewViewClass = RUNTIME_CLASS(CmdView);
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, nullptr,
                                     0, &ctx));
        ASSERT_TRUE(m_pFrame->LoadAccelTable(MAKEINTRESOURCE(kAccelTable)));
        // Must follow Create, as the view has to exist to get its first update and become active;
        // draining then lets the paint happen before the test body starts.
        m_pFrame->InitialUpdateFrame(nullptr, TRUE);
        DrainMessages();
    }
    void TearDown() override
    {
        // The pointer is null when a test closed the frame itself. The log is detached after the
        // destruction, so notes made on the way still find it alive.
        if (m_pFrame && m_pFrame->m_hWnd)
            m_pFrame->DestroyWindow(); // deletes the frame and its view
        g_pLog = nullptr;
        WindowFixture::TearDown();
    }
    // Null if there is no active view or it is of another class.
    CmdView* View() { return dynamic_cast<CmdView*>(m_pFrame->GetActiveView()); }

    CmdFrame* m_pFrame = nullptr;
};

TEST_F(CommandTest, TheFrameMakesItsViewWhichIsUpdatedFocusedAndPaintedThroughOnDraw)
{
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(CWnd::GetFocus(), View());
    // Nothing has taken the log since SetUp, so it still holds the notes from creation onward.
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
    // Discards the notes from SetUp, so that later comparisons see just what the key presses
    // cause.
    Take();
    Press(View(), 'K', kCtrl);
    DrainMessages();
    // The key became the command and made no character.
    EXPECT_EQ(Take(), (Log{"run"}));
    m_pFrame->m_bEnabled = false;
    Press(View(), 'K', kCtrl);
    DrainMessages();
    // A disabled accelerator still swallows its key: had Ctrl+K gone on to the view, the log would
    // hold "char 11".
    EXPECT_TRUE(Take().empty());
    // A key that is no accelerator reaches the view.
    Press(View(), 'J', kCtrl);
    DrainMessages();
    // Ctrl with a letter gives the letter's place in the alphabet, so J arrives as 10.
    EXPECT_EQ(Take(), (Log{"char 10"}));
}

TEST_F(CommandTest, CommandsGoToTheViewFirstThenTheFrame)
{
    Take();
    Press(View(), VK_F8);
    // Sent to the frame, yet the view's handler takes it and the frame's own does not run.
    m_pFrame->SendMessage(WM_COMMAND, ID_BOTH, 0);
    m_pFrame->SendMessage(WM_COMMAND, ID_RUN, 0);
    EXPECT_EQ(Take(), (Log{"view command", "view takes both", "run"}));
}

TEST_F(CommandTest, UpdateHandlersSetTheStateAndACommandWithoutHandlerIsDisabled)
{
    // ID_RUN follows its update handler. ID_VIEW_CMD has a command handler but no update handler
    // and stays enabled, while ID_NO_HANDLER has neither and is disabled.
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
        // TRUE asks for a command without any handler to be disabled.
        ui.DoUpdate(m_pFrame, TRUE);
        EXPECT_EQ(ui.m_bEnabled, c.bEnabled) << c.nID << " " << c.bFrameEnables;
    }
}

TEST_F(CommandTest, ClosingTheFrameDestroysItAndItsView)
{
    CWnd* pView = View();
    ASSERT_NE(pView, nullptr);
    m_pFrame->SendMessage(WM_CLOSE);
    // The view is already deleted here; its old address serves as a key for the lookup and is not
    // dereferenced.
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
    // This link is what makes the frame's destruction end the program; the destruction also clears
    // it, as the last check shows.
    app.m_pMainWnd = pFrame;
    CString title;
    pFrame->GetWindowText(title);
    EXPECT_EQ(title, "Tolva2");
    pFrame->ShowWindow(SW_HIDE);
    DrainMessages();
    EXPECT_FALSE(TakeQuitRequest());
    pFrame->SendMessage(WM_CLOSE);
    DrainMessages();
    // Starts at a value other than 0, so the check below proves that a code was really delivered.
    int nCode = -1;
    EXPECT_TRUE(TakeQuitRequest(&nCode));
    EXPECT_EQ(nCode, 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

} // namespace

namespace {

// One command for each further stop on the route, each handled in a single class, so a note names
// the place where the command ended.
enum : UINT { ID_DOC_CMD = 32910, ID_APP_CMD = 32911, ID_CHILD_CMD = 32912, ID_MAIN_CMD = 32913 };

class CmdDoc : public CDocument {
    DECLARE_COMMAND_TABLE()
public:
    void OnDocCmd() { Note("document"); }
};
BEGIN_COMMAND_TABLE(CmdDoc, CDocument)
ON_COMMAND(ID_DOC_CMD, OnDocCmd)
END_COMMAND_TABLE(CDocument)

class CmdApp : public CWinApp {
    DECLARE_COMMAND_TABLE()
public:
    CmdApp() : CWinApp("Tolva2") {}
    void OnAppCmd() { Note("application"); }
    BOOL OnIdle(LONG lCount) override
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "idle %d", int(lCount));
        Note(buf);
        // Asks for another call after counts 0 and 1 and stops at 2, which makes three calls in a
        // round.
        return lCount < 2;
    }
};
BEGIN_COMMAND_TABLE(CmdApp, CWinApp)
ON_COMMAND(ID_APP_CMD, OnAppCmd)
END_COMMAND_TABLE(CWinApp)

class ChildFrame : public CFrameWnd {
    DECLARE_COMMAND_TABLE()
public:
    void OnChildCmd() { Note("child frame"); }
};
BEGIN_COMMAND_TABLE(ChildFrame, CFrameWnd)
ON_COMMAND(ID_CHILD_CMD, OnChildCmd)
END_COMMAND_TABLE(CFrameWnd)

class MainFrame : public CFrameWnd {
    DECLARE_COMMAND_TABLE()
public:
    void OnMainCmd() { Note("main frame"); }
    // Steers a command that enters at the main frame down into the child frame and its view. Null
    // until the test has created the child.
    CFrameWnd* GetActiveFrame() override { return m_pChild; }
    CFrameWnd* m_pChild = nullptr;
};
BEGIN_COMMAND_TABLE(MainFrame, CFrameWnd)
ON_COMMAND(ID_MAIN_CMD, OnMainCmd)
END_COMMAND_TABLE(CFrameWnd)

class RouteTest : public WindowFixture {};

TEST_F(RouteTest, ACommandGoesViewDocumentChildFrameMainFrameApplication)
{
    // This fixture does not attach the log itself, so the test does it here and must detach it at
    // its end.
    g_pLog = &m_log;
    CmdApp app;
    CmdDoc doc;
    doc.m_bAutoDelete = FALSE; // it lives on this stack, not with its last view
    auto* pMain = new MainFrame;
    ASSERT_TRUE(pMain->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    app.m_pMainWnd = pMain;
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(CmdView);
    // Links the new view to the document, which puts the document on the command route right after
    // the view.
    ctx.m_pCurrentDoc = &doc;
    auto* pChild = new ChildFrame;
    ASSERT_TRUE(pChild->Create(nullptr, "Sheet", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), pMain, nullptr, 0,
                               &ctx));
    pMain->m_pChild = pChild;
    pChild->InitialUpdateFrame(&doc, TRUE);
    CView* pView = pChild->GetActiveView();
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetDocument(), &doc);
    // GetNextView moves the position on, so it needs a variable of its own.
    POSITION pos = doc.GetFirstViewPosition();
    EXPECT_EQ(doc.GetNextView(pos), pView);
    DrainMessages();
    Take();

    // Each command is found where its handler is, whether it enters at the main frame (a menu,
    // an accelerator) or at the child frame (a view posting to its frame).
    for (CWnd* pEntry : {static_cast<CWnd*>(pMain), static_cast<CWnd*>(pChild)}) {
        for (UINT nID : {UINT(ID_VIEW_CMD), UINT(ID_DOC_CMD), UINT(ID_CHILD_CMD), UINT(ID_MAIN_CMD), UINT(ID_APP_CMD)})
            pEntry->SendMessage(WM_COMMAND, nID, 0);
        // The entry point makes no difference: a command entering at the child frame still climbs
        // to the main frame and the application.
        EXPECT_EQ(Take(), (Log{"view command", "document", "child frame", "main frame", "application"}));
    }

    // Idle processing runs with a growing count while the application asks for more.
    RunIdle();
    EXPECT_EQ(Take(), (Log{"idle 0", "idle 1", "idle 2"}));

    // Takes the child frame and its view along, and the view leaves the document's list, while the
    // document itself lives on. As this was the application's main window, a quit request follows,
    // which is taken here.
    pMain->DestroyWindow();
    EXPECT_EQ(doc.GetFirstViewPosition(), POSITION(nullptr));
    DrainMessages();
    EXPECT_TRUE(TakeQuitRequest());
    g_pLog = nullptr;
}

} // namespace

namespace {

TEST_F(CommandTest, AClickOnTheViewGivesItTheFocus)
{
    std::vector<std::string> other;
    auto w = std::make_unique<LogWnd>(&other, "other");
    ASSERT_TRUE(w->Create(nullptr, "other", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_pFrame, 2));
    // The focus has to be away from the view first, or the click would prove nothing.
    w->SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), w.get());
    Click(View(), CPoint(100, 100));
    DrainMessages();
    EXPECT_EQ(CWnd::GetFocus(), View());
    w->DestroyWindow();
}

} // namespace

#include <QApplication>
#include <QTimer>

namespace {

class IdleCountingApp : public CWinApp {
public:
    IdleCountingApp() : CWinApp("Tolva2") {}
    // The first idle moment closes the main frame, as a person might.
    BOOL OnIdle(LONG lCount) override
    {
        // The count is raised on each call, so the close is requested once. It is posted, not
        // sent, so the frame is destroyed from the message loop and not inside this handler.
        if (m_nIdle++ == 0 && m_pMainWnd)
            m_pMainWnd->PostMessage(WM_CLOSE);
        return lCount < 1;
    }
    int m_nIdle = 0;
};

TEST_F(MainFrameTest, TheMessageLoopRunsUntilTheMainFrameIsClosed)
{
    IdleCountingApp app;
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "Tolva2", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    app.m_pMainWnd = pFrame;
    // Should the loop not end, this ends it with a code the test does not expect.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(99); });
    guard.start(10000);
    // A normal end returns 0; the guard would return 99 after ten seconds. The timer is a local,
    // so it cannot fire into a later test.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_GT(app.m_nIdle, 0);
}

} // namespace
