// Document templates: what binds a document class to the frame and the view that show it. The
// multiple-document template makes one child frame with its view per new or opened document (and
// per New Window), keeps the list of its open documents and closes them.
#pragma once

#include <platform/command.h>
#include <platform/object.h>
#include <platform/string.h>
#include <platform/types.h>

#include <vector>

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    // The parts of the template's string (resource nIDResource), separated by "\n".
    enum DocStringIndex {
        windowTitle = 0,     // the main window's title ("" for an MDI program)
        docName = 1,         // the base of new documents' names
        fileNewName = 2,     // the type's name in a File New list
        filterName = 3,      // the file dialog's filter text: "Tolva2 Files (*.tlv)"
        filterExt = 4,       // the extension with its dot: ".tlv"
        regFileTypeId = 5,   // the type's registered id
        regFileTypeName = 6, // the type's registered name
    };
    // How a file fits this template: wrong type, a document of this type, or the same document
    // already open (rpDocMatch then names it).
    enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen };

    ~CDocTemplate() override;

    BOOL GetDocString(CString& rString, DocStringIndex index) const;
    // The menu and accelerators used while a sheet that a container opened is shown.
    void SetServerInfo(UINT nIDOleEmbedding, UINT nIDOleInPlaceContainer = 0, const CRuntimeClass* pOleFrameClass = nullptr,
                       const CRuntimeClass* pOleViewClass = nullptr);
    UINT m_nIDResource;
    UINT m_nIDServerResource = 0;
    HMENU m_hMenuShared = nullptr;   // the frame's menu while one of these documents is active (null: the main menu)
    HACCEL m_hAccelTable = nullptr;  // and its accelerators
    HMENU m_hMenuEmbedding = nullptr;
    HACCEL m_hAccelEmbedding = nullptr;

    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    // A new document of the template's class (not yet new or opened), added to the list.
    virtual CDocument* CreateNewDocument();
    // A frame with its view for pDoc, hidden until InitialUpdateFrame; pOther (a frame showing
    // the document already) is accepted for the class library's sake. Null (after telling the
    // user) when the frame cannot be made.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // lpszPathName null: a new document (OnNewDocument); otherwise the file opened into a new
    // document. Null when anything failed (the user was told; nothing is left behind).
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDoc) = 0;
    virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);

    // Asks to save each modified document; FALSE when the user cancelled one.
    virtual BOOL SaveAllModified();
    // Closes every document, with its frames, without asking.
    virtual void CloseAllDocuments(BOOL bEndSession);

    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;

protected:
    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);
    CString m_strDocStrings;
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                      const CRuntimeClass* pViewClass);
    ~CMultiDocTemplate() override;

    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    // "<docName><n>", n counting the untitled documents made from this template.
    void SetDefaultTitle(CDocument* pDoc) override;

    UINT m_nUntitledCount = 0;

protected:
    std::vector<CDocument*> m_docList;
};
