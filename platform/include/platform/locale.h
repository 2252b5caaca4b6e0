// The computer's regional settings as the system reads them: GetLocaleInfo over a replaceable
// locale service. The default service answers from the desktop's locale (Qt's system locale);
// tests install one with the separators they need.
#pragma once

#include <platform/string.h>
#include <platform/types.h>

using LCID = DWORD;
using LCTYPE = DWORD;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0000000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x0000000F;
constexpr LCTYPE LOCALE_SINTLSYMBOL = 0x00000015;

class LocaleService {
public:
    virtual ~LocaleService() = default;
    // FALSE when the locale has no such item or it cannot be written in Windows-1252.
    virtual BOOL GetInfo(LCTYPE LCType, CString* pValue) = 0;
};

// Null puts the desktop's locale back. The caller keeps ownership.
void SetLocaleService(LocaleService* pService);

// Copies the item with its terminating NUL into lpLCData and returns the characters copied, NUL
// included; with cchData 0 only returns the size needed. 0 when the item is unknown, cannot be
// had, or does not fit.
int GetLocaleInfo(LCID Locale, LCTYPE LCType, LPTSTR lpLCData, int cchData);
