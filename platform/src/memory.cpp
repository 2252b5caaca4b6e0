/*
 * Provides movable memory blocks on the C heap. A handle is the address of a small record that
 * points at separately allocated bytes, so the bytes can move while the handle stays the same. The
 * block functions look up each handle in a set of live records before following it. CSharedFile
 * keeps a file's contents in such a block and holds one lock on it, which it gives back when the
 * block is freed or detached.
 */
#include <platform/memory.h>

#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace {

struct GlobalBlock {
    UINT flags;
    std::size_t size;
    int lockCount;
    BYTE* data;
};

// Live blocks, so that a stale or foreign handle is refused instead of followed.
std::unordered_set<GlobalBlock*>& LiveBlocks()
{
    static std::unordered_set<GlobalBlock*> blocks;
    return blocks;
}

GlobalBlock* Block(HGLOBAL h)
{
    auto* b = static_cast<GlobalBlock*>(h);
    return (b && LiveBlocks().count(b)) ? b : nullptr;
}

MemoryService* g_pMemory = nullptr;

} // namespace

void SetMemoryService(MemoryService* pService)
{
    g_pMemory = pService;
}

BOOL AllocationAllowed(std::size_t nBytes)
{
    return g_pMemory ? g_pMemory->AllowAllocation(nBytes) : TRUE;
}

HGLOBAL GlobalAlloc(UINT uFlags, std::size_t dwBytes)
{
    if (!AllocationAllowed(dwBytes))
        return nullptr;
    // Zero bytes still allocate one, because malloc and calloc may return null for a size of 0 and
    // that would look like a failure. The recorded size stays 0.
    BYTE* data = static_cast<BYTE*>((uFlags & GMEM_ZEROINIT) ? std::calloc(dwBytes ? dwBytes : 1, 1)
                                                             : std::malloc(dwBytes ? dwBytes : 1));
    if (!data)
        return nullptr;
    auto* b = new (std::nothrow) GlobalBlock{uFlags, dwBytes, 0, data};
    if (!b) {
        std::free(data);
        return nullptr;
    }
    LiveBlocks().insert(b);
    return b;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, std::size_t dwBytes, UINT uFlags)
{
    GlobalBlock* b = Block(hMem);
    if (!b || (dwBytes > b->size && !AllocationAllowed(dwBytes)))
        return nullptr;
    // A failed realloc leaves the old bytes in place, and the record changes only after success,
    // so the handle stays usable either way.
    auto* data = static_cast<BYTE*>(std::realloc(b->data, dwBytes ? dwBytes : 1));
    if (!data)
        return nullptr;
    // Only the added tail is cleared: growing from 10 to 16 bytes zeroes bytes 10 to 15.
    if ((uFlags & GMEM_ZEROINIT) && dwBytes > b->size)
        std::memset(data + b->size, 0, dwBytes - b->size);
    b->data = data;
    b->size = dwBytes;
    return b;
}

LPVOID GlobalLock(HGLOBAL hMem)
{
    GlobalBlock* b = Block(hMem);
    if (!b)
        return nullptr;
    ++b->lockCount;
    return b->data;
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    GlobalBlock* b = Block(hMem);
    if (!b || b->lockCount == 0)
        return FALSE;
    // TRUE means locks remain: a count of 2 gives TRUE, while a count of 1 drops to 0 and gives
    // FALSE, as a refused handle does.
    return --b->lockCount > 0;
}

// Null means success; a refused handle comes back unchanged.
HGLOBAL GlobalFree(HGLOBAL hMem)
{
    GlobalBlock* b = Block(hMem);
    if (!b)
        return hMem;
    LiveBlocks().erase(b);
    std::free(b->data);
    delete b;
    return nullptr;
}

std::size_t GlobalSize(HGLOBAL hMem)
{
    GlobalBlock* b = Block(hMem);
    return b ? b->size : 0;
}

// ---- CSharedFile ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes) : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags)
{
}

CSharedFile::~CSharedFile()
{
    Close();
}

BYTE* CSharedFile::Alloc(std::size_t nBytes)
{
    HGLOBAL h = GlobalAlloc(m_nAllocFlags, nBytes);
    if (!h)
        return nullptr;
    m_hGlobalMemory = h;
    m_bOwnsBlock = TRUE;
    return static_cast<BYTE*>(GlobalLock(h));
}

BYTE* CSharedFile::Realloc(BYTE* lpMem, std::size_t nBytes)
{
    if (!m_hGlobalMemory)
        return Alloc(nBytes);
    if (!GlobalReAlloc(m_hGlobalMemory, nBytes, m_nAllocFlags))
        return nullptr;
    // Relocking fetches the address again, since the bytes may have moved, and the unlock before
    // it keeps the count from growing with each call.
    GlobalUnlock(m_hGlobalMemory);
    return static_cast<BYTE*>(GlobalLock(m_hGlobalMemory));
}

// A borrowed block is only unlocked; its owner still has to free it.
void CSharedFile::Free(BYTE*)
{
    if (m_hGlobalMemory) {
        GlobalUnlock(m_hGlobalMemory);
        if (m_bOwnsBlock)
            GlobalFree(m_hGlobalMemory);
    }
    m_hGlobalMemory = nullptr;
}

// Hands the block to the caller and empties the file, so that a later Close finds nothing to free.
HGLOBAL CSharedFile::Detach()
{
    HGLOBAL h = m_hGlobalMemory;
    if (h) {
        GlobalUnlock(h);
        // The block is exactly as long as the file, as a reader of the handle expects.
        if (GlobalSize(h) != m_nFileSize)
            GlobalReAlloc(h, m_nFileSize, 0);
    }
    m_hGlobalMemory = nullptr;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
    m_bOwnsBlock = TRUE;
    return h;
}

void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow)
{
    Close();
    auto* p = static_cast<BYTE*>(GlobalLock(hGlobalMemory));
    if (!p)
        return;
    m_hGlobalMemory = hGlobalMemory;
    m_bOwnsBlock = FALSE;
    m_lpBuffer = p;
    m_nBufferSize = m_nFileSize = GlobalSize(hGlobalMemory);
    m_nPosition = 0;
    // The caller's block may grow in place: its handle stays the same.
    m_bAutoDelete = bAllowGrow;
    if (!bAllowGrow)
        m_nGrowBytes = 0;
}

void CSharedFile::Close()
{
    if (m_lpBuffer || m_hGlobalMemory)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
}
