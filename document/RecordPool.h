// A pool of fixed-size records carved from movable global memory blocks, with a free list, so
// that lines and rows come and go while typing without a heap call. Each record carries a hidden
// prefix naming its pool, so a record can go back to its pool from a plain operator delete.
#pragma once

#include <platform/memory.h>
#include <platform/types.h>

#include <cstddef>

class RecordPool {
public:
    // nRecordSize: the size of the records handed out; nBlockSize: the preferred block size;
    // nMinBlockSize: the smallest block tried, in steps of 4096 bytes, before giving up.
    RecordPool(std::size_t nRecordSize, std::size_t nBlockSize, std::size_t nMinBlockSize);
    ~RecordPool(); // unlocks and frees every block at once; records are not destroyed
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

    // A zero-filled record of at most the pool's record size; throws CMemoryException when no
    // block can be had.
    void* Allocate(std::size_t nSize);
    // Gives a record back to the pool it came from.
    static void Release(void* pRecord);

    int BlockCount() const { return m_nBlocks; }
    int RecordsInUse() const { return m_nInUse; }
    std::size_t RecordSize() const { return m_nRecordSize; }

private:
    struct BlockHeader {
        BlockHeader* pNext;
        HGLOBAL hMem;
        std::size_t nSize;
    };
    struct Slot {
        RecordPool* pOwner; // the hidden prefix; null while free
        Slot* pNextFree;
    };
    void AddBlock();

    std::size_t m_nRecordSize;
    std::size_t m_nSlotSize;
    std::size_t m_nBlockSize;
    std::size_t m_nMinBlockSize;
    BlockHeader* m_pBlocks = nullptr;
    Slot* m_pFree = nullptr;
    int m_nBlocks = 0;
    int m_nInUse = 0;
};
