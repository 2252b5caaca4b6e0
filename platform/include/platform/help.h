// The help stand-in. Windows Help files cannot be shown on Linux: the real service only records
// the last request (file, command, topic), shows nothing and reports failure; HELP_QUIT is
// accepted. Telling the user is the program's part, since only it knows which requests the user
// made and which it made itself. Tests install a service that records each call.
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

struct HelpRequest {
    CString file;
    UINT command = 0;
    ULONG_PTR data = 0;
};
// The last request the real stand-in received (empty before the first).
HelpRequest GetLastHelpRequest();

BOOL WinHelp(HWND hWndMain, LPCTSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);
