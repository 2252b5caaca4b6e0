// Toolbars on Qt's tool buttons, placed by the bar itself as the system lays a toolbar out:
// from the left border, each button its button size, each separator its own width, so that a
// control the program puts over a separator (a combo box) fits the row.
#include <platform/frame.h>
#include <platform/toolbar.h>

#include "gdi_internal.h"
#include "message_loop.h"
#include "qtstring.h"
#include "surface.h"
#include "window_impl.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

#include <unordered_map>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

constexpr int kLeftBorder = 4;
constexpr int kTopBorder = 2;
constexpr int kBottomBorder = 2;
constexpr int kDefaultSeparator = 6;
// Set on the bar's own buttons, with their index in m_buttons. Relayout and AdoptControls tell
// these from the program's controls by whether it is set at all.
constexpr char kIndexProperty[] = "tolva2.toolbarIndex";
// On a control the program puts on the bar (a combo box, an owner-drawn button): its command id.
constexpr char kControlIdProperty[] = "tolva2.toolbarControlId";

// The table is built on first use, so a static initializer in another source file can register a
// resource, whichever runs first. It holds the pointers alone: a resource has to outlive its
// registration.
std::unordered_map<UINT, const ToolBarResource*>& ToolBarTable()
{
    static std::unordered_map<UINT, const ToolBarResource*> table;
    return table;
}

// The halves of a command's string: "prompt\ntip".
CString TipOf(UINT nID)
{
    CString s;
    if (nID == 0 || !s.LoadString(nID))
        return CString();
    // "Open a file\nOpen" gives "Open"; a string without a newline has no tip and gives an empty
    // string.
    int nl = s.Find('\n');
    return nl >= 0 ? s.Mid(nl + 1) : CString();
}

// Hovering a button shows its prompt in the frame's message pane, leaving it the idle message.
class FlyByFilter : public QObject {
public:
    // The filter is a child of the widget it watches and is deleted with it. The bar is only
    // pointed to, which is why an arrival or leave first asks IsLiveWindow.
    FlyByFilter(QObject* parent, CToolBar* pBar) : QObject(parent), m_pBar(pBar) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Qt may tell only a hover move when the pointer was already there as the button
        // appeared: any of the three counts as arriving.
        const QEvent::Type t = e->type();
        const bool bArrive = t == QEvent::Enter || t == QEvent::HoverEnter || t == QEvent::HoverMove;
        const bool bLeave = t == QEvent::Leave || t == QEvent::HoverLeave;
        if ((!bArrive && !bLeave) || !platform_internal::IsLiveWindow(m_pBar) ||
            !(m_pBar->GetBarStyle() & CBRS_FLYBY))
            return false;
        CFrameWnd* pFrame = m_pBar->GetParentFrame();
        if (!pFrame)
            return false;
        const QVariant control = o->property(kControlIdProperty);
        // A button's id is looked up by index at the time of the event, because Relayout may have
        // given the widget to another command; a control carries its id directly.
        UINT nID = control.isValid() ? control.toUInt() : m_pBar->GetItemID(o->property(kIndexProperty).toInt());
        if (nID == 0)
            return false;
        // Hover moves come in streams, so the prompt is sent only while the frame tracks another
        // id. A leave restores the idle message only if this id is still tracked, so the prompt of
        // a button entered meanwhile stays.
        if (bArrive && pFrame->m_nIDTracking != nID)
            pFrame->SendMessage(WM_SETMESSAGESTRING, nID, 0);
        else if (bLeave && pFrame->m_nIDTracking == nID)
            pFrame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
        return false;
    }

private:
    CToolBar* m_pBar;
};

// The controls that the program placed on the bar show the tip and the hover prompt of their
// own id, as the buttons do; a control is taken on the first time the bar sees it.
void AdoptControls(CToolBar* pBar)
{
    QWidget* client = platform_internal::ClientWidgetOf(pBar);
    if (!client)
        return;
    const bool bTips = (pBar->GetBarStyle() & CBRS_TOOLTIPS) != 0;
    for (QWidget* w : client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->property(kIndexProperty).isValid())
            continue; // one of the bar's own buttons
        CWnd* pCtrl = platform_internal::WindowFromWidget(w);
        const int nID = pCtrl ? pCtrl->GetDlgCtrlID() : 0;
        if (nID <= 0)
            continue;
        // The property doubles as the mark of an adopted control. Relayout and OnUpdateCmdUI come
        // here again and again, and without the mark each call would add another filter.
        if (!w->property(kControlIdProperty).isValid()) {
            w->setProperty(kControlIdProperty, UINT(nID));
            w->setAttribute(Qt::WA_Hover);
            w->installEventFilter(new FlyByFilter(w, pBar));
        }
        const QString tip = bTips ? ToQString(TipOf(UINT(nID))) : QString();
        if (w->toolTip() != tip)
            w->setToolTip(tip);
    }
}

// The update handlers' answers for one button.
class ToolCmdUI : public CCmdUI {
public:
    // Changes the style bits in the bar's own list, not the widgets; those follow in Relayout.
    // m_nIndex has to be set before a handler runs, since the answers are stored there.
    ToolCmdUI(std::vector<CToolBar::Button>& buttons) : m_buttons(buttons) {}
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        UINT& s = m_buttons[m_nIndex].nStyle;
        s = bOn ? (s & ~UINT(TBBS_DISABLED)) : (s | TBBS_DISABLED);
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        UINT& s = m_buttons[m_nIndex].nStyle;
        // Both bits go first, so checked and indeterminate exclude each other and a check of 0
        // leaves neither.
        s &= ~UINT(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            s |= TBBS_CHECKED;
        else if (nCheck == 2)
            s |= TBBS_INDETERMINATE;
    }
    void SetText(LPCTSTR) override {} // toolbar buttons show no text

private:
    std::vector<CToolBar::Button>& m_buttons;
};

} // namespace

void RegisterToolBar(UINT nID, const ToolBarResource* pResource)
{
    if (pResource)
        ToolBarTable()[nID] = pResource;
    else
        ToolBarTable().erase(nID);
}

const ToolBarResource* FindToolBarResource(UINT nID)
{
    auto it = ToolBarTable().find(nID);
    return it == ToolBarTable().end() ? nullptr : it->second;
}

CToolBar::CToolBar() = default;
CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(pParentWnd, dwStyle, nID);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    const ToolBarResource* pRes = FindToolBarResource(nIDResource);
    if (!pRes || pRes->cxImage <= 0 || pRes->cyImage <= 0)
        return FALSE;
    // A 16 by 15 image makes a 23 by 21 button. If the bitmap then fails to load, the new sizes
    // stay and the old button list is kept.
    SetSizes(CSize(pRes->cxImage + 7, pRes->cyImage + 6), CSize(pRes->cxImage, pRes->cyImage));
    if (!LoadBitmap(nIDResource))
        return FALSE;
    return SetButtons(pRes->pIDs, int(pRes->nCount));
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    m_bmpImages.DeleteObject();
    // On failure m_bHaveImages turns false, and Relayout then clears the icons.
    m_bHaveImages = m_bmpImages.LoadBitmap(nIDResource);
    Relayout();
    return m_bHaveImages;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (nIDCount < 0)
        return FALSE;
    m_buttons.assign(std::size_t(nIDCount), Button{});
    int iImage = 0;
    for (int i = 0; i < nIDCount; ++i) {
        Button& b = m_buttons[std::size_t(i)];
        b.nID = lpIDArray ? lpIDArray[i] : 0;
        if (b.nID == ID_SEPARATOR) {
            b.nStyle = TBBS_SEPARATOR;
            // For a separator iImage is its width, not a picture. Pictures are counted over real
            // buttons only: button, separator, button get image 0, width 6 and image 1.
            b.iImage = kDefaultSeparator;
        } else {
            b.iImage = iImage++;
        }
    }
    Relayout();
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    Relayout();
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].nID == nIDFind)
            return int(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return 0;
    const Button& b = m_buttons[std::size_t(nIndex)];
    return (b.nStyle & TBBS_SEPARATOR) && b.nID == 0 ? ID_SEPARATOR : b.nID;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!lpRect)
        return;
    *lpRect = RECT{0, 0, 0, 0};
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    // With 23 by 21 buttons, the row button, default separator, button covers x 4 to 27, 27 to 33
    // and 33 to 56, at y 2 to 23. A hidden item takes no room, and its own rectangle has zero
    // width at the place where it would stand.
    int x = kLeftBorder;
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[std::size_t(i)];
        if (b.nStyle & TBBS_HIDDEN) {
            if (i == nIndex)
                *lpRect = RECT{x, kTopBorder, x, kTopBorder + m_sizeButton.cy};
            continue;
        }
        int cx = (b.nStyle & TBBS_SEPARATOR) ? b.iImage : m_sizeButton.cx;
        if (i == nIndex) {
            *lpRect = RECT{x, kTopBorder, x + cx, kTopBorder + m_sizeButton.cy};
            return;
        }
        x += cx;
    }
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[std::size_t(nIndex)].nStyle : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Button& b = m_buttons[std::size_t(nIndex)];
    if (b.nStyle == nStyle)
        return;
    b.nStyle = nStyle;
    Relayout();
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    if (nIndex < 0 || nIndex >= GetCount()) {
        nID = 0;
        nStyle = 0;
        iImage = 0;
        return;
    }
    const Button& b = m_buttons[std::size_t(nIndex)];
    nID = b.nID;
    nStyle = b.nStyle;
    iImage = b.iImage;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Button& b = m_buttons[std::size_t(nIndex)];
    b.nID = nID;
    b.nStyle = nStyle;
    // For a separator this is its width, and a negative one would pull the later buttons to the
    // left.
    b.iImage = iImage < 0 ? 0 : iImage;
    Relayout();
}

CString CToolBar::GetButtonTip(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount() || (m_buttons[std::size_t(nIndex)].nStyle & TBBS_SEPARATOR))
        return CString();
    return TipOf(m_buttons[std::size_t(nIndex)].nID);
}

CSize CToolBar::CalcFixedLayout(BOOL, BOOL bHorz)
{
    // A button 21 high gives 25, and 27 with both border styles. The long side is reported as
    // 32767, not measured from the buttons.
    int cy = kTopBorder + m_sizeButton.cy + kBottomBorder;
    if (m_dwStyle & CBRS_BORDER_TOP)
        ++cy;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        ++cy;
    if (!bHorz) {
        // Docked at a side the row turns into a column as wide as a button.
        return CSize(kLeftBorder * 2 + m_sizeButton.cx, 32767);
    }
    return CSize(32767, cy);
}

void CToolBar::OnBarStyleChange(DWORD, DWORD)
{
    Relayout();
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget)
        return;
    // The handlers write straight into m_buttons. Comparing with this copy afterwards tells
    // whether the widgets need a new layout, so a pass that changes no style moves no button.
    std::vector<Button> before = m_buttons;
    ToolCmdUI state(m_buttons);
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[std::size_t(i)];
        if ((b.nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN)) || b.nID == 0)
            continue;
        state.m_nIndex = UINT(i);
        state.m_nID = b.nID;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
        // A handler may have destroyed the bar; from then on no member can be touched.
        if (!platform_internal::IsLiveWindow(this))
            return;
    }
    bool bChanged = false;
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        bChanged = bChanged || before[i].nStyle != m_buttons[i].nStyle;
    if (bChanged)
        Relayout();
    else
        AdoptControls(this);
}

void CToolBar::Relayout()
{
    using namespace platform_internal;
    if (!m_hWnd || !GetImpl())
        return;
    QWidget* bar = GetImpl()->qwidget();
    if (!bar)
        return;
    // The tool buttons, by index; the program's own children (combo boxes, mode buttons) stay.
    std::vector<QToolButton*> have;
    for (QToolButton* tb : bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (tb->property(kIndexProperty).isValid())
            have.push_back(tb);
    const QImage* strip = m_bHaveImages && m_bmpImages.m_surface ? m_bmpImages.m_surface->image() : nullptr;
    std::size_t used = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[std::size_t(i)];
        if (b.nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN))
            continue;
        QToolButton* tb = nullptr;
        // Widgets are handed out in order and not bound to an index: the second visible button
        // takes the second widget, whatever it showed before. So its index and looks are set anew
        // below.
        if (used < have.size()) {
            tb = have[used];
        } else {
            tb = new QToolButton(bar);
            tb->setFocusPolicy(Qt::NoFocus);
            tb->setAutoRaise(true);
            tb->installEventFilter(new FlyByFilter(tb, this));
            // With tb as context the connection ends with the button, but the bar is a plain
            // pointer and has to be checked first. The index is read at the click, since a
            // Relayout may have changed it.
            QObject::connect(tb, &QToolButton::clicked, tb, [this, tb] {
                if (!platform_internal::IsLiveWindow(this))
                    return;
                int nIndex = tb->property(kIndexProperty).toInt();
                if (nIndex < 0 || nIndex >= GetCount())
                    return;
                Button& btn = m_buttons[std::size_t(nIndex)];
                // A check box button changes its state with the click; any other keeps its own
                // until the update handler says otherwise.
                if ((btn.nStyle & TBBS_CHECKGROUP) == TBBS_CHECKGROUP) {
                    // A radio group: the run of group buttons round the one clicked; it alone
                    // is checked.
                    auto inGroup = [this](int k) {
                        return (m_buttons[std::size_t(k)].nStyle & TBBS_CHECKGROUP) == TBBS_CHECKGROUP;
                    };
                    // If 1, 2 and 3 are group buttons, a click on 2 gives first 1 and last 3. The
                    // run stops at the first item without the group style, so two groups need such
                    // an item between them.
                    int nFirst = nIndex, nLast = nIndex;
                    while (nFirst > 0 && inGroup(nFirst - 1))
                        --nFirst;
                    while (nLast + 1 < GetCount() && inGroup(nLast + 1))
                        ++nLast;
                    for (int k = nFirst; k <= nLast; ++k)
                        m_buttons[std::size_t(k)].nStyle &= ~UINT(TBBS_CHECKED);
                    btn.nStyle |= TBBS_CHECKED;
                    Relayout();
                } else if (btn.nStyle & TBBS_CHECKBOX) {
                    btn.nStyle ^= TBBS_CHECKED;
                }
                {
                    // Qt has already flipped a checkable button when clicked arrives. This puts it
                    // back to the recorded style, so a button whose state belongs to the update
                    // handler does not change by the click.
                    QSignalBlocker block(tb);
                    tb->setChecked((btn.nStyle & TBBS_CHECKED) != 0);
                }
                // Nothing of the bar is used once the command is sent, as its handler may change
                // the button list or destroy the bar.
                UINT nID = btn.nID;
                if (CFrameWnd* pFrame = GetParentFrame())
                    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(nID), 0), 0);
                DrainPosted();
            });
            tb->show();
        }
        ++used;
        tb->setProperty(kIndexProperty, i);
        CRect rc;
        GetItemRect(i, &rc);
        tb->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
        tb->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
        if (strip) {
            // Image 3 of a strip of 16 by 15 images starts at x 48; at ratio 2 the copy takes 32
            // by 30 pixels from x 96. The ratio set on the pixmap brings it back to 16 by 15
            // logical pixels.
            QRect src(b.iImage * m_sizeImage.cx, 0, m_sizeImage.cx, m_sizeImage.cy);
            int r = std::max(1, m_bmpImages.m_surface->pixelRatio());
            QRect srcDev(src.x() * r, src.y() * r, src.width() * r, src.height() * r);
            QPixmap pm = QPixmap::fromImage(strip->copy(srcDev));
            pm.setDevicePixelRatio(r);
            tb->setIcon(QIcon(pm));
        } else {
            tb->setIcon(QIcon());
        }
        tb->setToolTip((m_dwStyle & CBRS_TOOLTIPS) ? ToQString(TipOf(b.nID)) : QString());
        tb->setEnabled(!(b.nStyle & TBBS_DISABLED));
        const bool bChecked = (b.nStyle & (TBBS_CHECKED | TBBS_INDETERMINATE)) != 0;
        QSignalBlocker block(tb);
        // Checkable has to come first, because Qt ignores setChecked on a button that is not
        // checkable. Indeterminate is shown as checked.
        tb->setCheckable(bChecked || (b.nStyle & TBBS_CHECKBOX));
        tb->setChecked(bChecked);
    }
    // Left-over widgets are deleted later because Relayout can run inside a button's own click
    // handler. Their index is cleared so that a Relayout before the deletion does not take them up
    // again.
    for (std::size_t k = used; k < have.size(); ++k) {
        have[k]->hide();
        have[k]->deleteLater();
        have[k]->setProperty(kIndexProperty, QVariant());
    }
    AdoptControls(this);
    bar->update();
}
