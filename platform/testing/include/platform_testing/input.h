// Driving windows from tests: real keys and mouse input sent through Qt's event path (so the
// layer's translation into messages is what is tested), the layer's clock advanced with the
// timers that fall due, the message queue drained, and a window's backing image read back.
#pragma once

#include <platform/types.h>

class CWnd;

namespace platform_testing {

enum KeyModifier : UINT {
    kNoModifier = 0,
    kShift = 0x1,
    kCtrl = 0x2,
    kAlt = 0x4,
    kKeypad = 0x8, // the key on the numeric keypad (Enter, digits, operators, the decimal point)
};

// A key by its virtual-key code (VK_*, 'A'..'Z', '0'..'9'), pressed and released in pWnd's
// top-level window, which hands it to the window that has Qt's focus there. Modifier keys go
// down before it and up after it, as a person's fingers do.
void Press(CWnd* pWnd, UINT nVirtKey, UINT nModifiers = kNoModifier);
void KeyDown(CWnd* pWnd, UINT nVirtKey, UINT nModifiers = kNoModifier);
void KeyUp(CWnd* pWnd, UINT nVirtKey, UINT nModifiers = kNoModifier);
// Types Windows-1252 text a character at a time, each as its key with the character it makes.
void TypeText(CWnd* pWnd, const char* pszText);

enum MouseButton { kLeftButton, kRightButton, kMiddleButton };

// Mouse input at a point in pWnd's client coordinates.
void MouseDown(CWnd* pWnd, CPoint pt, MouseButton button = kLeftButton, UINT nModifiers = kNoModifier);
void MouseUp(CWnd* pWnd, CPoint pt, MouseButton button = kLeftButton, UINT nModifiers = kNoModifier);
void MouseMove(CWnd* pWnd, CPoint pt, UINT nModifiers = kNoModifier);
void Click(CWnd* pWnd, CPoint pt, MouseButton button = kLeftButton, UINT nModifiers = kNoModifier);
void DoubleClick(CWnd* pWnd, CPoint pt, MouseButton button = kLeftButton, UINT nModifiers = kNoModifier);
// Press at from, move in nSteps even steps to to, release there.
void Drag(CWnd* pWnd, CPoint from, CPoint to, MouseButton button = kLeftButton, UINT nModifiers = kNoModifier,
          int nSteps = 4);

// Window activation as the window system does it; DeactivateAll leaves no window active, so a
// following ActivateWindow is a delayed activation.
void ActivateWindow(CWnd* pWnd);
void DeactivateAll();

// Opens a Qt popup menu over pOwner, and a combo box's list inside it, and closes each again,
// running the events in between: what a menu or a combo list does to Qt's focus.
void OpenAndClosePopupMenu(CWnd* pOwner);
void OpenAndCloseComboList(CWnd* pParent);

// Moves the layer's clock on by nMs (installing a test clock if none is in place), stopping at
// each moment a timer falls due so that every WM_TIMER runs at its time, in order.
void AdvanceClock(UINT nMs);
// Runs everything that waits: Qt's queued events, posted messages, paints and due timers; ends
// the event batch (a kill-focus that waits names none). Idle processing is not run here.
void DrainMessages();
// The application's idle processing, as the loop runs it once nothing waits.
void RunIdle();

// A pixel of pWnd's backing image at logical client coordinates, as 0x00BBGGRR; 0xFFFFFFFF
// outside the image or for a window without one.
COLORREF ReadPixel(CWnd* pWnd, int x, int y);
// Device pixels per logical pixel of pWnd's backing image (0 without one).
int PixelRatioOf(CWnd* pWnd);
// Writes the backing image as a PNG file; FALSE on failure.
BOOL SaveImage(CWnd* pWnd, const char* pszPath);
// How many WM_QUIT the loop was asked for since the last call (and the last exit code).
bool TakeQuitRequest(int* pnExitCode = nullptr);

} // namespace platform_testing
