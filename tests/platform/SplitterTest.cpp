// The dynamic splitter: panes made by dragging the split boxes, shared scroll bars that reach
// every pane of their row or column, a splitter bar dragged to the edge removing its pane, and
// the next-pane command.
#include "MdiTestSupport.h"

using namespace mdi_test;
using namespace platform_testing;

class SplitterTest : public MdiFixture {
protected:
    void SetUp() override
    {
        MdiFixture::SetUp();
        m_pDoc = NewDoc();
        ASSERT_NE(m_pDoc, nullptr);
        m_pSplitter = &static_cast<TestChildFrame*>(m_pFrame->MDIGetActive())->m_wndSplitter;
    }

    int ViewCount() const
    {
        int n = 0;
        POSITION pos = m_pDoc->GetFirstViewPosition();
        while (pos)
            if (m_pDoc->GetNextView(pos))
                ++n;
        return n;
    }
    TestView* Pane(int r, int c) const { return dynamic_cast<TestView*>(m_pSplitter->GetPane(r, c)); }
    void DragBox(BOOL bRowBox, CPoint to)
    {
        CRect box = m_pSplitter->GetSplitBoxRect(bRowBox);
        ASSERT_FALSE(box.IsRectEmpty());
        Drag(m_pSplitter, box.CenterPoint(), to);
        DrainMessages();
    }

    TestDoc* m_pDoc = nullptr;
    CSplitterWnd* m_pSplitter = nullptr;
};

TEST_F(SplitterTest, DraggingTheSplitBoxesMakesPanesThatShareTheirBars)
{
    ASSERT_EQ(m_pSplitter->GetRowCount(), 1);
    ASSERT_EQ(m_pSplitter->GetColumnCount(), 1);
    CRect client;
    m_pSplitter->GetClientRect(&client);

    // Let go near where it started: no split.
    DragBox(TRUE, CPoint(client.right - 8, 5));
    EXPECT_EQ(m_pSplitter->GetRowCount(), 1);

    DragBox(TRUE, CPoint(client.right - 8, 120));
    ASSERT_EQ(m_pSplitter->GetRowCount(), 2);
    EXPECT_EQ(ViewCount(), 2);
    ASSERT_NE(Pane(1, 0), nullptr);
    EXPECT_EQ(Pane(1, 0)->GetDocument(), m_pDoc);
    EXPECT_EQ(Pane(1, 0)->m_nInitialUpdates, 1);
    // A pane shows no scroll bars of its own: its client is the whole pane.
    for (TestView* pView : {Pane(0, 0), Pane(1, 0)}) {
        CRect rcClient, rcWindow;
        pView->GetClientRect(&rcClient);
        pView->GetWindowRect(&rcWindow);
        EXPECT_EQ(rcClient.Size(), rcWindow.Size());
    }
    int cy = 0, cyMin = 0;
    m_pSplitter->GetRowInfo(0, cy, cyMin);
    EXPECT_NEAR(cy, 120, 4);
    EXPECT_EQ(cyMin, 10);
    // One above the other: one horizontal bar for both, a vertical bar each.
    EXPECT_EQ(Pane(0, 0)->GetScrollBarCtrl(SB_HORZ), Pane(1, 0)->GetScrollBarCtrl(SB_HORZ));
    EXPECT_NE(Pane(0, 0)->GetScrollBarCtrl(SB_VERT), Pane(1, 0)->GetScrollBarCtrl(SB_VERT));
    EXPECT_NE(Pane(0, 0)->GetScrollBarCtrl(SB_VERT), nullptr);
    // A view's own scroll calls reach the shared bar: what one pane sets, the other reads.
    Pane(0, 0)->SetScrollPos(SB_HORZ, 7);
    EXPECT_EQ(Pane(1, 0)->GetScrollPos(SB_HORZ), 7);

    DragBox(FALSE, CPoint(200, client.bottom - 8));
    ASSERT_EQ(m_pSplitter->GetColumnCount(), 2);
    EXPECT_EQ(ViewCount(), 4);
    EXPECT_EQ(Pane(0, 0)->GetScrollBarCtrl(SB_VERT), Pane(0, 1)->GetScrollBarCtrl(SB_VERT));
    EXPECT_EQ(Pane(0, 1)->GetScrollBarCtrl(SB_HORZ), Pane(1, 1)->GetScrollBarCtrl(SB_HORZ));
    // No third row or column.
    EXPECT_TRUE(m_pSplitter->GetSplitBoxRect(TRUE).IsRectEmpty());
    EXPECT_FALSE(m_pSplitter->SplitRow(50));
}

TEST_F(SplitterTest, TheUsersScrollingOnASharedBarReachesEveryPaneOfItsRow)
{
    CRect client;
    m_pSplitter->GetClientRect(&client);
    DragBox(FALSE, CPoint(client.Width() / 2, client.bottom - 8));
    ASSERT_EQ(m_pSplitter->GetColumnCount(), 2);
    CScrollBar* pBar = Pane(0, 0)->GetScrollBarCtrl(SB_VERT);
    ASSERT_NE(pBar, nullptr);
    int nBefore = pBar->GetScrollPos();

    // The bar's down arrow, clicked.
    CRect bar;
    pBar->GetClientRect(&bar);
    Click(pBar, CPoint(bar.Width() / 2, bar.bottom - 4));
    DrainMessages();

    for (TestView* pView : {Pane(0, 0), Pane(0, 1)}) {
        ASSERT_FALSE(pView->m_scrolls.empty());
        EXPECT_EQ(pView->m_scrolls.front(), UINT(SB_LINEDOWN));
    }
    // Each pane moved it by one from where it was; it ends one line down, not two.
    EXPECT_EQ(pBar->GetScrollPos(), nBefore + 1);
}

TEST_F(SplitterTest, ABarDraggedToTheEdgeRemovesItsPaneAndF6GoesRoundThePanes)
{
    CRect client;
    m_pSplitter->GetClientRect(&client);
    DragBox(TRUE, CPoint(client.right - 8, client.Height() / 2));
    ASSERT_EQ(m_pSplitter->GetRowCount(), 2);
    TestView* pLower = Pane(1, 0);
    TestView* pUpper = Pane(0, 0);

    // The next-pane command goes from one pane to the other and back.
    CFrameWnd* pChild = m_pFrame->MDIGetActive();
    pChild->SetActiveView(pUpper);
    pChild->SendMessage(WM_COMMAND, MAKEWPARAM(ID_NEXT_PANE, 0), 0);
    EXPECT_EQ(pChild->GetActiveView(), pLower);
    pChild->SendMessage(WM_COMMAND, MAKEWPARAM(ID_NEXT_PANE, 0), 0);
    EXPECT_EQ(pChild->GetActiveView(), pUpper);
    pChild->SetActiveView(pLower);

    // The bar between the rows, let go 3 pixels from the top: the upper pane goes, the lower one
    // (the active one) takes its place.
    int cy = 0, cyMin = 0;
    m_pSplitter->GetRowInfo(0, cy, cyMin);
    Drag(m_pSplitter, CPoint(client.Width() / 2, cy + 2), CPoint(client.Width() / 2, 3));
    DrainMessages();
    EXPECT_EQ(m_pSplitter->GetRowCount(), 1);
    EXPECT_EQ(ViewCount(), 1);
    EXPECT_EQ(Pane(0, 0), pLower);
    EXPECT_EQ(pChild->GetActiveView(), pLower);
    EXPECT_EQ(pLower->GetScrollBarCtrl(SB_VERT), m_pSplitter->GetPaneScrollBar(pLower, SB_VERT));
    EXPECT_FALSE(m_pSplitter->GetSplitBoxRect(TRUE).IsRectEmpty());
}
