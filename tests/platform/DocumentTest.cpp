/*
 * Drives a CDocument subclass through saving, opening, the question about unsaved changes and the
 * list of views, and checks the bytes on disk and the message boxes shown. OnSaveDocument and
 * OnOpenDocument call back into the subclass's Serialize, which can be told to throw between its
 * two fields. A document on the stack needs m_bAutoDelete cleared, or it would try to delete
 * itself. Answers to message boxes are queued in the fixture's fakes, so they must be queued
 * before the call that asks.
 */
#include <support/AppFixture.h>

#include <platform/archive.h>
#include <platform/document.h>
#include <platform/file.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// A document of one text and one number, with a switch that makes saving fail half way.
class NoteDoc : public CDocument {
public:
    // The order of the fields is the file format: storing and loading must both take the text
    // first, then the number. The switch throws between the two, when the text has already gone
    // into the archive.
    void Serialize(CArchive& ar) override
    {
        EXPECT_EQ(ar.m_pDocument, this);
        if (ar.IsStoring()) {
            ar << m_text;
            if (m_bFailMidSave)
                AfxThrowArchiveException(CArchiveException::generic);
            ar << m_number;
        } else {
            ar >> m_text >> m_number;
        }
    }
    void DeleteContents() override
    {
        // The counter is not cleared with the contents, so it tells how often the document was
        // emptied.
        ++m_nDeletes;
        m_text.Empty();
        m_number = 0;
    }
    CString m_text;
    DWORD m_number = 0;
    bool m_bFailMidSave = false;
    int m_nDeletes = 0;
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DocumentTest : public AppFixture {
protected:
    NoteDoc MakeDoc()
    {
        NoteDoc doc;
        doc.m_bAutoDelete = FALSE;
        return doc;
    }
};

} // namespace

TEST_F(DocumentTest, SaveThenOpenRoundTripsAndNamesTheDocument)
{
    std::string path = TempPath("Budget.tlv");
    NoteDoc saved;
    saved.m_bAutoDelete = FALSE;
    saved.m_text = "rent";
    saved.m_number = 1200;
    saved.SetModifiedFlag();
    ASSERT_TRUE(saved.OnSaveDocument(path.c_str()));
    EXPECT_FALSE(saved.IsModified());
    // One length byte (4), the four letters, then 1200 = 0x4B0 as a little-endian DWORD: B0 04 00
    // 00. The length 9 is given because the literal holds zero bytes, at which a plain C string
    // would stop.
    EXPECT_EQ(Contents(path), std::string("\x04rent\xB0\x04\0\0", 9));

    NoteDoc opened;
    opened.m_bAutoDelete = FALSE;
    ASSERT_TRUE(opened.OnOpenDocument(path.c_str()));
    EXPECT_EQ(opened.m_text, "rent");
    EXPECT_EQ(opened.m_number, 1200u);
    EXPECT_FALSE(opened.IsModified());
    // Opening empties the document once before loading, even when it is new.
    EXPECT_EQ(opened.m_nDeletes, 1);
    EXPECT_TRUE(Fakes().boxes.m_shown.empty());

    // The recent file list has to be set up before SetPathName, which adds the path to it by
    // default.
    App()->LoadStdProfileSettings(5);
    opened.SetPathName(path.c_str());
    EXPECT_EQ(opened.GetTitle(), "Budget.tlv");
    EXPECT_EQ(opened.GetPathName(), path.c_str());
    EXPECT_EQ((*App()->m_pRecentFileList)[0], path.c_str());
}

TEST_F(DocumentTest, FailedOpensAreReportedAndLeaveTheDocumentEmpty)
{
    std::string truncated = TempPath("cut.tlv");
    std::ofstream(truncated, std::ios::binary) << std::string("\x09rent", 5); // claims 9 bytes
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
        {TempPath("missing.tlv"), "missing.tlv was not found."},
        {truncated, "cut.tlv is not a valid document or is damaged."},
        {m_tempDir.string(), "Access to"},
    };
    for (const auto& c : cases) {
        NoteDoc doc;
        doc.m_bAutoDelete = FALSE;
        doc.m_text = "before";
        // The shown boxes pile up across the cases, so they are cleared to let each case expect
        // exactly one.
        Fakes().boxes.m_shown.clear();
        EXPECT_FALSE(doc.OnOpenDocument(c.path.c_str())) << c.path;
        ASSERT_EQ(Fakes().boxes.m_shown.size(), 1u) << c.path;
        // Only the beginning is compared, because the directory case gives just the first words of
        // its message.
        EXPECT_EQ(Fakes().boxes.m_shown[0].text.Left(int(strlen(c.message))), c.message);
        EXPECT_EQ(Fakes().boxes.m_shown[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    }
    NoteDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_text = "before";
    EXPECT_FALSE(doc.OnOpenDocument(truncated.c_str()));
    EXPECT_TRUE(doc.m_text.IsEmpty()) << "nothing half read stays in the document";
}

TEST_F(DocumentTest, AFailedSaveKeepsTheOldFileAndTheModifiedFlag)
{
    std::string path = TempPath("keep.tlv");
    std::ofstream(path, std::ios::binary) << "old";
    NoteDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.m_text = std::string(10000, 'n'); // more than the archive's buffer: bytes reach the file
    doc.m_bFailMidSave = true;
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
    EXPECT_TRUE(doc.IsModified());
    // The text was written before the exception, yet the target still holds its old bytes: the
    // save goes to another file until it succeeds.
    EXPECT_EQ(Contents(path), "old");
    ASSERT_EQ(Fakes().boxes.m_shown.size(), 1u);
    EXPECT_EQ(Fakes().boxes.m_shown[0].text, "Failed to save document.");

    EXPECT_FALSE(doc.OnSaveDocument(TempPath("no/such/folder.tlv").c_str()));
    EXPECT_EQ(Fakes().boxes.m_shown.back().text, "folder.tlv contains an invalid path.");
    // The one entry left is keep.tlv itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_tempDir), {}), 1)
        << "no temporary file is left beside the old one";
}

TEST_F(DocumentTest, SaveModifiedFollowsTheAnswer)
{
    std::string path = TempPath("ask.tlv");
    NoteDoc doc;
    doc.m_bAutoDelete = FALSE;
    // FALSE keeps the path out of the recent file list, which this test does not set up.
    doc.SetPathName(path.c_str(), FALSE);
    EXPECT_TRUE(doc.SaveModified()) << "an unmodified document is not asked about";
    EXPECT_TRUE(Fakes().boxes.m_shown.empty());

    doc.SetModifiedFlag();
    // The answers are used up in this order. Cancel returns FALSE; No returns TRUE, writes nothing
    // and leaves the modified flag set, without which the third call would not ask; Yes saves and
    // clears the flag.
    Fakes().boxes.Answer(IDCANCEL);
    Fakes().boxes.Answer(IDNO);
    Fakes().boxes.Answer(IDYES);
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Fakes().boxes.m_shown[0].text, "Save changes to ask.tlv?");

    // An untitled document is asked about by its title, without the modified mark on it.
    NoteDoc untitled;
    untitled.m_bAutoDelete = FALSE;
    untitled.SetTitle("New TolvaSheet*");
    untitled.SetModifiedFlag();
    Fakes().boxes.Answer(IDNO);
    EXPECT_TRUE(untitled.SaveModified());
    EXPECT_EQ(Fakes().boxes.m_shown.back().text, "Save changes to New TolvaSheet?");
}

TEST_F(DocumentTest, ViewListIteratesAndTheLastViewClosesAnAutoDeletingDocument)
{
    // The two addresses are mere markers with no view behind them, so the test relies on the
    // document storing and comparing view pointers without following them.
    auto* v1 = reinterpret_cast<CView*>(std::uintptr_t(0x1000));
    auto* v2 = reinterpret_cast<CView*>(std::uintptr_t(0x2000));
    auto* doc = new NoteDoc; // deletes itself when its last view goes
    doc->AddView(v1);
    doc->AddView(v2);
    // Adding a view twice has no effect: three calls leave two entries, so one RemoveView for each
    // is enough to empty the list.
    doc->AddView(v1);
    std::vector<CView*> seen;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        seen.push_back(doc->GetNextView(pos));
    EXPECT_EQ(seen, (std::vector<CView*>{v1, v2}));
    doc->RemoveView(v1);
    doc->RemoveView(v2); // the document is gone now; ASan reports a leak otherwise
}

// The count belongs to the process and not to a fixture, so the first check needs every earlier
// lock released, and this test must end with none held.
TEST(AppLock, CountsLocksUntilAllAreReleased)
{
    EXPECT_TRUE(AfxOleCanExitApp());
    AfxOleLockApp();
    AfxOleLockApp();
    AfxOleUnlockApp();
    EXPECT_FALSE(AfxOleCanExitApp());
    AfxOleUnlockApp();
    EXPECT_TRUE(AfxOleCanExitApp());
    AfxOleUnlockApp(); // one too many changes nothing
    EXPECT_TRUE(AfxOleCanExitApp());
}
