// Handles for references held inside number texts. A text never stores a pointer: it stores a
// 28-bit handle that the sheet resolves to the line. A handle is a slot with a generation; a
// value is never handed out twice, so a handle left in a text after its line was freed resolves
// to nothing instead of to whatever took the slot.
#pragma once

#include <platform/types.h>

#include <vector>

class CSheetLine;

// The byte that opens a reference token in an encoded number text, and the token's length.
constexpr char LINE_REF_TOKEN_MARK = 1;
constexpr int LINE_REF_TOKEN_LENGTH = 5;

// Writes the mark and four bytes with their high bit set, 7 bits of the handle each, the most
// significant first; no byte of a token is printable ASCII or NUL.
void EncodeLineRefToken(DWORD nHandle, char out[LINE_REF_TOKEN_LENGTH]);
// Reads a token at p (nAvail bytes available); FALSE when the bytes are no token.
BOOL DecodeLineRefToken(const char* p, int nAvail, DWORD& nHandle);

class LineHandleTable {
public:
    static constexpr DWORD kSlotBits = 20;
    static constexpr DWORD kSlotMask = (DWORD(1) << kSlotBits) - 1;
    static constexpr DWORD kGenerationLimit = DWORD(1) << (28 - kSlotBits);

    // The line's handle, assigned on first use; throws CMemoryException when the table is full.
    DWORD Acquire(CSheetLine* pLine, DWORD& nLineHandle);
    // The line the handle names, or nullptr for a retired or unknown handle.
    CSheetLine* Resolve(DWORD nHandle) const;
    // The line is going away: its handle resolves to nothing from now on.
    void Retire(DWORD& nLineHandle);

private:
    struct Slot {
        CSheetLine* pLine = nullptr;
        DWORD nGeneration = 0;
    };
    std::vector<Slot> m_slots; // slot 0 is never used, so handle 0 means none
    std::vector<DWORD> m_freeSlots;
};
