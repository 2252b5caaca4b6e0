/*
 * Hands out ids for clipboard format names and derives a MIME type from an id. Names are only
 * appended to one list, under a lock, so an id keeps its meaning while the program runs.
 * Registering a name again returns its first id.
 */
#include <platform/clipboard.h>

#include "clipboard_internal.h"

#include <cctype>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr UINT FIRST_REGISTERED_FORMAT = 0xC000;

struct Registry {
    std::mutex lock;
    std::vector<std::string> names; // index + FIRST_REGISTERED_FORMAT is the id
};

Registry& Formats()
{
    static Registry r;
    return r;
}

} // namespace

// The first name gets 0xC000 and the third 0xC002; a null or empty name gives 0.
UINT RegisterClipboardFormat(LPCTSTR lpszFormat)
{
    if (!lpszFormat || !*lpszFormat)
        return 0;
    Registry& r = Formats();
    std::lock_guard<std::mutex> guard(r.lock);
    for (std::size_t i = 0; i < r.names.size(); ++i)
        if (r.names[i] == lpszFormat)
            return FIRST_REGISTERED_FORMAT + UINT(i);
    r.names.emplace_back(lpszFormat);
    return FIRST_REGISTERED_FORMAT + UINT(r.names.size() - 1);
}

std::string ClipboardFormatMimeType(UINT nFormat)
{
    Registry& r = Formats();
    std::lock_guard<std::mutex> guard(r.lock);
    if (nFormat < FIRST_REGISTERED_FORMAT || nFormat - FIRST_REGISTERED_FORMAT >= r.names.size())
        return {};
    std::string mime = "application/x-";
    // The character must be unsigned, as isspace and tolower are undefined for most negative
    // values.
    for (unsigned char c : r.names[nFormat - FIRST_REGISTERED_FORMAT])
        mime += std::isspace(c) ? '-' : char(std::tolower(c));
    return mime;
}
