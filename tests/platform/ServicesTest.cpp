/*
 * Runs the platform's service calls, such as message boxes, beeps, shell and clock, against the
 * fakes the fixture installs. The fakes record what reached them and return scripted answers, so a
 * test checks both the caller's result and the record. String formatting is tested here as well,
 * with a string table of its own.
 */
#include <support/AppFixture.h>

#include <platform/beep.h>
#include <platform/clock.h>
#include <platform/msgbox.h>
#include <platform/resources.h>
#include <platform/shell.h>
#include <platform/window.h>
#include <resources/resource.h>

using ServicesTest = AppFixture;

TEST_F(ServicesTest, MessageBoxesAreRecordedAndAnsweredFromTheScript)
{
    // The scripted answer serves one box. The next box finds none left and returns its default
    // button, the third, which is Cancel.
    Fakes().boxes.Answer(IDNO);
    EXPECT_EQ(AfxMessageBox("Save?", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(AfxMessageBox("Save?", MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL) << "the default button";
    EXPECT_EQ(AfxMessageBox(IDP_CALC_RESULT_READONLY, MB_ICONINFORMATION), IDOK);
    ASSERT_EQ(Fakes().boxes.m_shown.size(), 3u);
    // No caption was passed, so AfxMessageBox supplies the application's name; MessageBox below
    // keeps the one it is given.
    EXPECT_EQ(Fakes().boxes.m_shown[0].caption, "Tolva2");
    EXPECT_EQ(Fakes().boxes.m_shown[2].text.Left(30), "You can't directly modify the ");
    EXPECT_EQ(Fakes().boxes.m_shown[2].type, UINT(MB_ICONINFORMATION));

    EXPECT_EQ(MessageBox(nullptr, "The number field of line A1 contains an error.", "iTolva Error",
                         MB_ICONEXCLAMATION),
              IDOK);
    EXPECT_EQ(Fakes().boxes.m_shown.back().caption, "iTolva Error");

    MessageBeep(0);
    MessageBeep(MB_ICONEXCLAMATION);
    EXPECT_EQ(Fakes().beep.Count(), 2);
}

TEST_F(ServicesTest, AMessageBoxTakesTheMouseCaptureAway)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "held", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    // Capture is taken again before the second box, because each of the two calls has to release
    // it by itself.
    wnd.SetCapture();
    ASSERT_EQ(CWnd::GetCapture(), &wnd);
    AfxMessageBox("The number field of line A1 contains an error.");
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    wnd.SetCapture();
    MessageBox(nullptr, "A circular reference.", "iTolva Error", MB_ICONEXCLAMATION);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    wnd.DestroyWindow();
}

TEST_F(ServicesTest, ShellOpensOnlyWebAndMailAddresses)
{
    // The scheme is compared without regard to case, and a null operation counts as "open". A web
    // address with a space or line break in it, or with nothing after the slashes, is refused, as
    // are other schemes, plain paths and other operations.
    struct Case {
        const char* operation;
        const char* file;
        bool opened;
    } cases[] = {
        {"open", "https://www.example.com/tolva2", true},
        {"open", "HTTP://www.example.com", true},
        {nullptr, "mailto:support@example.com", true},
        {"open", "file:///etc/passwd", false},
        {"open", "/usr/bin/xterm", false},
        {"open", "javascript:alert(1)", false},
        {"open", "http://a b", false},
        {"open", "http://x\n--arg", false},
        {"open", "https://", false},
        {"print", "https://www.example.com", false},
        {"open", nullptr, false},
    };
    for (const auto& c : cases) {
        std::size_t before = Fakes().shell.m_opened.size();
        auto result = reinterpret_cast<std::intptr_t>(ShellExecute(nullptr, c.operation, c.file, nullptr, nullptr, SW_SHOW));
        // ShellExecute reports success by a value above 32. The record is checked as well, since a
        // refused address must not reach the shell at all.
        EXPECT_EQ(result > 32, c.opened) << (c.file ? c.file : "(null)");
        EXPECT_EQ(Fakes().shell.m_opened.size() - before, c.opened ? 1u : 0u) << (c.file ? c.file : "(null)");
    }
    // The address is acceptable this time, but the shell fails to open it, which comes back as an
    // error code.
    Fakes().shell.m_bResult = FALSE;
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(ShellExecute(nullptr, "open", "https://x.org", nullptr, nullptr, 1)),
              SE_ERR_NOASSOC);
}

TEST_F(ServicesTest, TheFakeClockMovesOnlyWhenAdvanced)
{
    DWORD t0 = GetTickCount();
    SYSTEMTIME before{};
    GetLocalTime(&before);
    EXPECT_EQ(GetTickCount(), t0);
    Fakes().clock.Advance(1500);
    EXPECT_EQ(GetTickCount(), t0 + 1500);
    SYSTEMTIME after{};
    GetLocalTime(&after);
    // Compared within one minute, as the seconds may wrap: 59.000 plus 1.5 s reads 0.500.
    EXPECT_EQ(after.wSecond * 1000 + after.wMilliseconds, (before.wSecond * 1000 + before.wMilliseconds + 1500) % 60000);

    // The weekday is given as 0, which is wrong for this date, so the 5 expected below must be
    // worked out from the date. One millisecond crosses the leap day, the month and midnight
    // together.
    Fakes().clock.SetLocalTime({2024, 2, 0, 29, 23, 59, 59, 999});
    Fakes().clock.Advance(1);
    GetLocalTime(&after);
    EXPECT_EQ(after.wMonth, 3);
    EXPECT_EQ(after.wDay, 1);
    EXPECT_EQ(after.wHour, 0);
    EXPECT_EQ(after.wDayOfWeek, 5) << "1 March 2024 was a Friday";
}

TEST_F(ServicesTest, FormatStringReplacesArgumentsInOnePass)
{
    CString s;
    const ResourceString table[] = {{1, "Unable to open %1 with %2."}};
    RegisterStringTable(table, 1);
    // The first argument contains "%2" itself. It must stay as text; replacing in two passes would
    // turn it into "ab.tlv".
    AfxFormatString2(s, 1, "a%2.tlv", "b");
    EXPECT_EQ(s, "Unable to open a%2.tlv with b.");
    // Registers the program's own strings again after the test's table.
    RegisterTolva2Resources();
}
