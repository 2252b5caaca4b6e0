#include <document/LineHandleTable.h>
#include <document/RecordPool.h>
#include <platform_testing/fake_memory.h>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override { SetMemoryService(&memory); }
    void TearDown() override { SetMemoryService(nullptr); }
    platform_testing::FakeMemory memory;
};

TEST_F(PoolTest, RecordsComeZeroedFromOneBlockAndAreReused)
{
    {
        RecordPool pool(200, 8192, 4096);
        std::vector<void*> recs;
        for (int i = 0; i < 30; ++i) {
            auto* p = static_cast<unsigned char*>(pool.Allocate(200));
            for (int k = 0; k < 200; ++k)
                ASSERT_EQ(p[k], 0);
            p[0] = 0xAB; // dirty it; a reused record must come back zeroed
            recs.push_back(p);
        }
        EXPECT_EQ(pool.BlockCount(), 1);
        EXPECT_EQ(std::set<void*>(recs.begin(), recs.end()).size(), recs.size());
        RecordPool::Release(recs[5]);
        RecordPool::Release(recs[5]); // a second release of the same record changes nothing
        EXPECT_EQ(pool.RecordsInUse(), 29);
        void* again = pool.Allocate(200);
        EXPECT_EQ(again, recs[5]);
        EXPECT_EQ(static_cast<unsigned char*>(again)[0], 0);
    }
    // The pool's blocks go back when the pool does, records or not (the sanitizer build
    // reports a block left behind).
}

TEST_F(PoolTest, FallsBackToASmallerBlockAndThrowsWhenNoneCanBeHad)
{
    {
        RecordPool pool(200, 8192, 4096);
        memory.FailNext(); // the 8192-byte block is refused, the 4096-byte one granted
        pool.Allocate(200);
        EXPECT_EQ(memory.Failures(), 1);
        int n = 1;
        while (pool.BlockCount() < 2) {
            memory.FailNext();
            pool.Allocate(200);
            ++n;
        }
        // A 4096-byte block holds about half the records of the preferred 8192-byte one.
        EXPECT_LT(n, 8192 / 216 / 2 + 2);
        EXPECT_GT(n, 4096 / 232 - 2);
    }
    memory.FailAll();
    RecordPool pool(200, 8192, 4096);
    EXPECT_THROW(pool.Allocate(200), CMemoryException);
    EXPECT_EQ(pool.RecordsInUse(), 0);
    EXPECT_THROW(pool.Allocate(400), CMemoryException); // larger than its records
}

TEST(LineHandles, TokensCarry28BitsInBytesThatAreNeverTextOrNul)
{
    for (DWORD h : {DWORD(1), DWORD(0x7F), DWORD(0x80), DWORD(0x0ABCDEF1), DWORD(0x0FFFFFFF)}) {
        char tok[LINE_REF_TOKEN_LENGTH];
        EncodeLineRefToken(h, tok);
        EXPECT_EQ(tok[0], LINE_REF_TOKEN_MARK);
        for (int i = 1; i < LINE_REF_TOKEN_LENGTH; ++i)
            EXPECT_GE(BYTE(tok[i]), 0x80) << h;
        DWORD back = 0;
        ASSERT_TRUE(DecodeLineRefToken(tok, LINE_REF_TOKEN_LENGTH, back));
        EXPECT_EQ(back, h);
    }
    char bad[5] = {1, char(0x81), 'A', char(0x81), char(0x81)};
    DWORD h;
    EXPECT_FALSE(DecodeLineRefToken(bad, 5, h));
    EXPECT_FALSE(DecodeLineRefToken(bad, 4, h));
}

TEST(LineHandles, ARetiredHandleResolvesToNothingEvenAfterItsSlotIsReused)
{
    LineHandleTable table;
    auto* a = reinterpret_cast<CSheetLine*>(0x1000);
    auto* b = reinterpret_cast<CSheetLine*>(0x2000);
    DWORD ha = 0, hb = 0;
    DWORD first = table.Acquire(a, ha);
    EXPECT_EQ(table.Acquire(a, ha), first); // the same line keeps its handle
    EXPECT_EQ(table.Resolve(first), a);
    table.Retire(ha);
    EXPECT_EQ(ha, 0u);
    EXPECT_EQ(table.Resolve(first), nullptr);
    DWORD second = table.Acquire(b, hb);
    EXPECT_NE(second, first);
    EXPECT_EQ(table.Resolve(second), b);
    EXPECT_EQ(table.Resolve(first), nullptr);
    EXPECT_EQ(table.Resolve(0), nullptr);
    EXPECT_EQ(table.Resolve(0x0FFFFFFF), nullptr);
    EXPECT_LE(second, 0x0FFFFFFFu);
}

} // namespace
