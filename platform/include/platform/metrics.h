// The screen's size and work area and a few system sizes, over a replaceable service: the real
// one asks the desktop (the primary screen), tests install one with the sizes they need.
#pragma once

#include <platform/types.h>

enum : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CYCAPTION = 4,
};

enum : UINT {
    SPI_GETWORKAREA = 0x0030,
};

class ScreenService {
public:
    virtual ~ScreenService() = default;
    // The primary screen's size in pixels.
    virtual SIZE GetScreenSize() = 0;
    // The part of the screen that windows may use: the screen less panels and docks.
    virtual RECT GetWorkArea() = 0;
};
// Null puts the desktop back. The caller keeps ownership.
void SetScreenService(ScreenService* pService);

// The screen sizes come from the screen service; the caption height is the layer's fixed one
// (the window manager draws the real caption). An index it does not know gives 0.
int GetSystemMetrics(int nIndex);
// SPI_GETWORKAREA writes the work area into the RECT that pvParam points to; anything else
// returns FALSE.
BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);
