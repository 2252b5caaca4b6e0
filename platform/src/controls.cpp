// The standard controls on Qt's widgets: the widget for each control class, the messages its
// user actions send to the parent (WM_COMMAND with the control's id and notification code), the
// window text kept in step with what the widget shows, keys passed through PreTranslateMessage
// (a dialog's Enter and Escape, a frame's accelerators) before the widget sees them, and the
// owner-drawn button, which the program paints itself.
#include <platform/controls.h>
#include <platform/font.h>
#include <platform/gdi.h>

#include "gdi_internal.h"
#include "qtstring.h"
#include "window_impl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>

// Makes Qt widgets behave as the standard window controls. CreateStandardControlWidget picks a
// widget from the class name and style bits, then ConnectControlWidget hooks its signals and its
// focus and key events to the owning CWnd. User actions first update the stored window text where
// it applies and then reach the parent as WM_COMMAND, while ControlTextChanged carries text the
// other way, from the window to the widget. The CButton, CEdit and CComboBox methods look up the
// widget at each call and fall back to a neutral or error result when there is none. An
// owner-drawn button instead keeps its own pushed and tracking state and paints through DrawItem.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace platform_internal {

namespace {

// Sends a control's notification to its parent, as the system does: at once.
void Notify(CWnd* pCtrl, UINT nCode)
{
    // The parent's handler runs inside this call and may destroy the control, so a caller that
    // goes on using the window afterwards has to test IsLiveWindow again.
    if (!IsLiveWindow(pCtrl))
        return;
    CWnd* pParent = pCtrl->GetImpl()->parent;
    if (!IsLiveWindow(pParent))
        return;
    // The id goes in the low word and the code in the high word: id 100 with CBN_SELCHANGE, which
    // is 1, gives 0x00010064. The id is cut to 16 bits, so -1 arrives as 0xFFFF.
    pParent->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(pCtrl->GetDlgCtrlID()), WORD(nCode)),
                         reinterpret_cast<LPARAM>(pCtrl->m_hWnd));
}

// The text of a button or static: '&' marks the mnemonic on both sides, "&&" is one '&'. A
// static label shows no mnemonic underline, so it drops the marks.
QString LabelText(const CString& s)
{
    QString out;
    QString in = ToQString(s);
    for (int i = 0; i < in.size(); ++i) {
        // A doubled mark is consumed as a pair by the extra step of i, so "A&&B &File" becomes
        // "A&B File". A single mark at the very end is dropped as well.
        if (in[i] == '&') {
            if (i + 1 < in.size() && in[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += in[i];
    }
    return out;
}

// A combo box that tells when its list opens and closes.
class ComboWidget : public QComboBox {
public:
    explicit ComboWidget(QWidget* parent) : QComboBox(parent) {}
    CWnd* m_pWnd = nullptr;
    // True only while the list is on screen. It falls as soon as the list hides, whereas
    // m_bInSession lasts until just before CBN_CLOSEUP is sent.
    bool m_bOpen = false;
    bool m_bInSession = false; // from the list's opening until its close has been told
    // Set when the user picks an item during the session; decides whether the close is preceded by
    // CBN_SELENDCANCEL.
    bool m_bPicked = false;
    // Heights of -1 mean "never set", in which case GetItemHeight works them out from the widget.
    int m_nSelectionHeight = -1;
    int m_nItemHeight = -1;
    int m_nDroppedWidth = 0;

    void showPopup() override
    {
        // The parent hears CBN_DROPDOWN before the list appears, so its handler can still fill the
        // box. GetDroppedState is false during that handler, because m_bOpen is raised only
        // afterwards. If the handler destroys the window, no list is opened.
        m_bPicked = false;
        Notify(m_pWnd, CBN_DROPDOWN);
        if (!IsLiveWindow(m_pWnd))
            return;
        m_bOpen = true;
        m_bInSession = true;
        if (m_nDroppedWidth > 0)
            view()->setMinimumWidth(m_nDroppedWidth);
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        // A hide without an open list must not send a second close to the parent.
        if (!m_bOpen)
            return;
        m_bOpen = false;
        // Qt tells of the pick right after the list closes: the close is told once it has.
        QPointer<ComboWidget> self(this);
        // The zero timer runs from the event loop, after the activated signal has had its turn. A
        // pick therefore sends CBN_SELCHANGE, CBN_SELENDOK and CBN_CLOSEUP in that order, and a
        // list closed without one sends CBN_SELENDCANCEL and CBN_CLOSEUP.
        QTimer::singleShot(0, this, [self] {
            if (!self || !IsLiveWindow(self->m_pWnd))
                return;
            // Copied out because the first notification may destroy the widget, after which self
            // must not be read; the liveness test before CBN_CLOSEUP needs just the window
            // pointer.
            CWnd* pWnd = self->m_pWnd;
            self->m_bInSession = false;
            if (!self->m_bPicked)
                Notify(pWnd, CBN_SELENDCANCEL);
            if (IsLiveWindow(pWnd))
                Notify(pWnd, CBN_CLOSEUP);
        });
    }
};

// Check boxes and radio buttons take a click anywhere in their rectangle, as the system's do,
// not only on the box and its label.
class CheckWidget : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt asks this for presses and releases, so the blank part of a wide box counts as the box.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class RadioWidget : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// Focus and keys of a control's widget go through the layer as for any window.
class ControlFilter : public QObject {
public:
    // The filter is a child of the widget it watches and goes away with it. The CWnd has no such
    // tie, which is why each event tests that the window is live.
    ControlFilter(QObject* parent, CWnd* pWnd) : QObject(parent), m_pWnd(pWnd) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (!IsLiveWindow(m_pWnd))
            return false;
        switch (e->type()) {
        // Focus events are reported and then still reach the widget, so Qt draws its cursor and
        // focus frame as usual. Only a key event can be swallowed here, when HandleKeyEvent
        // returns true.
        case QEvent::FocusIn: HandleFocusIn(m_pWnd, static_cast<QFocusEvent*>(e)); break;
        case QEvent::FocusOut: HandleFocusOut(m_pWnd, static_cast<QFocusEvent*>(e)); break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Taken by a PreTranslateMessage (Enter, Escape, Tab in a dialog; accelerators).
            return HandleKeyEvent(m_pWnd, static_cast<QKeyEvent*>(e));
        default: break;
        }
        return false;
    }

private:
    CWnd* m_pWnd;
};

bool IsClass(LPCTSTR lpszClassName, const char* pszName)
{
    // A class name may be an integer atom packed into the pointer; such a value must not be read
    // as a string, so IS_INTRESOURCE is tested before the comparison. Case does not matter:
    // "Button" matches "BUTTON".
    return lpszClassName && !IS_INTRESOURCE(lpszClassName) && CString(lpszClassName).CompareNoCase(pszName) == 0;
}

QPixmap IconPixmap(const CString& text, QWidget* w)
{
    // "#32514": a system icon; "#<id>": a bitmap resource of the program.
    if (text.GetLength() < 2 || text[0] != '#')
        return {};
    int id = std::atoi(text.c_str() + 1);
    QStyle::StandardPixmap sp;
    switch (id) {
    case 32513: sp = QStyle::SP_MessageBoxCritical; break;
    case 32514: sp = QStyle::SP_MessageBoxQuestion; break;
    case 32515: sp = QStyle::SP_MessageBoxWarning; break;
    case 32516: sp = QStyle::SP_MessageBoxInformation; break;
    default: {
        CBitmap bmp;
        // The pixmap is made from the image while the local bitmap still exists. An empty pixmap
        // tells ControlTextChanged to show the text instead.
        if (bmp.LoadBitmap(UINT(id)) && bmp.m_surface && bmp.m_surface->image())
            return QPixmap::fromImage(*bmp.m_surface->image());
        return {};
    }
    }
    return w->style()->standardIcon(sp).pixmap(32, 32);
}

} // namespace

QWidget* CreateStandardControlWidget(LPCTSTR lpszClassName, DWORD dwStyle, QWidget* pParent)
{
    // Stays null for a class name not handled below, and the caller gets that null back.
    QWidget* w = nullptr;
    if (IsClass(lpszClassName, "BUTTON")) {
        switch (dwStyle & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: {
            auto* cb = new CheckWidget(pParent);
            cb->setTristate((dwStyle & BS_TYPEMASK) == BS_3STATE || (dwStyle & BS_TYPEMASK) == BS_AUTO3STATE);
            w = cb;
            break;
        }
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: w = new RadioWidget(pParent); break;
        case BS_GROUPBOX: w = new QGroupBox(pParent); break;
        default: {
            auto* pb = new QPushButton(pParent);
            // In a dialog, Qt would otherwise let a focused push button take over as the default
            // for Enter. Here Enter belongs to the message layer, and only BS_DEFPUSHBUTTON sets
            // the default mark.
            pb->setAutoDefault(false);
            pb->setDefault((dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            w = pb;
            break;
        }
        }
    } else if (IsClass(lpszClassName, "EDIT")) {
        auto* e = new QLineEdit(pParent);
        e->setReadOnly((dwStyle & ES_READONLY) != 0);
        if (dwStyle & ES_PASSWORD)
            e->setEchoMode(QLineEdit::Password);
        e->setAlignment((dwStyle & ES_RIGHT) ? Qt::AlignRight : (dwStyle & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
        w = e;
    } else if (IsClass(lpszClassName, "STATIC")) {
        auto* l = new QLabel(pParent);
        // The low five bits are one number, not separate flags, so the kind is compared by value.
        DWORD kind = dwStyle & 0x1F;
        l->setAlignment((kind == SS_CENTER ? Qt::AlignHCenter : kind == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                        Qt::AlignTop);
        l->setWordWrap(kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT);
        w = l;
    } else if (IsClass(lpszClassName, "COMBOBOX")) {
        auto* c = new ComboWidget(pParent);
        // CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3, so the two bits are compared as
        // a number. Only the first two get a field to type in.
        DWORD kind = dwStyle & 0x3;
        c->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
        // Qt's default would add typed text to the list on Enter; the list must change only
        // through the program's calls.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(12);
        w = c;
    } else if (IsClass(lpszClassName, "ToolbarWindow32") || IsClass(lpszClassName, "msctls_statusbar32")) {
        w = new QWidget(pParent);
        w->setAutoFillBackground(true);
    }
    if (w) {
        // Tab moves between a dialog's controls through the layer, not through Qt's chain.
        w->setFocusPolicy(IsClass(lpszClassName, "STATIC") || IsClass(lpszClassName, "ToolbarWindow32") ||
                                  IsClass(lpszClassName, "msctls_statusbar32")
                              ? Qt::NoFocus
                              : Qt::ClickFocus);
    }
    return w;
}

void ConnectControlWidget(CWnd* pWnd)
{
    QWidget* w = pWnd->GetImpl()->qwidget();
    // A scroll bar gets neither the filter nor the text handling below.
    if (!w || qobject_cast<QScrollBar*>(w))
        return;
    w->installEventFilter(new ControlFilter(w, pWnd));
    const DWORD dwStyle = pWnd->GetImpl()->style;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        const DWORD kind = dwStyle & BS_TYPEMASK;
        const bool bManual = kind == BS_CHECKBOX || kind == BS_RADIOBUTTON || kind == BS_3STATE;
        // Plain push buttons stay uncheckable, so a click does not latch them and SetCheck leaves
        // them alone.
        if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON)
            b->setCheckable(true);
        QObject::connect(b, &QAbstractButton::clicked, b, [pWnd, b, bManual](bool bChecked) {
            if (bManual) {
                // Only an automatic box checks itself; the program checks a manual one.
                QSignalBlocker block(b);
                // Qt has already flipped the box when clicked arrives, and bChecked is the new
                // state. An unchecked BS_CHECKBOX therefore reports true, is set back to false,
                // and the parent then decides on BN_CLICKED whether to call SetCheck. The blocker
                // keeps the reversal from raising signals of its own.
                b->setChecked(!bChecked);
            }
            Notify(pWnd, BN_CLICKED);
        });
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Unlike textEdited, textChanged also fires for text set by code, so SetSel with
        // ReplaceSel or a new window text leads to EN_CHANGE too. The stored text is updated
        // first, so the parent's handler reads the new value.
        QObject::connect(e, &QLineEdit::textChanged, e, [pWnd](const QString& text) {
            if (!IsLiveWindow(pWnd))
                return;
            pWnd->GetImpl()->text = FromQString(text);
            Notify(pWnd, EN_CHANGE);
        });
    } else if (auto* c = dynamic_cast<ComboWidget*>(w)) {
        c->m_pWnd = pWnd;
        if (QLineEdit* le = c->lineEdit()) {
            // In an editable combo the focus and the keys go to the inner line edit, not to the
            // box, so that field needs a filter of its own reporting for the same window.
            le->installEventFilter(new ControlFilter(le, pWnd));
            // Only typing by the user raises textEdited. Text put in by SetCurSel or
            // ControlTextChanged therefore sends no CBN_EDITCHANGE.
            QObject::connect(le, &QLineEdit::textEdited, c, [pWnd](const QString& text) {
                if (!IsLiveWindow(pWnd))
                    return;
                pWnd->GetImpl()->text = FromQString(text);
                Notify(pWnd, CBN_EDITCHANGE);
            });
        }
        QObject::connect(c, &QComboBox::activated, c, [pWnd, c](int) {
            if (!IsLiveWindow(pWnd))
                return;
            // Stored before the notification, so a CBN_SELCHANGE handler that asks for the window
            // text gets the picked item.
            pWnd->GetImpl()->text = FromQString(c->currentText());
            Notify(pWnd, CBN_SELCHANGE);
            // A pick made with the list closed, for example with an arrow key, has no session and
            // sends CBN_SELCHANGE alone.
            if (c->m_bInSession) {
                c->m_bPicked = true;
                if (IsLiveWindow(pWnd))
                    Notify(pWnd, CBN_SELENDOK);
            }
        });
    }
    // Comes last because the window's text was set before the widget was hooked up, and the widget
    // has yet to show it.
    ControlTextChanged(pWnd);
}

void ControlTextChanged(CWnd* pWnd)
{
    WindowImpl* impl = pWnd->GetImpl();
    QWidget* w = impl ? impl->qwidget() : nullptr;
    if (!w)
        return;
    const CString& text = impl->text;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // Qt's buttons take '&' as the mnemonic mark too.
        b->setText(ToQString(text));
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(ToQString(text));
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        if ((impl->style & 0x1F) == SS_ICON) {
            QPixmap pm = IconPixmap(text, l);
            if (!pm.isNull()) {
                l->setPixmap(pm);
                return;
            }
        }
        l->setText((impl->style & SS_NOPREFIX) ? ToQString(text) : LabelText(text));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Writing equal text again would move the cursor and drop the undo history. The test also
        // matters after the user types: the stored text then already equals what the widget shows.
        if (e->text() != ToQString(text))
            e->setText(ToQString(text)); // EN_CHANGE follows, as the system sends it
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A drop-down list without a text field shows its selected item, so the window text is not
        // pushed into it.
        if (c->isEditable()) {
            QSignalBlocker block(c);
            c->setEditText(ToQString(text));
        }
    }
}

} // namespace platform_internal

using namespace platform_internal;

// -------------------------------------------------------------------------------------------------
// Fonts of windows

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    if (!GetImpl())
        return;
    // Only the pointer is kept and GetFont hands the same one back, so the CFont must outlive its
    // use by the window. A self-painted window gets no widget font, as its painting code chooses
    // one; for the others a null or empty font means Qt's default. WM_SETFONT follows in each
    // case.
    GetImpl()->font = pFont;
    if (!GetImpl()->selfPainted)
        if (QWidget* w = GetImpl()->qwidget()) {
            LOGFONT lf{};
            if (pFont && pFont->m_hObject && pFont->GetLogFont(&lf))
                w->setFont(MakeQFont(lf));
            else
                w->setFont(QFont());
        }
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const
{
    return GetImpl() ? GetImpl()->font : nullptr;
}

// -------------------------------------------------------------------------------------------------
// CStatic

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("STATIC", lpszText, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// -------------------------------------------------------------------------------------------------
// CButton

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("BUTTON", lpszCaption, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CButton::PreCreateWindow(CREATESTRUCT& cs)
{
    // Decided before the window exists: an owner-drawn button is painted by the program.
    m_bOwnerDraw = (DWORD(cs.style) & BS_TYPEMASK) == BS_OWNERDRAW;
    return CWnd::PreCreateWindow(cs);
}

int CButton::GetCheck() const
{
    // Without a button widget, as with a window not yet created, the answer is "unchecked", not an
    // error.
    auto* b = GetImpl() ? qobject_cast<QAbstractButton*>(GetImpl()->qwidget()) : nullptr;
    if (!b)
        return BST_UNCHECKED;
    if (auto* cb = qobject_cast<QCheckBox*>(b))
        return cb->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
               : cb->checkState() == Qt::Checked       ? BST_CHECKED
                                                        : BST_UNCHECKED;
    return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck)
{
    auto* b = GetImpl() ? qobject_cast<QAbstractButton*>(GetImpl()->qwidget()) : nullptr;
    if (!b)
        return;
    QSignalBlocker block(b);
    if (auto* cb = qobject_cast<QCheckBox*>(b)) {
        // The third state is taken only by a tristate box; on a two-state box BST_INDETERMINATE,
        // being nonzero, ends up as checked.
        cb->setCheckState(nCheck == BST_INDETERMINATE && cb->isTristate() ? Qt::PartiallyChecked
                          : nCheck                                       ? Qt::Checked
                                                                         : Qt::Unchecked);
        return;
    }
    if (b->isCheckable()) {
        // A radio button is unchecked by the program too, whatever its group says.
        bool bExclusive = b->autoExclusive();
        // Qt ignores setChecked(false) on the checked member of an auto-exclusive group, so the
        // flag is off for just this one call and then put back as it was.
        b->setAutoExclusive(false);
        b->setChecked(nCheck != 0);
        b->setAutoExclusive(bExclusive);
    }
}

UINT CButton::GetState() const
{
    if (!GetImpl())
        return 0;
    // The check state takes the low bits, and BST_PUSHED (4) and BST_FOCUS (8) are added to it: a
    // checked button with the focus gives 1 | 8 = 9. An owner-drawn button reads its own
    // m_bPushed, since its looks do not come from a Qt button.
    UINT n = UINT(GetCheck());
    if (m_bOwnerDraw) {
        if (m_bPushed)
            n |= BST_PUSHED;
    } else if (auto* b = qobject_cast<QAbstractButton*>(GetImpl()->qwidget()); b && b->isDown()) {
        n |= BST_PUSHED;
    }
    if (GetFocus() == this)
        n |= BST_FOCUS;
    return n;
}

void CButton::SetState(BOOL bHighlight)
{
    if (!GetImpl())
        return;
    if (m_bOwnerDraw) {
        // Repaints only on a real change. OnMouseMove calls this for each move while the button is
        // held, so an unconditional repaint would redraw all the time.
        if (m_bPushed != bHighlight) {
            m_bPushed = bHighlight;
            Invalidate(FALSE);
        }
    } else if (auto* b = qobject_cast<QAbstractButton*>(GetImpl()->qwidget())) {
        b->setDown(bHighlight != FALSE);
    }
}

UINT CButton::GetButtonStyle() const
{
    // Button styles fill the low 16 bits; the WS_ bits lie above them and are cut off.
    return GetImpl() ? UINT(GetImpl()->style & 0xFFFF) : 0;
}

void CButton::SetButtonStyle(UINT nStyle, BOOL)
{
    if (!GetImpl())
        return;
    // Replaces the type bits and keeps the others. The widget itself is not made anew, so the
    // visible effect here is limited to a push button's default mark.
    GetImpl()->style = (GetImpl()->style & ~DWORD(BS_TYPEMASK)) | (nStyle & BS_TYPEMASK);
    if (auto* pb = qobject_cast<QPushButton*>(GetImpl()->qwidget()))
        pb->setDefault((nStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
}

// Empty on purpose of the design: OnPaint calls it for an owner-drawn button, and the derived
// class draws there from the state it is given.
void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
}

void CButton::OnPaint()
{
    if (!m_bOwnerDraw) {
        CWnd::OnPaint();
        return;
    }
    // The paint DC must outlive DrawItem, which draws on its handle. The item state is gathered
    // afresh for each paint, so whatever changes the pushed or focus state has to invalidate the
    // button.
    CPaintDC dc(this);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = UINT(GetDlgCtrlID());
    dis.itemAction = ODA_DRAWENTIRE;
    if (m_bPushed)
        dis.itemState |= ODS_SELECTED;
    if (GetFocus() == this)
        dis.itemState |= ODS_FOCUS;
    if (!IsWindowEnabled())
        dis.itemState |= ODS_DISABLED;
    dis.hwndItem = m_hWnd;
    dis.hDC = dc.GetSafeHdc();
    GetClientRect(&dis.rcItem);
    DrawItem(&dis);
}

void CButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bOwnerDraw) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    // Starts a press that lasts until OnLButtonUp. The capture keeps moves and the release coming
    // here even when the pointer leaves the button.
    m_bTracking = TRUE;
    SetCapture();
    SetState(TRUE);
}

void CButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The second press of a fast pair arrives as a double click; treated as a normal press, it
    // gives two quick clicks two BN_CLICKED.
    OnLButtonDown(nFlags, point);
}

void CButton::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bOwnerDraw || !m_bTracking) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    // While the button is held, the pushed look follows the pointer: it comes up when dragged off
    // and goes down again on return.
    SetState(rc.PtInRect(point));
}

void CButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bOwnerDraw || !m_bTracking) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // Tracking ends before the capture is released, so a move arriving meanwhile is no longer part
    // of the press.
    m_bTracking = FALSE;
    if (GetCapture() == this)
        ReleaseCapture();
    CRect rc;
    GetClientRect(&rc);
    SetState(FALSE);
    // A release outside cancels the click. The notification is the last step, because the parent's
    // handler may destroy this button and no member may be touched after it.
    if (rc.PtInRect(point))
        Notify(this, BN_CLICKED);
}

void CButton::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // ODS_FOCUS is worked out in OnPaint, so a focus change shows only after a repaint.
    if (m_bOwnerDraw)
        Invalidate(FALSE);
}

void CButton::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    if (m_bOwnerDraw)
        Invalidate(FALSE);
}

// -------------------------------------------------------------------------------------------------
// CEdit

static QLineEdit* LineEditOf(const CWnd* pWnd)
{
    return pWnd->GetImpl() ? qobject_cast<QLineEdit*>(pWnd->GetImpl()->qwidget()) : nullptr;
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("EDIT", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CEdit::PreCreateWindow(CREATESTRUCT& cs)
{
    // QLineEdit is one line without scroll bars, so the styles that ask for them are taken out
    // before the window is made.
    cs.style = LONG(DWORD(cs.style) & ~DWORD(WS_HSCROLL | WS_VSCROLL));
    return CWnd::PreCreateWindow(cs);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    nStartChar = nEndChar = 0;
    QLineEdit* e = LineEditOf(this);
    if (!e)
        return;
    // Without a selection both ends are the cursor position, so equal values mean "nothing
    // selected". Without a widget both are 0.
    if (e->hasSelectedText()) {
        nStartChar = e->selectionStart();
        nEndChar = nStartChar + int(e->selectedText().size());
    } else {
        nStartChar = nEndChar = e->cursorPosition();
    }
}

DWORD CEdit::GetSel() const
{
    int s, e;
    GetSel(s, e);
    // Start in the low word, end in the high word: a selection from 2 to 5 gives 0x00050002.
    return MAKELONG(WORD(s), WORD(e));
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL)
{
    QLineEdit* e = LineEditOf(this);
    if (!e)
        return;
    int n = int(e->text().size());
    // -1 as the start takes the selection away; an end of -1 means the end of the text.
    if (nStartChar < 0) {
        e->deselect();
        return;
    }
    // With five characters, (0, -1) selects 0 to 5 and (2, 100) becomes 2 to 5, a length of 3. A
    // start beyond the end is cut to 5 as well. An end before the start gives a negative length,
    // which Qt accepts.
    if (nEndChar < 0 || nEndChar > n)
        nEndChar = n;
    nStartChar = std::min(nStartChar, n);
    e->setSelection(nStartChar, nEndChar - nStartChar);
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL)
{
    // Qt's insert replaces the selection, or inserts at the cursor when there is none. A null text
    // acts as an empty one and so just deletes the selection.
    if (QLineEdit* e = LineEditOf(this))
        e->insert(ToQString(CString(lpszNewText ? lpszNewText : "")));
}

void CEdit::LimitText(int nChars)
{
    // Zero or less means "no special limit" and restores QLineEdit's own default of 32767. Text
    // already longer than a new limit is cut by Qt.
    if (QLineEdit* e = LineEditOf(this))
        e->setMaxLength(nChars <= 0 ? 32767 : nChars);
}

void CEdit::SetReadOnly(BOOL bReadOnly)
{
    if (QLineEdit* e = LineEditOf(this))
        e->setReadOnly(bReadOnly != FALSE);
}

// -------------------------------------------------------------------------------------------------
// CComboBox

static ComboWidget* ComboOf(const CWnd* pWnd)
{
    // ComboWidget declares no Q_OBJECT, so dynamic_cast is used where the other controls use
    // qobject_cast.
    return pWnd->GetImpl() ? dynamic_cast<ComboWidget*>(pWnd->GetImpl()->qwidget()) : nullptr;
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::Create("COMBOBOX", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID))
        return FALSE;
    // The rectangle's height is how far the list drops; the box is one line high.
    if (ComboWidget* c = ComboOf(this)) {
        // The widget is resized directly, not through a window call, so SyncGeometry has to
        // follow; SetItemHeight does the same after changing the height.
        int cy = c->sizeHint().height();
        c->setGeometry(rect.left, rect.top, rect.right - rect.left, cy);
        GetImpl()->SyncGeometry();
    }
    return TRUE;
}

BOOL CComboBox::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style = LONG(DWORD(cs.style) & ~DWORD(WS_HSCROLL | WS_VSCROLL));
    return CWnd::PreCreateWindow(cs);
}

int CComboBox::GetCount() const
{
    ComboWidget* c = ComboOf(this);
    return c ? c->count() : CB_ERR;
}

int CComboBox::GetCurSel() const
{
    ComboWidget* c = ComboOf(this);
    // CB_ERR, which is -1, also stands for a box that has items but none selected.
    return c && c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int nSelect)
{
    ComboWidget* c = ComboOf(this);
    if (!c)
        return CB_ERR;
    // -1 is valid and clears the selection, yet the result is CB_ERR then too, so a caller cannot
    // take that value as a failure after passing -1.
    if (nSelect < -1 || nSelect >= c->count()) {
        return CB_ERR;
    }
    QSignalBlocker block(c);
    c->setCurrentIndex(nSelect);
    // No activated signal comes from a selection made by code, so the window text has to be
    // updated here, and the parent gets no CBN_SELCHANGE.
    GetImpl()->text = nSelect >= 0 ? FromQString(c->itemText(nSelect)) : CString();
    return nSelect < 0 ? CB_ERR : nSelect;
}

int CComboBox::AddString(LPCTSTR lpszString)
{
    ComboWidget* c = ComboOf(this);
    if (!c || !lpszString)
        return CB_ERR;
    int nAt = c->count();
    if (GetImpl()->style & CBS_SORT) {
        // The sorted place, as the system compares: case-insensitively, equal texts after.
        QString s = ToQString(CString(lpszString));
        nAt = 0;
        // With "Apple" and "pear" in the list, "Banana" passes "Apple", stops at "pear" and goes
        // in at 1. The scan relies on the list being sorted already; InsertString puts items at
        // any index without regard to that order.
        while (nAt < c->count() && QString::compare(c->itemText(nAt), s, Qt::CaseInsensitive) <= 0)
            ++nAt;
    }
    return InsertString(nAt, lpszString);
}

int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    ComboWidget* c = ComboOf(this);
    if (!c || !lpszString || nIndex > c->count())
        return CB_ERR;
    // A negative index appends. An index equal to the count is allowed and does the same, while a
    // larger one was refused above.
    if (nIndex < 0)
        nIndex = c->count();
    QSignalBlocker block(c);
    int nSel = c->currentIndex();
    // Each item starts with data 0 of the type that GetItemData reads back.
    c->insertItem(nIndex, ToQString(CString(lpszString)), QVariant::fromValue<qulonglong>(0));
    // Qt selects the first item put into an empty box; the system leaves it unselected.
    if (nSel < 0)
        c->setCurrentIndex(-1);
    return nIndex;
}

int CComboBox::DeleteString(UINT nIndex)
{
    ComboWidget* c = ComboOf(this);
    if (!c || int(nIndex) >= c->count())
        return CB_ERR;
    QSignalBlocker block(c);
    c->removeItem(int(nIndex));
    // The result is the number of items left, not the index removed.
    return c->count();
}

void CComboBox::ResetContent()
{
    if (ComboWidget* c = ComboOf(this)) {
        QSignalBlocker block(c);
        c->clear();
    }
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    ComboWidget* c = ComboOf(this);
    // This form reports no error: a bad index just gives an empty string.
    rString = c && nIndex >= 0 && nIndex < c->count() ? FromQString(c->itemText(nIndex)) : CString();
}

int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const
{
    ComboWidget* c = ComboOf(this);
    if (!c || nIndex < 0 || nIndex >= c->count() || !lpszText)
        return CB_ERR;
    CString s = FromQString(c->itemText(nIndex));
    // The terminator is copied along, so the caller's buffer needs GetLBTextLen plus one
    // characters. Both methods measure the converted CString, whose length can differ from the
    // QString's.
    std::memcpy(lpszText, s.c_str(), std::size_t(s.GetLength()) + 1);
    return s.GetLength();
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    ComboWidget* c = ComboOf(this);
    if (!c || nIndex < 0 || nIndex >= c->count())
        return CB_ERR;
    return FromQString(c->itemText(nIndex)).GetLength();
}

static int FindIn(const ComboWidget* c, int nStartAfter, LPCTSTR lpsz, bool bExact)
{
    if (!c || !lpsz || c->count() == 0)
        return CB_ERR;
    QString s = ToQString(CString(lpsz));
    int n = c->count();
    // The start index itself is searched last. With five items and a start of 3, the order is 4,
    // 0, 1, 2, 3; with a start of 4, nFirst is 5 and the remainder brings it to 0. A start out of
    // range searches from the top.
    int nFirst = (nStartAfter < 0 || nStartAfter >= n) ? 0 : nStartAfter + 1;
    // The search wraps round to the top and stops where it began.
    for (int k = 0; k < n; ++k) {
        int i = (nFirst + k) % n;
        const QString t = c->itemText(i);
        if (bExact ? QString::compare(t, s, Qt::CaseInsensitive) == 0 : t.startsWith(s, Qt::CaseInsensitive))
            return i;
    }
    return CB_ERR;
}

int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const
{
    return FindIn(ComboOf(this), nStartAfter, lpszString, false);
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return FindIn(ComboOf(this), nIndexStart, lpszFind, true);
}

int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    int i = FindString(nStartAfter, lpszString);
    // When nothing matches, the current selection stays. FindString compares by prefix, so "ap"
    // can select "Apple".
    if (i != CB_ERR)
        SetCurSel(i);
    return i;
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    ComboWidget* c = ComboOf(this);
    // The error value is CB_ERR widened to all ones, so it equals an item's data of all ones.
    if (!c || nIndex < 0 || nIndex >= c->count())
        return DWORD_PTR(CB_ERR);
    return DWORD_PTR(c->itemData(nIndex).toULongLong());
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    ComboWidget* c = ComboOf(this);
    if (!c || nIndex < 0 || nIndex >= c->count())
        return CB_ERR;
    c->setItemData(nIndex, QVariant::fromValue<qulonglong>(qulonglong(dwItemData)));
    return CB_OKAY;
}

int CComboBox::SetDroppedWidth(UINT nWidth)
{
    ComboWidget* c = ComboOf(this);
    if (!c)
        return CB_ERR;
    // Kept for later openings too, since showPopup applies it again each time.
    c->m_nDroppedWidth = int(nWidth);
    c->view()->setMinimumWidth(int(nWidth));
    return GetDroppedWidth();
}

int CComboBox::GetDroppedWidth() const
{
    ComboWidget* c = ComboOf(this);
    if (!c)
        return CB_ERR;
    // The list is never reported narrower than the box: for a box 120 wide, a set width of 200
    // gives 200 and one of 80 gives 120.
    return std::max(c->m_nDroppedWidth, c->width());
}

int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    ComboWidget* c = ComboOf(this);
    if (!c || cyItemHeight == 0 || cyItemHeight > 255)
        return CB_ERR;
    if (nIndex == -1) {
        // The selection field; the box adds its frame round it.
        c->m_nSelectionHeight = int(cyItemHeight);
        // A field of 20 makes the box 26 high, and GetItemHeight takes the same 6 off when it has
        // to derive the field's height from the widget. The two numbers must change together.
        c->setFixedHeight(int(cyItemHeight) + 6);
        GetImpl()->SyncGeometry();
        // The box may have shrunk, and the strip it no longer covers belongs to the parent.
        if (CWnd* pParent = GetParent())
            pParent->Invalidate();
    } else {
        c->m_nItemHeight = int(cyItemHeight);
    }
    return CB_OKAY;
}

int CComboBox::GetItemHeight(int nIndex) const
{
    ComboWidget* c = ComboOf(this);
    if (!c)
        return CB_ERR;
    if (nIndex == -1)
        return c->m_nSelectionHeight >= 0 ? c->m_nSelectionHeight : c->height() - 6;
    return c->m_nItemHeight >= 0 ? c->m_nItemHeight : c->fontMetrics().height();
}

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    ComboWidget* c = ComboOf(this);
    if (!c)
        return;
    // Goes through the overridden popup methods, so a list opened or closed by the program sends
    // the same notifications as one the user opens.
    if (bShowIt)
        c->showPopup();
    else
        c->hidePopup();
}

BOOL CComboBox::GetDroppedState() const
{
    ComboWidget* c = ComboOf(this);
    // Already false in the CBN_SELCHANGE handler of a pick from the list, because the list hides
    // before Qt reports the pick.
    return c && c->m_bOpen;
}
