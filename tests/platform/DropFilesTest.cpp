// Files dropped from the desktop on a frame that accepts them: each local file is opened, other
// drops are left alone.
#include "WindowTestSupport.h"

#include <platform/dropfiles.h>
#include <platform/frame.h>
#include <platform/winapp.h>
#include <platform_testing/fake_services.h>

#include <platform/src/window_impl.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <string>
#include <vector>

namespace {

// Records the paths it is asked to open and opens nothing. Constructing it makes it the current
// application, which is how a drop on the frame reaches this override.
class OpeningApp : public CWinApp {
public:
    OpeningApp() : CWinApp("Tolva2") {}
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override
    {
        m_opened.emplace_back(lpszFileName);
        return nullptr;
    }
    std::vector<std::string> m_opened;
};

// Plays a drag from the desktop onto the frame: enter, then drop; TRUE when the frame took it.
bool DropOn(CWnd* pWnd, QMimeData* pData)
{
    // The events go straight to the Qt widget behind the window, so no real drag or pointer is
    // needed.
    QWidget* w = pWnd->GetImpl()->qwidget();
    QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, pData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    // Qt sends no drop to a widget that refused the enter, so neither does this helper.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, pData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    // Anything the drop posted has run before the caller looks at the recorded paths.
    platform_testing::DrainMessages();
    return drop.isAccepted();
}

TEST(DropFiles, LocalFilesDroppedOnTheFrameAreOpenedInTurn)
{
    platform_testing::FakeServices fakes;
    OpeningApp app;
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "Tolva2"));
    pFrame->ShowWindow(SW_SHOW);

    QMimeData files;
    // Two local files around a web address: the expected list has two entries, in the order
    // dropped. The space stays a space, and é (U+00E9) arrives as the bytes C3 A9.
    files.setUrls({QUrl::fromLocalFile("/tmp/a b.tlv"), QUrl("https://example.org/x.tlv"),
                   QUrl::fromLocalFile(QString::fromUtf8("/tmp/\u00e9t\u00e9.tlv"))});
    EXPECT_FALSE(DropOn(pFrame, &files)) << "a frame that did not ask for files takes none";
    EXPECT_TRUE(app.m_opened.empty());

    pFrame->DragAcceptFiles();
    EXPECT_TRUE(DropOn(pFrame, &files));
    EXPECT_EQ(app.m_opened, (std::vector<std::string>{"/tmp/a b.tlv", "/tmp/\xC3\xA9t\xC3\xA9.tlv"}))
        << "local files only, as UTF-8 paths";

    QMimeData text;
    text.setText("12+3");
    app.m_opened.clear();
    EXPECT_FALSE(DropOn(pFrame, &text)) << "text is not a file";
    EXPECT_TRUE(app.m_opened.empty());
    // The frame was made with new and deletes itself once its window is destroyed, so there is no
    // delete here.
    pFrame->DestroyWindow();
    platform_testing::DrainMessages();
}

} // namespace
