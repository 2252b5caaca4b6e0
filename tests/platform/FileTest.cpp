/*
 * Checks file access against a real temporary directory, and memory files against buffers of the
 * test's own. The fixture gives each disk test an empty directory, so counting its entries shows
 * whether a save left a temporary file behind. Atomic saves follow a fixed course: open, write,
 * close the archive, then close the file, and only the last step replaces the target. The memory
 * file tests look at who owns the buffer and what happens at its end.
 */
#include <platform/archive.h>
#include <platform/file.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // name is valid only after the call.
        std::string templ = (fs::temp_directory_path() / "tolva2-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        m_dir = templ;
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string Path(const char* name) const { return (m_dir / name).string(); }
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Put(const std::string& path, const std::string& text)
    {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk when Put returns.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::size_t FilesInDir() const
    {
        return std::size_t(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }
    fs::path m_dir;
};

using FileTest = TempDir;

} // namespace

TEST_F(FileTest, OpenReportsTheCauseAndTheName)
{
    std::string missing = Path("missing.tlv");
    CFile f;
    CFileException e;
    // Open returns FALSE and fills in the exception passed to it; the constructor, tried below,
    // has no return value and throws instead.
    EXPECT_FALSE(f.Open(missing.c_str(), CFile::modeRead | CFile::shareDenyWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_strFileName, missing.c_str());
    EXPECT_NE(e.GetErrorMessage().Find("missing.tlv"), -1);

    EXPECT_FALSE(f.Open(m_dir.c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);

    EXPECT_THROW(CFile(missing.c_str(), CFile::modeRead), CFileException);
}

TEST_F(FileTest, ReadWriteSeekAndNames)
{
    std::string path = Path("Sheet 1.tlv");
    {
        CFile f(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
        f.Write("abcdef", 6);
        EXPECT_EQ(f.GetLength(), 6u);
        f.Seek(2, CFile::begin);
        char buf[8] = {};
        // From offset 2 only 4 of the 6 bytes remain, so a request for 8 returns 4. The zeroed
        // buffer supplies the terminator the string comparison needs.
        EXPECT_EQ(f.Read(buf, 8), 4u);
        EXPECT_STREQ(buf, "cdef");
        f.SetLength(3);
        EXPECT_EQ(f.SeekToEnd(), 3u);
        EXPECT_EQ(f.GetFileName(), "Sheet 1.tlv");
        EXPECT_EQ(f.GetFilePath(), path.c_str());
        f.Close();
    }
    EXPECT_EQ(Contents(path), "abc");
}

TEST_F(FileTest, AtomicSaveReplacesTheTargetOnlyOnClose)
{
    std::string path = Path("sheet.tlv");
    Put(path, "old contents");
    // An unusual mode, so that finding it again after the save shows it was carried over to the
    // replacement.
    chmod(path.c_str(), 0640);
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&f, CArchive::store);
        ar << CString("new");
        // The archive buffers what it is given, so it must be closed, and thereby flushed, before
        // the file is.
        ar.Close();
        EXPECT_EQ(Contents(path), "old contents") << "the old file stands until Close";
        f.Close();
    }
    EXPECT_EQ(Contents(path), std::string("\x03new"));
    struct stat st {};
    stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(FileTest, FailedOrAbandonedSaveLeavesTheOldFile)
{
    std::string path = Path("sheet.tlv");
    Put(path, "old contents");
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        f.Write("half", 4);
        // An exception in the middle of a save unwinds past the file without closing it.
    }
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        f.Write("half", 4);
        f.Abort();
    }
    EXPECT_EQ(Contents(path), "old contents");
    EXPECT_EQ(FilesInDir(), 1u) << "no temporary file is left behind";

    CAtomicFile f;
    CFileException e;
    std::string nowhere = Path("no-such-folder/sheet.tlv");
    EXPECT_FALSE(f.Open(nowhere.c_str(), CFile::modeCreate | CFile::modeWrite, &e));
    // A missing folder is reported as badPath, unlike a missing file in an existing folder, which
    // is fileNotFound.
    EXPECT_EQ(e.m_cause, CFileException::badPath);
}

TEST(MemFile, FixedBufferHoldsTheBytesAndRefusesToGrow)
{
    BYTE buffer[8] = {};
    {
        CMemFile f(buffer, sizeof buffer);
        EXPECT_EQ(f.GetLength(), 8u) << "a fixed file is its whole buffer";
        // Two bytes from offset 6 end exactly at 8; one more would need growth and throws.
        f.Seek(6, CFile::begin);
        f.Write("xy", 2);
        EXPECT_THROW(f.Write("z", 1), CMemoryException);
        f.SeekToBegin();
        f.Write("ab", 2);
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), std::string("ab\0\0\0\0xy", 8));
}

TEST(MemFile, GrowableFileMovesOffAnAttachedBufferInsteadOfReallocatingIt)
{
    BYTE buffer[4] = {'k', 'e', 'e', 'p'};
    CMemFile f;
    // With a growth step of 16 the attached bytes do not count as contents: the length starts at
    // 0, and the buffer is only room to write into.
    f.Attach(buffer, sizeof buffer, 16);
    EXPECT_EQ(f.GetLength(), 0u);
    f.Write("0123", 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "0123") << "written in place while it fits";
    // 4 + 6 = 10 bytes no longer fit in 4, so the contents move to a block of the file's own.
    f.Write("456789", 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "0123") << "the caller's buffer is left as it was";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.GetData()), 10), "0123456789");
    // Detach hands the block to the caller, who must release it with free, and leaves the file
    // empty.
    BYTE* p = f.Detach();
    EXPECT_NE(p, buffer);
    std::free(p);
    EXPECT_EQ(f.GetLength(), 0u);
}

TEST(MemFile, SeekBeforeTheStartThrowsAndAGapIsZeroed)
{
    CMemFile f;
    EXPECT_THROW(f.Seek(-1, CFile::begin), CFileException);
    // Seeking past the end is allowed; the write at offset 3 then fills bytes 0 to 2 with zeros.
    f.Seek(3, CFile::begin);
    f.Write("x", 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.GetData()), 4), std::string("\0\0\0x", 4));
}
