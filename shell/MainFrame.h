// CMainFrame: the program's main window. The sheet's editing reads its input flags here: the
// overwrite flag, and the closing and refocus flags that keep a field from being committed while
// the frame closes or hands the focus to the calculator.
#pragma once

#include <platform/frame.h>

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    // Insert key: switches between inserting and overwriting typed characters.
    void ToggleOverwrite();
    // The currency button shows the currency of the focused sheet.
    void UpdateCurrencyButton();
    // The status bar's font follows the sheet's header font.
    void SetStatusFont();

    BOOL m_bOverwrite = FALSE;
    BOOL m_bClosing = FALSE;
    BOOL m_bRefocusCalculator = FALSE;
};

// The program's main frame, or nullptr when there is none (headless tests, early start-up).
CMainFrame* MainFrame();
