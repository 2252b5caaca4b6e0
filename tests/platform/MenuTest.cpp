// Menus: resources loaded into menus, menus edited, and a frame's menu bar through Qt's own
// menus: items updated before a popup opens, a chosen item reaching its handler, the
// recent-file list shown in the File menu.
#include "MdiTestSupport.h"

#include <platform/keys.h>
#include <platform/statusbar.h>

#include <QApplication>
#include <QMenu>

#include <fstream>

using namespace mdi_test;
using namespace platform_testing;

namespace {

std::vector<std::string> Texts(const std::vector<CString>& v)
{
    std::vector<std::string> out;
    for (const CString& s : v)
        out.emplace_back(s.c_str());
    return out;
}

} // namespace

TEST(MenuModelTest, ResourceNestsPopupsAndIgnoresAStrayEnd)
{
    static const MenuTemplateItem kItems[] = {
        {MF_POPUP, 0, "&A"},       {MF_STRING, 10, "One"}, {MF_SEPARATOR, 0, nullptr}, {MF_POPUP, 0, "Inner"},
        {MF_STRING, 11, "Two"},    {MF_END, 0, nullptr},   {MF_END, 0, nullptr},       {MF_END, 0, nullptr},
        {MF_STRING, 12, "Bar cmd"},
    };
    RegisterMenu(950, kItems, std::size(kItems));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(950));
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    EXPECT_EQ(menu.GetMenuItemID(0), MENU_ITEM_NOT_FOUND); // a popup
    EXPECT_EQ(menu.GetMenuItemID(1), 12u);
    CMenu* pA = menu.GetSubMenu(0);
    ASSERT_NE(pA, nullptr);
    ASSERT_EQ(pA->GetMenuItemCount(), 3u);
    EXPECT_EQ(pA->GetMenuItemID(0), 10u);
    EXPECT_EQ(pA->GetMenuItemID(1), 0u); // separator
    ASSERT_NE(pA->GetSubMenu(2), nullptr);
    EXPECT_EQ(pA->GetSubMenu(2)->GetMenuItemID(0), 11u);
    EXPECT_FALSE(CMenu().LoadMenu(951)); // nothing registered
}

TEST(MenuModelTest, EditingByCommandReachesIntoPopups)
{
    CMenu bar, popup;
    ASSERT_TRUE(bar.CreateMenu());
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 20, "Twenty");
    popup.AppendMenu(MF_STRING, 21, "Twenty-one");
    HMENU hPopup = popup.Detach(); // the bar owns it from here
    ASSERT_TRUE(bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(hPopup), "&P"));

    EXPECT_EQ(bar.EnableMenuItem(21, MF_BYCOMMAND | MF_GRAYED), UINT(MF_ENABLED));
    EXPECT_EQ(bar.GetMenuState(21, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(bar.CheckMenuItem(20, MF_BYCOMMAND | MF_CHECKED), UINT(MF_UNCHECKED));
    EXPECT_TRUE(bar.InsertMenu(21, MF_BYCOMMAND | MF_STRING, 22, "Before 21"));
    EXPECT_TRUE(bar.ModifyMenu(20, MF_BYCOMMAND | MF_STRING, 20, "Renamed"));
    CString s;
    bar.GetMenuString(20, s, MF_BYCOMMAND);
    EXPECT_EQ(s, "Renamed");
    CMenu* pSub = CMenu::FromHandle(hPopup);
    ASSERT_EQ(pSub->GetMenuItemCount(), 3u);
    EXPECT_EQ(pSub->GetMenuItemID(1), 22u);
    EXPECT_TRUE(bar.DeleteMenu(22, MF_BYCOMMAND));
    EXPECT_FALSE(bar.DeleteMenu(99, MF_BYCOMMAND));
    EXPECT_EQ(pSub->GetMenuItemCount(), 2u);
    EXPECT_EQ(bar.GetMenuState(99, MF_BYCOMMAND), MENU_ITEM_NOT_FOUND);

    // Destroying the bar destroys the popup it owns.
    bar.DestroyMenu();
    EXPECT_FALSE(IsMenu(hPopup));
}

class MenuBarTest : public MdiFixture {};

TEST_F(MenuBarTest, UpdateHandlersSetItemsBeforeThePopupShows)
{
    EXPECT_EQ(Texts(MenuBarTitles(m_pFrame)), (std::vector<std::string>{"&File", "&Test", "&Window"}));
    m_pFrame->m_nCheck = 1;
    m_pFrame->m_text = "Shown &Text";

    struct Case {
        UINT id;
        bool enabled, checked;
        const char* text;
    } cases[] = {
        {ID_T_RUN, true, false, "&Run"},
        {ID_T_OFF, false, false, "&Off"},       // its update handler disables it
        {ID_T_CHECKED, true, true, "&Checked"}, // its update handler checks it
        {ID_T_TEXT, true, false, "Shown &Text"},
        {ID_T_NOBODY, false, false, "&Nobody"}, // no handler anywhere on the route
        {ID_T_NESTED, true, false, "N&ested"},  // in a popup inside the popup
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ShownMenuItem item = ShownItem(m_pFrame, kTestPopup, c.id);
        ASSERT_TRUE(item.found);
        EXPECT_EQ(item.enabled, c.enabled);
        EXPECT_EQ(item.checked, c.checked);
        EXPECT_EQ(item.text, c.text);
    }
    CloseMenus(m_pFrame);

    // The next opening asks the handlers again.
    m_pFrame->m_nCheck = 0;
    EXPECT_FALSE(ShownItem(m_pFrame, kTestPopup, ID_T_CHECKED).checked);
    CloseMenus(m_pFrame);
    EXPECT_GE(m_pFrame->m_nMenuExits, 1);
}

TEST_F(MenuBarTest, AChosenItemRunsItsCommandAndADisabledOneCannotBeChosen)
{
    EXPECT_TRUE(ChooseMenuItem(m_pFrame, kTestPopup, ID_T_RUN));
    EXPECT_EQ(m_pFrame->m_nRuns, 1);
    EXPECT_TRUE(ChooseMenuItem(m_pFrame, kTestPopup, ID_T_NESTED));
    EXPECT_EQ(m_pFrame->m_nNestedRuns, 1);
    EXPECT_FALSE(ChooseMenuItem(m_pFrame, kTestPopup, ID_T_OFF));
    // Nor does its command run when it comes another way (its update handler says no).
    m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_T_OFF, 0), 0);
    EXPECT_EQ(m_pFrame->m_nOffRuns, 0);
    // The frame's accelerators come from the same resource.
    Press(m_pFrame, 'R', kCtrl);
    DrainMessages();
    EXPECT_EQ(m_pFrame->m_nRuns, 2);
}

TEST_F(MenuBarTest, RecentFileListFillsTheFileMenuAndOpensItsEntries)
{
    // Empty: the placeholder stays, disabled.
    ShownMenuItem placeholder = ShownItem(m_pFrame, kFilePopup, ID_FILE_MRU_FILE1);
    EXPECT_TRUE(placeholder.found);
    EXPECT_FALSE(placeholder.enabled);
    EXPECT_EQ(placeholder.text, "Recent File");
    CloseMenus(m_pFrame);

    std::string a = TempPath("a.tlv"), b = TempPath("b&c.tlv");
    for (const std::string& p : {a, b})
        std::ofstream(p) << "x";
    App()->AddToRecentFileList(a.c_str());
    App()->AddToRecentFileList(b.c_str());

    std::vector<std::string> texts = Texts(ShownPopupTexts(m_pFrame, kFilePopup));
    auto first = std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("&1 ", 0) == 0; });
    ASSERT_NE(first, texts.end());
    // Newest first, a "&" in a name doubled so it shows, and the list where the placeholder was.
    EXPECT_NE(first->find("b&&c.tlv"), std::string::npos);
    ASSERT_NE(first + 1, texts.end());
    EXPECT_EQ((first + 1)->rfind("&2 ", 0), 0u);
    EXPECT_NE((first + 1)->find("a.tlv"), std::string::npos);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Recent File")), 0);
    EXPECT_EQ(*(first + 2), "-");
    CloseMenus(m_pFrame);

    // Opening it again shows the same list once, not twice.
    texts = Texts(ShownPopupTexts(m_pFrame, kFilePopup));
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("&1 ", 0) == 0; }), 1);
    CloseMenus(m_pFrame);

    // Choosing the second entry opens that file.
    ASSERT_TRUE(ChooseMenuItem(m_pFrame, kFilePopup, ID_FILE_MRU_FILE1 + 1));
    ASSERT_FALSE(Application()->m_opened.empty());
    EXPECT_NE(Application()->m_opened.back().find("a.tlv"), std::string::npos);
}

TEST_F(MenuBarTest, ARecentFileThatCannotBeOpenedLeavesTheList)
{
    std::string gone = TempPath("gone.tlv");
    App()->AddToRecentFileList(gone.c_str());
    EXPECT_TRUE(App()->OnOpenRecentFile(ID_FILE_MRU_FILE1));
    EXPECT_TRUE((*App()->m_pRecentFileList)[0].IsEmpty());
    // The user was told why.
    ASSERT_FALSE(Fakes().boxes.m_shown.empty());
    EXPECT_NE(std::string(Fakes().boxes.m_shown.back().text.c_str()).find("gone.tlv"), std::string::npos);
}

TEST_F(MenuBarTest, SystemMenuIsAModelThatRevertsToTheStandardOne)
{
    CMenu* pSys = m_pFrame->GetSystemMenu(FALSE);
    ASSERT_NE(pSys, nullptr);
    pSys->EnableMenuItem(SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_EQ(m_pFrame->GetSystemMenu(FALSE)->GetMenuState(SC_SIZE, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(m_pFrame->GetSystemMenu(TRUE), nullptr);
    EXPECT_EQ(m_pFrame->GetSystemMenu(FALSE)->GetMenuState(SC_SIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(MenuBarTest, AltWithAPopupsLetterOpensItUnlessAnAcceleratorTakesTheKey)
{
    auto openPopup = []() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    Press(m_pFrame, 'T', kAlt);
    DrainMessages();
    ASSERT_NE(openPopup(), nullptr);
    EXPECT_EQ(openPopup()->title(), QString("&Test"));
    CloseMenus(m_pFrame);
    EXPECT_EQ(openPopup(), nullptr);

    // A letter no popup has opens nothing; one an accelerator takes runs its command instead.
    Press(m_pFrame, 'Q', kAlt);
    DrainMessages();
    EXPECT_EQ(openPopup(), nullptr);
    Press(m_pFrame, 'W', kAlt);
    DrainMessages();
    EXPECT_EQ(openPopup(), nullptr);
    EXPECT_EQ(m_pFrame->m_nRuns, 1);

    Press(m_pFrame, VK_F10);
    DrainMessages();
    ASSERT_NE(openPopup(), nullptr);
    EXPECT_EQ(openPopup()->title(), QString("&File"));
    CloseMenus(m_pFrame);
}

TEST_F(MenuBarTest, TheItemUnderThePointerShowsItsPromptUntilTheMenuCloses)
{
    CStatusBar bar;
    static const UINT kPanes[] = {ID_SEPARATOR};
    ASSERT_TRUE(bar.Create(m_pFrame));
    ASSERT_TRUE(bar.SetIndicators(kPanes, 1));
    m_pFrame->RecalcLayout();
    CString idle = bar.GetPaneText(0);

    ASSERT_TRUE(HoverMenuItem(m_pFrame, kFilePopup, ID_FILE_NEW));
    EXPECT_EQ(bar.GetPaneText(0), "Create a new TolvaSheet");
    CloseMenus(m_pFrame);
    EXPECT_EQ(bar.GetPaneText(0), idle);
    bar.DestroyWindow();
}
