// Key messages, posted messages and timers as handlers see them.
#include "WindowTestSupport.h"

using namespace platform_testing;
using Log = std::vector<std::string>;

namespace {

// Each LogWnd writes what its handlers receive into the fixture's shared log as text led by the
// window's name. Take returns the lines so far and empties the log, so a bare Take() discards
// setup noise such as focus and paint messages.
class MessageTest : public WindowFixture {};

struct KeyCase {
    UINT vk;
    UINT mods;
    Log expected;
};

// Keys are pressed on the top window while its child has the focus, so each expected line starting
// with "w" also shows that keys go to the focus window.
TEST_F(MessageTest, KeyDownComesBeforeItsCharacterAsTheSystemTranslatesIt)
{
    LogWnd* top = TopLevel("top");
    LogWnd* w = Child(top, "w");
    w->SetFocus();
    DrainMessages();
    // Modifiers arrive as keys of their own around the main key: Ctrl+Return gives down 17, down
    // 13, char 10, up 13, up 17. Ctrl turns the character from 13 into 10, and Shift decides
    // between 65 and 97 for the A key. Left produces no character at all, and "ext" marks the
    // keypad Return and the arrow as extended keys.
    const KeyCase cases[] = {
        {VK_RETURN, 0, {"w down 13 ", "w char 13 ", "w up 13"}},
        {VK_RETURN, kKeypad, {"w down 13 ext", "w char 13 ext", "w up 13"}},
        {VK_RETURN, kCtrl, {"w down 17 ", "w down 13 ", "w char 10 ", "w up 13", "w up 17"}},
        {VK_BACK, 0, {"w down 8 ", "w char 8 ", "w up 8"}},
        {VK_TAB, 0, {"w down 9 ", "w char 9 ", "w up 9"}},
        {VK_ESCAPE, 0, {"w down 27 ", "w char 27 ", "w up 27"}},
        {'A', kShift, {"w down 16 ", "w down 65 ", "w char 65 ", "w up 65", "w up 16"}},
        {'A', 0, {"w down 65 ", "w char 97 ", "w up 65"}},
        {VK_LEFT, 0, {"w down 37 ext", "w up 37"}},
        {VK_DECIMAL, kKeypad, {"w down 110 ", "w char 46 ", "w up 110"}},
    };
    for (const KeyCase& c : cases) {
        Take();
        Press(top, c.vk, c.mods);
        DrainMessages();
        EXPECT_EQ(Take(), c.expected) << "key " << c.vk << " modifiers " << c.mods;
    }
    // Tab stayed with the window that takes keys.
    EXPECT_EQ(CWnd::GetFocus(), w);
}

TEST_F(MessageTest, TypedTextArrivesAsCodePageCharacters)
{
    LogWnd* top = TopLevel("top");
    top->SetFocus();
    DrainMessages();
    Take();
    // The byte 0x80 must arrive as the single character 128, not as a Unicode value or several
    // bytes.
    TypeText(top, "a\x80");
    DrainMessages();
    Log chars;
    for (const std::string& s : Take())
        if (s.find("char") != std::string::npos)
            chars.push_back(s);
    EXPECT_EQ(chars, (Log{"top char 97 ", "top char 128 "}));
}

// Posts a message from inside a key handler.
class PostingWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    void OnKeyDown(UINT c, UINT r, UINT f) override
    {
        // Posted before the base class logs the key, yet "user 1" must show up only after "keydown
        // returns".
        PostMessage(WM_USER, 1);
        LogWnd::OnKeyDown(c, r, f);
        Add("keydown returns");
    }
};

TEST_F(MessageTest, APostedMessageRunsAfterTheCurrentHandlerAndPaintsComeLast)
{
    auto w = std::make_unique<PostingWnd>(&m_log, "p");
    ASSERT_TRUE(w->CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    w->SetFocus();
    DrainMessages();
    Take();
    Press(w.get(), 'X');
    w->Invalidate();
    w->PostMessage(WM_USER, 2);
    DrainMessages();
    // The character overtakes "user 1", which was posted while the key-down was being handled, and
    // "user 1" still precedes the key-up. The paint comes after "user 2" although Invalidate was
    // called first, since painting waits until the queue has nothing else.
    EXPECT_EQ(Take(), (Log{"p down 88 ", "p keydown returns", "p char 120 ", "p user 1", "p up 88", "p user 2",
                           "p paint 0,0,50,50"}));
    // A message posted to a window that is destroyed before it runs is dropped.
    w->PostMessage(WM_USER, 3);
    w->DestroyWindow();
    DrainMessages();
    // Only the loss of focus is logged; "user 3" went with the window. Posting to the destroyed
    // window then reports failure.
    EXPECT_EQ(Take(), (Log{"p killfocus -"}));
    EXPECT_FALSE(::PostMessage(w.get(), WM_USER, 4, 0));
}

TEST_F(MessageTest, TimersFireByIdAsTheClockIsAdvanced)
{
    LogWnd* w = TopLevel("t");
    DrainMessages();
    Take();
    // Timer lines give the time elapsed since this base, so the expected numbers do not depend on
    // where the clock starts.
    w->m_nBase = GetTickCount();
    w->SetTimer(1, 100, nullptr);
    w->SetTimer(2, 250, nullptr);
    AdvanceClock(99);
    EXPECT_TRUE(Take().empty());
    // Brings the total to 500 ms. One advance delivers every period that falls due, in time order,
    // and at 500, where both timers are due, timer 1 comes first.
    AdvanceClock(401);
    EXPECT_EQ(Take(), (Log{"t timer 1 at 100", "t timer 1 at 200", "t timer 2 at 250", "t timer 1 at 300",
                           "t timer 1 at 400", "t timer 1 at 500", "t timer 2 at 500"}));
    // The same id again restarts the timer with the new period; a killed timer stays quiet.
    w->SetTimer(1, 300, nullptr);
    // Timer 1 was set again at 500 with a period of 300, so the next 600 ms bring it at 800 and
    // 1100 only.
    w->KillTimer(2);
    AdvanceClock(600);
    EXPECT_EQ(Take(), (Log{"t timer 1 at 800", "t timer 1 at 1100"}));
    w->DestroyWindow();
    AdvanceClock(1000);
    EXPECT_TRUE(Take().empty());
}

TEST(KeyStateTest, MapVirtualKeyNamesKeysByTheirCharacter)
{
    // Keypad and main keys with the same character map alike, and keys without a character, such
    // as F5 and Shift, give 0.
    struct {
        UINT vk;
        UINT ch;
    } cases[] = {{'A', 'A'}, {'7', '7'}, {VK_OEM_MINUS, '-'}, {VK_SUBTRACT, '-'}, {VK_OEM_2, '/'},
                 {VK_DIVIDE, '/'}, {VK_DECIMAL, '.'}, {VK_NUMPAD3, '3'}, {VK_F5, 0}, {VK_SHIFT, 0}};
    for (auto& c : cases)
        EXPECT_EQ(MapVirtualKey(c.vk, MAPVK_VK_TO_CHAR), c.ch) << c.vk;
}

class KeyStateWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    void OnKeyDown(UINT c, UINT, UINT) override
    {
        // GetKeyState sets the high bit while a key is down, which makes the result negative.
        Add("down %u ctrl %d shift %d", c, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0);
    }
};

TEST_F(MessageTest, GetKeyStateTellsTheModifiersHeldWithTheKey)
{
    auto w = std::make_unique<KeyStateWnd>(&m_log, "k");
    ASSERT_TRUE(w->CreateEx(0, nullptr, "k", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    w->SetFocus();
    DrainMessages();
    Take();
    // The second press follows at once without Ctrl, to show that the modifier does not linger.
    // The log also holds the press of Ctrl itself, so only the lines for key 90 are compared.
    Press(w.get(), 'Z', kCtrl);
    Press(w.get(), 'Z');
    DrainMessages();
    Log downs;
    for (const std::string& s : Take())
        if (s.find("down 90") != std::string::npos)
            downs.push_back(s);
    EXPECT_EQ(downs, (Log{"k down 90 ctrl 1 shift 0", "k down 90 ctrl 0 shift 0"}));
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    w->DestroyWindow();
}

} // namespace

namespace {

// Goes away from inside its own key handler, as a box closed by Escape does.
class SelfClosingWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    void OnKeyDown(UINT c, UINT r, UINT f) override
    {
        if (c == VK_ESCAPE) {
            DestroyWindow();
            // DestroyWindow leads to PostNcDestroy, which deletes this object, so nothing of it
            // may be touched afterwards, not even through the base handler.
            return;
        }
        LogWnd::OnKeyDown(c, r, f);
    }
    void PostNcDestroy() override { delete this; }
};

TEST_F(MessageTest, AWindowMayDestroyItselfInsideItsOwnHandler)
{
    // Made with plain new because the window deletes itself; a smart pointer would delete it a
    // second time.
    auto* w = new SelfClosingWnd(&m_log, "s");
    ASSERT_TRUE(w->CreateEx(0, nullptr, "s", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    w->SetFocus();
    w->SetTimer(1, 100, nullptr);
    w->PostMessage(WM_USER, 1);
    DrainMessages();
    Take();
    w->PostMessage(WM_USER, 2);
    KeyDown(w, VK_ESCAPE); // the character that follows finds no window any more
    DrainMessages();
    AdvanceClock(500);
    // "user 2" was posted ahead of the key and still arrives. The 100 ms timer dies with the
    // window, so advancing by 500 adds nothing.
    EXPECT_EQ(Take(), (Log{"s user 2", "s killfocus -"}));
}

} // namespace

namespace {

TEST_F(MessageTest, TheMenuKeyAndShiftF10AskForAContextMenu)
{
    LogWnd* top = TopLevel("top");
    LogWnd* w = Child(top, "w");
    w->SetFocus();
    DrainMessages();
    for (auto [vk, mods] : {std::pair<UINT, UINT>{VK_APPS, 0}, std::pair<UINT, UINT>{VK_F10, kShift}}) {
        Take();
        Press(top, vk, mods);
        DrainMessages();
        Log log = Take();
        // The child does not handle it, so it goes on to its parent.
        EXPECT_NE(std::find(log.begin(), log.end(), "w contextmenu"), log.end()) << vk;
        EXPECT_NE(std::find(log.begin(), log.end(), "top contextmenu"), log.end()) << vk;
    }
}

} // namespace
