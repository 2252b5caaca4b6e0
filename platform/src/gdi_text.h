// Windows-1252 text at the drawing edge.
#pragma once

#include <QString>

namespace platform_internal {
// The characters of n Windows-1252 bytes.
QString GdiTextToQString(const char* p, int n);
} // namespace platform_internal
