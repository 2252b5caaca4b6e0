/*
 * Holds a document's life from creation to closing: its path and title, its list of views, and
 * loading and saving through an archive over a file. Saving runs from SaveModified or a menu
 * command through DoFileSave and DoSave to OnSaveDocument, which takes its file from GetFile and
 * gives it back to ReleaseFile. The view list and m_bAutoDelete together decide when the document
 * goes: once the last view leaves and the flag is set, OnCloseDocument deletes it. A separate lock
 * count at the end says whether the application may exit.
 */
#include <platform/archive.h>
#include <platform/doctemplate.h>
#include <platform/document.h>
#include <platform/filedialog.h>
#include <platform/frame.h>
#include <platform/file.h>
#include <platform/msgbox.h>
#include <platform/prompts.h>
#include <platform/winapp.h>

#include "position_list.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(COleServerDoc, CDocument)

namespace {

// Locks currently held on the application; AfxOleCanExitApp allows the exit only at zero.
long g_nAppLocks = 0;

// Gives what follows the last slash: "/a/b.tlv" becomes "b.tlv", a name without a slash stays
// whole, and null gives an empty name.
CString FileNameOf(LPCTSTR lpszPathName)
{
    CString path(lpszPathName ? lpszPathName : "");
    int slash = path.ReverseFind('/');
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

// Sharing and lock violations share a message, as do a full disk and a full directory. Only the
// sharing and general messages differ between reading and writing.
UINT PromptForFileCause(CFileException::Cause cause, BOOL bSaving)
{
    switch (cause) {
    case CFileException::fileNotFound:
        return IDP_FILE_NOT_FOUND;
    case CFileException::badPath:
        return IDP_FILE_BAD_PATH;
    case CFileException::tooManyOpenFiles:
        return IDP_FILE_TOO_MANY_OPEN;
    case CFileException::accessDenied:
        return IDP_FILE_ACCESS_DENIED;
    case CFileException::sharingViolation:
    case CFileException::lockViolation:
        return bSaving ? IDP_FILE_SHARING_WRITE : IDP_FILE_SHARING_READ;
    case CFileException::diskFull:
    case CFileException::directoryFull:
        return IDP_FILE_DISK_FULL;
    case CFileException::hardIO:
        return IDP_FILE_HARD_IO;
    case CFileException::endOfFile:
        return IDP_FILE_END_OF_FILE;
    default:
        return bSaving ? IDP_FILE_GENERIC_WRITE : IDP_FILE_GENERIC_READ;
    }
}

} // namespace

BEGIN_COMMAND_TABLE(CDocument, CCmdTarget)
ON_COMMAND(0xE102, OnFileClose)  // ID_FILE_CLOSE
ON_COMMAND(0xE103, OnFileSave)   // ID_FILE_SAVE
ON_COMMAND(0xE104, OnFileSaveAs) // ID_FILE_SAVE_AS
END_COMMAND_TABLE(CCmdTarget)

CDocument::CDocument() = default;

// Takes the document off its template's list, so the template is not left holding a dangling
// pointer.
CDocument::~CDocument()
{
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle ? lpszTitle : "";
    UpdateFrameCounts();
}

namespace {
// The frames that show the document's views, each once, in the order of the views.
std::vector<CFrameWnd*> FramesOf(const CDocument* pDoc)
{
    // Views that have no window yet, or no longer have one, are passed over, and a frame holding
    // several views of the document is entered once.
    std::vector<CFrameWnd*> frames;
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos) {
        CView* pView = pDoc->GetNextView(pos);
        CFrameWnd* pFrame = pView && pView->m_hWnd ? pView->GetParentFrame() : nullptr;
        if (pFrame && std::find(frames.begin(), frames.end(), pFrame) == frames.end())
            frames.push_back(pFrame);
    }
    return frames;
}
} // namespace

void CDocument::UpdateFrameCounts()
{
    for (CFrameWnd* pFrame : FramesOf(this))
        pFrame->OnUpdateFrameTitle(TRUE);
}

// While another frame still shows the document, closing this one loses nothing and no question is
// asked. Only for the last frame does the answer depend on SaveModified.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    for (CFrameWnd* p : FramesOf(this))
        if (p != pFrame)
            return TRUE;
    return SaveModified();
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(nullptr);
}

// The path is stored with links and relative parts resolved, which is the form MatchDocType
// compares to find a file already open. If the path cannot be resolved, the given text is kept.
// The title follows the file name, which also refreshes the frames' captions.
void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    char resolved[PATH_MAX];
    if (lpszPathName && ::realpath(lpszPathName, resolved))
        m_strPathName = resolved;
    else
        m_strPathName = lpszPathName ? lpszPathName : "";
    SetTitle(FileNameOf(m_strPathName));
    if (bAddToMRU && !m_strPathName.IsEmpty())
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView)
{
    if (!pView || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
        return;
    m_viewList.push_back(pView);
    OnChangedViewList();
}

// OnChangedViewList may delete the document when the last view goes, so it has to be the last
// thing done here, and callers must not count on the document afterwards.
void CDocument::RemoveView(CView* pView)
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end())
        return;
    m_viewList.erase(it);
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const
{
    return FirstPosition(m_viewList);
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return NextAtPosition(m_viewList, rPosition);
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.empty() && m_bAutoDelete)
        OnCloseDocument();
}

// Emptying the path is what makes the next save ask for a name.
BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Files opened for anything but plain reading go through CAtomicFile. The caller owns the returned
// file and must give it to ReleaseFile; null means that the opening failed, with the cause in
// pError.
CFile* CDocument::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    std::unique_ptr<CFile> pFile;
    if ((nOpenFlags & 3) == CFile::modeRead)
        pFile = std::make_unique<CFile>();
    else
        pFile = std::make_unique<CAtomicFile>();
    if (!pFile->Open(lpszFileName, nOpenFlags, pError))
        return nullptr;
    return pFile.release();
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    // Ownership is taken before Close, so the object is freed even when Close throws.
    std::unique_ptr<CFile> owned(pFile);
    if (!pFile)
        return;
    if (bAbort)
        pFile->Abort();
    else
        pFile->Close();
}

// The file is opened before DeleteContents, so one that cannot be opened leaves the present
// content as it was. After a later failure the document is emptied, and no half-read data remains.
// A file of length zero skips Serialize and counts as an empty document.
BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (!pFile) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, IDP_DOC_OPEN_FAILED);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(); // a document half read is not the file's content
    auto fail = [&](CException* e) {
        ReleaseFile(pFile, TRUE);
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, IDP_DOC_OPEN_FAILED);
        return FALSE;
    };
    try {
        CArchive loadArchive(pFile, CArchive::load | CArchive::bNoFlushOnDelete);
        loadArchive.m_pDocument = this;
        if (pFile->GetLength() != 0)
            Serialize(loadArchive);
        loadArchive.Close();
        ReleaseFile(pFile, FALSE);
    } catch (CException& e) {
        return fail(&e);
    } catch (const std::bad_alloc&) {
        // Wrapped as a CMemoryException so that the report can pick the out-of-memory message.
        CMemoryException e;
        return fail(&e);
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
    if (!pFile) {
        ReportSaveLoadException(lpszPathName, &fe, TRUE, IDP_DOC_INVALID_NAME);
        return FALSE;
    }
    // Aborting releases the file without the Close that would put it in place of the old one.
    auto fail = [&](CException* e) {
        ReleaseFile(pFile, TRUE);
        ReportSaveLoadException(lpszPathName, e, TRUE, IDP_DOC_SAVE_FAILED);
        return FALSE;
    };
    try {
        CArchive saveArchive(pFile, CArchive::store | CArchive::bNoFlushOnDelete);
        saveArchive.m_pDocument = this;
        Serialize(saveArchive);
        saveArchive.Close();
    } catch (CException& e) {
        return fail(&e);
    } catch (const std::bad_alloc&) {
        CMemoryException e;
        return fail(&e);
    }
    // Closing renames the new file over the old one; a failure there is a failed save too.
    try {
        // Has a try of its own because ReleaseFile has already taken the file when Close throws;
        // going through fail would release it twice.
        ReleaseFile(pFile, FALSE);
    } catch (CException& e) {
        ReportSaveLoadException(lpszPathName, &e, TRUE, IDP_DOC_SAVE_FAILED);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// A CUserException is passed over in silence. A file error names the file stored in the exception,
// if there is one, and otherwise the document's own; causes without a message of their own use
// nIDPDefault.
void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    if (dynamic_cast<CUserException*>(e))
        return;
    CString name = FileNameOf(lpszPathName);
    CString text;
    if (auto* pFile = dynamic_cast<CFileException*>(e)) {
        CString shown = pFile->m_strFileName.IsEmpty() ? name : FileNameOf(pFile->m_strFileName);
        text = pFile->m_cause == CFileException::none ? LoadPrompt(nIDPDefault, name)
                                                      : LoadPrompt(PromptForFileCause(pFile->m_cause, bSaving), shown);
    } else if (auto* pArchive = dynamic_cast<CArchiveException*>(e)) {
        switch (pArchive->m_cause) {
        case CArchiveException::badSchema:
            text = LoadPrompt(IDP_ARCHIVE_BAD_SCHEMA, name);
            break;
        case CArchiveException::endOfFile:
        case CArchiveException::badIndex:
        case CArchiveException::badClass:
            text = LoadPrompt(IDP_ARCHIVE_BAD_FORMAT, name);
            break;
        default:
            text = LoadPrompt(nIDPDefault, name);
            break;
        }
    } else if (dynamic_cast<CMemoryException*>(e)) {
        text = LoadPrompt(IDP_OUT_OF_MEMORY);
    } else {
        text = LoadPrompt(nIDPDefault, name);
    }
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

// Each pass removes at least the front view, either through its frame's destruction or by hand, so
// the loop ends. With m_bAutoDelete set the document is deleted on return, and callers must not
// touch it again.
void CDocument::OnCloseDocument()
{
    // Destroying the frames takes the views off the list; the document must not close itself
    // again on the way.
    BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.empty()) {
        CView* pView = m_viewList.front();
        CFrameWnd* pFrame = pView->m_hWnd ? pView->GetParentFrame() : nullptr;
        if (pFrame)
            pFrame->DestroyWindow();
        // A view with no frame (or one already going) is let go of here.
        if (!m_viewList.empty() && m_viewList.front() == pView) {
            m_viewList.erase(m_viewList.begin());
            pView->m_pDocument = nullptr;
        }
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

void CDocument::Serialize(CArchive&) {}

// TRUE means that the caller may go on: nothing was changed, the save worked, or the user chose
// not to save. Cancelling the question, or a save that fails or is itself cancelled, gives FALSE
// and stops the closing. An unsaved document titled "Plan*" is asked about as "Plan".
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : FileNameOf(m_strPathName);
    // The modified mark a document shows after its title is no part of the name asked about.
    if (m_strPathName.IsEmpty() && name.GetLength() > 1 && name.Right(1) == "*")
        name = name.Left(name.GetLength() - 1);
    switch (AfxMessageBox(LoadPrompt(IDP_DOC_ASK_TO_SAVE, name), MB_YESNOCANCEL)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

// A path whose file has vanished is not sent to the dialog; the save creates the file again. Only
// an existing file without write permission, or an empty path, leads to Save As.
BOOL CDocument::DoFileSave()
{
    // A file that cannot be written is saved under another name, as one never saved is.
    if (!m_strPathName.IsEmpty() && ::access(m_strPathName, F_OK) == 0 && ::access(m_strPathName, W_OK) != 0)
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    // A copy is needed because DoFileSave passes the text of m_strPathName itself, which
    // SetPathName rewrites below.
    CString path(lpszPathName ? lpszPathName : "");
    if (path.IsEmpty()) {
        // Save As: the dialog offers the file's own name, or the title made into a file name.
        CWinApp* pApp = AfxGetApp();
        if (!pApp)
            return FALSE;
        path = m_strPathName;
        if (path.IsEmpty()) {
            CString name;
            for (int i = 0; i < m_strTitle.GetLength(); ++i) {
                char c = m_strTitle[i];
                if (c != '*' && c != '/' && c != '\\' && c != ':' && c != '?' && c != '"' && c != '<' && c != '>' &&
                    c != '|')
                    name += c;
            }
            name.TrimLeft();
            name.TrimRight();
            CString ext;
            // The extension is added only to a name without a dot: "Plan" becomes "Plan.tlv",
            // while "v1.2" stays as it is.
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !name.IsEmpty() &&
                name.Find('.') < 0)
                name += ext;
            path = name;
        }
        if (!pApp->DoPromptFileName(path, IDP_FILE_SAVE_AS_TITLE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
                                    FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(path))
        return FALSE;
    // With bReplace FALSE the file is written but the document keeps its old path and title.
    if (bReplace)
        SetPathName(path);
    return TRUE;
}

void AfxOleLockApp()
{
    ++g_nAppLocks;
}

void AfxOleUnlockApp()
{
    // The count stops at zero, since an unmatched unlock would otherwise turn it negative and fail
    // the test for exit.
    if (g_nAppLocks > 0)
        --g_nAppLocks;
}

BOOL AfxOleCanExitApp()
{
    return g_nAppLocks == 0;
}
