/*
 * Turns Windows-1252 bytes into a QString one byte at a time, without a codec: bytes 0x80..0x9F go
 * through a table, the others keep their value as the code point.
 */
#include "gdi_text.h"

namespace platform_internal {

QString GdiTextToQString(const char* p, int n)
{
    // 0x80..0x9F of Windows-1252; the five bytes it leaves undefined stay control characters.
    static const char16_t k80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    if (!p || n <= 0)
        return out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        // A signed char would make bytes from 0x80 up negative and miss the table.
        const auto b = static_cast<unsigned char>(p[i]);
        out += QChar(b >= 0x80 && b < 0xA0 ? k80[b - 0x80] : char16_t(b));
    }
    return out;
}

} // namespace platform_internal
