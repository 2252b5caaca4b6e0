/*
 * Checks that registering a clipboard format name is repeatable and yields a MIME type made from
 * the lowercased name, with hyphens for spaces.
 */
#include <platform/clipboard.h>
#include <platform/src/clipboard_internal.h>

#include <gtest/gtest.h>

TEST(ClipboardFormat, ANameKeepsOneIdForTheRunAndMapsToItsMimeType)
{
    const UINT lines = RegisterClipboardFormat("iTolva Lines");
    EXPECT_GE(lines, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("iTolva Lines"), lines);
    EXPECT_EQ(ClipboardFormatMimeType(lines), "application/x-itolva-lines");

    const UINT other = RegisterClipboardFormat("Some Other Format");
    EXPECT_NE(other, lines);
    EXPECT_EQ(ClipboardFormatMimeType(other), "application/x-some-other-format");
}

TEST(ClipboardFormat, NoNameAndUnknownIdsGetNothing)
{
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(RegisterClipboardFormat(nullptr), 0u);
    EXPECT_EQ(ClipboardFormatMimeType(0), "");
    // 0xFFFF lies in the range of registered ids, but no name here was given it.
    EXPECT_EQ(ClipboardFormatMimeType(0xFFFF), "");
}
