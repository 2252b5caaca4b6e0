// Accelerator tables: keys that become commands before any window sees them.
#pragma once

#include <platform/message.h>
#include <platform/types.h>

#include <cstddef>

enum : BYTE { FVIRTKEY = 0x01, FNOINVERT = 0x02, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10 };

// One entry: with FVIRTKEY, key is a virtual-key code and FSHIFT, FCONTROL and FALT must match
// the modifiers held exactly; without it, key is a character (WM_CHAR), FALT alone may be given.
struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

// Makes pEntries the program's accelerator table nID; a later call replaces it. The resources
// register theirs at start-up.
void RegisterAcceleratorTable(UINT nID, const ACCEL* pEntries, std::size_t nCount);
// The table registered as resource lpTableName (MAKEINTRESOURCE(id)); null when there is none.
HACCEL LoadAccelerators(HINSTANCE hInstance, LPCTSTR lpTableName);
// A table of the caller's own, freed with DestroyAcceleratorTable.
HACCEL CreateAcceleratorTable(const ACCEL* pEntries, int nCount);
BOOL DestroyAcceleratorTable(HACCEL hAccel);

// When lpMsg is a key or character message matching an entry of hAccel, sends WM_COMMAND
// (wParam MAKEWPARAM(cmd, 1), lParam 0) to hWnd and answers TRUE: the key is used up and makes
// no character. The window's command handling runs no command that its update handler disables.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
