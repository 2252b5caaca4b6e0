// Painting from the window side: the backing image, paints clipped to the invalid region, DCs
// outside a paint, pixel scrolling, resizing, scroll bars and mouse messages.
#include "WindowTestSupport.h"

using namespace platform_testing;
using Log = std::vector<std::string>;

namespace {

// A COLORREF built by RGB leaves the top byte zero, so even kWhite, 0x00FFFFFF, cannot be mistaken
// for 0xFFFFFFFF, the value of m_crPaint that tells LogWnd::OnPaint to fill nothing.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class WindowTest : public WindowFixture {
protected:
    // A shown window, painted white, with nothing waiting.
    LogWnd* Canvas()
    {
        LogWnd* w = TopLevel("c");
        w->m_crPaint = kWhite;
        DrainMessages();
        // Back to painting without a fill, so that later paints log their rectangle but leave the
        // pixels a test has drawn or scrolled.
        w->m_crPaint = 0xFFFFFFFF;
        // Throws away the lines logged during creation; what the test takes next was caused by the
        // test alone.
        Take();
        return w;
    }
};

TEST_F(WindowTest, DrawingThroughGetDCOutsideAPaintIsInTheBackingImage)
{
    LogWnd* w = Canvas();
    CDC* pDC = w->GetDC();
    ASSERT_NE(pDC, nullptr);
    pDC->FillSolidRect(10, 10, 5, 5, kRed);
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(40, 10, "X", 1);
    EXPECT_EQ(w->ReleaseDC(pDC), 1);
    EXPECT_EQ(ReadPixel(w, 12, 12), kRed);
    // Counts exactly black pixels in a box of 15 x 20 around the glyph. Smoothed edges are not
    // counted, and the low bound of 5 leaves room for different fonts.
    int dark = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 40; x < 55; ++x)
            dark += ReadPixel(w, x, y) == RGB(0, 0, 0);
    EXPECT_GT(dark, 5);
    // Nothing was invalidated by drawing.
    DrainMessages();
    EXPECT_TRUE(Take().empty());
}

TEST_F(WindowTest, APaintCoversOnlyTheInvalidRegionAndAHeldWindowDCStillDraws)
{
    LogWnd* w = Canvas();
    // Taken before the paint and held until the test body ends, so its lifetime spans the whole of
    // the UpdateWindow call below.
    CClientDC held(w);
    w->m_crPaint = kGreen;
    CRect a(0, 0, 10, 10), b(50, 50, 60, 60);
    w->InvalidateRect(&a, FALSE);
    w->InvalidateRect(&b, FALSE);
    w->UpdateWindow();
    // Two separate invalid squares give one paint, whose rectangle is their union: 0,0,10,10 and
    // 50,50,60,60 make 0,0,60,60. OnPaint fills that whole rectangle, so only the clipping to the
    // region can keep the pixel at 30,30 white.
    EXPECT_EQ(Take(), (Log{"c paint 0,0,60,60"}));
    EXPECT_EQ(ReadPixel(w, 5, 5), kGreen);
    EXPECT_EQ(ReadPixel(w, 55, 55), kGreen);
    // Inside the paint's bounding rectangle but outside the region: untouched.
    EXPECT_EQ(ReadPixel(w, 30, 30), kWhite);
    // The DC taken before the paint still draws after it.
    held.FillSolidRect(100, 50, 10, 10, kBlue);
    EXPECT_EQ(ReadPixel(w, 105, 55), kBlue);
    // UpdateWindow with nothing invalid paints nothing.
    w->UpdateWindow();
    EXPECT_TRUE(Take().empty());
}

// Invalidates a band while it paints, as a view does that moves its caret from inside OnDraw.
class InvalidatingPainter : public LogWnd {
public:
    using LogWnd::LogWnd;
    // The base OnPaint has destroyed its CPaintDC by the time it returns, so the band is
    // invalidated after the old region was taken and counts as new damage. The early return builds
    // no CPaintDC and so leaves the region invalid.
    void OnPaint() override
    {
        if (m_bSkipBeginPaint) {
            Add("paint without taking the region");
            return;
        }
        LogWnd::OnPaint();
        if (m_bInvalidate) {
            // Cleared before the band is invalidated: the paint that follows must not invalidate
            // again, or draining the messages would keep finding work.
            m_bInvalidate = false;
            CRect band(0, 0, 20, 5);
            InvalidateRect(&band, FALSE);
        }
    }
    bool m_bInvalidate = false;
    bool m_bSkipBeginPaint = false;
};

TEST_F(WindowTest, WhatIsInvalidatedDuringAPaintIsPaintedNext)
{
    // TopLevel() creates plain LogWnd objects, so a test that needs a derived window owns it here
    // and must destroy it itself; the fixture's TearDown does not know it.
    auto w = std::make_unique<InvalidatingPainter>(&m_log, "p");
    ASSERT_TRUE(w->CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr));
    DrainMessages();
    Take();
    w->m_bInvalidate = true;
    w->Invalidate(FALSE);
    w->UpdateWindow();
    // UpdateWindow paints once and returns. The band invalidated meanwhile is not part of that
    // call; it waits for the message loop.
    EXPECT_EQ(Take(), (Log{"p paint 0,0,60,40"}));
    DrainMessages();
    EXPECT_EQ(Take(), (Log{"p paint 0,0,20,5"}));
    // A handler that never takes its region is asked once, not again and again.
    w->m_bSkipBeginPaint = true;
    w->Invalidate(FALSE);
    DrainMessages();
    // The region is still invalid after the first drain. The second one shows that this alone does
    // not bring another paint: both together leave a single line.
    DrainMessages();
    EXPECT_EQ(Take(), (Log{"p paint without taking the region"}));
    w->DestroyWindow();
}

TEST_F(WindowTest, ScrollDCMovesPixelsAndReportsTheUncoveredBand)
{
    LogWnd* w = Canvas();
    CClientDC dc(w);
    dc.FillSolidRect(0, 0, 200, 10, kRed);
    CRect rc(0, 0, 200, 100), update;
    // The red rows 0 to 9 move down by 20 to rows 20 to 29, so row 25 is red. Row 35 now holds
    // what was row 15, which was white. The rows 0 to 19 have no source and are reported in
    // update.
    ASSERT_TRUE(dc.ScrollDC(0, 20, &rc, &rc, nullptr, &update));
    EXPECT_EQ(ReadPixel(w, 5, 25), kRed);
    EXPECT_EQ(ReadPixel(w, 5, 35), kWhite);
    EXPECT_EQ(update, CRect(0, 0, 200, 20));
    // ScrollDC only reports the uncovered band, so the caller has to invalidate it; ScrollWindow
    // in the next test does that by itself.
    w->InvalidateRect(&update, FALSE);
    DrainMessages();
    EXPECT_EQ(Take(), (Log{"c paint 0,0,200,20"}));
}

TEST_F(WindowTest, ScrollWindowMovesPixelsAndInvalidatesWhatWasUncovered)
{
    LogWnd* w = Canvas();
    {
        // The inner scope releases the DC before the window is scrolled.
        CClientDC dc(w);
        dc.FillSolidRect(0, 90, 200, 10, kRed);
    }
    // Moving up by 30 takes the red rows 90 to 99 to 60 to 69, hence the look at row 65, and
    // uncovers the rows 70 to 99 at the bottom.
    w->ScrollWindow(0, -30);
    EXPECT_EQ(ReadPixel(w, 5, 65), kRed);
    CRect update;
    // Asking for the update rectangle does not validate it, so the paint expected below is still
    // due.
    EXPECT_TRUE(w->GetUpdateRect(&update));
    EXPECT_EQ(update, CRect(0, 70, 200, 100));
    DrainMessages();
    EXPECT_EQ(Take(), (Log{"c paint 0,70,200,100"}));
}

TEST_F(WindowTest, GrowingKeepsThePixelsAndInvalidatesOnlyTheNewArea)
{
    LogWnd* w = Canvas();
    {
        CClientDC dc(w);
        dc.FillSolidRect(0, 0, 10, 10, kRed);
    }
    // The position stays at the 10,10 that TopLevel() uses and only the width grows, from 200 to
    // 250. The new strip is painted although the last argument asks for no repaint.
    w->MoveWindow(10, 10, 250, 100, FALSE);
    CRect client;
    w->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 250, 100));
    EXPECT_EQ(ReadPixel(w, 5, 5), kRed);
    DrainMessages();
    EXPECT_EQ(Take(), (Log{"c paint 200,0,250,100"}));
}

TEST_F(WindowTest, OwnScrollBarsTakeTheirWidthFromTheClientAreaAndMoveOnlyWhenTold)
{
    auto w = std::make_unique<LogWnd>(&m_log, "s");
    ASSERT_TRUE(w->CreateEx(0, nullptr, "s", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 100, nullptr, nullptr));
    DrainMessages();
    CRect client;
    w->GetClientRect(&client);
    // The bar is 17 pixels wide, which leaves 183 for the client area.
    EXPECT_EQ(client.Width(), 200 - 17);
    w->SetScrollRange(SB_VERT, 1, 50, FALSE);
    // SetScrollPos returns the previous position. That is 1 and not 0, because raising the minimum
    // to 1 took the position along.
    EXPECT_EQ(w->SetScrollPos(SB_VERT, 70), 1);
    EXPECT_EQ(w->GetScrollPos(SB_VERT), 50); // held inside the range
    // SIF_PAGE makes the page size, 10, the only member that is read; the zeros for range and
    // position are ignored. With a page the highest position is maximum - page + 1, here 50 - 10 +
    // 1 = 41, so the position drops from 50.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 10, 0, 0};
    w->SetScrollInfo(SB_VERT, &si);
    EXPECT_EQ(w->GetScrollPos(SB_VERT), 41); // the last page ends at the maximum
    // An empty range takes the bar away and gives the client area its width back.
    w->SetScrollRange(SB_VERT, 0, 0, FALSE);
    w->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 200);
    w->DestroyWindow();
}

class ScrollerWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    // Only logs and does not move the bar, so a test can tell the notification from a change of
    // position. A null pBar means the window's own bar, otherwise a scroll bar control sent the
    // message.
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pBar) override
    {
        Add("vscroll %u %u %s", nSBCode, nPos, pBar ? "ctrl" : "own");
    }
};

TEST_F(WindowTest, TheUsersScrollingArrivesAsScrollCodes)
{
    auto w = std::make_unique<ScrollerWnd>(&m_log, "s");
    ASSERT_TRUE(w->CreateEx(0, nullptr, "s", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 100, nullptr, nullptr));
    w->SetScrollRange(SB_VERT, 0, 20, FALSE);
    w->SetScrollPos(SB_VERT, 5);
    DrainMessages();
    Take();
    // The lower arrow of the bar at the right edge.
    Click(w.get(), CPoint(200 - 8, 100 - 5));
    DrainMessages();
    // Code 1 is SB_LINEDOWN, which arrives here with the current position 5, and code 8 is
    // SB_ENDSCROLL, sent when the button is let go. The position stays at 5 because the handler
    // never sets it.
    EXPECT_EQ(Take(), (Log{"s vscroll 1 5 own", "s vscroll 8 0 own"}));
    EXPECT_EQ(w->GetScrollPos(SB_VERT), 5);
    w->DestroyWindow();
}

TEST_F(WindowTest, MouseMessagesComeWithHitTestCursorAndKeyFlags)
{
    LogWnd* w = Canvas();
    w->m_bLogMouse = true;
    // The numbers in the log are hexadecimal: 200 is the move, 201 the left button down, 202 its
    // release, and hit 1 is HTCLIENT. Flags 5 are MK_LBUTTON (1) plus MK_SHIFT (4); at the release
    // the button is no longer held, so 4 remains. LogWnd leaves the move itself out and shows only
    // its setcursor line.
    Click(w, CPoint(20, 30), kLeftButton, kShift);
    DrainMessages();
    // The pointer first moves there, as a person's does.
    EXPECT_EQ(Take(), (Log{"c setcursor hit 1 msg 200", "c setcursor hit 1 msg 201", "c mouse 201 flags 5 at 20,30", "c setcursor hit 1 msg 202",
                           "c mouse 202 flags 4 at 20,30"}));
    // A right click ends in a context menu request.
    Click(w, CPoint(5, 5), kRightButton);
    DrainMessages();
    Log log = Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "c contextmenu");
}

TEST_F(WindowTest, DoubleClicksNeedTheClassStyle)
{
    auto dbl = std::make_unique<LogWnd>(&m_log, "d");
    ASSERT_TRUE(dbl->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "d", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                              nullptr));
    auto plain = std::make_unique<LogWnd>(&m_log, "p");
    // Placed at x = 100, clear of the first window, which ends at 50, so neither takes the other's
    // clicks.
    ASSERT_TRUE(plain->CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP | WS_VISIBLE, 100, 0, 50, 50, nullptr,
                                nullptr));
    DrainMessages();
    dbl->m_bLogMouse = plain->m_bLogMouse = true;
    // Empties the log and keeps the button lines, cut before their flags: "d mouse 201 flags 1 at
    // 5,5" becomes "d mouse 201". Setcursor lines have no " mouse " in them and drop out.
    auto buttons = [this] {
        Log out;
        for (const std::string& s : Take())
            if (s.find(" mouse ") != std::string::npos)
                out.push_back(s.substr(0, s.find(" flags")));
        return out;
    };
    Take();
    DoubleClick(dbl.get(), CPoint(5, 5));
    DrainMessages();
    // With CS_DBLCLKS the second press arrives as 203, WM_LBUTTONDBLCLK, in place of a second 201.
    // Its release is an ordinary 202.
    EXPECT_EQ(buttons(), (Log{"d mouse 201", "d mouse 202", "d mouse 203", "d mouse 202"}));
    DoubleClick(plain.get(), CPoint(5, 5));
    DrainMessages();
    EXPECT_EQ(buttons(), (Log{"p mouse 201", "p mouse 202", "p mouse 201", "p mouse 202"}));
    dbl->DestroyWindow();
    plain->DestroyWindow();
}

// Holds the capture from button down to button up and logs what reaches it meanwhile.
class CaptureWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    void OnLButtonDown(UINT, CPoint) override { SetCapture(); }
    void OnMouseMove(UINT nFlags, CPoint pt) override
    {
        // Moves without the capture are ignored, so the pointer's way to the starting point leaves
        // no line.
        if (GetCapture() == this)
            Add("move %d,%d", pt.x, pt.y);
    }
    void OnLButtonUp(UINT, CPoint pt) override
    {
        // The capture is read before it is released; the other way round this would always log 0.
        Add("up at %d,%d captured %d", pt.x, pt.y, GetCapture() == this);
        ReleaseCapture();
    }
};

TEST_F(WindowTest, ACapturedDragKeepsComingToTheWindowOutsideIt)
{
    LogWnd* top = TopLevel("top");
    auto w = std::make_unique<CaptureWnd>(&m_log, "cap");
    ASSERT_TRUE(w->Create(nullptr, "cap", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), top, 2));
    DrainMessages();
    Take();
    // Two steps from 10,10 to 120,70 pass through the midpoint 65,40. Both that and the end lie
    // outside the 50 x 50 window, yet arrive in its own client coordinates.
    Drag(w.get(), CPoint(10, 10), CPoint(120, 70), kLeftButton, 0, 2);
    DrainMessages();
    EXPECT_EQ(Take(), (Log{"cap move 65,40", "cap move 120,70", "cap up at 120,70 captured 1"}));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    w->DestroyWindow();
}

} // namespace

#include <platform/gdi.h>

namespace {

TEST_F(WindowTest, CreationSizesShowsErasesWithTheClassBrushThenPaints)
{
    // Declared before the window and so destroyed after it: the brush is still there when the
    // background is erased.
    CBrush brush;
    ASSERT_TRUE(brush.CreateSolidBrush(kRed));
    auto w = std::make_unique<LogWnd>(&m_log, "e");
    // Must be set before CreateEx, since the create and size messages come while that call is
    // running.
    w->m_bLogLife = true;
    ASSERT_TRUE(w->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, nullptr, static_cast<HBRUSH>(brush.m_hObject)), "e",
                            WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr));
    DrainMessages();
    Log log;
    // Moves and activations are left out, as their number and place are not what this test is
    // about.
    for (const std::string& s : Take())
        if (s != "e move" && s.rfind("e activate", 0) != 0)
            log.push_back(s);
    EXPECT_EQ(log, (Log{"e create", "e size 60,40", "e show 1", "e erase", "e paint 0,0,60,40"}));
    // m_crPaint was never set, so OnPaint filled nothing and the red can only come from the erase.
    EXPECT_EQ(ReadPixel(w.get(), 30, 20), kRed);
    w->DestroyWindow();
    EXPECT_EQ(Take(), (Log{"e destroy"}));
}

class PaneWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    // CWnd's scroll functions ask here first: given a control, they work on it rather than on a
    // bar of the window's own. Horizontal scrolling gets none.
    CScrollBar* GetScrollBarCtrl(int nBar) const override { return nBar == SB_VERT ? m_pBar : nullptr; }
    // Not owned. The test destroys the pane before the bar it points to.
    CScrollBar* m_pBar = nullptr;
};

TEST_F(WindowTest, AWindowCanUseScrollBarsLentByItsParent)
{
    // A scroll bar control notifies its parent, so the parent is the window that has to log
    // OnVScroll; the pane that borrows the bar hears nothing.
    auto top = std::make_unique<ScrollerWnd>(&m_log, "parent");
    ASSERT_TRUE(top->CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(SBS_VERT | WS_VISIBLE, CRect(183, 0, 200, 100), top.get(), 5));
    auto pane = std::make_unique<PaneWnd>(&m_log, "pane");
    ASSERT_TRUE(pane->Create(nullptr, "pane", WS_CHILD | WS_VISIBLE, CRect(0, 0, 183, 100), top.get(), 6));
    pane->m_pBar = &bar;
    pane->SetScrollRange(SB_VERT, 0, 10, FALSE);
    pane->SetScrollPos(SB_VERT, 3);
    EXPECT_EQ(bar.GetScrollPos(), 3);
    EXPECT_EQ(pane->GetScrollPos(SB_VERT), 3);
    CRect client;
    pane->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 183); // the pane has no bar of its own
    DrainMessages();
    Take();
    Click(&bar, CPoint(8, 95));
    DrainMessages();
    // The position 3 set through the pane comes back from the control, and "ctrl" shows that the
    // handler was given the bar.
    EXPECT_EQ(Take(), (Log{"parent vscroll 1 3 ctrl", "parent vscroll 8 0 ctrl"}));
    pane->DestroyWindow();
    bar.DestroyWindow();
    top->DestroyWindow();
}

class CursorWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    // TRUE ends the handling with the window's own cursor in place. Without one the base class
    // decides, which brings up the class cursor.
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override
    {
        if (m_hOwn) {
            ::SetCursor(m_hOwn);
            return TRUE;
        }
        return LogWnd::OnSetCursor(pWnd, nHitTest, message);
    }
    HCURSOR m_hOwn = nullptr;
};

TEST_F(WindowTest, TheClassCursorShowsUnlessTheWindowSetsItsOwn)
{
    auto w = std::make_unique<CursorWnd>(&m_log, "cur");
    ASSERT_TRUE(w->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_IBEAM)), "cur",
                            WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr));
    DrainMessages();
    MouseMove(w.get(), CPoint(10, 10));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
    // One of the program's own: a 16 x 16 black square with its hot spot in the middle.
    BYTE andPlane[32] = {}, xorPlane[32] = {};
    // One bit for each pixel: 16 rows of 2 bytes make the 32 bytes of each plane.
    HCURSOR hOwn = CreateCursor(nullptr, 8, 8, 16, 16, andPlane, xorPlane);
    ASSERT_NE(hOwn, nullptr);
    RegisterCursorResource(105, hOwn);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(105)), hOwn);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(106)), nullptr);
    w->m_hOwn = hOwn;
    // The cursor is chosen when the pointer moves, so setting m_hOwn shows nothing until this
    // move.
    MouseMove(w.get(), CPoint(20, 10));
    EXPECT_EQ(GetCursor(), hOwn);
    w->DestroyWindow();
}

} // namespace

#include <platform/region.h>

namespace {

TEST_F(WindowTest, ActivationTellsBothTopLevelWindows)
{
    LogWnd* a = TopLevel("a");
    LogWnd* b = TopLevel("b", 300, 10);
    // Makes a the active window first, so that activating b below is a real change with a window
    // to deactivate.
    ActivateWindow(a);
    DrainMessages();
    a->m_bLogLife = b->m_bLogLife = true;
    Take();
    ActivateWindow(b);
    DrainMessages();
    EXPECT_EQ(Take(), (Log{"a activate 0", "b activate 1"}));
    EXPECT_EQ(CWnd::GetActiveWindow(), b);
}

TEST_F(WindowTest, AWindowsRegionDecidesWhereItTakesTheMouse)
{
    LogWnd* top = TopLevel("top");
    LogWnd* shaped = Child(top, "shaped", CRect(0, 0, 100, 100));
    CRgn rgn;
    ASSERT_TRUE(rgn.CreateRectRgn(0, 0, 20, 20));
    // The region cuts the child from 100 x 100 down to its upper left 20 x 20 for hit testing.
    EXPECT_EQ(shaped->SetWindowRgn(static_cast<HRGN>(rgn.m_hObject), FALSE), 1);
    top->m_bLogMouse = shaped->m_bLogMouse = true;
    DrainMessages();
    Take();
    // The child sits at 0,0 in top, so the coordinates of both agree. The point 10,10 is inside
    // the region; 50,50 is inside the child's rectangle but outside the region and falls through
    // to top.
    MouseDown(top, CPoint(10, 10));
    MouseUp(top, CPoint(10, 10));
    MouseDown(top, CPoint(50, 50));
    MouseUp(top, CPoint(50, 50));
    DrainMessages();
    Log downs;
    for (const std::string& s : Take())
        if (s.find("mouse 201") != std::string::npos)
            downs.push_back(s.substr(0, s.find(" flags")));
    EXPECT_EQ(downs, (Log{"shaped mouse 201", "top mouse 201"}));
}

class ButtonStateWnd : public LogWnd {
public:
    using LogWnd::LogWnd;
    // GetAsyncKeyState sets the top bit of a SHORT while the key is down, which makes the value
    // negative.
    void OnMouseMove(UINT, CPoint) override { Add("left button down %d", GetAsyncKeyState(VK_LBUTTON) < 0); }
};

TEST_F(WindowTest, TheButtonStateIsKnownWhileDragging)
{
    auto w = std::make_unique<ButtonStateWnd>(&m_log, "b");
    ASSERT_TRUE(w->CreateEx(0, nullptr, "b", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    DrainMessages();
    Take();
    Drag(w.get(), CPoint(10, 10), CPoint(40, 40), kLeftButton, 0, 1);
    MouseMove(w.get(), CPoint(50, 50));
    DrainMessages();
    Log log = Take();
    // Guards the index below: with fewer than two lines, size() - 2 would wrap round. Only the
    // last two count, the drag's final move and the one after the release; earlier moves do not
    // matter.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "b left button down 1");
    EXPECT_EQ(log.back(), "b left button down 0");
    w->DestroyWindow();
}

} // namespace

namespace {

TEST_F(WindowTest, WithoutTheCaptureADragReachesTheWindowUnderThePointer)
{
    LogWnd* top = TopLevel("top");
    LogWnd* a = Child(top, "a", CRect(0, 0, 50, 50));
    LogWnd* b = Child(top, "b", CRect(100, 0, 150, 50));
    a->m_bLogMouse = b->m_bLogMouse = true;
    DrainMessages();
    Take();
    // Both points are in a's coordinates. b begins at x = 100, so 110,20 there is 10,20 in b,
    // which is where the release arrives.
    Drag(a, CPoint(10, 10), CPoint(110, 20), kLeftButton, 0, 1);
    DrainMessages();
    Log buttons;
    for (const std::string& s : Take())
        if (s.find(" mouse ") != std::string::npos)
            buttons.push_back(s);
    EXPECT_EQ(buttons, (Log{"a mouse 201 flags 1 at 10,10", "b mouse 202 flags 0 at 10,20"}));
}

} // namespace

namespace {

TEST_F(WindowTest, MaximizingAndRestoringResizeTheClientArea)
{
    LogWnd* w = TopLevel("m");
    w->m_bLogLife = true;
    Take();
    w->ShowWindow(SW_SHOWMAXIMIZED);
    DrainMessages();
    EXPECT_TRUE(w->IsZoomed());
    CRect client;
    w->GetClientRect(&client);
    EXPECT_GT(client.Width(), 200);
    char expected[32];
    // The size of the screen is not known to the test, so the expected line is built from the
    // client area found after maximizing.
    std::snprintf(expected, sizeof expected, "m size %d,%d", client.Width(), client.Height());
    Log log = Take();
    // Searches rather than compares the whole log, because other lines, such as moves, may
    // surround the size.
    EXPECT_NE(std::find(log.begin(), log.end(), std::string(expected)), log.end());
    w->ShowWindow(SW_RESTORE);
    DrainMessages();
    EXPECT_FALSE(w->IsZoomed());
    w->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 200, 100));
}

} // namespace
