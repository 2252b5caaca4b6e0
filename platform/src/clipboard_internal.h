// The MIME type behind a registered clipboard format, for the layer's own clipboard and drop code.
#pragma once

#include <platform/types.h>

#include <string>

// "application/x-" and the name in lower case with blanks as dashes ("iTolva Lines" is
// "application/x-itolva-lines"); empty for an id that was never registered.
std::string ClipboardFormatMimeType(UINT nFormat);
