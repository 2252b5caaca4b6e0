// The real message box and help stand-in, driven headless through Qt's event path.
#include <platform/help.h>
#include <platform/msgbox.h>
#include <platform/winapp.h>
#include <platform_testing/fake_services.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Filled in while the box is up, because the box is gone by the time AfxMessageBox returns.
struct SeenBox {
    QString title, text;
    int buttons = 0;
};

// Presses key in the next modal box once it is up, and notes what the box showed.
void PressInNextBox(Qt::Key key, SeenBox* pSeen)
{
    // Must be set up before the box is opened: AfxMessageBox blocks in its own event loop, and
    // that loop is what runs this timer. pSeen has to outlive the box, as the caller's local does.
    QTimer::singleShot(0, [key, pSeen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        pSeen->title = box->windowTitle();
        pSeen->text = box->text();
        pSeen->buttons = int(box->buttons().size());
        QTest::keyClick(box, key);
    });
}

} // namespace

TEST(RealMessageBox, ShowsTheTextAndMapsTheButtons)
{
    CWinApp app("Tolva2");
    // Return presses the default button, so MB_DEFBUTTON2 turns it into No, the second of Yes, No
    // and Cancel. Escape gives Cancel whatever the default is. The last column is the number of
    // buttons shown.
    struct Case {
        const char* text;
        UINT type;
        Qt::Key key;
        int expected;
        int buttons;
    } cases[] = {
        {"\x80 5", MB_OK | MB_ICONINFORMATION, Qt::Key_Return, IDOK, 1},
        {"Save?", MB_YESNOCANCEL | MB_DEFBUTTON2, Qt::Key_Return, IDNO, 3},
        {"Save?", MB_YESNOCANCEL, Qt::Key_Escape, IDCANCEL, 3},
        {"Convert?", MB_OKCANCEL | MB_ICONEXCLAMATION, Qt::Key_Return, IDOK, 2},
        {"Close calculator?", MB_YESNO | MB_DEFBUTTON2, Qt::Key_Return, IDNO, 2},
    };
    for (const auto& c : cases) {
        SeenBox seen;
        PressInNextBox(c.key, &seen);
        EXPECT_EQ(AfxMessageBox(c.text, c.type), c.expected) << c.text;
        EXPECT_EQ(seen.title, QStringLiteral("Tolva2"));
        EXPECT_EQ(seen.buttons, c.buttons) << c.text;
        if (c.text[0] == '\x80') {
            // Byte 0x80 is the euro sign in Windows-1252, while read as Latin-1 it would be a
            // control character.
            EXPECT_EQ(seen.text, QString::fromUtf8("\u20AC 5")) << "shown through the Windows-1252 table";
        }
    }
}

TEST(RealHelp, RecordsTheTopicAndShowsNothing)
{
    CWinApp app("Tolva2");
    // Stands in for the real boxes so that the test can prove at the end that help opened none.
    platform_testing::FakeMessageBoxes boxes;
    SetMessageBoxService(&boxes);
    SetHelpService(nullptr);
    // The call reports failure, yet the file, command and topic are kept for GetLastHelpRequest.
    EXPECT_FALSE(WinHelp(nullptr, "/opt/tolva2/TOLVA2.HLP", HELP_CONTEXT, 101));
    HelpRequest last = GetLastHelpRequest();
    EXPECT_EQ(last.file, "/opt/tolva2/TOLVA2.HLP");
    EXPECT_EQ(last.command, UINT(HELP_CONTEXT));
    EXPECT_EQ(last.data, 101u);
    EXPECT_TRUE(WinHelp(nullptr, "/opt/tolva2/TOLVA2.HLP", HELP_QUIT, 0));
    EXPECT_EQ(GetLastHelpRequest().command, UINT(HELP_CONTEXT)) << "quitting help is no request";
    // Removes the pointer to the local fake before it goes out of scope.
    SetMessageBoxService(nullptr);
    EXPECT_TRUE(boxes.m_shown.empty());
}
