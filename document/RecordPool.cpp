#include <document/RecordPool.h>

#include <cstring>

// Under AddressSanitizer a free record is poisoned, so a line or row used after its release is
// reported even though its memory stays in the pool.
#if defined(__SANITIZE_ADDRESS__)
#define TOLVA2_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVA2_ASAN 1
#endif
#endif
#ifdef TOLVA2_ASAN
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t RoundUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }
constexpr std::size_t kPrefix = 16; // holds the Slot header, keeps the record max-aligned
constexpr std::size_t kBlockHeader = 32;
} // namespace

RecordPool::RecordPool(std::size_t nRecordSize, std::size_t nBlockSize, std::size_t nMinBlockSize)
    : m_nRecordSize(nRecordSize), m_nSlotSize(kPrefix + RoundUp(nRecordSize)), m_nBlockSize(nBlockSize),
      m_nMinBlockSize(nMinBlockSize)
{
    static_assert(sizeof(Slot) <= kPrefix && sizeof(BlockHeader) <= kBlockHeader);
}

RecordPool::~RecordPool()
{
    while (m_pBlocks) {
        BlockHeader* b = m_pBlocks;
        m_pBlocks = b->pNext;
        HGLOBAL h = b->hMem;
        POOL_UNPOISON(b, b->nSize);
        GlobalUnlock(h);
        GlobalFree(h);
    }
}

void RecordPool::AddBlock()
{
    // Take the preferred size, or 4096 bytes less at a time while memory is short; a block must
    // hold at least one record.
    HGLOBAL h = nullptr;
    std::size_t size = m_nBlockSize;
    for (;;) {
        if (size < kBlockHeader + m_nSlotSize || size < m_nMinBlockSize)
            break;
        h = GlobalAlloc(GMEM_MOVEABLE, size);
        if (h)
            break;
        if (size <= 4096)
            break;
        size -= 4096;
    }
    if (!h)
        AfxThrowMemoryException();
    auto* base = static_cast<BYTE*>(GlobalLock(h));
    if (!base) {
        GlobalFree(h);
        AfxThrowMemoryException();
    }
    std::memset(base, 0, size);
    auto* header = reinterpret_cast<BlockHeader*>(base);
    header->pNext = m_pBlocks;
    header->hMem = h;
    header->nSize = size;
    m_pBlocks = header;
    ++m_nBlocks;
    // Chain the records in address order ahead of whatever is still free.
    std::size_t count = (size - kBlockHeader) / m_nSlotSize;
    Slot* next = m_pFree;
    for (std::size_t i = count; i-- > 0;) {
        auto* slot = reinterpret_cast<Slot*>(base + kBlockHeader + i * m_nSlotSize);
        slot->pOwner = nullptr;
        slot->pNextFree = next;
        next = slot;
        POOL_POISON(reinterpret_cast<BYTE*>(slot) + kPrefix, m_nSlotSize - kPrefix);
    }
    m_pFree = next;
}

void* RecordPool::Allocate(std::size_t nSize)
{
    if (nSize > m_nRecordSize)
        AfxThrowMemoryException();
    if (!m_pFree)
        AddBlock();
    Slot* slot = m_pFree;
    m_pFree = slot->pNextFree;
    slot->pOwner = this;
    slot->pNextFree = nullptr;
    ++m_nInUse;
    void* rec = reinterpret_cast<BYTE*>(slot) + kPrefix;
    POOL_UNPOISON(rec, m_nSlotSize - kPrefix);
    std::memset(rec, 0, m_nRecordSize);
    return rec;
}

void RecordPool::Release(void* pRecord)
{
    if (!pRecord)
        return;
    auto* slot = reinterpret_cast<Slot*>(static_cast<BYTE*>(pRecord) - kPrefix);
    RecordPool* pool = slot->pOwner;
    if (!pool)
        return; // already free: a second release must not corrupt the free list
    slot->pOwner = nullptr;
    slot->pNextFree = pool->m_pFree;
    pool->m_pFree = slot;
    --pool->m_nInUse;
    POOL_POISON(pRecord, pool->m_nSlotSize - kPrefix);
}
