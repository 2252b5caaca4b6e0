// Regional settings chosen by the test: by default "." decimal, "," thousands, "USD".
#pragma once

#include <platform/locale.h>

#include <map>

namespace platform_testing {

class FakeLocale final : public LocaleService {
public:
    FakeLocale();
    BOOL GetInfo(LCTYPE LCType, CString* pValue) override;
    void Set(LCTYPE LCType, LPCTSTR lpszValue) { m_values[LCType] = lpszValue; }
    // The item is then reported as missing.
    void Remove(LCTYPE LCType) { m_values.erase(LCType); }

private:
    std::map<LCTYPE, CString> m_values;
};

} // namespace platform_testing
