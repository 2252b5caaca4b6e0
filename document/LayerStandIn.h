// Temporary stand-ins for the parts of the layer that the sheet model calls and that have not
// landed yet (application object and profile, documents without windows, beeps and message
// boxes), in the class library's usual shape, so that the model's code stays as it is when the
// real layer replaces this file.
#pragma once

#include <platform/archive.h>
#include <platform/exceptions.h>
#include <platform/file.h>
#include <platform/locale.h>
#include <platform/memory.h>
#include <platform/object.h>
#include <platform/string.h>
#include <platform/types.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

// ---- beeps, message boxes, clipboard formats, OLE lock ------------------------------------------------------------------------
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
BOOL MessageBeep(UINT uType);
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

UINT RegisterClipboardFormat(LPCTSTR lpszFormat);
void AfxOleLockApp();
void AfxOleUnlockApp();

// Test hooks of the stand-in (the real layer's fakes replace them).
namespace standin {
void Reset();
int BeepCount();
int OleLocks();
std::vector<std::string> MessageBoxTexts();
// AfxMessageBox returns these in turn, then IDOK; Reset clears them.
void SetMessageBoxAnswers(std::vector<int> answers);
} // namespace standin

// ---- views and documents without windows -----------------------------------------------------
using POSITION = void*;
class CDocument;

class CView : public CObject {
public:
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    CDocument* m_pDocument = nullptr;
};

class CDocument : public CObject {
public:
    CDocument() = default;
    ~CDocument() override;
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) { m_strPathName = lpszPathName; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    virtual void DeleteContents() {}
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    virtual void OnCloseDocument() {}
    virtual BOOL SaveModified() { return TRUE; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& rPosition) const;

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_viewList;
};

class COleServerDoc : public CDocument {
public:
    BOOL IsEmbedded() const { return m_bEmbedded; }
    virtual void OnFileSaveCopyAs() {}
    BOOL m_bEmbedded = FALSE;
};

// ---- the application object --------------------------------------------------------------------
class CWinApp : public CObject {
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    virtual BOOL InitInstance() { return TRUE; }
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

private:
    std::map<std::string, std::string> m_profile;
};

CWinApp* AfxGetApp();
