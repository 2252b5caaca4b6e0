// CCalculator: the skinned calculator window beside the sheets. The application keeps it in
// CTolvaApp::m_pCalculator, which may be null (no calculator made, or its window failed); every
// caller checks. Until the calculator's keys, display and skin exist, this holds what the frames
// and start-up read and write: its settings, its size and position, and a plain window.
#pragma once

#include <platform/window.h>

constexpr int CALCULATOR_COLORS = 20;
constexpr int CALCULATOR_SIZE_LARGE = 0;
constexpr int CALCULATOR_SIZE_SMALL = 1;
constexpr int CALCULATOR_MODE_STANDARD = 0;
constexpr int CALCULATOR_MODE_SCIENTIFIC = 1;

class CDC;
class CSheetLine;

class CCalculator : public CWnd {
public:
    CCalculator();
    CCalculator(int nColor, int nSize, int nMode, int bShow, int nLeft, int nTop);
    ~CCalculator() override;

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

    // Makes the calculator's window: a popup tool window owned by pOwner, at m_nLeft, m_nTop
    // with the calculator's size, hidden until the frame shows it.
    virtual BOOL CreateCalculatorWindow(CWnd* pOwner);
    // The caption strip follows the main window's title and activation.
    virtual void DrawCaptionBar(CDC* pDC = nullptr);
    // The keys' enabled states follow the active sheet (at idle).
    virtual void UpdateKeyStates();
    // Places the main window directly above the calculator and as wide as it.
    virtual void AlignSheet();
    // Shows a sheet line (the caret's) in the display.
    void DrawDisplay(CSheetLine* pLine, BOOL bRecalculate = FALSE);

    // Set while the display is drawn and while the calculator moves the sheet's caret.
    BOOL m_bInDisplayUpdate = FALSE;

    int m_nColor = 0;
    int m_nSize = CALCULATOR_SIZE_LARGE;
    int m_nMode = CALCULATOR_MODE_STANDARD;
    int m_nPanelWidth = 0;
    int m_bVisible = 1;
    int m_nLeft = 200;
    int m_nTop = 200;
    int m_nWidth = 0;
    int m_nHeight = 0;
    double m_dMemory = 0;

protected:
    void ComputeSize();
};
