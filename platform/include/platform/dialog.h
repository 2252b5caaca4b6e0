// CDialog: a modal dialog built from a registered dialog template (its caption, size and
// controls in dialog units of its font), with dialog data exchange between members and
// controls. DoModal goes through a replaceable service: the real one shows the dialog and runs a
// nested message loop until EndDialog; the tests' one runs a script on the shown dialog and
// ends it, so that no test waits for a person.
#pragma once

#include <platform/controls.h>
#include <platform/font.h>
#include <platform/msgbox.h>
#include <platform/string.h>
#include <platform/window.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using INT_PTR = std::intptr_t;

// One control of a template. pszClass: "BUTTON", "EDIT", "STATIC" or "COMBOBOX". A STATIC with
// SS_ICON shows the icon its text names: "#32514" the system's question mark (also "#32513"
// stop, "#32515" exclamation, "#32516" information), "#<id>" bitmap resource id.
struct DialogItemTemplate {
    const char* pszClass;
    const char* pszText; // Windows-1252
    UINT nID;
    DWORD dwStyle;       // WS_CHILD and WS_VISIBLE are added
    short x, y, cx, cy;  // dialog units
};

struct DialogTemplate {
    const char* pszCaption;
    DWORD dwStyle;      // DS_* and WS_* (WS_CAPTION, WS_SYSMENU)
    short cx, cy;       // client size in dialog units
    const char* pszFace; // the font the dialog units come from, "MS Sans Serif" when null
    WORD nPointSize;     // 8 when 0
    const DialogItemTemplate* pItems;
    std::size_t nItems;
};

enum : DWORD { DS_MODALFRAME = 0x80, DS_SETFONT = 0x40, DS_CENTER = 0x0800, DS_3DLOOK = 0x0004 };

// Makes pTemplate (kept by the caller for the program's life) dialog template nID.
void RegisterDialogTemplate(UINT nID, const DialogTemplate* pTemplate);
const DialogTemplate* FindDialogTemplate(UINT nID);

constexpr UINT WM_INITDIALOG = 0x0110;

class CDialog;

// Data exchange between a dialog's members and its controls (UpdateData).
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate; // TRUE: controls to members
    CWnd* m_pDlgWnd;
    // The control nIDC, remembered for Fail; throws (ending UpdateData with FALSE) when missing.
    CWnd* PrepareCtrl(int nIDC);
    CWnd* PrepareEditCtrl(int nIDC);
    // Ends the exchange: the last prepared control gets the focus, UpdateData answers FALSE.
    [[noreturn]] void Fail();

private:
    CWnd* m_pLastCtrl = nullptr;
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A number field: a text that is not a whole number in range fails with a message box.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Builds the dialog from its template, runs OnInitDialog, then the modal service; the result
    // is what EndDialog was given, or -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);
    // Whether DoModal is running and EndDialog has not been called yet.
    BOOL IsModalRunning() const { return m_bModalRunning && !m_bEnded; }
    // What EndDialog was given (-1 before).
    int GetModalResult() const { return m_nModalResult; }

    virtual BOOL OnInitDialog();
    // OnOK exchanges the data (UpdateData(TRUE)) and ends with IDOK when it succeeds;
    // OnCancel ends with IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Controls by id.
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl();
    void PrevDlgCtrl();
    void SetDefID(UINT nID) { m_nDefID = nID; }
    DWORD GetDefID() const { return m_nDefID; }

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    // Enter presses the default button, Escape Cancel, Tab and Shift+Tab move between controls.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // IDOK and IDCANCEL from a button, Enter or Escape call OnOK and OnCancel; other commands
    // go through the dialog's command table.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnClose() override;

protected:
    BOOL CreateFromTemplate(CWnd* pOwner);
    void KeepOnWorkArea();
    int m_nModalResult = -1;
    BOOL m_bModalRunning = FALSE;
    BOOL m_bEnded = FALSE;
    UINT m_nDefID = IDOK_DEFAULT;
    std::vector<std::unique_ptr<CWnd>> m_controls;
    CFont m_font;
    static constexpr UINT IDOK_DEFAULT = 1;
};

// How DoModal runs a dialog that OnInitDialog has set up (it is shown and focused).
class ModalDialogService {
public:
    virtual ~ModalDialogService() = default;
    // Returns once pDlg has ended (pDlg->IsModalRunning() is FALSE).
    virtual void RunModal(CDialog* pDlg) = 0;
};
// Null puts the real one back. The caller keeps ownership.
void SetModalDialogService(ModalDialogService* pService);
