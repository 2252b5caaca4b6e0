/*
 * Checks the application object: which instance is current, what it keeps in its profile, and how
 * help and file type requests are passed on. Most tests use the fixture's application, while the
 * destruction order test builds its own pair. Persistence is tested by writing, calling
 * RestartProfileStore and reading again, so the values must come from the stored profile. Help and
 * file type calls end in recording fakes, whose logs the last test compares.
 */
#include <support/AppFixture.h>

#include <platform/winapp.h>

#include <fstream>
#include <iterator>
#include <memory>

using WinAppTest = AppFixture;

TEST_F(WinAppTest, OneApplicationAtATime)
{
    EXPECT_EQ(AfxGetApp(), App());
    EXPECT_STREQ(AfxGetAppName(), "Tolva2");
    {
        CWinApp inner("Inner");
        EXPECT_EQ(AfxGetApp(), &inner);
    }
    EXPECT_EQ(AfxGetApp(), App()) << "the one before comes back";
    m_pApp.reset();
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_STREQ(AfxGetAppName(), "");
}

TEST(WinAppOrder, AnApplicationDestroyedOutOfOrderIsUnlinked)
{
    // Destroying the older object must also take it out of the newer one's link to its
    // predecessor; otherwise second.reset() would make a dangling pointer current.
    auto first = std::make_unique<CWinApp>("First");
    auto second = std::make_unique<CWinApp>("Second");
    first.reset(); // the older one dies while the newer one lives
    EXPECT_EQ(AfxGetApp(), second.get());
    second.reset();
    EXPECT_EQ(AfxGetApp(), nullptr) << "nothing falls back to the freed first application";
}

TEST_F(WinAppTest, ProfileValuesSurviveARestart)
{
    EXPECT_EQ(App()->GetProfileInt("Frame", "flags", 12), 12u);
    EXPECT_EQ(App()->GetProfileString("Font", "FaceName", "Arial"), "Arial");
    EXPECT_TRUE(App()->WriteProfileInt("Calculator", "left", -40));
    EXPECT_TRUE(App()->WriteProfileString("Font", "FaceName", "Courier New"));
    BYTE state[] = {1, 2, 3};
    EXPECT_TRUE(App()->WriteProfileBinary("ToolBars", "State", state, 3));

    RestartProfileStore();
    // The value comes back unsigned, so the cast is needed to see -40 again.
    EXPECT_EQ(int(App()->GetProfileInt("Calculator", "left", 0)), -40);
    EXPECT_EQ(App()->GetProfileString("Font", "FaceName", "Arial"), "Courier New");
    BYTE* p = nullptr;
    UINT n = 0;
    ASSERT_TRUE(App()->GetProfileBinary("ToolBars", "State", &p, &n));
    EXPECT_EQ(n, 3u);
    // GetProfileBinary allocates the buffer with new[] and leaves it to the caller to free.
    delete[] p;

    std::ifstream in(ProfilePath());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("[Calculator]\nleft=-40\n"), std::string::npos) << text;
}

TEST_F(WinAppTest, RecentFilesKeepFiveNewestFirstAcrossRuns)
{
    App()->LoadStdProfileSettings(5);
    ASSERT_TRUE(App()->m_pRecentFileList);
    // Six names go into five places, so a.tlv drops out and the list reads f, e, d, c, b. Adding d
    // again moves it to the front without a second entry: d, f, e, c, b.
    for (const char* name : {"a.tlv", "b.tlv", "c.tlv", "d.tlv", "e.tlv", "f.tlv"})
        App()->AddToRecentFileList(TempPath(name).c_str());
    App()->AddToRecentFileList(TempPath("d.tlv").c_str()); // already listed: moves up
    CRecentFileList& list = *App()->m_pRecentFileList;
    const char* expected[] = {"d.tlv", "f.tlv", "e.tlv", "c.tlv", "b.tlv"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list[i], TempPath(expected[i]).c_str()) << i;
    // The list has to be written out here, before the store restarts, for the next application to
    // find it.
    App()->ExitInstance();

    RestartProfileStore();
    // The new application is built before the assignment destroys the old one, so here too the
    // older object dies while the newer one is current.
    m_pApp = CreateApp();
    m_pApp->SetRegistryKey("Merivant");
    App()->LoadStdProfileSettings(5);
    EXPECT_EQ((*App()->m_pRecentFileList)[0], TempPath("d.tlv").c_str());
    EXPECT_EQ((*App()->m_pRecentFileList)[4], TempPath("b.tlv").c_str());
    // The stored entries count from 1, so File1 is list index 0.
    EXPECT_EQ(App()->GetProfileString("Recent File List", "File1", ""), TempPath("d.tlv").c_str());
}

TEST_F(WinAppTest, HelpAndFileTypesGoThroughTheirServices)
{
    App()->m_pszHelpFilePath = "/opt/tolva2/TOLVA2.HLP";
    // With no command given, WinHelp sends HELP_CONTEXT and the number travels as its data.
    App()->WinHelp(101);
    App()->WinHelp(0, HELP_FINDER);
    ASSERT_EQ(Fakes().help.m_calls.size(), 2u);
    EXPECT_EQ(Fakes().help.m_calls[0].file, "/opt/tolva2/TOLVA2.HLP");
    EXPECT_EQ(Fakes().help.m_calls[0].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(Fakes().help.m_calls[0].data, 101u);
    EXPECT_EQ(Fakes().help.m_calls[1].command, UINT(HELP_FINDER));

    App()->AddShellFileType(".tlv", "Tolva2.Sheet", "TolvaSheet");
    App()->RegisterShellFileTypes(TRUE);
    ASSERT_EQ(Fakes().fileTypes.m_calls.size(), 1u);
    EXPECT_EQ(Fakes().fileTypes.m_calls[0].extension, ".tlv");
    EXPECT_TRUE(Fakes().fileTypes.m_calls[0].compat);
}
