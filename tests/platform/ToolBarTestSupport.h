// A frame with a toolbar and a status bar over its view, on test resources: three toolbar images
// in plain colours, commands whose update handlers the test steers, and their prompt strings.
#pragma once

#include "../support/AppFixture.h"

#include <platform/docview.h>
#include <platform/frame.h>
#include <platform/gdi.h>
#include <platform/resources.h>
#include <platform/statusbar.h>
#include <platform/toolbar.h>
#include <platform_testing/input.h>
#include <platform/src/window_impl.h>

#include <QToolButton>
#include <QWidget>

#include <string>
#include <vector>

namespace bartest {

enum : UINT {
    ID_RUN = 33100,     // handled; its update handler enables it or not
    ID_TOGGLE = 33101,  // handled; its update handler checks it
    ID_ORPHAN = 33102,  // handled by nobody
    ID_MODE_PANE = 33110,
    IDR_BAR = 51,
};

inline const COLORREF kImageColours[3] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};

inline BOOL LoadTestBitmap(UINT nID, CBitmap* pBitmap)
{
    if (nID != IDR_BAR)
        return FALSE;
    // Three 16 x 15 images side by side, each one colour.
    std::vector<DWORD> bits(48 * 15);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 48; ++x) {
            COLORREF c = kImageColours[x / 16];
            bits[std::size_t(y * 48 + x)] = (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
        }
    return pBitmap->CreateBitmap(48, 15, 1, 32, bits.data());
}

inline const ResourceString kStrings[] = {
    {ID_RUN, "Run the job\nRun (Ctrl+R)"},
    {ID_TOGGLE, "Switch the option\nOption"},
    {ID_ORPHAN, "Nobody handles this\nOrphan"},
    {ID_MODE_PANE, "CALC"},
    {ID_INDICATOR_OVR, "OVR"},
    {AFX_IDS_IDLEMESSAGE, "Ready"},
};

inline const UINT kBarIDs[] = {ID_RUN, ID_SEPARATOR, ID_TOGGLE, ID_ORPHAN};
inline const ToolBarResource kBarResource = {16, 15, kBarIDs, 4};

class BarView : public CView {
    DECLARE_DYNCREATE(BarView)
public:
    void OnDraw(CDC*) override {}
};

class BarFrame : public CFrameWnd {
    DECLARE_COMMAND_TABLE()
public:
    int OnCreate(LPCREATESTRUCT lpcs) override
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_OVR, ID_MODE_PANE};
        if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE810) || !m_wndToolBar.LoadToolBar(IDR_BAR))
            return -1;
        m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 3))
            return -1;
        return 0;
    }
    void OnRun() { ++m_nRuns; }
    void OnUpdateRun(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bRunEnabled); }
    void OnToggle() { ++m_nToggles; }
    void OnUpdateToggle(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nCheck); }
    void OnUpdateModePane(CCmdUI* pCmdUI)
    {
        pCmdUI->Enable(m_bPaneEnabled);
        pCmdUI->SetText(m_strMode.c_str());
    }

    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    int m_nRuns = 0;
    int m_nToggles = 0;
    BOOL m_bRunEnabled = TRUE;
    int m_nCheck = 0;
    BOOL m_bPaneEnabled = TRUE;
    std::string m_strMode = "EDIT";
};

class BarFixture : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The program's tables come back at the next test's set-up.
        RegisterStringTable(kStrings, std::size(kStrings));
        RegisterBitmapResources(&LoadTestBitmap);
        RegisterToolBar(IDR_BAR, &kBarResource);
        m_pFrame = new BarFrame;
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(BarView);
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW, CRect(20, 20, 420, 320), nullptr, nullptr, 0,
                                     &ctx));
        App()->m_pMainWnd = m_pFrame;
        // The bars are laid out while the frame is still hidden, as a frame's creation does.
        m_pFrame->InitialUpdateFrame(nullptr, TRUE);
        platform_testing::DrainMessages();
    }
    void TearDown() override
    {
        if (m_pFrame && m_pFrame->m_hWnd) {
            App()->m_pMainWnd = nullptr;
            m_pFrame->DestroyWindow();
        }
        platform_testing::DrainMessages();
        platform_testing::TakeQuitRequest();
        RegisterToolBar(IDR_BAR, nullptr);
        AppFixture::TearDown();
    }

    CToolBar& Bar() { return m_pFrame->m_wndToolBar; }
    CStatusBar& Status() { return m_pFrame->m_wndStatusBar; }
    // The Qt button showing toolbar item nIndex.
    QToolButton* ButtonWidget(int nIndex)
    {
        for (QToolButton* tb : Bar().GetImpl()->qwidget()->findChildren<QToolButton*>())
            if (tb->property("tolva2.toolbarIndex").toInt() == nIndex && tb->isVisible())
                return tb;
        return nullptr;
    }
    CPoint Centre(int nIndex)
    {
        CRect rc;
        Bar().GetItemRect(nIndex, &rc);
        return rc.CenterPoint();
    }

    BarFrame* m_pFrame = nullptr;
};

} // namespace bartest
