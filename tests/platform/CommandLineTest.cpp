/*
 * Feeds argument lists to ParseCommandLineArgs and compares the command, file name and flags it
 * leaves in a CCommandLineInfo. The lists hold no program name, so the first entry is already a
 * real argument.
 */
#include <platform/cmdline.h>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Starts from a fresh CCommandLineInfo, so fields that no argument touches show their defaults.
CCommandLineInfo Parse(std::initializer_list<const char*> args)
{
    std::vector<CString> list;
    for (const char* a : args)
        list.emplace_back(a);
    CCommandLineInfo info;
    ParseCommandLineArgs(list, info);
    return info;
}

TEST(CommandLine, SwitchesAndFileNames)
{
    using SC = CCommandLineInfo::ShellCommand;
    // Switches match in any letter case. A file name turns the default FileNew into FileOpen but
    // leaves a print command alone; an unknown switch is passed over, and of two file names the
    // first stays.
    struct Case {
        std::initializer_list<const char*> args;
        SC command;
        const char* file;
        BOOL embedded, automated;
    } cases[] = {
        {{}, CCommandLineInfo::FileNew, "", FALSE, FALSE},
        {{"sheet.tlv"}, CCommandLineInfo::FileOpen, "sheet.tlv", FALSE, FALSE},
        {{"-p", "sheet.tlv"}, CCommandLineInfo::FilePrint, "sheet.tlv", FALSE, FALSE},
        {{"/P", "sheet.tlv"}, CCommandLineInfo::FilePrint, "sheet.tlv", FALSE, FALSE},
        {{"-Embedding"}, CCommandLineInfo::FileNew, "", TRUE, FALSE},
        {{"/automation"}, CCommandLineInfo::FileNew, "", FALSE, TRUE},
        {{"--Unregserver"}, CCommandLineInfo::AppUnregister, "", FALSE, FALSE},
        {{"-dde"}, CCommandLineInfo::FileDDE, "", FALSE, FALSE},
        {{"-nonsense", "a.tlv"}, CCommandLineInfo::FileOpen, "a.tlv", FALSE, FALSE},
        // A Linux path is a file, not a switch; after "--" even a switch's spelling is a file.
        {{"/home/user/a.tlv"}, CCommandLineInfo::FileOpen, "/home/user/a.tlv", FALSE, FALSE},
        {{"--", "-p"}, CCommandLineInfo::FileOpen, "-p", FALSE, FALSE},
        {{"a.tlv", "b.tlv"}, CCommandLineInfo::FileOpen, "a.tlv", FALSE, FALSE},
    };
    for (const Case& c : cases) {
        CCommandLineInfo info = Parse(c.args);
        CString shown;
        for (const char* a : c.args)
            shown += CString(a) + " ";
        EXPECT_EQ(info.m_nShellCommand, c.command) << shown;
        EXPECT_EQ(info.m_strFileName, c.file) << shown;
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded) << shown;
        EXPECT_EQ(info.m_bRunAutomated, c.automated) << shown;
        // The splash screen is expected exactly when the program was started neither embedded nor
        // automated.
        EXPECT_EQ(info.m_bShowSplash, !c.embedded && !c.automated) << shown;
    }
}

TEST(CommandLine, PrintToTakesPrinterDriverAndPort)
{
    // The four values after the switch are taken by position: file, printer, driver, port.
    CCommandLineInfo info = Parse({"-pt", "a.tlv", "Laser", "drv", "lpt1"});
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrintTo);
    EXPECT_EQ(info.m_strFileName, "a.tlv");
    EXPECT_EQ(info.m_strPrinterName, "Laser");
    EXPECT_EQ(info.m_strDriverName, "drv");
    EXPECT_EQ(info.m_strPortName, "lpt1");
}

} // namespace
