// CAboutDlg: the About box, with the program's name, version and picture.
#pragma once

#include <platform/dialog.h>

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* pParentWnd = nullptr);
};
