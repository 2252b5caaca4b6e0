// Clipboard formats. A registered format is a name the program shares with other programs; here
// each name stands for a MIME type on the desktop's clipboard.
#pragma once

#include <platform/types.h>

// The id of a named format: the same id for the same name throughout a run, a new one
// (0xC000 and up) for each new name. An empty or null name gets 0, as a failed registration.
UINT RegisterClipboardFormat(LPCTSTR lpszFormat);
