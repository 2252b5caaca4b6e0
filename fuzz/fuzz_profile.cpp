// Reads arbitrary bytes as the settings file: every value must read back as a number, a text or
// binary data (or its default) without a fault, and a write must keep what was read.
#include <platform/profile.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = [] {
        char templ[] = "/tmp/tolva2-fuzz-profile-XXXXXX";
        int fd = mkstemp(templ);
        if (fd >= 0)
            close(fd);
        return std::string(templ);
    }();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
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
