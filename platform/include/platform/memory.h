// Global memory blocks in the Windows manner (the line and row pools, clipboard data) and the
// shared memory file over one, with the allocation hook that tests use to make allocations fail.
#pragma once

#include <platform/file.h>
#include <platform/types.h>

#include <cstddef>

enum : UINT {
    GMEM_FIXED = 0x0000,
    GMEM_MOVEABLE = 0x0002,
    GMEM_ZEROINIT = 0x0040,
    GMEM_DDESHARE = 0x2000,
    GMEM_SHARE = 0x2000,
    GHND = GMEM_MOVEABLE | GMEM_ZEROINIT,
    GPTR = GMEM_FIXED | GMEM_ZEROINIT,
};

// Null when the memory cannot be had (or the allocation hook refuses it).
HGLOBAL GlobalAlloc(UINT uFlags, std::size_t dwBytes);
// Null on failure, the old block then left as it was. A locked block may be resized: the next
// GlobalLock gives its new address. GMEM_ZEROINIT clears the added bytes.
HGLOBAL GlobalReAlloc(HGLOBAL hMem, std::size_t dwBytes, UINT uFlags);
// The block's address, raising its lock count; null for a handle that is not a live block.
LPVOID GlobalLock(HGLOBAL hMem);
// TRUE while the block stays locked.
BOOL GlobalUnlock(HGLOBAL hMem);
// Null on success; the handle back when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL hMem);
std::size_t GlobalSize(HGLOBAL hMem);

// Every allocation of the layer that the system's out-of-memory paths rely on (global blocks, memory-file
// growth) asks the memory service first, so that tests can make them fail on purpose.
class MemoryService {
public:
    virtual ~MemoryService() = default;
    // FALSE makes this allocation fail as if the memory could not be had.
    virtual BOOL AllowAllocation(std::size_t nBytes) = 0;
};
// Null puts back the default, which allows everything. The caller keeps ownership.
void SetMemoryService(MemoryService* pService);
// For the system's own pools: whether an allocation of nBytes may go ahead.
BOOL AllocationAllowed(std::size_t nBytes);

// A memory file over a global memory block, as clipboard and drag data are handed over.
class CSharedFile : public CMemFile {
    DECLARE_DYNAMIC(CSharedFile)
public:
    explicit CSharedFile(UINT nAllocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT nGrowBytes = 4096);
    ~CSharedFile() override;
    // Hands the block (its size is the file's length) to the caller, who frees it.
    HGLOBAL Detach();
    // Reads (and, with bAllowGrow, writes) a block the caller keeps owning.
    void SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow = TRUE);
    void Close() override;

protected:
    BYTE* Alloc(std::size_t nBytes) override;
    BYTE* Realloc(BYTE* lpMem, std::size_t nBytes) override;
    void Free(BYTE* lpMem) override;

private:
    UINT m_nAllocFlags;
    HGLOBAL m_hGlobalMemory = nullptr;
    BOOL m_bOwnsBlock = TRUE;
};
