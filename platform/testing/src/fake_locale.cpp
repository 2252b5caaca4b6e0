/*
 * Answers from a map seeded with three settings; an item not in it returns FALSE and leaves
 * *pValue as it was.
 */
#include <platform_testing/fake_locale.h>

namespace platform_testing {

FakeLocale::FakeLocale()
{
    Set(LOCALE_SDECIMAL, ".");
    Set(LOCALE_STHOUSAND, ",");
    Set(LOCALE_SINTLSYMBOL, "USD");
}

BOOL FakeLocale::GetInfo(LCTYPE LCType, CString* pValue)
{
    auto it = m_values.find(LCType);
    if (it == m_values.end())
        return FALSE;
    *pValue = it->second;
    return TRUE;
}

} // namespace platform_testing
