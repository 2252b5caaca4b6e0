// The sheet's window inside the main frame: maximized when it comes, split into panes of the same
// sheet, titled after it.
#include "StartupFixture.h"

#include <shell/ChildFrame.h>
#include <view/TolvaView.h>

#include <platform/help.h>
#include <platform/mdi.h>
#include <platform/message.h>

namespace {

using platform_testing::DrainMessages;

// Each test starts with the whole program up and one sheet open. The frame flags are written
// before Start(), so they are in the settings when the program comes up.
class ChildFrameTest : public shelltest::StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        WriteInt("Frame", "flags", FRAME_FLAG_SAVED);
        ASSERT_TRUE(Start());
    }
    // Null when there is no active child or it is of another class; tests assert on it before use.
    CChildFrame* ActiveChild(BOOL* pbMaximized = nullptr)
    {
        return dynamic_cast<CChildFrame*>(frame()->MDIGetActive(pbMaximized));
    }
    int ViewCount(CDocument* pDoc)
    {
        int n = 0;
        // GetNextView also advances pos and sets it to null after the last view, so it has to be
        // called exactly once a round.
        for (POSITION pos = pDoc->GetFirstViewPosition(); pos;)
            if (dynamic_cast<CTolvaView*>(pDoc->GetNextView(pos)))
                ++n;
        return n;
    }
};

TEST_F(ChildFrameTest, ANewSheetComesUpMaximizedEvenAfterTheUserRestoredTheLastOne)
{
    BOOL bMaximized = FALSE;
    CChildFrame* pFirst = ActiveChild(&bMaximized);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_TRUE(bMaximized);
    pFirst->MDIRestore();
    DrainMessages();
    frame()->MDIGetActive(&bMaximized);
    EXPECT_FALSE(bMaximized);

    // The same command the menu sends, so the new sheet goes through the program's normal path.
    frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
    DrainMessages();
    CChildFrame* pSecond = ActiveChild(&bMaximized);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pSecond, pFirst);
    EXPECT_TRUE(bMaximized);

    // Another show command than the template's passes unchanged.
    pSecond->ActivateFrame(SW_SHOWNORMAL);
    DrainMessages();
    frame()->MDIGetActive(&bMaximized);
    EXPECT_FALSE(bMaximized);
}

TEST_F(ChildFrameTest, FourPanesAreFourViewsOfTheOneSheet)
{
    CChildFrame* pChild = ActiveChild();
    ASSERT_NE(pChild, nullptr);
    CDocument* pDoc = pChild->GetActiveDocument();
    ASSERT_NE(pDoc, nullptr);
    CSplitterWnd& split = pChild->m_wndSplitter;
    EXPECT_EQ(split.GetMaxRowCount(), 2);
    EXPECT_EQ(split.GetMaxColumnCount(), 2);
    EXPECT_EQ(split.GetRowCount(), 1);
    EXPECT_EQ(ViewCount(pDoc), 1);
    EXPECT_NE(dynamic_cast<CTolvaView*>(split.GetPane(0, 0)), nullptr) << "the first pane is the sheet's view";

    CRect rc;
    split.GetClientRect(&rc);
    ASSERT_TRUE(split.SplitRow(rc.Height() / 2));
    // The column split cuts across both rows, so 1 x 1 becomes 2 x 1 and then 2 x 2, with a view
    // made for each new pane.
    ASSERT_TRUE(split.SplitColumn(rc.Width() / 2));
    DrainMessages();
    EXPECT_EQ(split.GetRowCount(), 2);
    EXPECT_EQ(split.GetColumnCount(), 2);
    EXPECT_EQ(ViewCount(pDoc), 4);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            auto* pView = dynamic_cast<CTolvaView*>(split.GetPane(row, col));
            ASSERT_NE(pView, nullptr) << row << "," << col;
            EXPECT_EQ(pView->GetDocument(), pDoc);
        }

    // The bar between the columns dragged to 5 pixels from the left edge leaves the left panes
    // below the minimum of 10 pixels: they go, with their views.
    int cxFirst = 0, cxMin = 0;
    split.GetColumnInfo(0, cxFirst, cxMin);
    EXPECT_EQ(cxMin, 10);
    // A quarter of the height lies in the upper row, clear of the bar between the rows at half
    // height, so the drag takes hold of the column bar alone.
    int y = rc.Height() / 4;
    // The first column is cxFirst wide and the bar follows it, so half a bar further on is the
    // bar's middle.
    platform_testing::Drag(&split, CPoint(cxFirst + CSplitterWnd::kSplitterBar / 2, y), CPoint(5, y));
    DrainMessages();
    EXPECT_EQ(split.GetColumnCount(), 1);
    EXPECT_EQ(split.GetRowCount(), 2);
    // Two rows of one column remain, so two of the four views must have left the document as well.
    EXPECT_EQ(ViewCount(pDoc), 2);
}

TEST_F(ChildFrameTest, TheWindowIsTitledAfterItsSheet)
{
    CChildFrame* pChild = ActiveChild();
    ASSERT_NE(pChild, nullptr);
    CString title;
    pChild->GetWindowText(title);
    EXPECT_EQ(title, pChild->GetActiveDocument()->GetTitle());
    CString caption;
    frame()->GetWindowText(caption);
    // Searched for rather than compared, because the main frame's caption may hold more than the
    // sheet's title.
    EXPECT_NE(std::string(caption.c_str()).find(pChild->GetActiveDocument()->GetTitle().c_str()), std::string::npos)
        << caption.c_str();
}

TEST_F(ChildFrameTest, CommandHelpOpensTheHelpContents)
{
    CChildFrame* pChild = ActiveChild();
    ASSERT_NE(pChild, nullptr);
    // Calls recorded during startup must not count towards the one expected below.
    Fakes().help.m_calls.clear();
    EXPECT_EQ(pChild->SendMessage(WM_COMMANDHELP), TRUE);
    ASSERT_EQ(Fakes().help.m_calls.size(), 1u);
    EXPECT_EQ(Fakes().help.m_calls[0].command, UINT(HELP_FINDER));
    // The request reaches the help service even though the file is missing, and the user is told
    // so in a single message box.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The help file TOLVA2.HLP is not installed."});
}

} // namespace
