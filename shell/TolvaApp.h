// The application object. For now it sets up what needs no window: its settings under the
// maker's name and the recent-file list.
#pragma once

#include <platform/winapp.h>

class CTolvaApp : public CWinApp {
public:
    CTolvaApp();
    BOOL InitInstance() override;
};
