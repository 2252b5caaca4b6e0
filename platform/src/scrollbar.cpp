// Scroll bars as the system keeps them: a range, a page and a position that only the program
// sets. The user's actions on Qt's bar become WM_HSCROLL / WM_VSCROLL codes, and the bar is put
// back where the program says after each one.
#include <platform/window.h>

#include "window_impl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

namespace platform_internal {

namespace {

// Sends a scroll message the way the system packs it: code in the low word, position in the high
// word, the control's handle in lParam or 0 for a window's own bar. The position is cut to 16
// bits, so 70000 arrives as 4464; during a drag the full value can be read with SIF_TRACKPOS.
void Notify(CWnd* pNotify, UINT nMessage, UINT nCode, int nPos, CScrollBar* pCtrl)
{
    // Qt's signals may come when the window to be told is already gone.
    if (!IsLiveWindow(pNotify))
        return;
    Dispatch(pNotify, nMessage, MAKEWPARAM(WORD(nCode), WORD(SHORT(nPos))),
             reinterpret_cast<LPARAM>(pCtrl ? pCtrl->m_hWnd : nullptr));
}

// Tells the end of a line or page scroll when the button comes up, as the system does.
class EndScrollFilter : public QObject {
public:
    EndScrollFilter(QObject* parent, CWnd* pNotify, UINT nMessage, CScrollBar* pCtrl)
        : QObject(parent), m_pNotify(pNotify), m_nMessage(nMessage), m_pCtrl(pCtrl)
    {
    }
    // Set by the action handler in ConnectScrollBar for line, page and end steps, and cleared once
    // the button release has reported their end. A drag leaves it alone because sliderReleased
    // sends its own SB_ENDSCROLL.
    bool m_bStepping = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && m_bStepping) {
            m_bStepping = false;
            Notify(m_pNotify, m_nMessage, SB_ENDSCROLL, 0, m_pCtrl);
        }
        // The event is only watched; the bar must still get its release.
        return false;
    }

private:
    CWnd* m_pNotify;
    UINT m_nMessage;
    CScrollBar* m_pCtrl;
};

} // namespace

// Makes Qt's bar show the program's state. A null bar is ignored, so callers may pass a slot that
// has no widget.
void ApplyScrollState(QScrollBar* pBar, const ScrollBarState& state)
{
    if (!pBar)
        return;
    // Without the block, setting the slider position could come back through actionTriggered as if
    // the user had dragged the thumb.
    QSignalBlocker block(pBar);
    // The range goes in before the position because Qt clamps a position to the current range. It
    // ends at MaxPos(), the same limit UpdateState uses, not at nMax.
    pBar->setRange(state.nMin, state.MaxPos());
    pBar->setPageStep(state.nPage > 0 ? int(state.nPage) : 1);
    pBar->setSingleStep(1);
    pBar->setSliderPosition(state.nPos);
    pBar->setValue(state.nPos);
    pBar->setEnabled(!state.IsEmptyRange());
}

// Wires a bar to the window that hears about it. pState is captured as a bare pointer and read on
// every action, so it must stay at its address as long as the bar lives. The filter is a child of
// the bar and the bar is the context of both connections, so all of them end with it.
void ConnectScrollBar(QScrollBar* pBar, ScrollBarState* pState, CWnd* pNotify, UINT nMessage, CScrollBar* pCtrl)
{
    auto* filter = new EndScrollFilter(pBar, pNotify, nMessage, pCtrl);
    pBar->installEventFilter(filter);
    QObject::connect(pBar, &QAbstractSlider::actionTriggered, pBar, [=](int action) {
        UINT nCode;
        // Line, page and end codes carry the position the program last set; only a drag replaces
        // it below.
        int nPos = pState->nPos;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: nCode = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: nCode = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: nCode = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: nCode = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: nCode = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: nCode = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove:
            nCode = SB_THUMBTRACK;
            nPos = pBar->sliderPosition();
            // Stored before the message goes out, so the program's SB_THUMBTRACK handler can
            // already ask for it, and kept for the SB_THUMBPOSITION that follows on release.
            pState->nTrackPos = nPos;
            break;
        default: return;
        }
        if (nCode != SB_THUMBTRACK)
            filter->m_bStepping = true;
        // The handler is expected to set a new position in *pState while this runs. Qt takes over
        // whatever slider position is left when this function returns, which is why it is written
        // back afterwards. During a drag it is not, so the thumb stays under the pointer.
        Notify(pNotify, nMessage, nCode, nPos, pCtrl);
        // The bar shows what the program set, not where Qt's action would have put it.
        if (nCode != SB_THUMBTRACK)
            pBar->setSliderPosition(pState->nPos);
    });
    // The end of a drag reports the last tracked position, then the end of scrolling, and then
    // shows the program's state again. If the thumb went from 10 to 40 and the program set
    // nothing, the bar returns to 10.
    QObject::connect(pBar, &QAbstractSlider::sliderReleased, pBar, [=] {
        Notify(pNotify, nMessage, SB_THUMBPOSITION, pState->nTrackPos, pCtrl);
        Notify(pNotify, nMessage, SB_ENDSCROLL, 0, pCtrl);
        ApplyScrollState(pBar, *pState);
    });
}

QWidget* CreateControlWidget(LPCTSTR lpszClassName, DWORD dwStyle, QWidget* pParent)
{
    // The IS_INTRESOURCE test has to come first, since a class given as an atom is no string
    // pointer and must not reach CString.
    if (lpszClassName && !IS_INTRESOURCE(lpszClassName) && CString(lpszClassName).CompareNoCase("SCROLLBAR") == 0) {
        auto* bar = new QScrollBar((dwStyle & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, pParent);
        // A click on the bar must not take the keyboard focus from the window being scrolled.
        bar->setFocusPolicy(Qt::NoFocus);
        return bar;
    }
    return CreateStandardControlWidget(lpszClassName, dwStyle, pParent);
}

// Sets a bar's state from a SCROLLINFO; TRUE when its shown state changed.
static bool UpdateState(ScrollBarState& st, const SCROLLINFO& si)
{
    if (si.fMask & SIF_RANGE) {
        st.nMin = si.nMin;
        st.nMax = si.nMax;
    }
    if (si.fMask & SIF_PAGE)
        st.nPage = si.nPage;
    if (si.fMask & SIF_POS)
        st.nPos = si.nPos;
    // The flag is renewed by range and page updates only; setting just a position keeps the
    // earlier choice.
    if (si.fMask & (SIF_RANGE | SIF_PAGE))
        st.bDisableNoScroll = (si.fMask & SIF_DISABLENOSCROLL) != 0;
    // Clamping comes after all fields are in, because a new range or page can leave the old
    // position outside: one at 80 cannot stay there when the range becomes 0 to 50.
    if (st.nPos < st.nMin)
        st.nPos = st.nMin;
    if (st.nPos > st.MaxPos())
        st.nPos = st.MaxPos();
    // Decided from the mask, not by comparing values: a range or page update counts even if it
    // repeats the old numbers, a position alone does not.
    return (si.fMask & (SIF_RANGE | SIF_PAGE)) != 0;
}

// Fills only the fields asked for and leaves the others as the caller had them; fMask is
// overwritten with the requested mask.
static void ReadState(const ScrollBarState& st, SCROLLINFO* si, UINT nMask)
{
    si->fMask = nMask;
    if (nMask & SIF_RANGE) {
        si->nMin = st.nMin;
        si->nMax = st.nMax;
    }
    if (nMask & SIF_PAGE)
        si->nPage = st.nPage;
    if (nMask & SIF_POS)
        si->nPos = st.nPos;
    if (nMask & SIF_TRACKPOS)
        si->nTrackPos = st.nTrackPos;
}

} // namespace platform_internal

using namespace platform_internal;

// With null here, the calls below work on the window's own bars. When a control is returned
// instead, they are passed on to it.
CScrollBar* CWnd::GetScrollBarCtrl(int) const
{
    return nullptr;
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    if (CScrollBar* p = GetScrollBarCtrl(nBar))
        return p->SetScrollInfo(lpScrollInfo, bRedraw);
    // nBar is used as an index into bars, barShown and ownBars, so anything but the two single
    // bars is refused first.
    if (!m_pImpl || !lpScrollInfo || (nBar != SB_HORZ && nBar != SB_VERT))
        return FALSE;
    ScrollBarState& st = m_pImpl->bars[nBar];
    if (UpdateState(st, *lpScrollInfo)) {
        // An empty range takes the bar away unless it is to stay, disabled.
        bool bShow = !st.IsEmptyRange() || st.bDisableNoScroll;
        if (bShow != m_pImpl->barShown[nBar]) {
            m_pImpl->barShown[nBar] = bShow;
            // The window can go away while its geometry is redone, so m_pImpl is tested again
            // before its next use.
            m_pImpl->SyncGeometry();
            if (!m_pImpl)
                return FALSE;
        }
    }
    ApplyScrollState(m_pImpl->ownBars[nBar], st);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (CScrollBar* p = GetScrollBarCtrl(nBar))
        return p->GetScrollInfo(lpScrollInfo, nMask);
    if (!m_pImpl || !lpScrollInfo || (nBar != SB_HORZ && nBar != SB_VERT))
        return FALSE;
    ReadState(m_pImpl->bars[nBar], lpScrollInfo, nMask);
    return TRUE;
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    if (CScrollBar* p = GetScrollBarCtrl(nBar))
        return p->SetScrollPos(nPos, bRedraw);
    if (!m_pImpl || (nBar != SB_HORZ && nBar != SB_VERT))
        return 0;
    // Read before the update, since callers get the previous position back.
    int nOld = m_pImpl->bars[nBar].nPos;
    // SIF_POS alone leaves range and page as they are; UpdateState still clamps the new position
    // to them.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(nBar, &si, bRedraw);
    return nOld;
}

int CWnd::GetScrollPos(int nBar) const
{
    if (CScrollBar* p = GetScrollBarCtrl(nBar))
        return p->GetScrollPos();
    if (!m_pImpl || (nBar != SB_HORZ && nBar != SB_VERT))
        return 0;
    return m_pImpl->bars[nBar].nPos;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    SetScrollInfo(nBar, &si, bRedraw);
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const
{
    if (CScrollBar* p = GetScrollBarCtrl(nBar)) {
        p->GetScrollRange(lpMinPos, lpMaxPos);
        return;
    }
    // Without a window or a valid bar, the answers come from a default state, so the out values
    // are set in any case.
    const ScrollBarState st = (m_pImpl && (nBar == SB_HORZ || nBar == SB_VERT)) ? m_pImpl->bars[nBar] : ScrollBarState{};
    if (lpMinPos)
        *lpMinPos = st.nMin;
    if (lpMaxPos)
        *lpMaxPos = st.nMax;
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow)
{
    // Split into two calls so that each direction can find its own shared control.
    if (nBar == UINT(SB_BOTH)) {
        ShowScrollBar(SB_HORZ, bShow);
        ShowScrollBar(SB_VERT, bShow);
        return;
    }
    if (CScrollBar* p = GetScrollBarCtrl(int(nBar))) {
        p->ShowScrollBar(bShow);
        return;
    }
    if (!m_pImpl || (nBar != UINT(SB_HORZ) && nBar != UINT(SB_VERT)))
        return;
    // Geometry is redone only on a real change. The range is not touched, and a later range or
    // page update in SetScrollInfo decides the visibility anew.
    if (m_pImpl->barShown[nBar] != (bShow != FALSE)) {
        m_pImpl->barShown[nBar] = bShow != FALSE;
        m_pImpl->SyncGeometry();
    }
}

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // CreateControlWidget answers this class name with a QScrollBar, and the static_casts in this
    // class rely on that.
    if (!CWnd::Create("SCROLLBAR", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID))
        return FALSE;
    auto* bar = static_cast<QScrollBar*>(GetImpl()->qwidget());
    // A control has a single bar and keeps its state in the SB_HORZ slot, even when it is
    // vertical; the style only decides which message is sent.
    ScrollBarState& st = GetImpl()->bars[SB_HORZ];
    ApplyScrollState(bar, st);
    // The parent is the window that receives the scroll messages, with this control as their
    // sender.
    ConnectScrollBar(bar, &st, pParentWnd, (dwStyle & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL, this);
    return TRUE;
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL)
{
    if (!GetImpl() || !lpScrollInfo)
        return FALSE;
    // The result is not needed: a control is not hidden for an empty range, it is shown disabled
    // by ApplyScrollState.
    UpdateState(GetImpl()->bars[SB_HORZ], *lpScrollInfo);
    ApplyScrollState(static_cast<QScrollBar*>(GetImpl()->qwidget()), GetImpl()->bars[SB_HORZ]);
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (!GetImpl() || !lpScrollInfo)
        return FALSE;
    ReadState(GetImpl()->bars[SB_HORZ], lpScrollInfo, nMask);
    return TRUE;
}

int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw)
{
    // Without a window this is 0, and the update below then has no effect.
    int nOld = GetScrollPos();
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(&si, bRedraw);
    return nOld;
}

int CScrollBar::GetScrollPos() const
{
    return GetImpl() ? GetImpl()->bars[SB_HORZ].nPos : 0;
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    SetScrollInfo(&si, bRedraw);
}

void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const
{
    const ScrollBarState st = GetImpl() ? GetImpl()->bars[SB_HORZ] : ScrollBarState{};
    if (lpMinPos)
        *lpMinPos = st.nMin;
    if (lpMaxPos)
        *lpMaxPos = st.nMax;
}

void CScrollBar::ShowScrollBar(BOOL bShow)
{
    ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}
