/*
 * Turns test calls into Qt input events and runs the layer's loop and clock by hand. Keys and
 * mouse input go to the top-level QWindow that holds the CWnd's widget, with virtual keys
 * translated by KeyFor and points by InWindow. Sending input does not drain the queue; a test
 * calls DrainMessages, RunIdle or AdvanceClock for what was posted. The readers at the end look at
 * the window's backing image. A CWnd without an implementation gets no input and has no pixels to
 * read.
 */
#include <platform_testing/input.h>

#include <platform/clock.h>
#include <platform/codepage.h>
#include <platform/keys.h>
#include <platform/window.h>
#include <platform_testing/fake_clock.h>

#include "message_loop.h"
#include "window_impl.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QWindow>

namespace platform_testing {

namespace {

Qt::KeyboardModifiers QtModifiers(UINT n)
{
    Qt::KeyboardModifiers m;
    if (n & kShift)
        m |= Qt::ShiftModifier;
    if (n & kCtrl)
        m |= Qt::ControlModifier;
    if (n & kAlt)
        m |= Qt::AltModifier;
    if (n & kKeypad)
        m |= Qt::KeypadModifier;
    return m;
}

struct QtKey {
    Qt::Key key = Qt::Key_unknown;
    QString text;
};

// Yields the Qt key and the text it types. Shift changes the text of letters alone: 'C' gives
// Key_C with "c", or "C" with kShift. A code found nowhere keeps Key_unknown, which SendKey
// ignores.
QtKey KeyFor(UINT vk, UINT mods)
{
    const bool shift = mods & kShift;
    QtKey k;
    if (vk >= 'A' && vk <= 'Z') {
        k.key = Qt::Key(Qt::Key_A + int(vk - 'A'));
        k.text = QString(QChar(shift ? char(vk) : char(vk - 'A' + 'a')));
        return k;
    }
    if (vk >= '0' && vk <= '9') {
        k.key = Qt::Key(Qt::Key_0 + int(vk - '0'));
        k.text = QString(QChar(char(vk)));
        return k;
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        // Keypad digits share Qt's keys with the main row; kKeypad in the modifiers is what tells
        // them apart, so the caller has to pass it.
        k.key = Qt::Key(Qt::Key_0 + int(vk - VK_NUMPAD0));
        k.text = QString(QChar(char('0' + vk - VK_NUMPAD0)));
        return k;
    }
    if (vk >= VK_F1 && vk <= VK_F12) {
        k.key = Qt::Key(Qt::Key_F1 + int(vk - VK_F1));
        return k;
    }
    struct Entry {
        UINT vk;
        Qt::Key key;
        const char* text;
    };
    static const Entry table[] = {
        {VK_RETURN, Qt::Key_Return, "\r"},  {VK_BACK, Qt::Key_Backspace, "\b"}, {VK_TAB, Qt::Key_Tab, "\t"},
        {VK_ESCAPE, Qt::Key_Escape, "\x1b"}, {VK_SPACE, Qt::Key_Space, " "},     {VK_SHIFT, Qt::Key_Shift, ""},
        {VK_CONTROL, Qt::Key_Control, ""},  {VK_MENU, Qt::Key_Alt, ""},         {VK_PRIOR, Qt::Key_PageUp, ""},
        {VK_NEXT, Qt::Key_PageDown, ""},    {VK_END, Qt::Key_End, ""},          {VK_HOME, Qt::Key_Home, ""},
        {VK_LEFT, Qt::Key_Left, ""},        {VK_UP, Qt::Key_Up, ""},            {VK_RIGHT, Qt::Key_Right, ""},
        {VK_DOWN, Qt::Key_Down, ""},        {VK_INSERT, Qt::Key_Insert, ""},    {VK_DELETE, Qt::Key_Delete, "\x7f"},
        {VK_HELP, Qt::Key_Help, ""},        {VK_APPS, Qt::Key_Menu, ""},        {VK_MULTIPLY, Qt::Key_Asterisk, "*"},
        {VK_ADD, Qt::Key_Plus, "+"},        {VK_SUBTRACT, Qt::Key_Minus, "-"},  {VK_DECIMAL, Qt::Key_Period, "."},
        {VK_DIVIDE, Qt::Key_Slash, "/"},    {VK_OEM_1, Qt::Key_Semicolon, ";"}, {VK_OEM_PLUS, Qt::Key_Equal, "="},
        {VK_OEM_COMMA, Qt::Key_Comma, ","}, {VK_OEM_MINUS, Qt::Key_Minus, "-"}, {VK_OEM_PERIOD, Qt::Key_Period, "."},
        {VK_OEM_2, Qt::Key_Slash, "/"},     {VK_OEM_3, Qt::Key_QuoteLeft, "`"}, {VK_OEM_4, Qt::Key_BracketLeft, "["},
        {VK_OEM_5, Qt::Key_Backslash, "\\"}, {VK_OEM_6, Qt::Key_BracketRight, "]"}, {VK_OEM_7, Qt::Key_Apostrophe, "'"},
    };
    for (const Entry& e : table)
        if (e.vk == vk) {
            k.key = e.key;
            k.text = QString::fromLatin1(e.text);
            // Qt has a separate key for Enter on the keypad, while Windows uses VK_RETURN for
            // both.
            if (vk == VK_RETURN && (mods & kKeypad))
                k.key = Qt::Key_Enter;
            return k;
        }
    return k;
}

QWindow* WindowOf(CWnd* pWnd)
{
    QWidget* w = pWnd && pWnd->GetImpl() ? pWnd->GetImpl()->qwidget() : nullptr;
    // The native handle belongs to the top-level widget and is null until its native window has
    // been created; the senders then do nothing.
    return w ? w->window()->windowHandle() : nullptr;
}

QWidget* WidgetOf(CWnd* pWnd)
{
    return pWnd && pWnd->GetImpl() ? pWnd->GetImpl()->qwidget() : nullptr;
}

void SendKey(CWnd* pWnd, QTest::KeyAction action, const QtKey& k, UINT mods)
{
    QWindow* win = WindowOf(pWnd);
    if (!win || k.key == Qt::Key_unknown)
        return;
    // QTest sends the modifier keys' own events around this one, so they are not sent here.
    QTest::sendKeyEvent(action, win, k.key, k.text, QtModifiers(mods));
}

Qt::MouseButton QtButton(MouseButton b)
{
    return b == kRightButton ? Qt::RightButton : b == kMiddleButton ? Qt::MiddleButton : Qt::LeftButton;
}

QPoint InWindow(CWnd* pWnd, CPoint pt)
{
    QWidget* w = WidgetOf(pWnd);
    // Events go to the top-level window, so a client point is shifted by the widget's place in it:
    // (5, 5) in a child at (20, 30) becomes (25, 35).
    return w ? w->mapTo(w->window(), QPoint(pt.x, pt.y)) : QPoint(pt.x, pt.y);
}

} // namespace

void Press(CWnd* pWnd, UINT nVirtKey, UINT nModifiers)
{
    KeyDown(pWnd, nVirtKey, nModifiers);
    KeyUp(pWnd, nVirtKey, nModifiers);
}

void KeyDown(CWnd* pWnd, UINT nVirtKey, UINT nModifiers)
{
    SendKey(pWnd, QTest::Press, KeyFor(nVirtKey, nModifiers), nModifiers);
}

void KeyUp(CWnd* pWnd, UINT nVirtKey, UINT nModifiers)
{
    SendKey(pWnd, QTest::Release, KeyFor(nVirtKey, nModifiers), nModifiers);
}

void TypeText(CWnd* pWnd, const char* pszText)
{
    QWindow* win = WindowOf(pWnd);
    if (!win || !pszText)
        return;
    // Read as unsigned, since a byte from 0x80 up could be negative as a plain char and would not
    // index the code page: 0x80 has to arrive as the euro sign.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText); *p; ++p) {
        QChar ch(char16_t(Cp1252ToUnicode(*p)));
        Qt::KeyboardModifiers mods;
        Qt::Key key;
        if (ch.isLetter() && ch.unicode() < 0x80) {
            // Qt's codes for the ASCII letters are those of the capitals, so 'a' and 'A' both give
            // Key_A, and only the capital adds Shift.
            key = Qt::Key(ch.toUpper().unicode());
            if (ch.isUpper())
                mods |= Qt::ShiftModifier;
        } else {
            key = Qt::Key(ch.toUpper().unicode());
        }
        QTest::sendKeyEvent(QTest::Press, win, key, QString(ch), mods);
        QTest::sendKeyEvent(QTest::Release, win, key, QString(ch), mods);
    }
}

void MouseDown(CWnd* pWnd, CPoint pt, MouseButton button, UINT nModifiers)
{
    if (QWindow* win = WindowOf(pWnd))
        QTest::mousePress(win, QtButton(button), QtModifiers(nModifiers), InWindow(pWnd, pt));
}

void MouseUp(CWnd* pWnd, CPoint pt, MouseButton button, UINT nModifiers)
{
    if (QWindow* win = WindowOf(pWnd))
        QTest::mouseRelease(win, QtButton(button), QtModifiers(nModifiers), InWindow(pWnd, pt));
}

void MouseMove(CWnd* pWnd, CPoint pt, UINT)
{
    if (QWindow* win = WindowOf(pWnd))
        QTest::mouseMove(win, InWindow(pWnd, pt));
}

void Click(CWnd* pWnd, CPoint pt, MouseButton button, UINT nModifiers)
{
    MouseDown(pWnd, pt, button, nModifiers);
    MouseUp(pWnd, pt, button, nModifiers);
}

void DoubleClick(CWnd* pWnd, CPoint pt, MouseButton button, UINT nModifiers)
{
    if (QWindow* win = WindowOf(pWnd))
        QTest::mouseDClick(win, QtButton(button), QtModifiers(nModifiers), InWindow(pWnd, pt));
}

void Drag(CWnd* pWnd, CPoint from, CPoint to, MouseButton button, UINT nModifiers, int nSteps)
{
    MouseDown(pWnd, from, button, nModifiers);
    // At least one move is sent between press and release.
    if (nSteps < 1)
        nSteps = 1;
    // Multiplies before dividing, so rounding does not build up and the last move lands exactly on
    // the end point: from 0 to 10 in 4 steps gives 2, 5, 7, 10.
    for (int i = 1; i <= nSteps; ++i)
        MouseMove(pWnd, CPoint(from.x + (to.x - from.x) * i / nSteps, from.y + (to.y - from.y) * i / nSteps),
                  nModifiers);
    MouseUp(pWnd, to, button, nModifiers);
}

// The headless platform answers activations with window-system events of its own, later; they
// are let in around each step so that a later step is not undone by an earlier one's echo.
static void TakeWindowSystemEchoes()
{
    // User input already queued is left for a later drain, so activation does not deliver it
    // early.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ActivateWindow(CWnd* pWnd)
{
    TakeWindowSystemEchoes();
    if (QWidget* w = WidgetOf(pWnd))
        QApplication::setActiveWindow(w->window());
    TakeWindowSystemEchoes();
}

void DeactivateAll()
{
    TakeWindowSystemEchoes();
    QApplication::setActiveWindow(nullptr);
}

void OpenAndClosePopupMenu(CWnd* pOwner)
{
    QWidget* w = WidgetOf(pOwner);
    // A local object with a parent: it is destroyed on return and detaches itself from the owner,
    // which therefore does not delete it again.
    QMenu menu(w);
    menu.addAction(QStringLiteral("Item"));
    menu.popup(w ? w->mapToGlobal(QPoint(10, 10)) : QPoint(10, 10));
    DrainMessages();
    menu.close();
    DrainMessages();
}

void OpenAndCloseComboList(CWnd* pParent)
{
    QComboBox combo(WidgetOf(pParent));
    combo.addItem(QStringLiteral("one"));
    combo.addItem(QStringLiteral("two"));
    combo.show();
    combo.showPopup();
    DrainMessages();
    combo.hidePopup();
    DrainMessages();
}

void AdvanceClock(UINT nMs)
{
    // A clock that is not a FakeClock cannot be moved, so it is replaced. The substitute is static
    // because it stays installed after this call, and later calls go on from its time.
    auto* pClock = dynamic_cast<FakeClock*>(GetClockService());
    if (!pClock) {
        static FakeClock s_clock;
        SetClockService(&s_clock);
        pClock = &s_clock;
    }
    platform_internal::RunPasses();
    // Fixed once, so timers set again during the loop are measured against the same end. With a
    // timer every 100 ms and nMs 250, the loop advances 100 twice, sees 300 lies past the end, and
    // the last step adds 50.
    ULONGLONG target = pClock->NowMs() + nMs;
    for (;;) {
        DWORD due = 0;
        if (!platform_internal::NextTimerDue(&due))
            break;
        // The tick count wraps at 32 bits; the unsigned difference read as signed is still right
        // across the wrap: due 0x10 at tick 0xFFFFFFF0 gives 32.
        LONG wait = LONG(due - GetTickCount());
        // An overdue timer gives a negative wait. Advancing by 0 still notifies the layer, so the
        // timer runs without time moving.
        if (wait < 0)
            wait = 0;
        if (pClock->NowMs() + ULONGLONG(wait) > target)
            break;
        // Advancing tells the layer, which runs the timers due now and what they cause.
        pClock->Advance(ULONGLONG(wait));
    }
    if (pClock->NowMs() < target)
        pClock->Advance(target - pClock->NowMs());
    platform_internal::RunPasses();
}

void DrainMessages()
{
    // Qt's side of destroyed windows goes here, outside any handler.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Repeats while a paint is pending, since painting can ask for more painting; the limit keeps
    // a window that always repaints from hanging the test.
    for (int i = 0; i < 100; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        platform_internal::Pump();
        platform_internal::FlushPendingKillFocus();
        if (!platform_internal::HasPendingPaint())
            break;
    }
}

void RunIdle()
{
    // Drained first because idle work belongs to an empty queue, and again afterwards for whatever
    // the idle work posted.
    DrainMessages();
    platform_internal::RunIdle();
    DrainMessages();
}

COLORREF ReadPixel(CWnd* pWnd, int x, int y)
{
    // Tested before surface is used below; a window that is not selfPainted counts as having no
    // image.
    if (!pWnd || !pWnd->GetImpl() || !pWnd->GetImpl()->selfPainted)
        return 0xFFFFFFFF;
    const QImage& img = pWnd->GetImpl()->image();
    int r = pWnd->GetImpl()->surface->pixelRatio();
    // The limits are in device pixels: at ratio 2, an image 200 pixels wide accepts x from 0 to
    // 99.
    if (x < 0 || y < 0 || x * r >= img.width() || y * r >= img.height())
        return 0xFFFFFFFF;
    QRgb p = img.pixel(x * r, y * r);
    // QRgb keeps red in the high colour byte and COLORREF in the low one, so the channels are
    // repacked: pure red reads as 0x000000FF.
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

int PixelRatioOf(CWnd* pWnd)
{
    if (!pWnd || !pWnd->GetImpl() || !pWnd->GetImpl()->selfPainted)
        return 0;
    return pWnd->GetImpl()->surface->pixelRatio();
}

BOOL SaveImage(CWnd* pWnd, const char* pszPath)
{
    if (!pWnd || !pWnd->GetImpl() || !pszPath)
        return FALSE;
    return pWnd->GetImpl()->image().save(QString::fromUtf8(pszPath), "PNG");
}

bool TakeQuitRequest(int* pnExitCode)
{
    // The qualifier matters: without it the name would find this function and call itself.
    return platform_internal::TakeQuitRequest(pnExitCode);
}

} // namespace platform_testing
