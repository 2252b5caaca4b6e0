/*
 * Keeps the registered strings in one map from ID to text, filled by RegisterStringTable and read
 * by FindResourceString.
 */
#include <platform/resources.h>

#include "resources_access.h"

#include <unordered_map>

namespace {
std::unordered_map<UINT, const char*>& StringTable()
{
    // Built on first use, so registration also works during static initialisation.
    static std::unordered_map<UINT, const char*> table;
    return table;
}
} // namespace

void RegisterStringTable(const ResourceString* pEntries, std::size_t nCount)
{
    auto& table = StringTable();
    // Each registration replaces the last one entirely. Only pointers are stored, so the texts
    // must outlive the table; of two entries with one ID the later wins.
    table.clear();
    for (std::size_t i = 0; i < nCount; ++i)
        table[pEntries[i].nID] = pEntries[i].pszText;
}

namespace platform_internal {
const char* FindResourceString(UINT nID)
{
    auto& table = StringTable();
    auto it = table.find(nID);
    return it == table.end() ? nullptr : it->second;
}
} // namespace platform_internal
