// A number style: how a value is shown (decimals, currency and a word of options). Each sheet
// keeps two of them, the number style and the currency style; a line may override single options.
#pragma once

#include <platform/types.h>

// NumberStyleFlags: the options of a number style. The same bits hold a line's own option values
// in its override word, except the minus sign (see NSO_NEG_MINUS in SheetLine.h).
constexpr DWORD NSF_TRUNCATE = 0x1;               // one more decimal is formatted and cut off
constexpr DWORD NSF_ROUNDED_VALUE = 0x2;          // the shown text is read back as the value
constexpr DWORD NSF_NO_TRAILING_ZEROS = 0x4;      // trailing zeros of the decimals are trimmed
constexpr DWORD NSF_THOUSANDS = 0x8;              // separators every three integer digits
constexpr DWORD NSF_SCIENTIFIC = 0x10;            // exponent form
constexpr DWORD NSF_NEG_RED = 0x20;               // a negative value is painted red
constexpr DWORD NSF_NEG_PARENS = 0x40;            // a negative value is put in parentheses
constexpr DWORD NSF_NEG_MINUS = 0x200;            // a negative value keeps its minus sign
constexpr DWORD NSF_ROUNDED_CHANGED = 0x400;      // sheet style only: the page changed "rounded"
constexpr DWORD NSF_DECIMALS_CHANGED = 0x800;     // sheet style only: the page changed decimals
constexpr DWORD NSF_TRAILING_ZEROS_CHANGED = 0x1000; // sheet style only: the page changed zeros

// The most decimal places a style or a line may carry; values read from files and settings are
// held to it.
constexpr int NUMBER_STYLE_MAX_DECIMALS = 15;

struct NumberStyle {
    DWORD m_nFlags = 0;
    BYTE m_nDecimals = 0;
    WORD m_nCurrency = 0; // 0: no currency, else an index into the application's currency table
};
