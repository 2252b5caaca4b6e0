// The layer's own view of the registered resource tables.
#pragma once

#include <platform/resources.h>

namespace platform_internal {
// The text of string nID, or null when the table has none.
const char* FindResourceString(UINT nID);
} // namespace platform_internal
