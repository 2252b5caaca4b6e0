// The edge between the system's Windows-1252 text and Unicode. The layer's own table: the five
// bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control
// characters of the same value, so every byte survives a round trip.
#pragma once

#include <platform/string.h>

#include <string>
#include <string_view>

// The Unicode character of one Windows-1252 byte.
char32_t Cp1252ToUnicode(BYTE b);
// The Windows-1252 byte of a Unicode character, or -1 when it has none.
int UnicodeToCp1252(char32_t ch);

std::u16string Cp1252ToUtf16(const CString& s);
std::string Cp1252ToUtf8(const CString& s);
// FALSE when the text holds a character outside Windows-1252 (each becomes '?') or, for UTF-8,
// an invalid sequence.
BOOL Utf16ToCp1252(std::u16string_view s, CString* pOut);
BOOL Utf8ToCp1252(std::string_view s, CString* pOut);
