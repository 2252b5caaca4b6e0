/*
 * Connects document classes to their frames and views, and carries the application's file commands
 * down to them. File Open or a recent-file entry reaches CWinApp::OpenDocumentFile, which asks the
 * templates in turn how well they match the path and passes the file to the best one. That
 * template creates the document, makes its frame, loads the content and then runs the first view
 * update, in that order. CDocTemplate walks its documents through GetFirstDocPosition and
 * GetNextDoc, which CMultiDocTemplate answers from m_docList. AddDocument and RemoveDocument keep
 * that list and the document's back pointer in step.
 */
#include <platform/doctemplate.h>
#include <platform/document.h>
#include <platform/frame.h>
#include <platform/menu.h>
#include <platform/msgbox.h>
#include <platform/prompts.h>
#include <platform/winapp.h>

#include <platform/filedialog.h>
#include <platform/stdids.h>

#include "lifetime_watch.h"
#include "position_list.h"
#include "qtstring.h"
#include "resources_access.h"

#include <QDir>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
    if (const char* psz = platform_internal::FindResourceString(nIDResource))
        m_strDocStrings = psz;
}

CDocTemplate::~CDocTemplate()
{
    // Attach hands the menu to a CMenu local to the block, whose destructor destroys it.
    for (HMENU h : {m_hMenuEmbedding}) {
        if (h) {
            CMenu menu;
            menu.Attach(h);
        }
    }
    if (m_hAccelEmbedding)
        DestroyAcceleratorTable(m_hAccelEmbedding);
}

// Entries are separated by newlines and counted from zero. With "A\nB\nC" and index 1, the loop
// moves start to 2, the next newline is at 3, and Mid(2, 1) gives "B". The last entry has no
// newline after it and runs to the end of the text. An empty entry returns FALSE just as a missing
// one does, and rString is then empty.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    rString.Empty();
    int start = 0;
    for (int i = 0; i < int(index); ++i) {
        int nl = m_strDocStrings.Find('\n', start);
        if (nl < 0)
            return FALSE;
        start = nl + 1;
    }
    int end = m_strDocStrings.Find('\n', start);
    rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return !rString.IsEmpty();
}

void CDocTemplate::SetServerInfo(UINT nIDOleEmbedding, UINT, const CRuntimeClass*, const CRuntimeClass*)
{
    // Kept for a sheet opened by a container; no container exists on Linux, so nothing shows them.
    m_nIDServerResource = nIDOleEmbedding;
    CMenu menu;
    // Detach keeps the menu alive past this function; otherwise the local CMenu would destroy it
    // on return.
    if (menu.LoadMenu(nIDOleEmbedding))
        m_hMenuEmbedding = menu.Detach();
    m_hAccelEmbedding = LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDOleEmbedding));
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    if (pDoc->m_pDocTemplate == this)
        pDoc->m_pDocTemplate = nullptr;
}

// The result is already registered, through the virtual AddDocument. A created object that is no
// CDocument is deleted here; when nothing was created, both the cast and the delete work on null
// without harm.
CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    CObject* pObject = m_pDocClass->CreateObject();
    auto* pDoc = dynamic_cast<CDocument*>(pObject);
    if (!pDoc) {
        delete pObject;
        return nullptr;
    }
    AddDocument(pDoc);
    return pDoc;
}

// The context tells the frame, while it loads, which document and view class to use. The frame
// comes back created but not yet given its first update; the caller does that with
// InitialUpdateFrame once the document has its content. On failure the user is told here, so
// callers need no message of their own.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* pObject = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* pFrame = dynamic_cast<CFrameWnd*>(pObject);
    if (!pFrame) {
        delete pObject;
        AfxMessageBox(LoadPrompt(IDP_FAILED_TO_CREATE_DOC), MB_ICONEXCLAMATION);
        return nullptr;
    }
    // The watch has to exist before LoadFrame runs, because afterwards pFrame alone cannot show
    // whether the object is still there.
    platform_internal::LifetimeWatch watch(pFrame);
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        // A frame whose window was made and then failed has deleted itself with its window.
        if (watch.Alive())
            delete pFrame;
        AfxMessageBox(LoadPrompt(IDP_FAILED_TO_CREATE_DOC), MB_ICONEXCLAMATION);
        return nullptr;
    }
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Compares resolved paths, so "/a/../b/x.tlv" finds a document opened as "/b/x.tlv"; SetPathName
// stores its path in the same resolved form. A path that realpath cannot resolve is compared as
// given. Documents never saved have an empty path and are skipped. A wrong extension is no
// refusal: it yields yesAttemptForeign, so such a file can still be opened.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    char resolved[PATH_MAX];
    CString path = (lpszPathName && ::realpath(lpszPathName, resolved)) ? CString(resolved) : CString(lpszPathName);
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* pDoc = GetNextDoc(pos);
        if (pDoc && !pDoc->GetPathName().IsEmpty() && pDoc->GetPathName() == path) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        QString p = QString::fromUtf8(lpszPathName ? lpszPathName : "");
        if (p.endsWith(ToQString(ext), Qt::CaseInsensitive))
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* pDoc = GetNextDoc(pos);
        if (pDoc && !pDoc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

// Works on a copy of the list, because OnCloseDocument can delete the document, whose destructor
// takes it out of the template. After that call the pointer may be dangling, so listed only
// compares it and does not look inside.
void CDocTemplate::CloseAllDocuments(BOOL)
{
    std::vector<CDocument*> docs;
    POSITION pos = GetFirstDocPosition();
    while (pos)
        if (CDocument* pDoc = GetNextDoc(pos))
            docs.push_back(pDoc);
    auto listed = [this](CDocument* pDoc) {
        POSITION p = GetFirstDocPosition();
        while (p)
            if (GetNextDoc(p) == pDoc)
                return true;
        return false;
    };
    for (CDocument* pDoc : docs) {
        // Each is looked up again first: closing one may have closed another.
        if (!listed(pDoc))
            continue;
        pDoc->OnCloseDocument();
        // A document that does not delete itself is its owner's; the template lets go of it.
        if (listed(pDoc))
            RemoveDocument(pDoc);
    }
}

// ---- CMultiDocTemplate ---------------------------------------------------------------------------

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                                     const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    // A document-specific menu is the template's only when one is registered under its id.
    CMenu menu;
    if (menu.LoadMenu(nIDResource))
        m_hMenuShared = menu.Detach();
    m_hAccelTable = LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
}

// The closing belongs in this destructor and not in the base one: CloseAllDocuments needs this
// class's GetFirstDocPosition, GetNextDoc and m_docList, which are gone by the time the base
// destructor runs.
CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents still open outlive nobody: they go with the template that made them.
    CloseAllDocuments(TRUE);
    if (m_hMenuShared) {
        CMenu menu;
        menu.Attach(m_hMenuShared);
        m_hMenuShared = nullptr;
    }
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return FirstPosition(m_docList);
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return NextAtPosition(m_docList, rPos);
}

// Adding a document twice leaves one entry, so walks and counts meet it once.
void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    if (std::find(m_docList.begin(), m_docList.end(), pDoc) == m_docList.end())
        m_docList.push_back(pDoc);
}

// The base call clears the back pointer only if it names this template. A document not on the list
// is tolerated, which lets its destructor and an explicit removal both come through here.
void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), pDoc), m_docList.end());
}

// The number is one past the count of new documents made so far: with a count of 0 and no docName
// entry, the title is "Untitled1". The count itself goes up in OpenDocumentFile after
// OnNewDocument succeeds, so a failed attempt uses up no number.
void CMultiDocTemplate::SetDefaultTitle(CDocument* pDoc)
{
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty())
        name = "Untitled";
    CString title;
    title.Format("%s%u", name.c_str(), m_nUntitledCount + 1);
    pDoc->SetTitle(title);
}

// A null or empty path makes a new document; any other path is loaded. The result is null on every
// failure, and by then the document has been deleted.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDoc = CreateNewDocument();
    if (!pDoc) {
        AfxMessageBox(LoadPrompt(IDP_FAILED_TO_CREATE_DOC), MB_ICONEXCLAMATION);
        return nullptr;
    }
    // The document stays while its frame is made: a frame that fails must not take it along.
    BOOL bAutoDelete = pDoc->m_bAutoDelete;
    // If the frame fails, its views may leave the document through RemoveView. With the flag set,
    // an empty view list would make the document delete itself, and the delete below would then
    // hit it a second time.
    pDoc->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        RemoveDocument(pDoc);
        delete pDoc;
        return nullptr;
    }
    // Whatever fails from here on closes the frame, which takes the document with it.
    auto discard = [&]() {
        pDoc->m_bAutoDelete = TRUE;
        pDoc->OnCloseDocument();
    };
    if (!lpszPathName || !*lpszPathName) {
        SetDefaultTitle(pDoc);
        if (!pDoc->OnNewDocument()) {
            discard();
            return nullptr;
        }
        ++m_nUntitledCount;
    } else {
        if (!pDoc->OnOpenDocument(lpszPathName)) {
            discard();
            return nullptr;
        }
        pDoc->SetPathName(lpszPathName);
    }
    // Comes after loading so that the views' first update sees the finished content.
    InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return pDoc;
}

// ---- the application's documents ----------------------------------------------------------------

BEGIN_COMMAND_TABLE(CWinApp, CCmdTarget)
ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFileCmd)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_COMMAND_TABLE(CCmdTarget)

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate && std::find(m_templates.begin(), m_templates.end(), pTemplate) == m_templates.end())
        m_templates.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return FirstPosition(m_templates);
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& rPosition) const
{
    return NextAtPosition(m_templates, rPosition);
}

int CWinApp::GetOpenDocumentCount() const
{
    int n = 0;
    for (CDocTemplate* t : m_templates) {
        POSITION pos = t->GetFirstDocPosition();
        while (pos)
            if (t->GetNextDoc(pos))
                ++n;
    }
    return n;
}

// New documents come from the template registered first, so the order of AddDocTemplate calls
// matters.
void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString path;
    if (!DoPromptFileName(path, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    OpenDocumentFile(path);
}

// A file already open returns its existing document, so callers cannot take a non-null result to
// mean a newly loaded one. A null result covers an empty name, an application without templates
// and a failed load.
CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (!lpszFileName || !*lpszFileName)
        return nullptr;
    CDocTemplate* pBest = nullptr;
    CDocTemplate::Confidence best = CDocTemplate::noAttempt;
    for (CDocTemplate* t : m_templates) {
        CDocument* pOpen = nullptr;
        CDocTemplate::Confidence c = t->MatchDocType(lpszFileName, pOpen);
        if (c == CDocTemplate::yesAlreadyOpen && pOpen) {
            // The file is open already: its window comes to the front instead.
            POSITION pos = pOpen->GetFirstViewPosition();
            if (CView* pView = pos ? pOpen->GetNextView(pos) : nullptr)
                if (CFrameWnd* pFrame = pView->GetParentFrame())
                    pFrame->ActivateFrame();
            return pOpen;
        }
        // The comparison relies on the order of the Confidence values. It is strict, so of two
        // equal matches the template registered earlier wins.
        if (c > best) {
            best = c;
            pBest = t;
        }
    }
    return pBest ? pBest->OpenDocumentFile(lpszFileName) : nullptr;
}

// fileName is both input and output: it seeds the dialog and changes only when the user confirms.
// A non-null pTemplate limits the filters to that template. The title is looked up as a resource
// string, then as a prompt, and finally falls back to a general open or save title.
BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    CString title;
    if (!title.LoadString(nIDSTitle))
        title = LoadPrompt(nIDSTitle);
    if (title.IsEmpty())
        title = LoadPrompt(bOpenFileDialog ? IDP_FILE_OPEN_TITLE : IDP_FILE_SAVE_AS_TITLE);
    // One filter per template ("Tolva2 Files (*.tlv)" shows files ending in ".tlv").
    CString filter, defExt;
    for (CDocTemplate* t : m_templates) {
        if (pTemplate && t != pTemplate)
            continue;
        CString name, ext;
        if (!t->GetDocString(name, CDocTemplate::filterName) || !t->GetDocString(ext, CDocTemplate::filterExt))
            continue;
        // The name and the pattern are each closed by a bar: ".tlv" adds "|*.tlv|" after the
        // filter name. The first template that has both strings also gives the default extension,
        // stored without its dot as "tlv".
        filter += name + "|*" + ext + "|";
        if (defExt.IsEmpty())
            defExt = ext.Left(1) == "." ? ext.Mid(1) : ext;
    }
    if (bOpenFileDialog)
        filter += "All Files (*.*)|*|";
    CFileDialog dlg(bOpenFileDialog, defExt.IsEmpty() ? nullptr : defExt.c_str(), fileName, lFlags,
                    filter.IsEmpty() ? nullptr : filter.c_str(), m_pMainWnd);
    dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    fileName = dlg.GetPathName();
    return TRUE;
}

BOOL CWinApp::SaveAllModified()
{
    for (CDocTemplate* t : m_templates)
        if (!t->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* t : m_templates)
        t->CloseAllDocuments(bEndSession);
}

// Ids below the first entry are turned away before the unsigned subtraction, which would wrap.
// TRUE means that the command named an entry, even if opening it failed.
BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList || nID < ID_FILE_MRU_FILE1)
        return FALSE;
    int nIndex = int(nID - ID_FILE_MRU_FILE1);
    CString path = (*m_pRecentFileList)[nIndex];
    if (path.IsEmpty())
        return FALSE;
    // An entry that cannot be opened any more leaves the list (the user was told why).
    if (!OpenDocumentFile(path) && m_pRecentFileList && (*m_pRecentFileList)[nIndex] == path)
        m_pRecentFileList->Remove(nIndex);
    return TRUE;
}

void CWinApp::OnOpenRecentFileCmd(UINT nID)
{
    OnOpenRecentFile(nID);
}

// Bound to the first entry's id alone, since UpdateMenu rebuilds all the entries in one go.
void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, int nMaxChars) const
{
    strName.Empty();
    CString path = (*this)[nIndex];
    if (path.IsEmpty())
        return FALSE;
    // Paths are UTF-8; the menu's texts are the program's single-byte text.
    QString q = PathToQString(path);
    QString home = QDir::homePath();
    // The slash in the test keeps "/home/u2/x" from being taken as lying inside "/home/u".
    if (!home.isEmpty() && q.startsWith(home + '/'))
        q = "~" + q.mid(home.size());
    if (nMaxChars > 8 && q.size() > nMaxChars) {
        // The start and the file's end stay; the middle goes.
        int keepEnd = std::max(nMaxChars / 2, nMaxChars - 3 - 12);
        // For a limit of 30, the end gets max(15, 15) = 15 characters and the start 30 - 3 - 15 =
        // 12; for 40 they get 25 and 12. With the three dots the result is exactly nMaxChars long.
        int keepStart = nMaxChars - 3 - keepEnd;
        q = q.left(keepStart) + "..." + q.right(keepEnd);
    }
    // A single ampersand in a menu text marks a shortcut letter; a doubled one shows as itself.
    // Doubling after the shortening keeps a pair from being cut in half and leaves the extra
    // characters out of the length.
    q.replace('&', "&&");
    strName = FromQString(q);
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (!pMenu) {
        pCmdUI->Enable(!(*this)[0].IsEmpty());
        return;
    }
    // The placeholder's text has to be read before the deletion below removes it; it is kept for
    // the times when the list is empty.
    if (m_strOriginal.IsEmpty())
        pMenu->GetMenuString(pCmdUI->m_nIndex, m_strOriginal, MF_BYPOSITION);
    // The entries shown last time go; the list is put in afresh.
    for (int i = 0; i < m_nSize && i < int(ID_FILE_MRU_FILE16 - ID_FILE_MRU_FILE1 + 1); ++i)
        pMenu->DeleteMenu(ID_FILE_MRU_FILE1 + UINT(i), MF_BYCOMMAND);
    if ((*this)[0].IsEmpty()) {
        pMenu->InsertMenu(pCmdUI->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1, m_strOriginal);
        pCmdUI->Enable(FALSE);
        pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
        return;
    }
    // Entries go in one after another from the placeholder's position. Starting at 4 with three
    // files, they take 4, 5 and 6, at ends at 7, and m_nIndex is left on 6, the last one inserted.
    UINT at = pCmdUI->m_nIndex;
    for (int i = 0; i < m_nSize; ++i) {
        CString name;
        if (!GetDisplayName(name, i))
            break;
        CString text;
        text.Format("&%d %s", i + 1, name.c_str());
        pMenu->InsertMenu(at++, MF_BYPOSITION | MF_STRING, ID_FILE_MRU_FILE1 + UINT(i), text);
    }
    // The updating goes on after the entries put in.
    pCmdUI->m_nIndex = at - 1;
    pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}
