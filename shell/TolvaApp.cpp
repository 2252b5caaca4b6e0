#include <shell/TolvaApp.h>

#include <calculator/Calculator.h>
#include <view/TolvaView.h>

#include <platform/clipboard.h>
#include <platform/cursor.h>
#include <platform/locale.h>

#include <cmath>

CTolvaApp* TolvaApp() { return dynamic_cast<CTolvaApp*>(AfxGetApp()); }

CTolvaApp::CTolvaApp() : CWinApp("Tolva2")
{
    m_brushLightGrey.CreateSolidBrush(0xC0C0C0);
    m_brushDarkGrey.CreateSolidBrush(0x808080);
    m_brushWhite.CreateSolidBrush(0xFFFFFF);
}

CTolvaApp::~CTolvaApp()
{
    delete m_pCalculator;
    m_pCalculator = nullptr;
    delete m_pOffscreenBitmap;
    DeleteSharedFonts();
}

void CTolvaApp::InitSharedData()
{
    InitSeparators();
    // Numbers are formatted and parsed in the C locale with the separators put in explicitly
    // (the layer keeps LC_NUMERIC at "C"), so there is one source of the decimal point.
    m_dPi = std::acos(-1.0);
    m_hCursorSize = LoadCursor(nullptr, MAKEINTRESOURCE(105));
    m_hCursorArrow = LoadCursor(nullptr, IDC_ARROW);
    m_hCursorIBeam = LoadCursor(nullptr, IDC_IBEAM);
    m_hIcon = LoadIcon(nullptr, MAKEINTRESOURCE(1));
    LoadCharClasses();
    LoadCurrencies();
}

namespace {

// A separator is one character: a locale item of several (or of none) leaves the default.
BOOL ReadSeparator(LCTYPE item, char& ch)
{
    char sz[16] = {};
    if (GetLocaleInfo(LOCALE_USER_DEFAULT, item, sz, int(sizeof sz)) == 2 && sz[0]) {
        ch = sz[0];
        return TRUE;
    }
    return FALSE;
}

} // namespace

void CTolvaApp::InitSeparators()
{
    m_chDecimal = '.';
    ReadSeparator(LOCALE_SDECIMAL, m_chDecimal);
    if (!ReadSeparator(LOCALE_STHOUSAND, m_chThousands))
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
