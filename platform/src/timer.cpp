// Timers by id per window, driven by the layer's clock: a timer falls due when the clock passes
// its time, and its WM_TIMER runs once nothing else waits, as the system keeps timers below
// posted messages and paints. The wake-up in real time only brings the loop round to look.
#include <platform/window.h>

#include <platform/clock.h>

#include "clock_internal.h"
#include "message_loop.h"
#include "window_impl.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdint>
#include <vector>

namespace platform_internal {

namespace {

struct Timer {
    CWnd* pWnd;
    UINT nID;
    UINT nElapse;
    DWORD dwDue;
    TIMERPROC pfn;
    std::uint64_t order;
};

std::vector<Timer> s_timers;
std::uint64_t s_order = 0;

// The system never runs a timer more often than every 10 ms.
constexpr UINT kMinimumElapse = 10;

bool IsDue(DWORD dwDue, DWORD now)
{
    return LONG(dwDue - now) <= 0;
}

QTimer* WakeTimer()
{
    static QTimer* s_wake = [] {
        auto* t = new QTimer(QCoreApplication::instance());
        t->setSingleShot(true);
        QObject::connect(t, &QTimer::timeout, [] { SchedulePump(); });
        return t;
    }();
    return s_wake;
}

} // namespace

DWORD TimerNow()
{
    return GetTickCount();
}

static void OnClockAdvanced()
{
    // A test's clock moved on: run what fell due, with the messages and paints it causes.
    RunPasses();
}

UINT SetWindowTimer(CWnd* pWnd, UINT nIDEvent, UINT nElapse, TIMERPROC pfn)
{
    static const bool s_bHooked = [] {
        SetClockAdvancedHandler(OnClockAdvanced);
        return true;
    }();
    (void)s_bHooked;
    if (nElapse < kMinimumElapse)
        nElapse = kMinimumElapse;
    DWORD due = TimerNow() + nElapse;
    for (Timer& t : s_timers)
        if (t.pWnd == pWnd && t.nID == nIDEvent) {
            t.nElapse = nElapse;
            t.dwDue = due;
            t.pfn = pfn;
            ArmTimerWakeup();
            return nIDEvent;
        }
    s_timers.push_back(Timer{pWnd, nIDEvent, nElapse, due, pfn, s_order++});
    ArmTimerWakeup();
    return nIDEvent;
}

BOOL KillWindowTimer(CWnd* pWnd, UINT nIDEvent)
{
    for (auto it = s_timers.begin(); it != s_timers.end(); ++it)
        if (it->pWnd == pWnd && it->nID == nIDEvent) {
            s_timers.erase(it);
            return TRUE;
        }
    return FALSE;
}

void RemoveTimers(const CWnd* pWnd)
{
    std::erase_if(s_timers, [pWnd](const Timer& t) { return t.pWnd == pWnd; });
}

bool NextTimerDue(DWORD* pDue)
{
    if (s_timers.empty())
        return false;
    DWORD now = TimerNow();
    const Timer* pBest = nullptr;
    for (const Timer& t : s_timers)
        if (!pBest || LONG(t.dwDue - now) < LONG(pBest->dwDue - now))
            pBest = &t;
    *pDue = pBest->dwDue;
    return true;
}

bool FireOneDueTimer()
{
    DWORD now = TimerNow();
    Timer* pBest = nullptr;
    for (Timer& t : s_timers) {
        if (!IsDue(t.dwDue, now))
            continue;
        if (!pBest || LONG(t.dwDue - pBest->dwDue) < 0 || (t.dwDue == pBest->dwDue && t.order < pBest->order))
            pBest = &t;
    }
    if (!pBest)
        return false;
    // The next one counts from now: a timer that was late fires once, not once per period missed.
    pBest->dwDue = now + pBest->nElapse;
    CWnd* pWnd = pBest->pWnd;
    UINT nID = pBest->nID;
    TIMERPROC pfn = pBest->pfn;
    if (pfn) {
        pfn(pWnd->m_hWnd, WM_TIMER, nID, now);
    } else {
        MSG msg{pWnd->m_hWnd, WM_TIMER, WPARAM(nID), 0, now, POINT{0, 0}};
        ProcessQueuedMessage(msg);
    }
    return true;
}

void ArmTimerWakeup()
{
    if (!QCoreApplication::instance())
        return;
    DWORD due = 0;
    if (!NextTimerDue(&due)) {
        WakeTimer()->stop();
        return;
    }
    LONG wait = LONG(due - TimerNow());
    WakeTimer()->start(wait < 0 ? 0 : int(wait));
}

} // namespace platform_internal

using namespace platform_internal;

UINT CWnd::SetTimer(UINT nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    if (!m_hWnd)
        return 0;
    return SetWindowTimer(this, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT nIDEvent)
{
    return KillWindowTimer(this, nIDEvent);
}
