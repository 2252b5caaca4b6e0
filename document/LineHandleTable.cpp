/*
 * Turns lines into 28-bit handles, and handles into five-byte text tokens and back. Acquire packs
 * a slot number and the slot's generation into the caller's handle, and Resolve accepts it only
 * while that generation is current. Retire raises the generation, so older copies stop resolving
 * even after the slot is reused.
 */
#include <document/LineHandleTable.h>

#include <platform/exceptions.h>

void EncodeLineRefToken(DWORD nHandle, char out[LINE_REF_TOKEN_LENGTH])
{
    out[0] = LINE_REF_TOKEN_MARK;
    // Handle 0x300005 becomes the hex bytes 81 C0 80 85 after the mark.
    for (int i = 0; i < 4; ++i)
        out[1 + i] = char(0x80 | ((nHandle >> (7 * (3 - i))) & 0x7F));
}

BOOL DecodeLineRefToken(const char* p, int nAvail, DWORD& nHandle)
{
    if (nAvail < LINE_REF_TOKEN_LENGTH || p[0] != LINE_REF_TOKEN_MARK)
        return FALSE;
    DWORD h = 0;
    for (int i = 1; i < LINE_REF_TOKEN_LENGTH; ++i) {
        BYTE b = BYTE(p[i]);
        if (!(b & 0x80))
            return FALSE;
        h = (h << 7) | (b & 0x7F);
    }
    nHandle = h;
    return TRUE;
}

DWORD LineHandleTable::Acquire(CSheetLine* pLine, DWORD& nLineHandle)
{
    // A handle that is stale or names another line is replaced, not returned.
    if (nLineHandle != 0 && Resolve(nLineHandle) == pLine)
        return nLineHandle;
    if (m_slots.empty())
        m_slots.resize(1);
    DWORD slot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        // Slot numbers have 20 bits, so 0xFFFFF is the last one that fits.
        if (m_slots.size() > kSlotMask)
            AfxThrowMemoryException();
        slot = DWORD(m_slots.size());
        m_slots.emplace_back();
    }
    m_slots[slot].pLine = pLine;
    // Slot 5 in generation 3 gives 0x300005.
    nLineHandle = (m_slots[slot].nGeneration << kSlotBits) | slot;
    return nLineHandle;
}

CSheetLine* LineHandleTable::Resolve(DWORD nHandle) const
{
    DWORD slot = nHandle & kSlotMask;
    if (slot == 0 || slot >= m_slots.size())
        return nullptr;
    const Slot& s = m_slots[slot];
    if (s.nGeneration != (nHandle >> kSlotBits))
        return nullptr;
    return s.pLine;
}

void LineHandleTable::Retire(DWORD& nLineHandle)
{
    DWORD slot = nLineHandle & kSlotMask;
    // A stale handle is only cleared, because its slot may now belong to another line.
    if (nLineHandle == 0 || slot >= m_slots.size() || m_slots[slot].nGeneration != (nLineHandle >> kSlotBits)) {
        nLineHandle = 0;
        return;
    }
    Slot& s = m_slots[slot];
    s.pLine = nullptr;
    // A slot whose generations are spent is never used again, so no value repeats.
    if (++s.nGeneration < kGenerationLimit)
        m_freeSlots.push_back(slot);
    nLineHandle = 0;
}
