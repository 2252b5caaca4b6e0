// Temporary stand-ins for layer pieces that have not landed yet; see LayerStandIn.h.
#include <document/LayerStandIn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {
struct StandInState {
    int beeps = 0;
    int oleLocks = 0;
    std::vector<std::string> boxes;
    std::vector<int> answers;
    std::map<std::string, UINT> clipboardFormats;
};
StandInState& State()
{
    static StandInState s;
    return s;
}
CWinApp* g_pApp = nullptr;
} // namespace

namespace standin {
void Reset()
{
    auto& s = State();
    s.beeps = 0;
    s.boxes.clear();
    s.answers.clear();
}
int BeepCount() { return State().beeps; }
int OleLocks() { return State().oleLocks; }
std::vector<std::string> MessageBoxTexts() { return State().boxes; }
void SetMessageBoxAnswers(std::vector<int> answers) { State().answers = std::move(answers); }
} // namespace standin

BOOL MessageBeep(UINT) { ++State().beeps; return TRUE; }

int AfxMessageBox(LPCTSTR lpszText, UINT, UINT)
{
    auto& s = State();
    s.boxes.push_back(lpszText ? lpszText : "");
    if (s.answers.empty())
        return IDOK;
    int answer = s.answers.front();
    s.answers.erase(s.answers.begin());
    return answer;
}

UINT RegisterClipboardFormat(LPCTSTR lpszFormat)
{
    auto& m = State().clipboardFormats;
    auto it = m.find(lpszFormat);
    if (it != m.end())
        return it->second;
    UINT id = 0xC000 + UINT(m.size());
    m[lpszFormat] = id;
    return id;
}
void AfxOleLockApp() { ++State().oleLocks; }
void AfxOleUnlockApp() { --State().oleLocks; }

// ---- documents and views ---------------------------------------------------------------------------
CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}
CDocument::~CDocument()
{
    for (CView* v : m_viewList)
        v->m_pDocument = nullptr;
}
BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}
BOOL CDocument::OnOpenDocument(LPCTSTR)
{
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}
BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    SetModifiedFlag(FALSE);
    return TRUE;
}
void CDocument::AddView(CView* pView)
{
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
}
void CDocument::RemoveView(CView* pView)
{
    m_viewList.erase(std::remove(m_viewList.begin(), m_viewList.end(), pView), m_viewList.end());
    pView->m_pDocument = nullptr;
}
POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t(1));
}
CView* CDocument::GetNextView(POSITION& rPosition) const
{
    std::size_t i = std::size_t(reinterpret_cast<std::uintptr_t>(rPosition)) - 1;
    CView* v = i < m_viewList.size() ? m_viewList[i] : nullptr;
    rPosition = i + 1 < m_viewList.size() ? reinterpret_cast<POSITION>(std::uintptr_t(i + 2)) : nullptr;
    return v;
}

// ---- application ----------------------------------------------------------------------------------
CWinApp::CWinApp(LPCTSTR) { g_pApp = this; }
CWinApp::~CWinApp()
{
    if (g_pApp == this)
        g_pApp = nullptr;
}
CWinApp* AfxGetApp() { return g_pApp; }
UINT CWinApp::GetProfileInt(LPCTSTR s, LPCTSTR e, int nDefault)
{
    auto it = m_profile.find(std::string(s) + "\\" + e);
    return it == m_profile.end() ? UINT(nDefault) : UINT(std::strtol(it->second.c_str(), nullptr, 10));
}
BOOL CWinApp::WriteProfileInt(LPCTSTR s, LPCTSTR e, int v)
{
    m_profile[std::string(s) + "\\" + e] = std::to_string(v);
    return TRUE;
}
CString CWinApp::GetProfileString(LPCTSTR s, LPCTSTR e, LPCTSTR d)
{
    auto it = m_profile.find(std::string(s) + "\\" + e);
    return it == m_profile.end() ? CString(d) : CString(it->second);
}
BOOL CWinApp::WriteProfileString(LPCTSTR s, LPCTSTR e, LPCTSTR v)
{
    m_profile[std::string(s) + "\\" + e] = v ? v : "";
    return TRUE;
}
