// Mouse cursors: the standard shapes and the program's own, the cursor of the moment, and the
// pointer's position.
#pragma once

#include <platform/types.h>

#include <cstdint>

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(WORD(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)
#endif

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)

// A standard cursor by its IDC_ id, or one of the program's own by resource id (registered with
// RegisterCursorResource); null when there is none. Cursors live as long as the program.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName);
// A monochrome cursor from its AND and XOR planes (rows of nWidth bits, each row padded to a
// WORD): AND 0 / XOR 0 black, 0/1 white, 1/0 transparent, 1/1 the inverse of the screen (drawn
// here as black, which Qt offers no inversion for).
HCURSOR CreateCursor(HINSTANCE hInst, int xHotSpot, int yHotSpot, int nWidth, int nHeight,
                     const void* pvANDPlane, const void* pvXORPlane);
// Makes hCursor the program's cursor resource nID; the resources register theirs at start-up.
void RegisterCursorResource(UINT nID, HCURSOR hCursor);
// Makes the standard cursor lpStandard (an IDC_ id) the program's cursor resource nID. Nothing is
// made until the cursor is first loaded, so the resources can register it before the window
// system starts.
void RegisterStandardCursorResource(UINT nID, LPCTSTR lpStandard);
// One of the program's icons by resource id: its picture is the program's bitmap resource of the
// same id. The same id gives the same handle for the program's life; null when there is no such
// picture.
HICON LoadIcon(HINSTANCE hInstance, LPCTSTR lpIconName);

// The cursor shown while the pointer is over the window that is handling a mouse message (or
// the window that holds the capture); the previous one.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();

// The pointer in screen coordinates.
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int x, int y);

// Shows the wait cursor over the whole program for its lifetime.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    void Restore();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_bShown = false;
};
