/*
 * Checks how a file type is registered with a Linux desktop, by letting DesktopFileTypes write
 * real files into a temporary data folder and reading them back. RecordingFileTypes replaces the
 * two points that would reach outside that folder, starting tools and finding the program's path.
 * The fixture makes the folder and the icon before each test and removes both afterwards.
 * Registration leaves existing files alone, so a test that registers twice has to delete the entry
 * in between to see a new one.
 */
#include <platform/shell.h>
#include <platform/winapp.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The desktop's registration over a private data folder, with the tools it would start recorded
// instead of run.
class RecordingFileTypes : public DesktopFileTypes {
public:
    RecordingFileTypes(const char* home, const char* program) : DesktopFileTypes(home), m_program(program) {}
    std::vector<std::string> m_tools;

protected:
    // Joins tool and arguments with blanks into one line and reports success, so the caller goes
    // on as if the tool had run.
    BOOL RunTool(LPCTSTR lpszTool, const std::vector<CString>& args) override
    {
        std::string call = lpszTool;
        for (const CString& a : args)
            call += std::string(" ") + a.c_str();
        m_tools.push_back(call);
        return TRUE;
    }
    // A fixed path keeps the Exec line independent of where the test program lies.
    CString ProgramPath() override { return m_program; }

private:
    CString m_program;
};

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// search in the test.
std::string ReadFile(const std::filesystem::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class FileTypesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templ = (std::filesystem::temp_directory_path() / "tolva2-types-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so templ holds the real folder name
        // only after this call.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        m_home = templ;
        SetFileTypeIcon("tolva2", "<svg/>");
    }
    void TearDown() override
    {
        // The icon is registered for the whole process, so it has to be taken back here.
        SetFileTypeIcon(nullptr, nullptr);
        std::filesystem::remove_all(m_home);
    }
    std::filesystem::path m_home;
    CWinApp m_app{"Tolva2"};
};

TEST_F(FileTypesTest, WritesTheMimeTypeDesktopEntryAndIconOnceAndUpdatesTheDatabases)
{
    RecordingFileTypes types(m_home.c_str(), "/opt/my apps/tolva2");
    // The identifier "Tolva2.TolvaSheet" appears in lower case with a hyphen for its dot, both in
    // the MIME type and in the name of the package file.
    types.RegisterFileType(".tlv", "Tolva2.TolvaSheet", "Tolva2 Files", TRUE);

    std::string mime = ReadFile(m_home / "mime/packages/tolva2-tolvasheet.xml");
    EXPECT_NE(mime.find("<mime-type type=\"application/x-tolva2-tolvasheet\">"), std::string::npos) << mime;
    EXPECT_NE(mime.find("<comment>Tolva2 Files</comment>"), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.tlv\"/>"), std::string::npos);
    EXPECT_NE(mime.find("<icon name=\"tolva2\"/>"), std::string::npos);

    std::string entry = ReadFile(m_home / "applications/tolva2.desktop");
    EXPECT_NE(entry.find("Name=Tolva2\n"), std::string::npos) << entry;
    // The path is quoted, so the blank in it stays part of it.
    EXPECT_NE(entry.find("Exec=\"/opt/my apps/tolva2\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-tolva2-tolvasheet;\n"), std::string::npos);
    EXPECT_NE(entry.find("Icon=tolva2\n"), std::string::npos);
    EXPECT_EQ(ReadFile(m_home / "icons/hicolor/scalable/apps/tolva2.svg"), "<svg/>");

    // Asserted because the next two lines index into the list.
    ASSERT_EQ(types.m_tools.size(), 2u);
    EXPECT_EQ(types.m_tools[0], "update-mime-database " + (m_home / "mime").string());
    EXPECT_EQ(types.m_tools[1], "update-desktop-database " + (m_home / "applications").string());

    // A later start finds everything there (the user's own edits included) and touches nothing.
    std::ofstream(m_home / "applications/tolva2.desktop") << "[Desktop Entry]\nName=Mine\n";
    // Forgets the two calls of the first registration, so that an empty list afterwards proves the
    // second one ran no tool.
    types.m_tools.clear();
    types.RegisterFileType(".tlv", "Tolva2.TolvaSheet", "Tolva2 Files", TRUE);
    EXPECT_TRUE(types.m_written.empty());
    EXPECT_TRUE(types.m_tools.empty());
    EXPECT_EQ(ReadFile(m_home / "applications/tolva2.desktop"), "[Desktop Entry]\nName=Mine\n");

    types.UnregisterFileType(".tlv", "Tolva2.TolvaSheet");
    EXPECT_FALSE(std::filesystem::exists(m_home / "mime/packages/tolva2-tolvasheet.xml"));
    EXPECT_FALSE(std::filesystem::exists(m_home / "applications/tolva2.desktop"));
    // The list was empty before, so both calls come from unregistering: the databases are brought
    // up to date after a removal too. The user's edited entry has gone with the rest.
    EXPECT_EQ(types.m_tools.size(), 2u);
}

TEST_F(FileTypesTest, ProgramPathsAreQuotedForTheDesktopEntry)
{
    // The expected lines are C literals, so each pair of backslashes stands for one in the file: a
    // quote in the path is written as two backslashes and the quote, a dollar sign likewise.
    struct Case {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/tolva2", "Exec=\"/usr/bin/tolva2\" %f\n"},
        // Characters the entry's quoting reserves are escaped, then backslashes doubled; a
        // percent sign is not a field code.
        {"/t/a\"b$c", "Exec=\"/t/a\\\\\"b\\\\$c\" %f\n"},
        {"/t/100%", "Exec=\"/t/100%%\" %f\n"},
    };
    for (const Case& c : cases) {
        // Without this the entry of the previous case would be found and kept, and the search
        // would run on the wrong path.
        std::filesystem::remove_all(m_home / "applications");
        RecordingFileTypes types(m_home.c_str(), c.path);
        types.RegisterFileType(".tlv", "Tolva2.TolvaSheet", "Tolva2 Files", TRUE);
        std::string entry = ReadFile(m_home / "applications/tolva2.desktop");
        EXPECT_NE(entry.find(c.exec), std::string::npos) << c.path << "\n" << entry;
    }
    // A path with a line break cannot be carried: no entry rather than a broken one.
    std::filesystem::remove_all(m_home / "applications");
    // Written as it is, the line break would end the Exec line early and start a second one.
    RecordingFileTypes broken(m_home.c_str(), "/t/a\nExec=evil");
    broken.RegisterFileType(".tlv", "Tolva2.TolvaSheet", "Tolva2 Files", TRUE);
    EXPECT_FALSE(std::filesystem::exists(m_home / "applications/tolva2.desktop"));
}

TEST_F(FileTypesTest, TheDataFolderFollowsXdgDataHome)
{
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the text saved points to. Afterwards saved is
    // only tested for null.
    std::string keep = saved ? saved : "";
    setenv("XDG_DATA_HOME", m_home.c_str(), 1);
    // No folder is given here, so the location has to come from the environment.
    RecordingFileTypes types(nullptr, "/usr/bin/tolva2");
    types.RegisterFileType(".tlv", "Tolva2.TolvaSheet", "Tolva2 Files", TRUE);
    EXPECT_TRUE(std::filesystem::exists(m_home / "applications/tolva2.desktop"));
    // An unset variable is not the same as an empty one, so the two cases are restored differently
    // for the tests that follow.
    if (saved)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace
