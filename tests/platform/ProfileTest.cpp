/*
 * Exercises the settings store that keeps integers, strings and binary values by section and name
 * in a text file. Tests write through one ProfileStore and read through a fresh one on the same
 * path, which proves that the values reached the disk and not just memory. Damaged files, removal,
 * unwritable paths and two stores sharing a file are covered too.
 */
#include <platform/profile.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so templ holds the real folder name
        // afterwards.
        std::string templ = (fs::temp_directory_path() / "tolva2-profile-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        m_dir = templ;
        // The folder in between is not created here; the first write has to make it.
        m_path = (m_dir / "Merivant" / "Tolva2.conf").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
    std::string m_path;
};

} // namespace

TEST_F(ProfileTest, ValuesSurviveARestartOfTheStore)
{
    const BYTE blob[] = {0x00, 0xFF, 0x10, 0x7F};
    {
        ProfileStore store(m_path.c_str());
        EXPECT_TRUE(store.WriteInt("Frame", "left", -20));
        // Does not fit a positive int, so it is stored as a negative number and must read back as
        // the same 32 bits.
        EXPECT_TRUE(store.WriteInt("Calculator", "mem1", int(0xDEADBEEF)));
        EXPECT_TRUE(store.WriteString("Font", "FaceName", "Times New Roman"));
        // Holds the characters the file format itself uses, a line break and bytes above 127, all
        // of which must come back unchanged.
        EXPECT_TRUE(store.WriteString("Font", "odd", "a=b [c]\\\n\x80\xE9"));
        EXPECT_TRUE(store.WriteBinary("ToolBars", "Bar0", blob, sizeof blob));
        EXPECT_TRUE(store.WriteString("frame", "left", "other section")) << "names are case-sensitive";
    }
    ProfileStore store(m_path.c_str());
    EXPECT_EQ(int(store.GetInt("Frame", "left", 0)), -20);
    EXPECT_EQ(store.GetInt("Calculator", "mem1", 0), 0xDEADBEEFu);
    EXPECT_EQ(store.GetString("Font", "FaceName", ""), "Times New Roman");
    EXPECT_EQ(store.GetString("Font", "odd", ""), "a=b [c]\\\n\x80\xE9");
    EXPECT_EQ(store.GetString("frame", "left", ""), "other section");
    EXPECT_EQ(store.GetInt("Frame", "Left", 7), 7u);
    BYTE* p = nullptr;
    UINT n = 0;
    ASSERT_TRUE(store.GetBinary("ToolBars", "Bar0", &p, &n));
    // GetBinary hands over an array the caller must release with delete[].
    std::unique_ptr<BYTE[]> own(p);
    EXPECT_EQ(std::vector<BYTE>(p, p + n), std::vector<BYTE>(blob, blob + sizeof blob));
}

TEST_F(ProfileTest, MissingOrBrokenValuesTakeTheDefault)
{
    fs::create_directories(fs::path(m_path).parent_path());
    // The length is given because the text contains a NUL, at which a plain C string would stop
    // short of "al" and the last line break.
    const std::string text("garbage line\n[Frame]\nflags=12x\nversion=\n=nameless\n[Calculator\nsize=3\n"
                           "face=Ari\0al\n",
                           81);
    std::ofstream(m_path, std::ios::binary) << text;
    ProfileStore store(m_path.c_str());
    // "12x" is not read as 12: a value that is not wholly a number counts as missing.
    EXPECT_EQ(store.GetInt("Frame", "flags", 5), 5u);
    EXPECT_EQ(store.GetInt("Frame", "version", 9), 9u);
    // "[Calculator" lacks its closing bracket, so the section stays Frame and size=3 belongs
    // there.
    EXPECT_EQ(store.GetInt("Frame", "size", 1), 3u) << "a broken header line is passed over";
    EXPECT_EQ(store.GetString("STL_NUMBER", "Decimals", "dflt"), "dflt");
    EXPECT_EQ(store.GetString("Frame", "face", ""), "Ari") << "a NUL ends a value";
    BYTE* p = nullptr;
    UINT n = 0;
    EXPECT_FALSE(store.GetBinary("Frame", "flags", &p, &n));
    EXPECT_EQ(p, nullptr);
}

TEST_F(ProfileTest, RemovingEntriesAndSections)
{
    ProfileStore store(m_path.c_str());
    store.WriteInt("Recent File List", "File1", 1);
    store.WriteInt("Recent File List", "File2", 2);
    // A null value removes one entry; a null name, as below, removes the whole section.
    store.WriteString("Recent File List", "File1", nullptr);
    EXPECT_EQ(store.GetInt("Recent File List", "File1", -1), UINT(-1));
    store.WriteString("Recent File List", nullptr, nullptr);
    ProfileStore again(m_path.c_str());
    EXPECT_EQ(again.GetInt("Recent File List", "File2", -1), UINT(-1));
}

TEST_F(ProfileTest, AnUnwritablePlaceIsReportedNotFatal)
{
    // A plain file stands where the store needs a folder, so the write cannot reach the disk.
    std::ofstream((m_dir / "file-not-folder").string()) << "";
    ProfileStore blocked(((m_dir / "file-not-folder") / "Tolva2.conf").string().c_str());
    EXPECT_FALSE(blocked.WriteInt("Frame", "left", 1));
    EXPECT_EQ(blocked.GetInt("Frame", "left", 0), 1u) << "held for this run";
}

TEST_F(ProfileTest, AWriteKeepsWhatAnotherCopyOfTheProgramWroteMeanwhile)
{
    ProfileStore first(m_path.c_str());
    // Both stores exist before either writes, so second has not seen "left" when it is created.
    // Its write must take in the current file rather than put its own older picture over it.
    ProfileStore second(m_path.c_str());
    EXPECT_TRUE(first.WriteInt("Frame", "left", 10));
    EXPECT_TRUE(second.WriteInt("Calculator", "show", 1));
    ProfileStore after(m_path.c_str());
    EXPECT_EQ(after.GetInt("Frame", "left", 0), 10u);
    EXPECT_EQ(after.GetInt("Calculator", "show", 0), 1u);
}
