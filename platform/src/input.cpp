// Keyboard and mouse input as window messages: Qt's key and mouse events become key-down, the
// character that the system's translation would make, key-up, and the mouse messages with
// their hit test, cursor and activation steps, each through the message loop's pre-translation.
#include <platform/beep.h>
#include <platform/codepage.h>
#include <platform/keys.h>
#include <platform/window.h>

#include "message_loop.h"
#include "window_impl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstring>

namespace platform_internal {

namespace {

// Bit 7: down; bit 0: toggled. As of the input message being handled.
BYTE s_keys[256];

// A vk of 0 means the key has no code here; extended becomes the extended-key bit of the message's
// lParam.
struct KeyInfo {
    UINT vk = 0;
    bool extended = false;
};

// Shifted and plain characters fold into one code, since Shift travels separately in the key
// state: both semicolon and colon give VK_OEM_1. A result of 0 means the key is not in the table.
UINT PunctuationKey(int key)
{
    // The key that makes the character on the usual layout; the layer names a key by what it makes.
    switch (key) {
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
    }
}

// Works from the regular ranges to the named keys and then to characters, and the first match
// wins. The keypad flag changes the result: Key_5 gives VK_NUMPAD0 + 5 with it and '5' without it.
KeyInfo TranslateKey(int key, Qt::KeyboardModifiers mods)
{
    const bool keypad = mods & Qt::KeypadModifier;
    KeyInfo k;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        k.vk = UINT('A' + (key - Qt::Key_A));
        return k;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        k.vk = keypad ? UINT(VK_NUMPAD0 + (key - Qt::Key_0)) : UINT('0' + (key - Qt::Key_0));
        return k;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        k.vk = UINT(VK_F1 + (key - Qt::Key_F1));
        return k;
    }
    switch (key) {
    case Qt::Key_Return: k.vk = VK_RETURN; return k;
    // Qt has a separate key for the keypad's Enter; here both share VK_RETURN, and only the
    // extended bit tells them apart.
    case Qt::Key_Enter: k.vk = VK_RETURN; k.extended = true; return k;
    case Qt::Key_Backspace: k.vk = VK_BACK; return k;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the handler still sees VK_TAB and finds Shift in the key
    // state.
    case Qt::Key_Backtab: k.vk = VK_TAB; return k;
    case Qt::Key_Escape: k.vk = VK_ESCAPE; return k;
    case Qt::Key_Space: k.vk = VK_SPACE; return k;
    case Qt::Key_Shift: k.vk = VK_SHIFT; return k;
    case Qt::Key_Control: k.vk = VK_CONTROL; return k;
    case Qt::Key_Alt: k.vk = VK_MENU; return k;
    case Qt::Key_AltGr: k.vk = VK_MENU; k.extended = true; return k;
    case Qt::Key_Meta: k.vk = VK_LWIN; k.extended = true; return k;
    case Qt::Key_Menu: k.vk = VK_APPS; k.extended = true; return k;
    case Qt::Key_CapsLock: k.vk = VK_CAPITAL; return k;
    case Qt::Key_NumLock: k.vk = VK_NUMLOCK; k.extended = true; return k;
    case Qt::Key_ScrollLock: k.vk = VK_SCROLL; return k;
    case Qt::Key_Pause: k.vk = VK_PAUSE; return k;
    case Qt::Key_Print: k.vk = VK_SNAPSHOT; k.extended = true; return k;
    case Qt::Key_Help: k.vk = VK_HELP; return k;
    case Qt::Key_Clear: k.vk = VK_CLEAR; return k;
    // These navigation keys exist twice on a full keyboard. The separate block's are the extended
    // ones; those on the keypad, as with NumLock off, are not.
    case Qt::Key_PageUp: k.vk = VK_PRIOR; k.extended = !keypad; return k;
    case Qt::Key_PageDown: k.vk = VK_NEXT; k.extended = !keypad; return k;
    case Qt::Key_End: k.vk = VK_END; k.extended = !keypad; return k;
    case Qt::Key_Home: k.vk = VK_HOME; k.extended = !keypad; return k;
    case Qt::Key_Left: k.vk = VK_LEFT; k.extended = !keypad; return k;
    case Qt::Key_Up: k.vk = VK_UP; k.extended = !keypad; return k;
    case Qt::Key_Right: k.vk = VK_RIGHT; k.extended = !keypad; return k;
    case Qt::Key_Down: k.vk = VK_DOWN; k.extended = !keypad; return k;
    case Qt::Key_Insert: k.vk = VK_INSERT; k.extended = !keypad; return k;
    case Qt::Key_Delete: k.vk = VK_DELETE; k.extended = !keypad; return k;
    default: break;
    }
    // This has to come before the punctuation table, which would turn the keypad's asterisk into
    // '8' and its plus into VK_OEM_PLUS.
    if (keypad) {
        switch (key) {
        case Qt::Key_Asterisk: k.vk = VK_MULTIPLY; return k;
        case Qt::Key_Plus: k.vk = VK_ADD; return k;
        case Qt::Key_Minus: k.vk = VK_SUBTRACT; return k;
        case Qt::Key_Period:
        case Qt::Key_Comma: k.vk = VK_DECIMAL; return k;
        case Qt::Key_Slash: k.vk = VK_DIVIDE; k.extended = true; return k;
        default: break;
        }
    }
    k.vk = PunctuationKey(key);
    // Qt numbers its keys without a character from 0x01000000 up, so a smaller value is a Unicode
    // character, such as 0xC4 for A with diaeresis. A larger one not matched above keeps vk 0, and
    // HandleKeyEvent turns it down.
    if (!k.vk && key > 0 && key < 0x01000000)
        k.vk = 0xDF; // another key that makes a character of its own (VK_OEM_8)
    return k;
}

// The toggle bit flips only when a key goes from up to down, so auto-repeat leaves it alone. From
// 0x00, a press gives 0x81, a repeat 0x81, the release 0x01, and the next press 0x80.
void SetKey(UINT vk, bool down)
{
    BYTE& b = s_keys[vk & 0xFF];
    if (down && !(b & 0x80))
        b ^= 0x01;
    b = BYTE((b & 0x01) | (down ? 0x80 : 0));
}

// Takes the modifiers from the event at hand, so one pressed or released while another program had
// the keyboard is put right at the next key or mouse event.
void SyncModifiers(Qt::KeyboardModifiers mods)
{
    SetKey(VK_SHIFT, mods & Qt::ShiftModifier);
    SetKey(VK_CONTROL, mods & Qt::ControlModifier);
    SetKey(VK_MENU, mods & Qt::AltModifier);
}

// The character the system's key translation makes of a key-down; -1 for none, -2 for a
// character outside the code page (refused).
int CharacterOf(const KeyInfo& k, Qt::KeyboardModifiers mods, const QString& text)
{
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool keypad = mods & Qt::KeypadModifier;
    switch (k.vk) {
    case VK_RETURN: return (ctrl && !alt) ? 10 : 13;
    case VK_BACK: return (ctrl && !alt) ? 127 : 8;
    case VK_TAB: return ctrl ? -1 : 9;
    case VK_ESCAPE: return ctrl ? -1 : 27;
    default: break;
    }
    // Ctrl together with Alt is how AltGr arrives on many layouts, so that pair skips the control
    // codes and uses the text Qt supplies.
    if (ctrl && !alt) {
        if (keypad)
            return -1;
        // Ctrl+C gives 3, Ctrl+Z gives 26, with or without Shift.
        if (k.vk >= 'A' && k.vk <= 'Z')
            return int(k.vk - 'A' + 1);
        switch (k.vk) {
        case VK_SPACE: return ' ';
        case VK_OEM_4: return 27;
        case VK_OEM_5: return 28;
        case VK_OEM_6: return 29;
        // Ctrl+Shift+2 makes the null character, a real result; this is why "no character" has to
        // be -1 and callers test for >= 0.
        case '2': return shift ? 0 : -1;
        case '6': return shift ? 30 : -1;
        case VK_OEM_MINUS: return shift ? 31 : -1;
        default: return -1;
        }
    }
    if (text.isEmpty())
        return -1;
    // toUcs4 joins surrogate pairs, so a character beyond the basic plane is looked up as one code
    // point. Only the first character of the text is used.
    char32_t c = text.toUcs4().value(0);
    // The control characters that count have been returned above; others in the text make no
    // character message.
    if (c < 0x20 || c == 0x7F)
        return -1;
    int b = UnicodeToCp1252(c);
    return b < 0 ? -2 : b;
}

// Builds the wParam of a mouse message from the buttons and modifiers that the event reports.
UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

// Each coordinate keeps its low 16 bits, so a negative one survives when it is read back as
// signed: -5 is packed as 0xFFFB. That happens on a screen left of the primary one, or while a
// captured pointer is outside the window.
LPARAM PackPoint(QPoint p)
{
    return MAKELPARAM(WORD(SHORT(p.x())), WORD(SHORT(p.y())));
}

} // namespace

void ResetKeyStateForTests()
{
    std::memset(s_keys, 0, sizeof s_keys);
}

bool PreTranslateChain(MSG& msg);

// Updates the key table, offers the key-down or key-up to pre-translation, and dispatches it if
// nobody took it. Returns false for a key without a code and when no pre-translation took the
// message; returns true when one did, or when the window died before the key could be delivered.
bool HandleKeyEvent(CWnd* pWnd, QKeyEvent* e)
{
    const bool press = e->type() == QEvent::KeyPress;
    const Qt::KeyboardModifiers mods = e->modifiers();
    KeyInfo k = TranslateKey(e->key(), mods);
    if (!k.vk)
        return false;
    // Messages posted earlier run before the new key, to keep their order. Their handlers may
    // destroy the window, so it is checked again before use.
    DrainPosted();
    if (!IsLiveWindow(pWnd))
        return true;
    // A modifier's own key is left to SetKey below. The event's flags may not count that key yet,
    // and syncing from them during auto-repeat could clear it and flip its toggle bit again.
    if (k.vk != VK_SHIFT && k.vk != VK_CONTROL && k.vk != VK_MENU)
        SyncModifiers(mods);
    SetKey(k.vk, press);

    // When Alt itself is pressed, the flags may not include it yet, so the press counts as Alt
    // held.
    const bool alt = (mods & Qt::AltModifier) || (k.vk == VK_MENU && press);
    const bool ctrl = mods & Qt::ControlModifier;
    // Alt without Ctrl, and F10, are the system's keys (menus), as are Alt's own key messages.
    const bool sys = (alt && !ctrl) || k.vk == VK_F10;
    UINT message = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // The low bits hold the repeat count, here 1. Bit 29 means Alt is held, bit 30 that the key
    // was down already, bit 31 that it is being released. Alt+A on auto-repeat gives 0x60000001.
    DWORD lp = 1;
    if (k.extended)
        lp |= DWORD(KF_EXTENDED_LPARAM);
    if (alt && !ctrl)
        lp |= 0x20000000;
    if (!press)
        lp |= 0xC0000000;
    else if (e->isAutoRepeat())
        lp |= 0x40000000;
    MSG msg{pWnd->m_hWnd, message, WPARAM(k.vk), LPARAM(lp), TimerNow(), POINT{0, 0}};
    // A key taken here, such as an accelerator, makes no character and reaches no window
    // procedure; otherwise a shortcut could type as well.
    const bool bTaken = PreTranslateChain(msg);
    if (!bTaken) {
        if (press) {
            // The character is queued before the key-down runs, as the loop's translation
            // does, so it follows the key-down and comes before anything its handler posts.
            int ch = CharacterOf(k, mods, e->text());
            if (ch >= 0)
                Post(MSG{pWnd->m_hWnd, sys ? UINT(WM_SYSCHAR) : UINT(WM_CHAR), WPARAM(ch), LPARAM(lp), TimerNow(),
                         POINT{0, 0}});
            else if (ch == -2)
                MessageBeep(0); // a character Windows-1252 cannot hold is refused
        }
        Dispatch(pWnd, message, msg.wParam, msg.lParam);
    }
    // Runs the queued character, and whatever the key-down handler posted, before control returns
    // to Qt.
    DrainPosted();
    SchedulePump();
    return bTaken;
}

// Picks the target window, updates the key table, then goes through hit test, cursor, activation
// and the message itself. Any of those handlers may destroy the target, so it is checked after
// each before going on.
void HandleMouseEvent(CWnd* pWnd, QMouseEvent* e)
{
    CWnd* pTarget = pWnd;
    const QPoint global = e->globalPosition().toPoint();
    // A window holding the capture gets the event wherever the pointer is.
    if (CWnd* pCap = CWnd::GetCapture()) {
        pTarget = pCap;
    } else if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) {
        // Qt keeps sending to the pressed window while a button is down; without the capture the
        // system sends to the window under the pointer.
        QWidget* pressed = pWnd->GetImpl() ? pWnd->GetImpl()->qwidget() : nullptr;
        if (pressed && !pressed->rect().contains(pressed->mapFromGlobal(global))) {
            CWnd* pUnder = OwningWindow(QApplication::widgetAt(global));
            // Nothing is sent when the pointer is over no window of the layer, or over one whose
            // widget is not a WndWidget.
            if (!pUnder || !dynamic_cast<WndWidget*>(pUnder->GetImpl()->qwidget()))
                return;
            pTarget = pUnder;
        }
    }
    QWidget* w = pTarget->GetImpl() ? pTarget->GetImpl()->qwidget() : nullptr;
    if (!w)
        return;
    // Mapped from the screen position, because the target may not be the widget whose coordinates
    // the event carries.
    const QPoint local = w->mapFromGlobal(global);
    const Qt::MouseButtons buttons = e->buttons();
    SyncModifiers(e->modifiers());
    // Qt's buttons() includes the button just pressed and leaves out the one just released, so the
    // table already matches the message about to be sent.
    SetKey(VK_LBUTTON, buttons & Qt::LeftButton);
    SetKey(VK_RBUTTON, buttons & Qt::RightButton);
    SetKey(VK_MBUTTON, buttons & Qt::MiddleButton);

    const bool dblclks = pTarget->GetImpl()->cls.style & CS_DBLCLKS;
    UINT message = WM_MOUSEMOVE;
    bool down = false;
    // Returns 0 for a button other than these three; the check after the switch then drops the
    // event.
    auto pick = [&](UINT l, UINT r, UINT m) {
        switch (e->button()) {
        case Qt::LeftButton: return l;
        case Qt::RightButton: return r;
        case Qt::MiddleButton: return m;
        default: return UINT(0);
        }
    };
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        message = pick(WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
        down = true;
        break;
    case QEvent::MouseButtonDblClick:
        // Without CS_DBLCLKS the second press is a plain press again.
        message = dblclks ? pick(WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK)
                          : pick(WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
        down = true;
        break;
    case QEvent::MouseButtonRelease:
        message = pick(WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP);
        break;
    default:
        break;
    }
    if (!message)
        return;
    DrainPosted();
    if (!IsLiveWindow(pTarget))
        return;
    SetCursorWindow(pTarget);
    LRESULT hit = HTCLIENT;
    if (!CWnd::GetCapture()) {
        // The system asks where the pointer is and lets the window set the cursor before
        // every mouse message, except while a window holds the capture.
        hit = Dispatch(pTarget, WM_NCHITTEST, 0, PackPoint(global));
        if (!IsLiveWindow(pTarget))
            return;
        Dispatch(pTarget, WM_SETCURSOR, WPARAM(pTarget->m_hWnd), MAKELPARAM(WORD(SHORT(hit)), WORD(message)));
        if (!IsLiveWindow(pTarget))
            return;
    }
    bool eat = false;
    // Only a press on a window without the focus asks about activation; moves, releases and
    // presses in the focused window skip it.
    if (down && CWnd::GetFocus() != pTarget) {
        CWnd* pTop = pTarget->GetTopLevelParent();
        LRESULT ma = Dispatch(pTarget, WM_MOUSEACTIVATE, WPARAM(pTop ? pTop->m_hWnd : nullptr),
                              MAKELPARAM(WORD(SHORT(hit)), WORD(message)));
        if (!IsLiveWindow(pTarget))
            return;
        if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) && pTop && CWnd::GetActiveWindow() != pTop)
            pTop->SetActiveWindow();
        // The two "eat" answers swallow the press itself, whether or not the window was activated.
        eat = ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT;
    }
    // Outside the client area no mouse message follows, unless a window holds the capture. The
    // capture is read afresh because the handlers above may have taken or released it.
    if (!eat && (hit == HTCLIENT || CWnd::GetCapture())) {
        MSG msg{pTarget->m_hWnd, message, WPARAM(MouseKeyFlags(buttons, e->modifiers())), PackPoint(local),
                TimerNow(), POINT{global.x(), global.y()}};
        ProcessQueuedMessage(msg);
    }
    DrainPosted();
    SchedulePump();
}

} // namespace platform_internal

using namespace platform_internal;

// The down flag lands in the sign bit, so a caller can test for < 0 as well as mask with 0x8000. A
// key that is down and toggled, 0x81 in the table, returns 0x8001.
SHORT GetKeyState(int nVirtKey)
{
    BYTE b = s_keys[nVirtKey & 0xFF];
    return SHORT((b & 0x80 ? 0x8000 : 0) | (b & 0x01));
}

SHORT GetAsyncKeyState(int vKey)
{
    // The layer sees the keyboard and mouse only through the events it handles, so the state of
    // the moment is the state of the last event; the buttons are asked of Qt as well.
    if (vKey == VK_LBUTTON || vKey == VK_RBUTTON || vKey == VK_MBUTTON) {
        Qt::MouseButtons b = QGuiApplication::mouseButtons();
        bool down = (vKey == VK_LBUTTON && (b & Qt::LeftButton)) || (vKey == VK_RBUTTON && (b & Qt::RightButton)) ||
                    (vKey == VK_MBUTTON && (b & Qt::MiddleButton));
        // Either source is enough to call the button down. Unlike GetKeyState, this function gives
        // no toggle bit.
        if (down || (s_keys[vKey] & 0x80))
            return SHORT(0x8000);
        return 0;
    }
    return SHORT(s_keys[vKey & 0xFF] & 0x80 ? 0x8000 : 0);
}

// Supports only the mapping from key code to character and returns 0 for the others. The result is
// the unshifted character, except that letters come back as capitals: VK_OEM_1 gives a semicolon,
// VK_NUMPAD5 gives '5'.
UINT MapVirtualKey(UINT uCode, UINT uMapType)
{
    if (uMapType != MAPVK_VK_TO_CHAR)
        return 0;
    if ((uCode >= '0' && uCode <= '9') || (uCode >= 'A' && uCode <= 'Z'))
        return uCode;
    if (uCode >= VK_NUMPAD0 && uCode <= VK_NUMPAD9)
        return '0' + (uCode - VK_NUMPAD0);
    switch (uCode) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    case VK_SPACE: return ' ';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return ';';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
    case VK_OEM_3: return '`';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    case VK_OEM_7: return '\'';
    default: return 0;
    }
}
