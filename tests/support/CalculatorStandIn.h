// A calculator for the shell's tests: the calculator's plain window with the members the frames
// read, which counts what the frames ask of it and, like the real one, takes calculator input
// mode and clears the overwrite flag when it gets the focus. Its window can be made to fail.
#pragma once

#include <calculator/Calculator.h>
#include <shell/MainFrame.h>

class CalculatorStandIn : public CCalculator {
public:
    using CCalculator::CCalculator;

    BOOL CreateCalculatorWindow(CWnd* pOwner) override
    {
        ++m_nCreates;
        return m_bFailCreate ? FALSE : CCalculator::CreateCalculatorWindow(pOwner);
    }
    void DrawCaptionBar(CDC*) override { ++m_nCaptionDraws; }
    void UpdateKeyStates() override { ++m_nKeyUpdates; }
    void OnSetFocus(CWnd* pOldWnd) override
    {
        CCalculator::OnSetFocus(pOldWnd);
        ++m_nFocusGained;
        if (CMainFrame* pFrame = MainFrame()) {
            pFrame->SetInputMode(1);
            pFrame->m_bOverwrite = FALSE;
        }
    }

    BOOL m_bFailCreate = FALSE;
    int m_nCreates = 0;
    int m_nCaptionDraws = 0;
    int m_nKeyUpdates = 0;
    int m_nFocusGained = 0;
};
