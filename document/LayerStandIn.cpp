// Temporary stand-ins for layer pieces that have not landed yet; see LayerStandIn.h.
#include <document/LayerStandIn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {
struct StandInState {
    std::size_t failAbove = 0;
    std::set<void*> blocks;
    int beeps = 0;
    std::string decimal = ".";
    std::string thousands = ",";
    std::string intlSymbol = "USD";
    int oleLocks = 0;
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
    s.failAbove = 0;
    s.beeps = 0;
    s.decimal = ".";
    s.thousands = ",";
    s.intlSymbol = "USD";
}
void FailGlobalAllocAbove(std::size_t nBytes) { State().failAbove = nBytes; }
int LiveGlobalBlocks() { return int(State().blocks.size()); }
int BeepCount() { return State().beeps; }
void SetLocale(const char* d, const char* t, const char* i)
{
    State().decimal = d ? d : "";
    State().thousands = t ? t : "";
    State().intlSymbol = i ? i : "";
}
int OleLocks() { return State().oleLocks; }
} // namespace standin

HGLOBAL GlobalAlloc(UINT uFlags, std::size_t dwBytes)
{
    auto& s = State();
    if (s.failAbove != 0 && dwBytes > s.failAbove)
        return nullptr;
    void* p = (uFlags & GMEM_ZEROINIT) ? std::calloc(1, dwBytes ? dwBytes : 1) : std::malloc(dwBytes ? dwBytes : 1);
    if (p)
        s.blocks.insert(p);
    return p;
}
LPVOID GlobalLock(HGLOBAL hMem) { return hMem; }
BOOL GlobalUnlock(HGLOBAL hMem) { return FALSE; }
HGLOBAL GlobalFree(HGLOBAL hMem)
{
    if (hMem && State().blocks.erase(hMem))
        std::free(hMem);
    return nullptr;
}

BOOL MessageBeep(UINT) { ++State().beeps; return TRUE; }

int GetLocaleInfo(LCID, LCTYPE LCType, LPSTR lpLCData, int cchData)
{
    const std::string* v = nullptr;
    switch (LCType) {
    case LOCALE_SDECIMAL: v = &State().decimal; break;
    case LOCALE_STHOUSAND: v = &State().thousands; break;
    case LOCALE_SINTLSYMBOL: v = &State().intlSymbol; break;
    default: return 0;
    }
    if (v->empty() || cchData <= 0)
        return 0;
    int n = std::min<int>(int(v->size()), cchData - 1);
    std::memcpy(lpLCData, v->data(), std::size_t(n));
    lpLCData[n] = 0;
    return n + 1;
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

// ---- exceptions --------------------------------------------------------------------------------
CString CArchiveException::DefaultMessage(Cause cause)
{
    switch (cause) {
    case endOfFile: return "An attempt was made to read past the end of the data.";
    case badIndex: return "The data is in an unexpected format.";
    default: return "An unexpected error occurred while reading or writing data.";
    }
}
CFileException::CFileException(Cause cause, CString fileName, int osError)
    : CException("A file error occurred."), m_cause(cause), m_strFileName(std::move(fileName)), m_lOsError(osError) {}
void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowResourceException() { throw CResourceException(); }
void AfxThrowNotSupportedException() { throw CNotSupportedException(); }
void AfxThrowUserException() { throw CUserException(); }
void AfxThrowArchiveException(CArchiveException::Cause cause, LPCTSTR lpszMessage)
{
    throw CArchiveException(cause, lpszMessage ? CString(lpszMessage) : CString());
}
void AfxThrowFileException(CFileException::Cause cause, int osError, LPCTSTR lpszFileName)
{
    throw CFileException(cause, lpszFileName ? CString(lpszFileName) : CString(), osError);
}

// ---- memory file ----------------------------------------------------------------------------------
UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    std::size_t n = m_nPos < m_nSize ? std::min<std::size_t>(nCount, m_nSize - m_nPos) : 0;
    if (n)
        std::memcpy(lpBuf, Data() + m_nPos, n);
    m_nPos += n;
    return UINT(n);
}
void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_nPos + nCount > m_nSize) {
        if (m_pFixed) {
            if (m_nPos + nCount > m_nFixedSize)
                AfxThrowFileException(CFileException::diskFull);
        } else if (m_data.size() < m_nPos + nCount) {
            m_data.resize(m_nPos + nCount);
        }
        m_nSize = m_nPos + nCount;
    }
    if (nCount)
        std::memcpy(Data() + m_nPos, lpBuf, nCount);
    m_nPos += nCount;
}
std::uint64_t CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = nFrom == begin ? 0 : nFrom == current ? LONGLONG(m_nPos) : LONGLONG(m_nSize);
    LONGLONG p = base + lOff;
    if (p < 0)
        AfxThrowFileException(CFileException::badSeek);
    m_nPos = std::size_t(p);
    return m_nPos;
}
void CMemFile::SetLength(std::uint64_t n)
{
    if (!m_pFixed)
        m_data.resize(std::size_t(n));
    m_nSize = std::size_t(n);
    m_nPos = std::min(m_nPos, m_nSize);
}
std::vector<BYTE> CMemFile::Bytes() const
{
    if (m_pFixed)
        return std::vector<BYTE>(m_pFixed, m_pFixed + m_nSize);
    return std::vector<BYTE>(m_data.begin(), m_data.begin() + std::ptrdiff_t(m_nSize));
}

// ---- archive ---------------------------------------------------------------------------------------
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*) : m_pFile(pFile), m_nMode(nMode)
{
    m_buffer.resize(std::size_t(nBufSize < 128 ? 128 : nBufSize));
}
CArchive::~CArchive()
{
    if (!m_bClosed && IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
        try { Flush(); } catch (...) {}
    }
}
void CArchive::Flush()
{
    if (IsStoring() && m_nBufPos) {
        m_pFile->Write(m_buffer.data(), m_nBufPos);
        m_nBufPos = 0;
    }
}
void CArchive::Close()
{
    if (m_bClosed)
        return;
    if (IsStoring())
        Flush();
    else if (m_nBufEnd > m_nBufPos)
        m_pFile->Seek(-LONGLONG(m_nBufEnd - m_nBufPos), CFile::current);
    m_nBufPos = m_nBufEnd = 0;
    m_bClosed = true;
}
void CArchive::Abort() { m_bClosed = true; }
void CArchive::FillBuffer(UINT) {}
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nMax) {
        if (m_nBufPos == m_nBufEnd) {
            m_nBufPos = 0;
            m_nBufEnd = m_pFile->Read(m_buffer.data(), UINT(m_buffer.size()));
            if (m_nBufEnd == 0)
                break;
        }
        UINT n = std::min(nMax - done, m_nBufEnd - m_nBufPos);
        std::memcpy(out + done, m_buffer.data() + m_nBufPos, n);
        m_nBufPos += n;
        done += n;
    }
    return done;
}
void CArchive::ReadExact(void* lpBuf, UINT nCount)
{
    if (Read(lpBuf, nCount) != nCount)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}
void CArchive::Write(const void* lpBuf, UINT nMax)
{
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    while (nMax) {
        if (m_nBufPos == m_buffer.size())
            Flush();
        UINT n = std::min<UINT>(nMax, UINT(m_buffer.size()) - m_nBufPos);
        std::memcpy(m_buffer.data() + m_nBufPos, in, n);
        m_nBufPos += n;
        in += n;
        nMax -= n;
    }
}
namespace {
template <class T> void PutLE(CArchive& ar, T v)
{
    BYTE b[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i)
        b[i] = BYTE((std::uint64_t(v) >> (8 * i)) & 0xFF);
    ar.Write(b, sizeof(T));
}
template <class T> T GetLE(CArchive& ar)
{
    BYTE b[sizeof(T)];
    ar.ReadExact(b, sizeof(T));
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= std::uint64_t(b[i]) << (8 * i);
    return T(v);
}
} // namespace
CArchive& CArchive::operator<<(BYTE v) { Write(&v, 1); return *this; }
CArchive& CArchive::operator<<(WORD v) { PutLE(*this, v); return *this; }
CArchive& CArchive::operator<<(DWORD v) { PutLE(*this, v); return *this; }
CArchive& CArchive::operator<<(float v) { std::uint32_t u; std::memcpy(&u, &v, 4); PutLE(*this, u); return *this; }
CArchive& CArchive::operator<<(double v) { std::uint64_t u; std::memcpy(&u, &v, 8); PutLE(*this, u); return *this; }
CArchive& CArchive::operator<<(const CString& s)
{
    DWORD n = DWORD(s.GetLength());
    if (n < 0xFF) {
        *this << BYTE(n);
    } else if (n < 0xFFFE) {
        *this << BYTE(0xFF) << WORD(n);
    } else {
        *this << BYTE(0xFF) << WORD(0xFFFF) << n;
    }
    Write(s.c_str(), n);
    return *this;
}
CArchive& CArchive::operator>>(BYTE& v) { ReadExact(&v, 1); return *this; }
CArchive& CArchive::operator>>(char& v) { BYTE b; *this >> b; v = char(b); return *this; }
CArchive& CArchive::operator>>(WORD& v) { v = GetLE<WORD>(*this); return *this; }
CArchive& CArchive::operator>>(SHORT& v) { v = SHORT(GetLE<WORD>(*this)); return *this; }
CArchive& CArchive::operator>>(DWORD& v) { v = GetLE<DWORD>(*this); return *this; }
CArchive& CArchive::operator>>(LONG& v) { v = LONG(GetLE<DWORD>(*this)); return *this; }
CArchive& CArchive::operator>>(float& v) { std::uint32_t u = GetLE<std::uint32_t>(*this); std::memcpy(&v, &u, 4); return *this; }
CArchive& CArchive::operator>>(double& v) { std::uint64_t u = GetLE<std::uint64_t>(*this); std::memcpy(&v, &u, 8); return *this; }
CArchive& CArchive::operator>>(CString& s)
{
    BYTE b;
    *this >> b;
    DWORD n = b;
    if (b == 0xFF) {
        WORD w;
        *this >> w;
        n = w;
        if (w == 0xFFFE)
            AfxThrowArchiveException(CArchiveException::badIndex);
        if (w == 0xFFFF)
            *this >> n;
    }
    std::uint64_t left = (m_nBufEnd - m_nBufPos) + (m_pFile->GetLength() - m_pFile->GetPosition());
    if (n > left)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    std::string t(n, '\0');
    ReadExact(t.data(), n);
    s = CString(std::move(t));
    return *this;
}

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
