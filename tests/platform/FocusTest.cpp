// Focus changes name the other window, within a window and across top-level windows, and the
// focus moves that menus and combo lists make in Qt are none.
#include "WindowTestSupport.h"

#include <platform/filedialog.h>

#include <QApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QTimer>

using namespace platform_testing;
using Log = std::vector<std::string>;

namespace {

class FocusTest : public WindowFixture {};

TEST_F(FocusTest, AChangeWithinAWindowNamesTheOtherWindow)
{
    LogWnd* top = TopLevel("top");
    LogWnd* a = Child(top, "a");
    LogWnd* b = Child(top, "b", CRect(100, 0, 200, 50));
    a->SetFocus();
    DrainMessages();
    Take();
    EXPECT_EQ(b->SetFocus(), a);
    EXPECT_EQ(CWnd::GetFocus(), b);
    DrainMessages();
    EXPECT_EQ(Take(), (Log{"a killfocus b", "b setfocus a"}));
}

TEST_F(FocusTest, ACrossWindowChangeWithDelayedActivationNamesTheOtherWindow)
{
    LogWnd* top1 = TopLevel("top1");
    LogWnd* a = Child(top1, "a");
    LogWnd* top2 = TopLevel("top2", 300, 10);
    LogWnd* b = Child(top2, "b");
    b->SetFocus();
    a->SetFocus();
    DrainMessages();
    Take();

    // The old window loses Qt's focus before the new one is activated: the kill-focus waits.
    DeactivateAll();
    EXPECT_TRUE(Take().empty());
    ActivateWindow(top2);
    EXPECT_EQ(Take(), (Log{"a killfocus b", "b setfocus a"}));
    EXPECT_EQ(CWnd::GetFocus(), b);

    // When no window of the program takes it by the end of the batch, it names none.
    DeactivateAll();
    DrainMessages();
    EXPECT_EQ(Take(), (Log{"b killfocus -"}));
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
    ActivateWindow(top1);
    EXPECT_EQ(Take(), (Log{"a setfocus -"}));
}

TEST_F(FocusTest, OpeningAMenuOrAComboListIsNoFocusChange)
{
    LogWnd* top = TopLevel("top");
    LogWnd* a = Child(top, "a");
    a->SetFocus();
    DrainMessages();
    Take();

    OpenAndClosePopupMenu(top);
    OpenAndCloseComboList(top);

    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(CWnd::GetFocus(), a);

    // Escape in a popup leaves the menu bar in keyboard mode: Qt gives the bar the focus and,
    // at the end, gives it back, both for the menu bar's reason. The window keeps the focus.
    QWidget* aw = QApplication::focusWidget();
    ASSERT_NE(aw, nullptr);
    QMenuBar bar(aw->window());
    bar.addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    bar.show();
    bar.setFocus(Qt::MenuBarFocusReason);
    DrainMessages();
    EXPECT_EQ(QApplication::focusWidget(), &bar);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(CWnd::GetFocus(), a);
    aw->setFocus(Qt::MenuBarFocusReason);
    DrainMessages();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(CWnd::GetFocus(), a);
}

TEST_F(FocusTest, DestroyingTheFocusWindowTellsItAndForgetsIt)
{
    LogWnd* top = TopLevel("top");
    LogWnd* a = Child(top, "a");
    a->SetFocus();
    DrainMessages();
    Take();
    a->DestroyWindow();
    DrainMessages();
    EXPECT_EQ(Take(), (Log{"a killfocus -"}));
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
}

} // namespace

#include <platform/msgbox.h>
#include <platform/winapp.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

TEST_F(FocusTest, AMessageBoxTakesTheFocusWhileMessagesAndPaintsGoOnBehindIt)
{
    CWinApp app("Tolva2");
    LogWnd* top = TopLevel("top");
    LogWnd* a = Child(top, "a");
    a->SetFocus();
    DrainMessages();
    Take();
    bool bBoxSeen = false;
    QTimer::singleShot(0, [&] {
        a->PostMessage(WM_USER, 7);
        a->Invalidate(FALSE);
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            bBoxSeen = box != nullptr;
            if (box)
                QTest::keyClick(box, Qt::Key_Return);
        });
    });
    EXPECT_EQ(AfxMessageBox("Text not found.", MB_ICONINFORMATION), IDOK);
    DrainMessages();
    EXPECT_TRUE(bBoxSeen);
    EXPECT_EQ(Take(), (Log{"a killfocus -", "a user 7", "a paint 0,0,100,50", "a setfocus -"}));
    EXPECT_EQ(CWnd::GetFocus(), a);
}

} // namespace

namespace {

class FileDialogFocusTest : public WindowFixture {};

// Qt's own file dialog, closed while no window of the program is active (no window manager
// hands the activation back): the window that had the focus has it again, told so.
TEST_F(FileDialogFocusTest, TheFocusComesBackAfterTheDesktopFileDialog)
{
    LogWnd* top = TopLevel("top");
    LogWnd* a = Child(top, "a");
    a->SetFocus();
    DrainMessages();
    Take();
    SetFileDialogService(nullptr);
    for (bool bAccept : {false, true}) {
        bool bSeen = false;
        QTimer::singleShot(0, [&bSeen, bAccept] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            bSeen = true;
            if (bAccept) {
                dlg->selectFile(QStringLiteral("/tmp/focus-test-sheet.tlv"));
                static_cast<QDialog*>(dlg)->accept();
            } else {
                dlg->reject();
            }
            DeactivateAll();
        });
        CFileDialog dlg(FALSE, "tlv", "sheet.tlv", 0, "Tolva2 Files (*.tlv)|*.tlv||", top);
        EXPECT_EQ(dlg.DoModal(), bAccept ? IDOK : IDCANCEL);
        EXPECT_TRUE(bSeen);
        DrainMessages();
        EXPECT_EQ(CWnd::GetFocus(), a) << (bAccept ? "chosen" : "cancelled");
        Log log = Take();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().rfind("a setfocus", 0), 0u) << log.back();
    }
}

} // namespace
