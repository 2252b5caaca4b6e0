#include <shell/TolvaApp.h>

CTolvaApp::CTolvaApp() : CWinApp("Tolva2") {}

BOOL CTolvaApp::InitInstance()
{
    SetRegistryKey("Merivant");
    LoadStdProfileSettings(5);
    return TRUE;
}
