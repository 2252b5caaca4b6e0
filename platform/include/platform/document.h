// CDocument: a document as the class library keeps one, without its windows: title, path,
// modified flag, the list of its views, and new, open and save through files and archives, with
// failures reported to the user in a message box. Documents are always saved through the atomic
// file, so a failed save leaves the old file as it was.
//
// Views are only listed here: attaching a view to its document and closing the views' frames
// belong to the window side of the layer.
#pragma once

#include <platform/command.h>
#include <platform/exceptions.h>
#include <platform/string.h>
#include <platform/types.h>

#include <vector>

class CArchive;
class CDocTemplate;
class CFile;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
    DECLARE_COMMAND_TABLE()
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // Keeps the full path, takes the file's name as the title and, with bAddToMRU, puts the file
    // on the application's recent-file list.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // The view list. Adding a view twice keeps one entry; removing one that is not listed does
    // nothing.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const;
    // The view at rPosition; rPosition moves on, to null after the last view.
    CView* GetNextView(POSITION& rPosition) const;
    // Called after the list changed: a document that loses its last view closes itself when it
    // deletes itself automatically.
    virtual void OnChangedViewList();

    virtual BOOL OnNewDocument();
    // Opens the file, makes a loading archive with this document, empties the document and
    // serialises into it. On failure the user is told why and the result is FALSE.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // Serialises into a storing archive on an atomic file; FALSE (after telling the user) when
    // anything failed, the file on disk then unchanged.
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    virtual void DeleteContents() {}
    // Closes every frame that shows the document, empties it and, when it deletes itself
    // automatically, deletes it (its template forgets it).
    virtual void OnCloseDocument();
    void Serialize(CArchive& ar) override;

    // Asks whether to save a modified document: Yes saves (FALSE when that fails), No goes on,
    // Cancel returns FALSE.
    virtual BOOL SaveModified();
    // Saves to lpszPathName; null or empty asks for a name first (the file dialog, "Save As",
    // offering the document's path or title with the template's extension): cancelling it saves
    // nothing and answers FALSE. With bReplace the document takes the new path.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    // Saves to the document's own path, or asks for one when it has none.
    virtual BOOL DoFileSave();
    // May pFrame close? TRUE when another frame shows the document too; otherwise the save
    // question (SaveModified).
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // Tells the views (and their frames' titles) that the title changed.
    void UpdateFrameCounts();

    // The File menu's commands of a document: Close (asks, then closes with every frame),
    // Save, Save As.
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    // Files are read through CFile and written through CAtomicFile.
    virtual CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
    // Closes the file (an atomic file then replaces its target) or, with bAbort, abandons it.
    virtual void ReleaseFile(CFile* pFile, BOOL bAbort);
    // Tells the user why a file could not be read or written; nothing for a CUserException,
    // whose user was told already.
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);

    CDocTemplate* m_pDocTemplate = nullptr;
    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_viewList;
};

// The server side of embedding as far as this system has one: embedding containers do not
// exist on Linux, so a server document is never embedded and speaks no container protocol.
class COleServerDoc : public CDocument {
    DECLARE_DYNAMIC(COleServerDoc)
public:
    BOOL IsEmbedded() const { return FALSE; }
    // No container activates a sheet in place here, so there is no user interface to leave.
    virtual void OnDeactivateUI(BOOL bUndoable) { (void)bUndoable; }
};

// The application lock: objects that keep the program running while they exist (embedded items,
// class factories) count themselves here.
void AfxOleLockApp();
void AfxOleUnlockApp();
// TRUE when nothing holds the application.
BOOL AfxOleCanExitApp();
