// The message queue and the loop's passes: posted messages first, then paints, then timers that
// fell due, then idle processing, as the system orders them.
#include <platform/message.h>
#include <platform/winapp.h>
#include <platform/window.h>

#include "app_loop.h"
#include "message_loop.h"
#include "window_impl.h"

#include <QApplication>
#include <QCursor>
#include <QMetaObject>

#include <deque>
#include <vector>

namespace platform_internal {

namespace {

std::deque<MSG> s_posted;
std::vector<MSG> s_current;
std::vector<CWnd*> s_paintPending;
bool s_pumpScheduled = false;
bool s_quitPosted = false;
int s_quitCode = 0;
int s_loopDepth = 0;

MSG MakeMsg(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    QPoint p = QCursor::pos();
    return MSG{hWnd, message, wParam, lParam, TimerNow(), POINT{p.x(), p.y()}};
}

bool DrainOne()
{
    if (s_posted.empty())
        return false;
    MSG msg = s_posted.front();
    s_posted.pop_front();
    if (msg.message == WM_QUIT) {
        s_quitPosted = true;
        s_quitCode = int(msg.wParam);
        if (s_loopDepth > 0)
            QApplication::exit(s_quitCode);
        return true;
    }
    ProcessQueuedMessage(msg);
    return true;
}

} // namespace

LRESULT Dispatch(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsLiveWindow(pWnd))
        return 0;
    s_current.push_back(MakeMsg(pWnd->m_hWnd, message, wParam, lParam));
    struct Pop {
        ~Pop() { s_current.pop_back(); }
    } pop;
    return pWnd->WindowProc(message, wParam, lParam);
}

const MSG* CurrentMessage()
{
    return s_current.empty() ? nullptr : &s_current.back();
}

PreTranslateHook s_preTranslateHook = nullptr;

bool PreTranslateChain(MSG& msg)
{
    CWnd* pTarget = CWnd::FromHandle(msg.hwnd);
    if (!pTarget)
        return true;
    // From the target up through its parents (and a top-level window's owner), as the class
    // library walks the tree: accelerators of the frame and the calculator act here.
    for (CWnd* p = pTarget; p;) {
        CWnd* pNext = p->GetParent();
        if (p->PreTranslateMessage(&msg))
            return true;
        // A window that went away while looking at the message gets nothing more.
        if (!IsLiveWindow(pTarget))
            return true;
        p = IsLiveWindow(pNext) ? pNext : nullptr;
    }
    return s_preTranslateHook && s_preTranslateHook(&msg);
}

bool ProcessQueuedMessage(MSG& msg)
{
    if (PreTranslateChain(msg))
        return true;
    Dispatch(CWnd::FromHandle(msg.hwnd), msg.message, msg.wParam, msg.lParam);
    return false;
}

void SetPreTranslateHook(PreTranslateHook pfn)
{
    s_preTranslateHook = pfn;
}

void Post(const MSG& msg)
{
    s_posted.push_back(msg);
    SchedulePump();
}

void DropPostedMessages(const CWnd* pWnd)
{
    for (auto it = s_posted.begin(); it != s_posted.end();)
        it = (it->hwnd == pWnd->m_hWnd && it->message != WM_QUIT) ? s_posted.erase(it) : it + 1;
    for (auto& p : s_paintPending)
        if (p == pWnd)
            p = nullptr;
}

void DrainPosted()
{
    while (DrainOne()) {
    }
}

void NotePaintPending(CWnd* pWnd)
{
    for (CWnd* p : s_paintPending)
        if (p == pWnd)
            return;
    s_paintPending.push_back(pWnd);
}

bool PaintOnePending()
{
    // Parents before their children, in the order the windows were made.
    CWnd* pBest = nullptr;
    std::uint64_t best = ~std::uint64_t(0);
    for (auto it = s_paintPending.begin(); it != s_paintPending.end();) {
        CWnd* p = *it;
        if (!p || !IsLiveWindow(p) || p->GetImpl()->invalid.isEmpty()) {
            it = s_paintPending.erase(it);
            continue;
        }
        if (p->IsWindowVisible() && p->GetImpl()->serial < best) {
            best = p->GetImpl()->serial;
            pBest = p;
        }
        ++it;
    }
    if (!pBest)
        return false;
    pBest->UpdateWindow();
    return true;
}

bool HasPendingPaint()
{
    for (CWnd* p : s_paintPending)
        if (p && IsLiveWindow(p) && !p->GetImpl()->invalid.isEmpty() && p->IsWindowVisible())
            return true;
    return false;
}

void SchedulePump()
{
    if (s_pumpScheduled || !QCoreApplication::instance())
        return;
    s_pumpScheduled = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { Pump(); }, Qt::QueuedConnection);
}

void RunPasses()
{
    for (;;) {
        if (DrainOne())
            continue;
        if (PaintOnePending())
            continue;
        if (FireOneDueTimer())
            continue;
        break;
    }
    ArmTimerWakeup();
}

void RunIdle()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // Idle processing runs while it asks for more and nothing else is waiting.
    for (LONG lCount = 0; lCount < 1000; ++lCount) {
        if (!s_posted.empty() || HasPendingPaint())
            break;
        if (!pApp->OnIdle(lCount))
            break;
    }
}

void Pump()
{
    s_pumpScheduled = false;
    RunPasses();
    // Idle processing belongs to the running loop; tests ask for it themselves.
    if (s_loopDepth > 0) {
        RunIdle();
        RunPasses();
    }
}

void EnterLoop()
{
    ++s_loopDepth;
}

void LeaveLoop()
{
    --s_loopDepth;
}

bool TakeQuitRequest(int* pCode)
{
    bool b = s_quitPosted;
    if (pCode)
        *pCode = s_quitCode;
    s_quitPosted = false;
    return b;
}

} // namespace platform_internal

using namespace platform_internal;

const MSG* CWnd::GetCurrentMessage()
{
    return CurrentMessage();
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Dispatch(CWnd::FromHandle(hWnd), message, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hWnd && !CWnd::FromHandle(hWnd))
        return FALSE;
    Post(MakeMsg(hWnd, message, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int nExitCode)
{
    Post(MakeMsg(nullptr, WM_QUIT, WPARAM(nExitCode), 0));
}
