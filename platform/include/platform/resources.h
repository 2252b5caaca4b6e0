// The program's resources reach the layer by registration: the resources library hands over its
// tables once at start-up (the program's and the test fixture's), and LoadString and the other
// loaders look them up by id.
#pragma once

#include <platform/types.h>

#include <cstddef>

struct ResourceString {
    UINT nID;
    const char* pszText; // Windows-1252 bytes
};

// Registers the string table; entries need not be sorted. A later call replaces the table.
void RegisterStringTable(const ResourceString* pEntries, std::size_t nCount);
