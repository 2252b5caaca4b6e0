#include <shell/TolvaApp.h>

#include <view/TolvaView.h>

#include <platform/clipboard.h>
#include <platform/locale.h>

#include <cmath>
#include <cstring>

CTolvaApp* TolvaApp() { return dynamic_cast<CTolvaApp*>(AfxGetApp()); }

CTolvaApp::CTolvaApp() : CWinApp("Tolva2")
{
    m_brushLightGrey.CreateSolidBrush(0xC0C0C0);
    m_brushDarkGrey.CreateSolidBrush(0x808080);
    m_brushWhite.CreateSolidBrush(0xFFFFFF);
}

CTolvaApp::~CTolvaApp()
{
    delete m_pOffscreenBitmap;
    DeleteSharedFonts();
}

BOOL CTolvaApp::InitInstance()
{
    SetRegistryKey("Merivant");
    LoadStdProfileSettings(5);
    InitSeparators();
    m_dPi = std::acos(-1.0);
    LoadCharClasses();
    LoadCurrencies();
    return TRUE;
}

void CTolvaApp::InitSeparators()
{
    char sz[16] = {};
    m_chDecimal = '.';
    if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sz, int(sizeof sz)) > 0 && sz[0])
        m_chDecimal = sz[0];
    std::memset(sz, 0, sizeof sz);
    if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, sz, int(sizeof sz)) > 0 && sz[0])
        m_chThousands = sz[0];
    else
        m_chThousands = m_chDecimal == ',' ? '.' : ',';
    m_chList = m_chDecimal == ',' ? ';' : ',';
}

void CTolvaApp::LoadCharClasses()
{
    for (int i = 0; i < CHAR_CLASSES; ++i)
        m_charClasses[i].LoadString(IDS_CHAR_CLASS_FIRST + UINT(i));
}

void CTolvaApp::LoadCurrencies()
{
    for (int i = 0; i < MAX_CURRENCIES; ++i)
        m_currencies[i] = CurrencyInfo{};
    m_nCurrencies = 0;
    for (int index = 1; index < MAX_CURRENCIES; ++index) {
        CString s;
        s.LoadString(IDS_CURRENCY_FIRST + UINT(index - 1));
        if (!s.IsEmpty() && s[0] == '\n')
            break;
        // name \n symbol \n ISO code \n two placement letters; missing parts stay empty.
        CurrencyInfo& c = m_currencies[index];
        CString parts[4];
        int nPart = 0;
        for (int i = 0; i < s.GetLength(); ++i) {
            if (s[i] == '\n' && nPart < 3)
                ++nPart;
            else
                parts[nPart] += s[i];
        }
        c.m_strName = parts[0];
        c.m_strSymbol = parts[1];
        c.m_strIsoCode = parts[2];
        c.m_nPlacement = 0;
        if (nPart == 3) {
            if (parts[3].GetLength() >= 1 && parts[3][0] == 'B')
                c.m_nPlacement |= CURRENCY_SYMBOL_BEFORE;
            if (parts[3].GetLength() >= 2 && parts[3][1] == 'Y')
                c.m_nPlacement |= CURRENCY_SYMBOL_BLANK;
        }
        m_nCurrencies = index;
    }
}

int CTolvaApp::FindCurrencyByIsoCode(const char* pszCode) const
{
    // The C library gives the international symbol with a trailing blank ("EUR "): blanks
    // around the code are not part of it.
    CString code(pszCode ? pszCode : "");
    code.TrimLeft();
    code.TrimRight();
    if (code.IsEmpty())
        return 0;
    for (int i = 1; i <= m_nCurrencies; ++i)
        if (m_currencies[i].m_strIsoCode == code)
            return i;
    return 0;
}

UINT CTolvaApp::LinesClipboardFormat()
{
    if (m_nLinesFormat == 0)
        m_nLinesFormat = RegisterClipboardFormat("iTolva Lines");
    return m_nLinesFormat;
}

CTolvaDoc* CTolvaApp::ActiveSheetDoc() const { return m_pActiveView ? m_pActiveView->GetSheet() : nullptr; }
