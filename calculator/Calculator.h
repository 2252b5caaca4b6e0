// CCalculator: the skinned calculator window beside the sheets. The application keeps it in
// CTolvaApp::m_pCalculator, which stays null until the calculator is made; every caller checks.
#pragma once

#include <platform/window.h>

class CDC;
class CSheetLine;

class CCalculator : public CWnd {
public:
    // The caption strip, in the active look while the calculator has the focus; a DC is taken
    // from the window when none is given.
    void DrawCaptionBar(CDC* pDC = nullptr);
    // Shows a sheet line (the caret's) in the display.
    void DrawDisplay(CSheetLine* pLine, BOOL bRecalculate = FALSE);

    // Set while the display is drawn and while the calculator moves the sheet's caret.
    BOOL m_bInDisplayUpdate = FALSE;
};
