// A small MDI program for the layer's tests: a document that stores one text, a view that
// paints itself and notes its scroll messages, a child frame with a dynamic 2 x 2 splitter, a
// main frame with a menu of test commands, and an application with one template.
#pragma once

#include "../support/AppFixture.h"

#include <platform/archive.h>
#include <platform/doctemplate.h>
#include <platform/document.h>
#include <platform/mdi.h>
#include <platform/menu.h>
#include <platform/splitter.h>
#include <platform/stdids.h>
#include <platform_testing/input.h>
#include <platform_testing/menus.h>

#include <string>
#include <vector>

namespace mdi_test {

enum : UINT {
    kMenuId = 901,       // the main frame's menu and title resource
    kTemplateId = 3,     // the program's document string: "Tolva2 Files (*.tlv)", ".tlv"
    ID_T_RUN = 33500,    // handled by the frame
    ID_T_OFF = 33501,    // disabled by its update handler
    ID_T_CHECKED = 33502,
    ID_T_TEXT = 33503,   // its update handler sets its text
    ID_T_NOBODY = 33504, // nobody handles it
    ID_T_NESTED = 33505, // in a popup inside a popup
};

// Popups of the test menu, by position.
enum { kFilePopup = 0, kTestPopup = 1, kWindowPopup = 2 };

class TestDoc : public CDocument {
    DECLARE_DYNCREATE(TestDoc)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_text;
        else
            ar >> m_text;
    }
    void DeleteContents() override { m_text.Empty(); }
    CString m_text;
};

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    // As the sheet view does: scroll bars, which in a splitter are the splitter's.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        cs.style |= WS_HSCROLL | WS_VSCROLL;
        return CView::PreCreateWindow(cs);
    }
    void OnDraw(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    }
    void OnInitialUpdate() override
    {
        // A range, so that the shared bars have something to carry.
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
        SetScrollInfo(SB_VERT, &si);
        SetScrollInfo(SB_HORZ, &si);
        ++m_nInitialUpdates;
    }
    void OnVScroll(UINT nSBCode, UINT, CScrollBar*) override
    {
        m_scrolls.push_back(nSBCode);
        if (nSBCode == SB_LINEDOWN)
            SetScrollPos(SB_VERT, GetScrollPos(SB_VERT) + 1);
    }
    void OnHScroll(UINT nSBCode, UINT, CScrollBar*) override
    {
        m_hscrolls.push_back(nSBCode);
        if (nSBCode == SB_LINERIGHT)
            SetScrollPos(SB_HORZ, GetScrollPos(SB_HORZ) + 1);
    }
    std::vector<UINT> m_scrolls, m_hscrolls;
    int m_nInitialUpdates = 0;
};

class TestChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(TestChildFrame)
public:
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        return m_wndSplitter.Create(this, 2, 2, CSize(10, 10), pContext,
                                    WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
                                    AFX_IDW_PANE_FIRST);
    }
    void ActivateFrame(int nCmdShow) override
    {
        CMDIChildWnd::ActivateFrame(nCmdShow == -1 ? SW_SHOWMAXIMIZED : nCmdShow);
    }
    CSplitterWnd m_wndSplitter;
};

class TestMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(TestMainFrame)
    DECLARE_COMMAND_TABLE()
public:
    void OnRun() { ++m_nRuns; }
    void OnOff() { ++m_nOffRuns; }
    void OnNested() { ++m_nNestedRuns; }
    void OnUpdateOff(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nCheck); }
    void OnUpdateText(CCmdUI* pCmdUI) { pCmdUI->SetText(m_text); }
    void OnExitMenuLoop(BOOL b) override
    {
        ++m_nMenuExits;
        CMDIFrameWnd::OnExitMenuLoop(b);
    }
    int m_nRuns = 0, m_nOffRuns = 0, m_nNestedRuns = 0, m_nCheck = 1, m_nMenuExits = 0;
    CString m_text = "Shown &Text";
};

class TestApp : public CWinApp {
    DECLARE_COMMAND_TABLE()
public:
    TestApp() : CWinApp("Tolva2") {}
    void OnNew() { OnFileNew(); }
    void OnOpen() { OnFileOpen(); }
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override
    {
        m_opened.emplace_back(lpszFileName ? lpszFileName : "");
        return CWinApp::OpenDocumentFile(lpszFileName);
    }
    std::vector<std::string> m_opened;
};

// The registered test menu: File, Test (with a nested popup), Window.
void RegisterTestMenu();

class MdiFixture : public AppFixture {
protected:
    std::unique_ptr<CWinApp> CreateApp() override { return std::make_unique<TestApp>(); }

    void SetUp() override;
    void TearDown() override;

    TestApp* Application() { return static_cast<TestApp*>(App()); }
    // New documents through the command, as the File menu gives it.
    TestDoc* NewDoc();
    TestView* ActiveView();

    CMultiDocTemplate* m_pTemplate = nullptr;
    TestMainFrame* m_pFrame = nullptr;
};

} // namespace mdi_test
