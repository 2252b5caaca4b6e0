// A sheet program with its main frame, a calculator stand-in and the sheet template, made fresh
// for each test on the offscreen screen, with every service faked.
#pragma once

#include <support/AppFixture.h>
#include <support/CalculatorStandIn.h>

#include <document/TolvaDoc.h>
#include <resources/resource.h>
#include <shell/MainFrame.h>
#include <shell/TolvaApp.h>
#include <view/TolvaView.h>

#include <platform/doctemplate.h>
#include <platform/mdi.h>
#include <platform/stdids.h>
#include <platform_testing/input.h>

#include <gtest/gtest.h>

class MainWindowTest : public AppFixture {
protected:
    std::unique_ptr<CWinApp> CreateApp() override { return std::make_unique<CTolvaApp>(); }

    void SetUp() override
    {
        AppFixture::SetUp();
        app = static_cast<CTolvaApp*>(App());
        app->InitSharedData();
        app->AddDocTemplate(new CMultiDocTemplate(IDR_TOLVATYPE, RUNTIME_CLASS(CTolvaDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                  RUNTIME_CLASS(CTolvaView)));
        if (m_bWithCalculator) {
            calc = new CalculatorStandIn(0, CALCULATOR_SIZE_LARGE, CALCULATOR_MODE_STANDARD, 1, 700, 400);
            calc->m_bFailCreate = m_bFailCalculatorWindow;
            app->m_pCalculator = calc;
        }
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        app->m_pMainWnd = frame;
        frame->MoveWindow(100, 100, 800, 600, TRUE);
        frame->ShowWindow(SW_SHOW);
        platform_testing::DrainMessages();
        platform_testing::TakeQuitRequest(); // what earlier tests' windows asked for
    }

    void TearDown() override
    {
        if (frame && app->m_pMainWnd == frame && frame->GetSafeHwnd()) {
            app->CloseAllDocuments(FALSE);
            frame->DestroyWindow();
        }
        app->m_pMainWnd = nullptr;
        delete app->m_pCalculator;
        app->m_pCalculator = nullptr;
        platform_testing::TakeQuitRequest();
        AppFixture::TearDown();
    }

    // A new sheet in its own window, its view made the active one.
    CTolvaDoc* NewSheet()
    {
        app->CWinApp::OnFileNew();
        CMDIChildWnd* pChild = frame->MDIGetActive();
        if (!pChild)
            return nullptr;
        auto* pView = dynamic_cast<CTolvaView*>(pChild->GetActiveView());
        app->m_pActiveView = app->m_pFocusView = pView;
        return pView ? pView->GetSheet() : nullptr;
    }

    CString PaneText(int nIndex)
    {
        platform_testing::RunIdle();
        return frame->m_wndStatusBar.GetShownPaneText(nIndex);
    }

    // The state an item's update handlers give it, as a menu or a toolbar asks for it.
    CCmdUI Update(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(frame, TRUE);
        return ui;
    }

    BOOL m_bWithCalculator = TRUE;
    BOOL m_bFailCalculatorWindow = FALSE;
    CTolvaApp* app = nullptr;
    CMainFrame* frame = nullptr;
    CalculatorStandIn* calc = nullptr;
};
