// Documents through the template and the file dialog: a new sheet saved (Save As asked for the
// untitled one), opened again from the File menu, opened twice (one window), and the dialogs'
// cancels and failures leaving nothing behind.
#include "MdiTestSupport.h"

#include <filesystem>
#include <fstream>

using namespace mdi_test;
using namespace platform_testing;

class DocTemplateTest : public MdiFixture {};

namespace {
// A view whose window refuses to be made: the frame around it fails, and both delete themselves.
class RefusingView : public TestView {
    DECLARE_DYNCREATE(RefusingView)
public:
    int OnCreate(LPCREATESTRUCT) override { return -1; }
};
IMPLEMENT_DYNCREATE(RefusingView, TestView)
} // namespace

TEST_F(DocTemplateTest, AFrameThatCannotBeMadeLeavesNoDocumentBehind)
{
    auto* pTemplate = new CMultiDocTemplate(kTemplateId, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestChildFrame),
                                            RUNTIME_CLASS(RefusingView));
    App()->AddDocTemplate(pTemplate);
    EXPECT_EQ(pTemplate->OpenDocumentFile(nullptr), nullptr);
    EXPECT_EQ(pTemplate->GetFirstDocPosition(), nullptr);
    EXPECT_EQ(m_pFrame->GetChildFrameCount(), 0);
    ASSERT_EQ(Fakes().boxes.m_shown.size(), 1u);
    EXPECT_EQ(Fakes().boxes.m_shown[0].text, "Failed to create empty document.");
}

TEST_F(DocTemplateTest, TemplateStringGivesTheFilterAndExtension)
{
    CString s;
    EXPECT_TRUE(m_pTemplate->GetDocString(s, CDocTemplate::filterName));
    EXPECT_EQ(s, "Tolva2 Files (*.tlv)");
    EXPECT_TRUE(m_pTemplate->GetDocString(s, CDocTemplate::filterExt));
    EXPECT_EQ(s, ".tlv");
    EXPECT_TRUE(m_pTemplate->GetDocString(s, CDocTemplate::regFileTypeName));
    EXPECT_EQ(s, "Tolva2 TolvaSheet");
    EXPECT_FALSE(m_pTemplate->GetDocString(s, CDocTemplate::windowTitle)); // empty for MDI
}

TEST_F(DocTemplateTest, SavedThroughSaveAsAndOpenedAgainFromTheFileMenu)
{
    TestDoc* pDoc = NewDoc();
    ASSERT_NE(pDoc, nullptr);
    pDoc->m_text = "12 + 30 = 42";
    pDoc->SetModifiedFlag(TRUE);

    // Cancelled: nothing written, still modified and untitled.
    Fakes().fileDialogs.Cancel();
    EXPECT_TRUE(ChooseMenuItem(m_pFrame, kFilePopup, ID_FILE_SAVE));
    ASSERT_EQ(Fakes().fileDialogs.m_asked.size(), 1u);
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_TRUE(pDoc->GetPathName().IsEmpty());

    // A name without its extension gets ".tlv".
    std::string path = TempPath("tape");
    Fakes().fileDialogs.Choose(path.c_str());
    EXPECT_TRUE(ChooseMenuItem(m_pFrame, kFilePopup, ID_FILE_SAVE));
    ASSERT_EQ(Fakes().fileDialogs.m_asked.size(), 2u);
    const FileDialogRequest& asked = Fakes().fileDialogs.m_asked.back();
    EXPECT_FALSE(asked.bOpen);
    EXPECT_EQ(asked.title, "Save As");
    EXPECT_EQ(asked.defaultExt, "tlv");
    EXPECT_EQ(asked.filter, "Tolva2 Files (*.tlv)|*.tlv|");
    EXPECT_NE(std::string(asked.initialName.c_str()).find(".tlv"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(path + ".tlv"));
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(pDoc->GetTitle(), "tape.tlv");
    EXPECT_NE(std::string((*App()->m_pRecentFileList)[0].c_str()).find("tape.tlv"), std::string::npos);

    // Save again: no dialog, the file's own name.
    pDoc->m_text = "changed";
    pDoc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(ChooseMenuItem(m_pFrame, kFilePopup, ID_FILE_SAVE));
    EXPECT_EQ(Fakes().fileDialogs.m_asked.size(), 2u);
    EXPECT_FALSE(pDoc->IsModified());

    // Closed, then opened through File Open.
    EXPECT_TRUE(ChooseMenuItem(m_pFrame, kFilePopup, ID_FILE_CLOSE));
    EXPECT_EQ(App()->GetOpenDocumentCount(), 0);
    EXPECT_EQ(m_pFrame->MDIGetActive(), nullptr);
    Fakes().fileDialogs.Choose((path + ".tlv").c_str());
    EXPECT_TRUE(ChooseMenuItem(m_pFrame, kFilePopup, ID_FILE_OPEN));
    const FileDialogRequest& open = Fakes().fileDialogs.m_asked.back();
    EXPECT_TRUE(open.bOpen);
    EXPECT_EQ(open.title, "Open");
    EXPECT_TRUE(open.flags & OFN_FILEMUSTEXIST);
    EXPECT_EQ(open.filter, "Tolva2 Files (*.tlv)|*.tlv|All Files (*.*)|*|");
    auto* pOpened = dynamic_cast<TestDoc*>(m_pFrame->MDIGetActive() ? m_pFrame->MDIGetActive()->GetActiveDocument() : nullptr);
    ASSERT_NE(pOpened, nullptr);
    EXPECT_EQ(pOpened->m_text, "changed");
    EXPECT_FALSE(pOpened->IsModified());

    // The same file again: its window comes up, no second document.
    NewDoc();
    ASSERT_NE(App()->OpenDocumentFile((path + ".tlv").c_str()), nullptr);
    EXPECT_EQ(App()->GetOpenDocumentCount(), 2);
    EXPECT_EQ(m_pFrame->MDIGetActive()->GetActiveDocument(), pOpened);
}

TEST_F(DocTemplateTest, AFileThatCannotBeReadLeavesNoWindowBehind)
{
    std::string path = TempPath("short.tlv");
    std::ofstream(path) << "\x05"; // a string that ends before its length says
    EXPECT_EQ(App()->OpenDocumentFile(path.c_str()), nullptr);
    EXPECT_EQ(App()->GetOpenDocumentCount(), 0);
    EXPECT_EQ(m_pFrame->GetChildFrameCount(), 0);
    EXPECT_EQ(Fakes().boxes.m_shown.size(), 1u);

    // A file chosen in the open dialog that is not there is not opened at all.
    Fakes().fileDialogs.Choose(TempPath("missing.tlv").c_str());
    App()->OnFileOpen();
    EXPECT_EQ(App()->GetOpenDocumentCount(), 0);
}

TEST_F(DocTemplateTest, SaveModifiedSavesAnUntitledDocumentThroughTheDialog)
{
    TestDoc* pDoc = NewDoc();
    pDoc->m_text = "kept";
    pDoc->SetModifiedFlag(TRUE);
    // Yes to the question, then the dialog is cancelled: the close is abandoned, nothing lost.
    Fakes().boxes.Answer(IDYES);
    Fakes().fileDialogs.Cancel();
    m_pFrame->SendMessage(WM_CLOSE);
    DrainMessages();
    EXPECT_EQ(App()->m_pMainWnd, m_pFrame);
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(App()->GetOpenDocumentCount(), 1);

    std::string path = TempPath("kept.tlv");
    Fakes().boxes.Answer(IDYES);
    Fakes().fileDialogs.Choose(path.c_str());
    m_pFrame->SendMessage(WM_CLOSE);
    DrainMessages();
    EXPECT_EQ(App()->m_pMainWnd, nullptr);
    EXPECT_TRUE(std::filesystem::exists(path));
    m_pFrame = nullptr;
}
