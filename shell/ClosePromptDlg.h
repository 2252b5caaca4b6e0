// CCloseCalculatorDlg: the question "Close calculator?" that the main frame asks when it closes
// while the calculator is shown. Yes and No both keep the "always close" box in the caller's
// flag; closing the dialog any other way leaves the flag as it was.
#pragma once

#include <platform/dialog.h>

class CCloseCalculatorDlg : public CDialog {
    DECLARE_COMMAND_TABLE()
public:
    CCloseCalculatorDlg(CWnd* pParentWnd, int* pAlwaysClose);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnYes();
    void OnNo();

    int m_bAlwaysClose = 0;
    int* m_pAlwaysClose;

private:
    void EndWith(int nResult);
};
