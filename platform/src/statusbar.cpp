// The status bar on Qt labels, one per pane, placed by the bar: indicator panes at the right at
// their widths, the stretching pane taking what they leave.
#include <platform/frame.h>
#include <platform/controls.h>
#include <platform/statusbar.h>

#include "qtstring.h"
#include "window_impl.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

constexpr int kBorder = 2;     // round the bar
constexpr int kGap = 2;        // between panes
constexpr int kPanePad = 3;    // inside a pane, each side
// Marks a child label as a pane and holds its pane index; Relayout finds and orders its labels by
// it.
constexpr char kPaneProperty[] = "tolva2.pane";

// Turns what an update handler does to a command into changes of a pane's style or text. m_nIndex
// holds the pane position, not the ID, so OnUpdateCmdUI sets it before each DoUpdate.
class StatusCmdUI : public CCmdUI {
public:
    explicit StatusCmdUI(CStatusBar* pBar) : m_pBar(pBar) {}
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        UINT nStyle = m_pBar->GetPaneStyle(int(m_nIndex));
        nStyle = bOn ? (nStyle & ~UINT(SBPS_DISABLED)) : (nStyle | SBPS_DISABLED);
        m_pBar->SetPaneStyle(int(m_nIndex), nStyle);
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        UINT nStyle = m_pBar->GetPaneStyle(int(m_nIndex));
        // A checked pane is drawn raised; any nonzero nCheck counts as checked.
        nStyle = nCheck ? (nStyle | SBPS_POPOUT) : (nStyle & ~UINT(SBPS_POPOUT));
        m_pBar->SetPaneStyle(int(m_nIndex), nStyle);
    }
    void SetText(LPCTSTR lpszText) override
    {
        CCmdUI::SetText(lpszText);
        m_pBar->SetPaneText(int(m_nIndex), lpszText);
    }

private:
    CStatusBar* m_pBar;
};

} // namespace

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(pParentWnd, dwStyle, nID);
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    // A null array is accepted only with a count of zero, which leaves the bar without panes.
    if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    m_panes.assign(std::size_t(nIDCount), Pane{});
    // Before the window exists the default font is measured; a later WM_SETFONT measures again.
    QFontMetrics fm(m_hWnd && GetImpl()->qwidget() ? GetImpl()->qwidget()->font() : QFont());
    for (int i = 0; i < nIDCount; ++i) {
        Pane& p = m_panes[std::size_t(i)];
        p.nID = lpIDArray[i];
        if (p.nID == ID_SEPARATOR) {
            // Only a separator in first place stretches and loses its border; one further along is
            // an ordinary pane.
            p.nStyle = i == 0 ? UINT(SBPS_NOBORDERS | SBPS_STRETCH) : UINT(SBPS_NORMAL);
            if (i == 0)
                p.strText.LoadString(AFX_IDS_IDLEMESSAGE);
        } else {
            p.strText.LoadString(p.nID);
            // The width comes from the resource text. SetPaneText does not measure again, so a
            // longer text leaves the pane as wide as before.
            p.cxText = fm.horizontalAdvance(ToQString(p.strText));
        }
    }
    Relayout();
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    // The first match wins, so a repeated ID such as ID_SEPARATOR gives its leftmost pane.
    for (std::size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].nID == nIDFind)
            return int(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[std::size_t(nIndex)].nID : 0;
}

// Sums the fixed widths first, then walks from the left to nIndex. With a client width of 300 and
// panes stretch, 40 and 30, nFixed is 48 + 38 = 86 and the stretching pane gets 300 - 4 - 86 =
// 210. The second pane then spans 214 to 260 and the third 262 to 298, just inside the border. A
// bad index or a bar without a window gives an empty rectangle.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!lpRect)
        return;
    *lpRect = RECT{0, 0, 0, 0};
    if (nIndex < 0 || nIndex >= GetCount() || !m_hWnd)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const int top = kBorder, bottom = std::max(int(rcClient.bottom) - kBorder, top);
    // Fixed panes from the left; the stretching pane takes what is left over.
    int nFixed = 0, nStretch = -1;
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& p = m_panes[std::size_t(i)];
        // Only the first pane with SBPS_STRETCH stretches; others with that style are placed by
        // their own width.
        if ((p.nStyle & SBPS_STRETCH) && nStretch < 0)
            nStretch = i;
        else
            nFixed += p.cxText + 2 * kPanePad;
        if (i > 0)
            nFixed += kGap;
    }
    // In a bar that is too narrow the stretching pane shrinks to nothing and the fixed panes run
    // past the right edge.
    int cxStretch = std::max(0, int(rcClient.Width()) - 2 * kBorder - nFixed);
    int x = kBorder;
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& p = m_panes[std::size_t(i)];
        int cx = i == nStretch ? cxStretch : p.cxText + 2 * kPanePad;
        if (i == nIndex) {
            *lpRect = RECT{x, top, x + cx, bottom};
            return;
        }
        x += cx + kGap;
    }
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = 0;
        nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& p = m_panes[std::size_t(nIndex)];
    nID = p.nID;
    nStyle = p.nStyle;
    // This is the text width without padding, the same measure SetPaneInfo takes, so a value read
    // here can be passed back unchanged.
    cxWidth = p.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Pane& p = m_panes[std::size_t(nIndex)];
    p.nID = nID;
    p.nStyle = nStyle;
    p.cxText = std::max(0, cxWidth);
    Relayout();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[std::size_t(nIndex)].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    // An unchanged style returns early, so repeated command updates do not lay the bar out again
    // each time.
    if (nIndex < 0 || nIndex >= GetCount() || m_panes[std::size_t(nIndex)].nStyle == nStyle)
        return;
    m_panes[std::size_t(nIndex)].nStyle = nStyle;
    Relayout();
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[std::size_t(nIndex)].strText : CString();
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const
{
    rString = GetPaneText(nIndex);
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    // A null text empties the pane.
    CString s(lpszNewText ? lpszNewText : "");
    Pane& p = m_panes[std::size_t(nIndex)];
    if (p.strText == s)
        return TRUE;
    p.strText = s;
    Relayout();
    return TRUE;
}

// A disabled pane shows nothing but keeps its stored text, which GetPaneText still returns and
// which reappears once the pane is enabled.
CString CStatusBar::GetShownPaneText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount() || (m_panes[std::size_t(nIndex)].nStyle & SBPS_DISABLED))
        return CString();
    return m_panes[std::size_t(nIndex)].strText;
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL)
{
    int cyText = 13;
    if (m_hWnd && GetImpl()->qwidget())
        cyText = QFontMetrics(GetImpl()->qwidget()->font()).height();
    // The height follows the font but is at least 20: the fallback text height of 13 gives 13 + 4
    // + 4 = 21.
    return CSize(32767, std::max(20, cyText + 2 * kBorder + 4));
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget)
        return;
    StatusCmdUI state(this);
    for (int i = 0; i < GetCount(); ++i) {
        UINT nID = m_panes[std::size_t(i)].nID;
        if (nID == ID_SEPARATOR)
            continue;
        state.m_nIndex = UINT(i);
        state.m_nID = nID;
        // An indicator nobody updates keeps its state: panes are not commands.
        state.DoUpdate(pTarget, FALSE);
        (void)bDisableIfNoHndler;
        // A handler may have destroyed the bar, so m_panes must not be touched again until this
        // has been checked.
        if (!platform_internal::IsLiveWindow(this))
            return;
    }
}

BOOL CStatusBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The base class goes first, so the layout below works with whatever size or font it has put
    // in place.
    BOOL bResult = CControlBar::OnWndMsg(message, wParam, lParam, pResult);
    if (message == WM_SIZE || message == WM_SETFONT) {
        if (message == WM_SETFONT && GetImpl() && GetImpl()->qwidget()) {
            // Indicator widths follow the new font.
            QFontMetrics fm(GetImpl()->qwidget()->font());
            // This also replaces a width given through SetPaneInfo, except on separators, which
            // keep theirs.
            for (Pane& p : m_panes)
                if (p.nID != ID_SEPARATOR)
                    p.cxText = fm.horizontalAdvance(ToQString(p.strText));
        }
        Relayout();
    }
    return bResult;
}

// Brings the labels in line with m_panes: existing labels are reused by position, missing ones are
// created and surplus ones dropped. Methods that change a pane end here, and without a window it
// does nothing, so panes may be set up beforehand.
void CStatusBar::Relayout()
{
    using namespace platform_internal;
    if (!m_hWnd || !GetImpl())
        return;
    QWidget* bar = GetImpl()->qwidget();
    if (!bar)
        return;
    std::vector<QLabel*> have;
    for (QLabel* l : bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (l->property(kPaneProperty).isValid())
            have.push_back(l);
    // Sorting by stored index makes have[i] the label of pane i, without relying on the order of
    // the child list.
    std::sort(have.begin(), have.end(), [](QLabel* a, QLabel* b) {
        return a->property(kPaneProperty).toInt() < b->property(kPaneProperty).toInt();
    });
    for (int i = 0; i < GetCount(); ++i) {
        QLabel* l;
        if (std::size_t(i) < have.size()) {
            l = have[std::size_t(i)];
        } else {
            // The bar is the Qt parent and so owns the label.
            l = new QLabel(bar);
            l->setProperty(kPaneProperty, i);
            l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            l->setContentsMargins(kPanePad - 1, 0, kPanePad - 1, 0);
            l->show();
        }
        const Pane& p = m_panes[std::size_t(i)];
        CRect rc;
        GetItemRect(i, &rc);
        l->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
        // SBPS_NOBORDERS wins over SBPS_POPOUT: a pane without a frame cannot look raised.
        l->setFrameStyle((p.nStyle & SBPS_NOBORDERS) ? QFrame::NoFrame
                                                     : (QFrame::Panel | ((p.nStyle & SBPS_POPOUT) ? QFrame::Raised
                                                                                                  : QFrame::Sunken)));
        l->setText(ToQString(GetShownPaneText(i)));
    }
    for (std::size_t k = std::size_t(GetCount()); k < have.size(); ++k) {
        // deleteLater leaves the label a child of the bar until the event loop runs. Clearing the
        // property keeps a Relayout before then from picking it up as a live pane.
        have[k]->setProperty(kPaneProperty, QVariant());
        have[k]->hide();
        have[k]->deleteLater();
    }
}
