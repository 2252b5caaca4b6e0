// MDI frames: child windows made by the template, the active child following activation (the
// Window menu, a click, Ctrl+F6), maximized children, titles, and the Window menu's list.
#include "MdiTestSupport.h"

#include <platform/keys.h>

using namespace mdi_test;
using namespace platform_testing;

class MdiTest : public MdiFixture {};

TEST_F(MdiTest, EachNewDocumentGetsAMaximizedChildThatBecomesActive)
{
    TestDoc* pFirst = NewDoc();
    ASSERT_NE(pFirst, nullptr);
    CMDIChildWnd* pChild1 = m_pFrame->MDIGetActive();
    TestDoc* pSecond = NewDoc();
    ASSERT_NE(pSecond, nullptr);
    CMDIChildWnd* pChild2 = m_pFrame->MDIGetActive();
    EXPECT_NE(pChild1, pChild2);
    EXPECT_EQ(m_pFrame->GetChildFrameCount(), 2);
    EXPECT_EQ(m_pFrame->GetActiveFrame(), pChild2);

    // Maximized: it fills the client, and the view of the active child has the focus.
    BOOL bMax = FALSE;
    m_pFrame->MDIGetActive(&bMax);
    EXPECT_TRUE(bMax);
    CRect client, child;
    m_pFrame->m_hWndMDIClient->GetClientRect(&client);
    pChild2->GetWindowRect(&child);
    EXPECT_EQ(child.Width(), client.Width());
    EXPECT_EQ(child.Height(), client.Height());
    EXPECT_EQ(CWnd::GetFocus(), pChild2->GetActiveView());

    // Titles: the document's, numbered by the template; the main frame adds it to its own.
    CString title;
    pChild2->GetWindowText(title);
    EXPECT_EQ(title, pSecond->GetTitle());
    m_pFrame->GetWindowText(title);
    EXPECT_EQ(title, CString("Tolva2 - ") + pSecond->GetTitle());
    EXPECT_NE(pFirst->GetTitle(), pSecond->GetTitle());
}

TEST_F(MdiTest, ActiveChildFollowsActivation)
{
    NewDoc();
    CMDIChildWnd* pChild1 = m_pFrame->MDIGetActive();
    NewDoc();
    CMDIChildWnd* pChild2 = m_pFrame->MDIGetActive();

    // The Window menu lists both, the active one checked; choosing the first activates it.
    ShownMenuItem first = ShownItem(m_pFrame, kWindowPopup, AFX_IDM_FIRST_MDICHILD);
    ShownMenuItem second = ShownItem(m_pFrame, kWindowPopup, AFX_IDM_FIRST_MDICHILD + 1);
    ASSERT_TRUE(first.found);
    ASSERT_TRUE(second.found);
    EXPECT_FALSE(first.checked);
    EXPECT_TRUE(second.checked);
    CString t1;
    pChild1->GetWindowText(t1);
    EXPECT_EQ(first.text, CString("&1 ") + t1);
    CloseMenus(m_pFrame);
    ASSERT_TRUE(ChooseMenuItem(m_pFrame, kWindowPopup, AFX_IDM_FIRST_MDICHILD));
    EXPECT_EQ(m_pFrame->MDIGetActive(), pChild1);
    EXPECT_EQ(CWnd::GetFocus(), pChild1->GetActiveView());
    // The list is made afresh, not added to.
    std::vector<CString> texts = ShownPopupTexts(m_pFrame, kWindowPopup);
    EXPECT_EQ(texts.size(), 3u + 1u + 2u);
    CloseMenus(m_pFrame);

    // Ctrl+F6 goes on to the next window; maximized windows stay maximized.
    Press(pChild1->GetActiveView(), VK_F6, kCtrl);
    DrainMessages();
    EXPECT_EQ(m_pFrame->MDIGetActive(), pChild2);
    EXPECT_TRUE(pChild2->IsZoomed());

    // Cascade restores the children; a click into the one below activates it.
    ASSERT_TRUE(ChooseMenuItem(m_pFrame, kWindowPopup, ID_WINDOW_CASCADE));
    EXPECT_FALSE(pChild1->IsZoomed());
    EXPECT_FALSE(pChild2->IsZoomed());
    CRect r1, r2;
    pChild1->GetWindowRect(&r1);
    pChild2->GetWindowRect(&r2);
    EXPECT_LT(r1.left, r2.left);
    // Without captions, each window has a frame drawn by the client: dark blue for the active one.
    CWnd* pClient = m_pFrame->m_hWndMDIClient;
    DrainMessages();
    CRect c1 = r1, c2 = r2;
    pClient->ScreenToClient(&c1);
    pClient->ScreenToClient(&c2);
    EXPECT_EQ(ReadPixel(pClient, c2.left - 1, c2.top + 40), COLORREF(0x800000));
    EXPECT_EQ(ReadPixel(pClient, c1.left - 1, c1.top + 40), COLORREF(0x404040));
    // A click on the frame of the one below activates it, and the colours change places.
    Click(pClient, CPoint(c1.left - 2, c1.top + 40));
    DrainMessages();
    EXPECT_EQ(m_pFrame->MDIGetActive(), pChild1);
    EXPECT_EQ(ReadPixel(pClient, c1.left - 1, c1.top + 40), COLORREF(0x800000));
    m_pFrame->MDIActivate(pChild2);
    DrainMessages();
    // A point of child 1 that child 2 does not cover.
    CPoint pt(r1.left + 5, r1.top + 5);
    CView* pView1 = pChild1->GetActiveView();
    pView1->ScreenToClient(&pt);
    Click(pView1, pt);
    DrainMessages();
    EXPECT_EQ(m_pFrame->MDIGetActive(), pChild1);
    EXPECT_EQ(CWnd::GetFocus(), pView1);
}

TEST_F(MdiTest, ClosingAWindowActivatesTheOneBelowAndTheLastClosesItsDocument)
{
    TestDoc* pDoc1 = NewDoc();
    CMDIChildWnd* pChild1 = m_pFrame->MDIGetActive();
    NewDoc();
    CMDIChildWnd* pChild2 = m_pFrame->MDIGetActive();
    // A second window on the first document.
    m_pFrame->MDIActivate(pChild1);
    ASSERT_TRUE(ChooseMenuItem(m_pFrame, kWindowPopup, ID_WINDOW_NEW));
    CMDIChildWnd* pChild3 = m_pFrame->MDIGetActive();
    ASSERT_NE(pChild3, pChild1);
    ASSERT_NE(pChild3, pChild2);
    EXPECT_EQ(pChild3->GetActiveDocument(), pDoc1);
    CString title;
    pChild3->GetWindowText(title);
    EXPECT_EQ(title, pDoc1->GetTitle() + ":2");

    // Closing one of the two windows of a modified document asks nothing.
    pDoc1->SetModifiedFlag(TRUE);
    pChild3->SendMessage(WM_CLOSE);
    DrainMessages();
    EXPECT_TRUE(Fakes().boxes.m_shown.empty());
    EXPECT_EQ(m_pFrame->GetChildFrameCount(), 2);
    EXPECT_NE(m_pFrame->MDIGetActive(), nullptr);
    pChild1->GetWindowText(title);
    EXPECT_EQ(title, pDoc1->GetTitle());

    // The last one asks; Cancel keeps it, No closes it with its document.
    Fakes().boxes.Answer(IDCANCEL);
    pChild1->SendMessage(WM_CLOSE);
    EXPECT_EQ(m_pFrame->GetChildFrameCount(), 2);
    Fakes().boxes.Answer(IDNO);
    pChild1->SendMessage(WM_CLOSE);
    DrainMessages();
    EXPECT_EQ(m_pFrame->GetChildFrameCount(), 1);
    EXPECT_EQ(App()->GetOpenDocumentCount(), 1);
    EXPECT_EQ(m_pFrame->MDIGetActive(), pChild2);
}

TEST_F(MdiTest, ClosingTheMainWindowOffersEveryModifiedDocument)
{
    TestDoc* pDoc1 = NewDoc();
    TestDoc* pDoc2 = NewDoc();
    pDoc1->SetModifiedFlag(TRUE);
    pDoc2->SetModifiedFlag(TRUE);
    // Cancel at the second question: nothing closes.
    Fakes().boxes.Answer(IDNO);
    Fakes().boxes.Answer(IDCANCEL);
    m_pFrame->SendMessage(WM_CLOSE);
    DrainMessages();
    EXPECT_EQ(Fakes().boxes.m_shown.size(), 2u);
    EXPECT_EQ(App()->m_pMainWnd, m_pFrame);
    EXPECT_EQ(App()->GetOpenDocumentCount(), 2);
    EXPECT_FALSE(TakeQuitRequest());

    Fakes().boxes.Answer(IDNO);
    Fakes().boxes.Answer(IDNO);
    m_pFrame->SendMessage(WM_CLOSE);
    DrainMessages();
    EXPECT_EQ(App()->m_pMainWnd, nullptr);
    EXPECT_EQ(App()->GetOpenDocumentCount(), 0);
    EXPECT_TRUE(TakeQuitRequest());
    m_pFrame = nullptr;
}

TEST_F(MdiTest, WindowPlacementKeepsTheNormalRectangleOfAMaximizedFrame)
{
    WINDOWPLACEMENT wp{sizeof(WINDOWPLACEMENT), 0, SW_HIDE, {0, 0}, {0, 0}, {50, 5, 600, 450}};
    ASSERT_TRUE(m_pFrame->SetWindowPlacement(&wp));
    WINDOWPLACEMENT got{};
    got.length = sizeof got;
    ASSERT_TRUE(m_pFrame->GetWindowPlacement(&got));
    EXPECT_EQ(got.showCmd, UINT(SW_SHOWNORMAL));
    EXPECT_EQ(CRect(got.rcNormalPosition), CRect(50, 5, 600, 450));
    EXPECT_FALSE(m_pFrame->IsWindowVisible());

    m_pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    DrainMessages();
    ASSERT_TRUE(m_pFrame->GetWindowPlacement(&got));
    EXPECT_EQ(got.showCmd, UINT(SW_SHOWMAXIMIZED));
    EXPECT_EQ(CRect(got.rcNormalPosition), CRect(50, 5, 600, 450));
}

TEST_F(MdiTest, PlacementOfAMaximizedFrameSetsTheRectangleOfItsNextRestore)
{
    m_pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    DrainMessages();
    WINDOWPLACEMENT wp{sizeof(WINDOWPLACEMENT), 0, SW_SHOWMAXIMIZED, {0, 0}, {0, 0}, {30, 40, 330, 340}};
    ASSERT_TRUE(m_pFrame->SetWindowPlacement(&wp));
    EXPECT_TRUE(m_pFrame->IsZoomed());
    m_pFrame->ShowWindow(SW_RESTORE);
    DrainMessages();
    WINDOWPLACEMENT got{};
    got.length = sizeof got;
    ASSERT_TRUE(m_pFrame->GetWindowPlacement(&got));
    EXPECT_EQ(got.showCmd, UINT(SW_SHOWNORMAL));
    EXPECT_EQ(CRect(got.rcNormalPosition), CRect(30, 40, 330, 340));
}

TEST_F(MdiTest, AnAcceleratorRunsItsCommandOnceWhateverWindowHasTheKey)
{
    Press(m_pFrame, 'R', kCtrl);
    DrainMessages();
    EXPECT_EQ(m_pFrame->m_nRuns, 1);
    NewDoc();
    ASSERT_NE(ActiveView(), nullptr);
    ActiveView()->SetFocus();
    Press(ActiveView(), 'R', kCtrl);
    DrainMessages();
    EXPECT_EQ(m_pFrame->m_nRuns, 2);
    m_pFrame->SetFocus();
    Press(m_pFrame, 'R', kCtrl);
    DrainMessages();
    EXPECT_EQ(m_pFrame->m_nRuns, 3);
}
