/*
 * Checks what the application object holds: its currency table, the lookup by ISO code, its
 * start-up fields and the separators taken from the locale. The tests read the members directly
 * through app. Two of them swap the input, a string table or a locale, and call the loading method
 * again on the same object, so the new values must replace the old.
 */
#include "../document/DocFixture.h"

#include <platform/cursor.h>

#include <cmath>

namespace {

using doctest::AppTest;

TEST_F(AppTest, CurrenciesLoadUntilTheLoneNewlineWithTheirPlacement)
{
    // Slot 0 stays blank, so entries run from 1 to 46 and the count is also the last index used.
    // Slot 47 is read below, so the array needs room past the last entry.
    ASSERT_EQ(app->m_nCurrencies, 46);
    EXPECT_TRUE(app->m_currencies[0].m_strName.IsEmpty());
    EXPECT_EQ(app->m_currencies[0].m_nPlacement, 0);
    const CurrencyInfo& usd = app->m_currencies[1];
    EXPECT_EQ(usd.m_strName, "United States Dollar");
    EXPECT_EQ(usd.m_strSymbol, "$");
    EXPECT_EQ(usd.m_strIsoCode, "USD");
    EXPECT_EQ(usd.m_nPlacement, CURRENCY_SYMBOL_BEFORE);
    // "AY " with its trailing blank: after the number, with a blank between.
    EXPECT_EQ(app->m_currencies[4].m_strSymbol, "DM");
    EXPECT_EQ(app->m_currencies[4].m_nPlacement, CURRENCY_SYMBOL_BLANK);
    EXPECT_EQ(app->m_currencies[15].m_strName, "Euro");
    EXPECT_EQ(app->m_currencies[15].m_strIsoCode, "EUR");
    EXPECT_EQ(app->m_currencies[46].m_strName, "Chilean Peso");
    EXPECT_TRUE(app->m_currencies[47].m_strName.IsEmpty());

    // A table that ends early stops at its lone newline.
    static const ResourceString shortTable[] = {
        {58000, "Dollar\n$\nUSD\nBN"}, {58001, "Odd\nO"}, {58002, "\n"}, {58003, "Never\nN\nNEV\nBY"}};
    // 58001 lands in slot 2, and the newline at 58002 ends the load before 58003. "Odd" has two of
    // the four parts; the missing ones must come out empty and 0, not keep what the first load
    // left there.
    RegisterStringTable(shortTable, 4);
    app->LoadCurrencies();
    RegisterTolva2Resources();
    EXPECT_EQ(app->m_nCurrencies, 2);
    EXPECT_EQ(app->m_currencies[2].m_strName, "Odd");
    EXPECT_EQ(app->m_currencies[2].m_strSymbol, "O");
    EXPECT_TRUE(app->m_currencies[2].m_strIsoCode.IsEmpty());
    EXPECT_EQ(app->m_currencies[2].m_nPlacement, 0);
}

TEST_F(AppTest, IsoCodesMatchExactlyWithTheLibrarysBlanksIgnored)
{
    EXPECT_EQ(app->FindCurrencyByIsoCode("EUR"), 15);
    // A trailing blank is ignored but case is not. No match gives 0, the blank slot.
    EXPECT_EQ(app->FindCurrencyByIsoCode("EUR "), 15);
    EXPECT_EQ(app->FindCurrencyByIsoCode("eur"), 0);
    EXPECT_EQ(app->FindCurrencyByIsoCode(""), 0);
    EXPECT_EQ(app->FindCurrencyByIsoCode("XYZ"), 0);
}

TEST_F(AppTest, StartUpValuesAndCharacterClasses)
{
    EXPECT_DOUBLE_EQ(app->m_dPi, std::acos(-1.0));
    EXPECT_EQ(app->m_charClasses[CHARCLASS_NUMBER], "0123456789,.()%");
    EXPECT_EQ(app->m_charClasses[CHARCLASS_OPERATOR], "+-*/^");
    EXPECT_EQ(app->m_brushLightGrey.m_crColor, 0xC0C0C0u);
    EXPECT_EQ(app->m_brushDarkGrey.m_crColor, 0x808080u);
    EXPECT_EQ(app->m_brushWhite.m_crColor, 0xFFFFFFu);
    EXPECT_EQ(app->m_nNewSheetCount, 0);
    EXPECT_NE(app->m_hCursorSize, nullptr);
    EXPECT_EQ(app->m_hCursorIBeam, LoadCursor(nullptr, IDC_IBEAM));
    EXPECT_NE(app->m_hIcon, nullptr) << "the icon of the calculator's window class";
    EXPECT_EQ(app->m_hIcon, LoadIcon(nullptr, MAKEINTRESOURCE(1)));
    // An id without an icon gives null, so the non-null check above can fail.
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(4999)), nullptr);
    EXPECT_EQ(app->m_pFocusView, nullptr);
    EXPECT_EQ(app->m_pActiveView, nullptr);
    EXPECT_EQ(app->m_pCalculator, nullptr);
    EXPECT_EQ(TolvaApp(), app);
    UINT id = app->LinesClipboardFormat();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(app->LinesClipboardFormat(), id);
}

TEST_F(AppTest, SeparatorsFollowTheLocale)
{
    struct Case {
        const char* decimal;
        const char* thousands;
        char expDecimal, expThousands, expList;
    } cases[] = {
        {".", ",", '.', ',', ','},
        {",", ".", ',', '.', ';'},
        {",", "", ',', '.', ';'},  // no thousands separator given: "." beside a decimal comma
        {"", "", '.', ',', ','},   // nothing given: the defaults
        {",", " ", ',', ' ', ';'},
    };
    for (const Case& c : cases) {
        SetLocale(c.decimal, c.thousands, "USD");
        // Reads the locale set just before. A decimal comma makes the list separator ";" so that
        // the two stay distinct.
        app->InitSeparators();
        EXPECT_EQ(app->m_chDecimal, c.expDecimal) << c.decimal;
        EXPECT_EQ(app->m_chThousands, c.expThousands) << c.decimal << "|" << c.thousands;
        EXPECT_EQ(app->m_chList, c.expList) << c.decimal;
    }
}

} // namespace
