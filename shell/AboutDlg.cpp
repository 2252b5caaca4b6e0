/*
 * Binds the dialog to its template IDD_ABOUTBOX; CDialog does the rest.
 */
#include <shell/AboutDlg.h>

#include <resources/resource.h>

CAboutDlg::CAboutDlg(CWnd* pParentWnd) : CDialog(IDD_ABOUTBOX, pParentWnd) {}
