/*
 * Converts text between Windows-1252 and Unicode in both directions, first over all 256 byte
 * values, then on chosen characters and on input that cannot be converted.
 */
#include <platform/codepage.h>

#include <gtest/gtest.h>

#include <set>

TEST(Codepage, EveryByteRoundTripsThroughUtf16AndUtf8)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const CString text(all);

    CString back;
    EXPECT_TRUE(Utf16ToCp1252(Cp1252ToUtf16(text), &back));
    EXPECT_EQ(back.str(), all);
    EXPECT_TRUE(Utf8ToCp1252(Cp1252ToUtf8(text), &back));
    EXPECT_EQ(back.str(), all);

    // Distinct bytes stay distinct characters, so nothing collapses on the way.
    std::u16string u = Cp1252ToUtf16(text);
    EXPECT_EQ(std::set<char16_t>(u.begin(), u.end()).size(), 256u);
}

TEST(Codepage, MapsTheWindowsRangeAndRefusesWhatIsOutside)
{
    struct Case {
        // Bytes 0x80 to 0x9F mostly map to code points elsewhere, such as 0x80 to U+20AC; 0x81 has
        // no character and keeps its own number, which is what lets each byte round trip.
        BYTE b;
        char32_t u;
    } cases[] = {{0x80, 0x20AC}, {0x81, 0x81}, {0x8A, 0x160}, {0x9F, 0x178}, {0xA0, 0xA0}, {0xFF, 0xFF}};
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToUnicode(c.b), c.u);
        EXPECT_EQ(UnicodeToCp1252(c.u), int(c.b));
    }

    CString out;
    // A failed conversion still fills the output, with one question mark for each character that
    // has no byte.
    EXPECT_FALSE(Utf16ToCp1252(u"a\u4E2Db", &out));
    EXPECT_EQ(out, "a?b");
    EXPECT_FALSE(Utf16ToCp1252(u"x\U0001F600y", &out)) << "a surrogate pair is one character";
    EXPECT_EQ(out, "x?y");
    EXPECT_FALSE(Utf8ToCp1252("\xC3", &out)) << "a cut sequence";
    EXPECT_FALSE(Utf8ToCp1252("\xC0\xAF", &out)) << "an overlong form";
    EXPECT_TRUE(Utf8ToCp1252("\xE2\x82\xAC 5", &out));
    EXPECT_EQ(out, "\x80 5");
}
