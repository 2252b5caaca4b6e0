/*
 * Asks whether to close the calculator and reports Yes or No as the dialog result. Both buttons go
 * through EndWith, which reads the check box before it ends the dialog.
 */
#include <shell/ClosePromptDlg.h>

#include <resources/resource.h>

#include <platform/msgbox.h>

BEGIN_COMMAND_TABLE(CCloseCalculatorDlg, CDialog)
ON_COMMAND(IDYES, OnYes)
ON_COMMAND(IDNO, OnNo)
END_COMMAND_TABLE(CDialog)

CCloseCalculatorDlg::CCloseCalculatorDlg(CWnd* pParentWnd, int* pAlwaysClose)
    : CDialog(IDD_CLOSE_CALCULATOR, pParentWnd), m_pAlwaysClose(pAlwaysClose)
{
}

BOOL CCloseCalculatorDlg::OnInitDialog()
{
    SetDefID(IDYES);
    return CDialog::OnInitDialog();
}

void CCloseCalculatorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_ALWAYS_CLOSE, m_bAlwaysClose);
}

void CCloseCalculatorDlg::EndWith(int nResult)
{
    // If the data exchange fails, the dialog stays open and the caller's flag is untouched.
    if (!UpdateData(TRUE))
        return;
    // The caller may pass null when it does not want the flag.
    if (m_pAlwaysClose)
        *m_pAlwaysClose = m_bAlwaysClose;
    EndDialog(nResult);
}

void CCloseCalculatorDlg::OnYes() { EndWith(IDYES); }

void CCloseCalculatorDlg::OnNo() { EndWith(IDNO); }
