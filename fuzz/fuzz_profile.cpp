// Reads arbitrary bytes as the settings file: every value must read back as a number, a text or
// binary data (or its default) without a fault, and a write must keep what was read.
#include "SettingsFile.h"

#include <platform/profile.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = WriteSettingsFile(data, size);
    ProfileStore store(path.c_str());
    const char* sections[] = {"Frame", "Calculator", "Font", "ToolBars", "Recent File List"};
    const char* entries[] = {"flags", "left", "FaceName", "Bar0", "File1"};
    for (const char* s : sections)
        for (const char* e : entries) {
            store.GetInt(s, e, 7);
            CString text = store.GetString(s, e, "");
            BYTE* p = nullptr;
            UINT n = 0;
            if (store.GetBinary(s, e, &p, &n))
                delete[] p;
            // What was read survives a write and a fresh read.
            if (!text.IsEmpty() && store.WriteString(s, e, text)) {
                ProfileStore again(path.c_str());
                if (again.GetString(s, e, "") != text)
                    std::abort();
            }
        }
    return 0;
}
