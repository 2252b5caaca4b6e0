// CChildFrame: the window of one sheet inside the main frame. It holds a dynamic splitter, so
// that the user can split the sheet into up to two rows and two columns of panes, each a view
// of the same sheet, and it comes up maximized.
#pragma once

#include <platform/mdi.h>
#include <platform/ole.h>
#include <platform/splitter.h>

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();
    ~CChildFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The template's default show command (-1) becomes maximized.
    void ActivateFrame(int nCmdShow = -1) override;
    // The splitter, whose first pane is the context's view.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // WM_COMMANDHELP opens the help contents.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CSplitterWnd m_wndSplitter;
    // The frame's plain drop target; what lands on a sheet is the views' to take.
    COleDropTarget m_dropTarget;
};
