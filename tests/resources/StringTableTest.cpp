/*
 * Loads entries from the registered string table and checks that their texts have the shape that
 * code splitting or scanning them relies on. Both tests register the resources first, then read by
 * id through Load(), which reports a missing id and hands back an empty string. The currency test
 * walks ids upwards until a terminator; the other walks a fixed range and then looks at single
 * entries.
 */
#include <resources/Resources.h>
#include <resources/resource.h>

#include <platform/string.h>

#include <gtest/gtest.h>

#include <set>

namespace {
CString Load(UINT id)
{
    CString s;
    EXPECT_TRUE(s.LoadString(id)) << "string " << id;
    return s;
}
} // namespace

TEST(StringTable, CurrenciesHaveFourPartsAndEndAtALoneNewline)
{
    RegisterTolva2Resources();
    std::set<std::string> codes;
    int count = 0;
    for (UINT id = IDS_CURRENCY_FIRST;; ++id) {
        CString s = Load(id);
        if (s.IsEmpty() || s[0] == '\n')
            break;
        ++count;
        // For "Euro\neuro\nEUR\nAY" the newlines are at 4, 9 and 13, so the code is the 3
        // characters from 10 and the rest starts at 14. The conditions below also refuse empty
        // parts and a missing newline, which Find gives as -1.
        int a = s.Find('\n'), b = s.Find('\n', a + 1), c = s.Find('\n', b + 1);
        ASSERT_TRUE(a > 0 && b > a + 1 && c > b + 1) << s.c_str();
        CString iso = s.Mid(b + 1, c - b - 1);
        EXPECT_EQ(iso.GetLength(), 3) << s.c_str();
        EXPECT_EQ(iso.SpanIncluding("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), iso) << s.c_str();
        EXPECT_TRUE(codes.insert(iso.str()).second) << "ISO code twice: " << iso.c_str();
        CString place = s.Mid(c + 1);
        // At least 2 rather than exactly 2, since an entry may carry a trailing blank, as "AY "
        // does.
        ASSERT_GE(place.GetLength(), 2) << s.c_str();
        EXPECT_NE(CString("AB").Find(place[0]), -1) << s.c_str();
        EXPECT_NE(CString("NY").Find(place[1]), -1) << s.c_str();
    }
    EXPECT_EQ(count, 46);
    EXPECT_EQ(Load(58000), "United States Dollar\n$\nUSD\nBN");
    EXPECT_EQ(Load(58003), "German Mark\nDM\nDEM\nAY ");
    EXPECT_EQ(Load(58014), "Euro\neuro\nEUR\nAY");
    EXPECT_EQ(Load(58045).Left(12), "Chilean Peso");
}

TEST(StringTable, ErrorsAndCharacterClassesAreThere)
{
    RegisterTolva2Resources();
    for (UINT id = IDS_ERR_FIRST; id <= IDS_ERR_LAST; ++id)
        EXPECT_EQ(Load(id).Left(7), "Error: ") << id;
    EXPECT_EQ(Load(8509), "Error: factorial of negaitve");

    CString word = Load(IDS_CHARS_WORD), typeable = Load(IDS_CHARS_TYPEABLE);
    EXPECT_EQ(word.FindOneOf("0123456789 "), -1) << "no digits, no blank";
    EXPECT_EQ(word.GetLength(), 52 + 21);
    EXPECT_EQ(Load(61217).GetLength(), 10 + 52 + 26);
    EXPECT_EQ(typeable.GetLength(), 52 + 1 + 10 + 32) << "every printable ASCII character";
    EXPECT_EQ(Load(IDS_CHARS_NUMBER), "0123456789,.()%");
    EXPECT_EQ(Load(IDS_CHARS_OPERATORS), "+-*/^");
    // Read in this order, so the digits run 1 to 9 then 0.
    EXPECT_EQ(Load(IDS_CHARS_NAME), "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890_");
}
