// A window that writes down the messages it gets, and a fixture with a test clock that tears
// every window down after each test.
#pragma once

#include <platform/clock.h>
#include <platform/dc.h>
#include <platform/keys.h>
#include <platform/window.h>
#include <platform_testing/fake_clock.h>
#include <platform_testing/input.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Windows of one test share one log, and each line starts with the window's name, so the log shows
// the order of messages across windows as well as within one.
class LogWnd : public CWnd {
public:
    // The log is borrowed, not owned, and has to outlive the window: destroying it may still add
    // lines.
    explicit LogWnd(std::vector<std::string>* pLog, const char* pszName = "w") : m_pLog(pLog), m_name(pszName) {}

    // The implicit this is argument 1, so the format string is 2 and its values start at 3.
    void Add(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        // Longer text is cut to 159 characters and the terminator, never written past the end.
        char buf[160];
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(buf, sizeof buf, fmt, args);
        va_end(args);
        m_pLog->push_back(m_name + " " + buf);
    }
    // Gives "-" for no window and "?" for a window that is not a LogWnd.
    static const char* NameOf(CWnd* p)
    {
        auto* w = dynamic_cast<LogWnd*>(p);
        return w ? w->m_name.c_str() : (p ? "?" : "-");
    }

    // Without the extended flag the line ends in a blank, as in "down 65 ", and expected lines
    // have to include it.
    void OnKeyDown(UINT c, UINT, UINT f) override { Add("down %u %s", c, (f & KF_EXTENDED) ? "ext" : ""); }
    void OnKeyUp(UINT c, UINT r, UINT f) override
    {
        Add("up %u", c);
        CWnd::OnKeyUp(c, r, f);
    }
    void OnChar(UINT c, UINT, UINT f) override { Add("char %u %s", c, (f & KF_EXTENDED) ? "ext" : ""); }
    void OnSetFocus(CWnd* p) override { Add("setfocus %s", NameOf(p)); }
    void OnKillFocus(CWnd* p) override { Add("killfocus %s", NameOf(p)); }
    // The time is relative to m_nBase, which stays 0 unless a test sets it to its own starting
    // tick.
    void OnTimer(UINT id) override { Add("timer %u at %u", id, unsigned(GetTickCount() - m_nBase)); }
    void OnPaint() override
    {
        // Constructing the CPaintDC takes the invalid region and sends any pending erase, which is
        // why "erase" is logged before "paint".
        CPaintDC dc(this);
        Add("paint %ld,%ld,%ld,%ld", long(dc.m_ps.rcPaint.left), long(dc.m_ps.rcPaint.top),
            long(dc.m_ps.rcPaint.right), long(dc.m_ps.rcPaint.bottom));
        if (m_crPaint != 0xFFFFFFFF)
            dc.FillSolidRect(&dc.m_ps.rcPaint, m_crPaint);
    }
    // Logs before passing the message on, so these lines come ahead of those the handlers add.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER)
            Add("user %u", unsigned(wParam));
        // Covers the left, right and middle buttons but not moves, which would flood the log.
        if (m_bLogMouse && message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK && message != WM_MOUSEMOVE)
            Add("mouse %x flags %x at %d,%d", message, unsigned(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // The low word is the hit test code, signed because some codes are negative; the high word
        // is the message that caused the request.
        if (m_bLogMouse && message == WM_SETCURSOR)
            Add("setcursor hit %d msg %x", SHORT(LOWORD(DWORD(lParam))), HIWORD(DWORD(lParam)));
        if (message == WM_CONTEXTMENU)
            Add("contextmenu");
        if (m_bLogLife) {
            switch (message) {
            case WM_CREATE: Add("create"); break;
            case WM_SIZE: Add("size %d,%d", LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam))); break;
            case WM_MOVE: Add("move"); break;
            case WM_SHOWWINDOW: Add("show %d", int(wParam)); break;
            case WM_ERASEBKGND: Add("erase"); break;
            case WM_ACTIVATE: Add("activate %u", unsigned(LOWORD(DWORD(wParam)))); break;
            case WM_DESTROY: Add("destroy"); break;
            default: break;
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    DWORD m_nBase = 0;
    COLORREF m_crPaint = 0xFFFFFFFF;
    bool m_bLogMouse = false;
    bool m_bLogLife = false;

private:
    std::vector<std::string>* m_pLog;
    std::string m_name;
};

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetClockService(&m_clock);
        platform_testing::DrainMessages();
    }
    void TearDown() override
    {
        // Newest first, so children go before their parents. A null m_hWnd means the window is
        // already gone, through the test or with its parent.
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
            if ((*it)->m_hWnd)
                (*it)->DestroyWindow();
        m_windows.clear();
        platform_testing::DrainMessages();
        platform_testing::TakeQuitRequest();
        // The clock is a member of the fixture and must not stay installed after it.
        SetClockService(nullptr);
    }
    // A shown top-level window with its client area at 200 x 100.
    LogWnd* TopLevel(const char* name, int x = 10, int y = 10)
    {
        auto w = std::make_unique<LogWnd>(&m_log, name);
        EXPECT_TRUE(w->CreateEx(0, nullptr, name, WS_POPUP | WS_VISIBLE, x, y, 200, 100, nullptr, nullptr));
        // The vector owns the window. Growing it moves only the pointers, so the raw pointer
        // handed to the test stays good until TearDown.
        m_windows.push_back(std::move(w));
        // The headless platform answers a shown window with an activation of its own, later:
        // let it arrive before the test moves the focus.
        platform_testing::DrainMessages();
        return m_windows.back().get();
    }
    // Unlike TopLevel() this does not drain, so the child's first messages are still waiting on
    // return.
    LogWnd* Child(CWnd* pParent, const char* name, CRect rc = CRect(0, 0, 100, 50))
    {
        auto w = std::make_unique<LogWnd>(&m_log, name);
        EXPECT_TRUE(w->Create(nullptr, name, WS_CHILD | WS_VISIBLE, rc, pParent, 1));
        m_windows.push_back(std::move(w));
        return m_windows.back().get();
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> v;
        v.swap(m_log);
        return v;
    }

    platform_testing::FakeClock m_clock;
    // Declared before m_windows and so destroyed after it, as the windows hold a pointer to it.
    std::vector<std::string> m_log;
    std::vector<std::unique_ptr<LogWnd>> m_windows;
};
