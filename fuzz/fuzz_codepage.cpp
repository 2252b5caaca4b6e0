// Converts arbitrary bytes between Windows-1252 and UTF-8/UTF-16: no fault, and every
// Windows-1252 text comes back byte for byte.
#include <platform/codepage.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CString out;
    Utf8ToCp1252(bytes, &out);
    std::u16string wide(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    Utf16ToCp1252(wide, &out);

    CString text(bytes);
    CString back;
    if (!Utf8ToCp1252(Cp1252ToUtf8(text), &back) || back != text)
        std::abort();
    if (!Utf16ToCp1252(Cp1252ToUtf16(text), &back) || back != text)
        std::abort();
    return 0;
}
