// The help stand-in. Windows Help files cannot be shown on Linux: the real service tells the user
// once per run that the help file is not available here and reports failure; HELP_QUIT is
// accepted silently. Tests install a service that records each call.
#pragma once

#include <platform/string.h>
#include <platform/types.h>

enum : UINT {
    HELP_CONTEXT = 0x0001,
    HELP_QUIT = 0x0002,
    HELP_INDEX = 0x0003,
    HELP_CONTENTS = 0x0003,
    HELP_HELPONHELP = 0x0004,
    HELP_FINDER = 0x000B,
    HELP_KEY = 0x0101,
};

class HelpService {
public:
    virtual ~HelpService() = default;
    virtual BOOL WinHelp(LPCTSTR lpszHelpFile, UINT uCommand, ULONG_PTR dwData) = 0;
};
// Null puts the real stand-in back. The caller keeps ownership.
void SetHelpService(HelpService* pService);

BOOL WinHelp(HWND hWndMain, LPCTSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);
