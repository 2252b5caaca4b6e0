/*
 * Answers GetLocaleInfo through a replaceable service, which by default reads the system locale
 * from Qt. The service only supplies text; the buffer rules are kept in one place here.
 */
#include <platform/locale.h>

#include "qtstring.h"

#include <QLocale>

#include <cstring>

namespace {

class SystemLocale final : public LocaleService {
public:
    BOOL GetInfo(LCTYPE LCType, CString* pValue) override
    {
        QLocale locale = QLocale::system();
        QString value;
        switch (LCType) {
        case LOCALE_SDECIMAL:
            value = locale.decimalPoint();
            break;
        case LOCALE_STHOUSAND:
            value = locale.groupSeparator();
            // Locales that group with a narrow no-break space get the no-break space that
            // Windows-1252 has.
            value.replace(QChar(0x202F), QChar(0x00A0));
            break;
        case LOCALE_SINTLSYMBOL:
            value = locale.currencySymbol(QLocale::CurrencyIsoCode);
            break;
        default:
            return FALSE;
        }
        bool ok = true;
        // A value that does not convert counts as a failure, and the caller's string is left as it
        // was.
        CString text = FromQString(value, &ok);
        if (!ok)
            return FALSE;
        *pValue = text;
        return TRUE;
    }
};

SystemLocale g_systemLocale;
LocaleService* g_pLocale = &g_systemLocale;

} // namespace

void SetLocaleService(LocaleService* pService)
{
    g_pLocale = pService ? pService : &g_systemLocale;
}

int GetLocaleInfo(LCID, LCTYPE LCType, LPTSTR lpLCData, int cchData)
{
    CString value;
    if (!g_pLocale->GetInfo(LCType, &value))
        return 0;
    // The size includes the terminating null. A decimal point "." needs 2: a cchData of 0 returns
    // 2 without copying, 1 fails with nothing written, and 2 or more copies both bytes.
    int needed = value.GetLength() + 1;
    if (cchData == 0)
        return needed;
    if (!lpLCData || cchData < needed)
        return 0;
    std::memcpy(lpLCData, value.c_str(), std::size_t(needed));
    return needed;
}
