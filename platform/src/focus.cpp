// The keyboard focus as the system reports it. Kill-focus names the window that gets the
// focus and set-focus the one that lost it. Qt's focus moves for an opening menu or combo list
// are not focus changes here. Across top-level windows Qt first takes the focus away and only
// later gives it to the other window, so the kill-focus waits for the next focus-in of one of
// the program's windows (or for the end of the event batch) to know what to name.
#include <platform/window.h>

#include "message_loop.h"
#include "window_impl.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFocusEvent>

namespace platform_internal {

namespace {

CWnd* s_pFocus = nullptr;
CWnd* s_pPendingKill = nullptr;
CWnd* s_pLastLost = nullptr;
bool s_bTracking = false;

bool InPopup(const QWidget* w)
{
    return w && (w->window()->windowType() == Qt::Popup);
}

// Menus take Qt's focus (a popup, or the menu bar in keyboard mode after Escape and gives it
// back) while the system's menu loop leaves the focus where it was.
bool MenuFocusMove(const QFocusEvent* e)
{
    return e->reason() == Qt::PopupFocusReason || e->reason() == Qt::MenuBarFocusReason;
}

void GiveFocusTo(CWnd* pWnd)
{
    CWnd* pOld = IsLiveWindow(s_pLastLost) ? s_pLastLost : nullptr;
    s_pLastLost = nullptr;
    s_pFocus = pWnd;
    Dispatch(pWnd, WM_SETFOCUS, WPARAM(pOld ? pOld->m_hWnd : nullptr), 0);
}

void KillFocusOf(CWnd* pWnd, CWnd* pNew)
{
    s_pLastLost = pNew ? pWnd : nullptr;
    Dispatch(pWnd, WM_KILLFOCUS, WPARAM(pNew ? pNew->m_hWnd : nullptr), 0);
}

} // namespace

CWnd* TrackedFocus()
{
    return IsLiveWindow(s_pFocus) ? s_pFocus : nullptr;
}

void FlushPendingKillFocus()
{
    if (!s_pPendingKill)
        return;
    CWnd* pWnd = s_pPendingKill;
    s_pPendingKill = nullptr;
    if (IsLiveWindow(pWnd))
        KillFocusOf(pWnd, nullptr);
}

void ForgetFocus(CWnd* pWnd)
{
    if (s_pFocus == pWnd)
        s_pFocus = nullptr;
    if (s_pPendingKill == pWnd)
        s_pPendingKill = nullptr;
    if (s_pLastLost == pWnd)
        s_pLastLost = nullptr;
}

void EnsureFocusTracking()
{
    if (s_bTracking || !QCoreApplication::instance())
        return;
    s_bTracking = true;
    // The focus went to a window that is not one of ours (a message box): a waiting kill-focus
    // names none.
    QObject::connect(qApp, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
        if (now && !InPopup(now) && !OwningWindow(now))
            FlushPendingKillFocus();
    });
    if (auto* d = QAbstractEventDispatcher::instance())
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [] { FlushPendingKillFocus(); });
}

void HandleFocusOut(CWnd* pWnd, QFocusEvent* e)
{
    if (MenuFocusMove(e) || s_pFocus != pWnd)
        return;
    QWidget* now = QApplication::focusWidget();
    if (InPopup(now))
        return;
    CWnd* pNew = OwningWindow(now);
    if (pNew == pWnd)
        return;
    s_pFocus = nullptr;
    if (now) {
        KillFocusOf(pWnd, pNew);
    } else {
        FlushPendingKillFocus();
        s_pPendingKill = pWnd;
    }
}

void HandleFocusIn(CWnd* pWnd, QFocusEvent* e)
{
    if (MenuFocusMove(e) || s_pFocus == pWnd)
        return;
    if (s_pPendingKill) {
        CWnd* pKill = s_pPendingKill;
        s_pPendingKill = nullptr;
        if (pKill == pWnd) {
            // Back where it was before anyone was told it left: nothing changed.
            s_pFocus = pWnd;
            return;
        }
        if (IsLiveWindow(pKill))
            KillFocusOf(pKill, pWnd);
    } else if (s_pFocus) {
        // A focus-in that no focus-out announced (the old window's widget went away quietly).
        KillFocusOf(s_pFocus, pWnd);
        s_pFocus = nullptr;
    }
    if (IsLiveWindow(pWnd))
        GiveFocusTo(pWnd);
}

void ActivateTopLevel(QWidget* top)
{
    QApplication::setActiveWindow(top);
    // Without a window manager (the headless platform) nobody else is to be asked, and a
    // request would come back later as a second, stale activation.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        top->activateWindow();
}

} // namespace platform_internal

using namespace platform_internal;

CWnd* CWnd::GetFocus()
{
    return TrackedFocus();
}

CWnd* CWnd::SetFocus()
{
    CWnd* pOld = TrackedFocus();
    if (!m_pImpl || !m_pImpl->qwidget() || pOld == this)
        return pOld;
    QWidget* w = m_pImpl->qwidget();
    QWidget* top = w->window();
    w->setFocus(Qt::OtherFocusReason);
    if (w->isVisible() && QApplication::activeWindow() != top) {
        platform_internal::ActivateTopLevel(top);
    }
    if (TrackedFocus() != this && IsLiveWindow(this)) {
        // Qt could not give it the focus yet (hidden, or its window not active): the system
        // moves the focus at once all the same.
        FlushPendingKillFocus();
        if (CWnd* pCur = TrackedFocus()) {
            s_pFocus = nullptr;
            KillFocusOf(pCur, this);
        }
        if (IsLiveWindow(this))
            GiveFocusTo(this);
    }
    return pOld;
}
