/*
 * Checks the global memory block calls and the memory-file classes built on them against a fake
 * memory service that can be told to fail. A block is followed from allocation through nested
 * locks and resizing to its release, and a shared file then passes its block from a writer to a
 * reader.
 */
#include <platform/archive.h>
#include <platform/memory.h>
#include <platform_testing/fake_memory.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class MemoryTest : public ::testing::Test {
protected:
    // The service is held by pointer, so TearDown must clear it before m_memory goes away with the
    // fixture.
    void SetUp() override { SetMemoryService(&m_memory); }
    void TearDown() override { SetMemoryService(nullptr); }
    platform_testing::FakeMemory m_memory;
};

} // namespace

TEST_F(MemoryTest, BlocksLockUnlockResizeAndFree)
{
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 16u);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    EXPECT_EQ(p[15], 0) << "GMEM_ZEROINIT";
    std::memcpy(p, "pool", 4);
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(h));

    // The lock count is back to zero here. The resize must keep the handle and the old bytes and
    // zero what it adds.
    ASSERT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    p = static_cast<BYTE*>(GlobalLock(h));
    EXPECT_EQ(std::memcmp(p, "pool", 4), 0);
    EXPECT_EQ(p[4095], 0);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalLock(h), nullptr) << "a freed handle is refused";
    EXPECT_EQ(GlobalFree(h), h);
}

TEST_F(MemoryTest, InjectedFailuresReachBlocksAndMemoryFiles)
{
    // One allocation succeeds and the next two fail: the second GlobalAlloc and the GlobalReAlloc.
    // FailNext below adds the third failure counted at the end.
    m_memory.FailAfter(1, 2);
    HGLOBAL ok = GlobalAlloc(GMEM_MOVEABLE, 8192);
    EXPECT_NE(ok, nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 8192), nullptr);
    EXPECT_EQ(GlobalReAlloc(ok, 16384, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(ok), 8192u) << "a failed resize leaves the block";
    GlobalFree(ok);

    CMemFile f;
    m_memory.FailNext();
    EXPECT_THROW(f.Write("x", 1), CMemoryException);
    f.Write("x", 1);
    EXPECT_EQ(f.GetLength(), 1u);
    EXPECT_EQ(m_memory.Failures(), 3);
}

TEST_F(MemoryTest, SharedFileHandsOverABlockOfItsLength)
{
    CSharedFile f(GMEM_MOVEABLE | GMEM_DDESHARE, 4096);
    {
        CArchive ar(&f, CArchive::store);
        ar << CString("lines") << DWORD(42);
    }
    HGLOBAL h = f.Detach();
    ASSERT_NE(h, nullptr);
    // One length byte, five characters and a four-byte DWORD make 10, not the 4096 the file was
    // given to grow by.
    EXPECT_EQ(GlobalSize(h), 10u);

    CSharedFile reader;
    // FALSE leaves ownership with the test, which therefore frees h itself.
    reader.SetHandle(h, FALSE);
    CArchive in(&reader, CArchive::load);
    CString s;
    DWORD d;
    in >> s >> d;
    EXPECT_EQ(s, "lines");
    EXPECT_EQ(d, 42u);
    in.Close();
    reader.Close();
    EXPECT_EQ(GlobalSize(h), 10u) << "the reader does not free a block it was lent";
    GlobalFree(h);
}
