// The undo log of a sheet: a fixed 64 KB ring of records that a memory file runs over, the
// action codes of its records, and the log's own steps of walking back and forth through them
// (what each record does when it is taken back or carried out again belongs to the operations
// that wrote it).
#pragma once

#include <platform/archive.h>
#include <platform/file.h>
#include <platform/types.h>

class CTolvaDoc;

// The operation an undo record takes back. Codes 3, 11 and 25 to 28 are never written.
enum UndoAction : WORD {
    UNDO_MOVE_BLOCK = 1,
    UNDO_MOVE_BLOCK_OVERLAY = 2,
    UNDO_PASTE_INSERT = 4,
    UNDO_LINE_CHANGE = 5,
    UNDO_INSERT_LINE_BEFORE = 6,
    UNDO_DELETE_SELECTED_LINES = 7,
    UNDO_DELETE_CURRENT_LINE = 8,
    UNDO_PASTE_OVERLAY = 9,
    UNDO_DELETE_BLOCK = 10,
    UNDO_TYPE_TEXT = 12,
    UNDO_TYPE_OVER_LINES = 13,
    UNDO_TYPE_TEXT_MARKED = 14,
    UNDO_TYPE_NUMBER = 15,
    UNDO_TYPE_NUMBER_OVER_LINES = 16,
    UNDO_TYPE_NUMBER_MARKED = 17,
    UNDO_DROP_TEXT = 18,
    UNDO_DROP_TEXT_MOVE = 19,
    UNDO_COMMENT_LINES = 20,
    UNDO_CALCULATION_LINES = 21,
    UNDO_FIELD_ORDER = 22,
    UNDO_CHANGE_SIGN = 23,
    UNDO_NUMBER_STYLE = 24,
    // The calculator's records (UNDO_CALC_ACTION_FIRST..UNDO_CALC_ACTION_LAST).
    UNDO_CALC_ACTION_ENTRY = 29,          // entry into the current line
    UNDO_CALC_ACTION_CLEAR_ENTRY = 30,    // clear entry while typing
    UNDO_CALC_ACTION_RUNNING_ENTRY = 31,  // entry at a running value
    UNDO_CALC_ACTION_NEW_LINE = 32,       // a new line opened
    UNDO_CALC_ACTION_INSERT_NEXT = 33,    // next line inserted
    UNDO_CALC_ACTION_MEMORY_RECALL = 34,  // memory recalled into the current line
    UNDO_CALC_ACTION_MEMORY_NEW_LINE = 35, // memory recalled into a new line below
    UNDO_CALC_ACTION_OPERATOR = 36,       // operator typed into the operator field
    UNDO_CALC_ACTION_OPERATOR_LINE = 37,  // operator that opens the next line
    UNDO_CALC_ACTION_FUNCTION = 38,       // change sign or function on the current line
    UNDO_CALC_ACTION_SET_TEXT = 39,       // number text set
    UNDO_CALC_ACTION_MEMORY_TEXT = 40,    // memory text put into the current line
};
constexpr WORD UNDO_CALC_ACTION_FIRST = UNDO_CALC_ACTION_ENTRY;
constexpr WORD UNDO_CALC_ACTION_LAST = UNDO_CALC_ACTION_MEMORY_TEXT;

// The name of a code, or nullptr for a code no operation writes.
const char* UndoActionName(WORD nCode);

// m_nUndoLast when there is nothing to undo; a record's link when it has no predecessor.
constexpr DWORD UNDO_NO_RECORD = 0xFFFFFFFF;
// The archive buffer the log reads and writes its records through.
constexpr int UNDO_ARCHIVE_BUFFER = 128;
// A caret or view-state block written while no sheet view held the caret: a column of 0 never
// names a place, so readers know the block carries nothing.
constexpr WORD UNDO_NO_VIEW = 0;

// The ring: a memory file over the sheet's undo buffer that never grows, whose reads and writes
// run over its end to offset 0, and whose writes keep the sheet's lap counters.
class CUndoFile : public CMemFile {
public:
    CUndoFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes, CTolvaDoc* pDoc);
    ~CUndoFile() override;
    ULONGLONG GetLength() const override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr,
                      void** ppBufMax = nullptr) override;

    DWORD m_nCapacity;
    CTolvaDoc* m_pDoc;
};

// What the log keeps of the record being written, so that an operation that fails can give the
// record up and leave the log exactly as it was, and so that a record too big for the ring is
// never offered for undo.
struct UndoRecordState {
    BOOL m_bOpen = FALSE;      // between BeginUndoRecord and its end or cancel
    BOOL m_bReplaying = FALSE; // an undo or redo is reading a record: nothing may be written
    DWORD m_nBytes = 0;        // bytes of the open record that have reached the ring
    // The log's members when the record began.
    DWORD m_nSavedLast = UNDO_NO_RECORD;
    DWORD m_nSavedHighWater = 0;
    LONG m_nSavedLap = 0;
    LONG m_nSavedLastLap = 0;
    LONG m_nSavedTopLap = 0;
    // The ring's bytes as they were before the open record overwrote them (the first
    // m_nCapacity bytes written cover the whole ring, so that is all that is ever kept).
    BYTE* m_pBackup = nullptr;
};

// The log's walk, which the sheet's Undo and Redo drive around their replay of a record.
// Both return FALSE, doing nothing, when there is no log, no record to take, or a record is open.
// Before taking a record back: the archive turns loading, the record's end goes on the redo
// stack and the ring's position goes to the record's payload; nCode is its UndoAction.
BOOL BeginUndoStep(CTolvaDoc& doc, WORD& nCode);
// After it: the ring stands at the record's start, and the record before it stays offered only
// while it is whole.
void EndUndoStep(CTolvaDoc& doc);
// Around carrying an undone record out again: the ring goes to its payload, then to its end.
BOOL BeginRedoStep(CTolvaDoc& doc, WORD& nCode);
void EndRedoStep(CTolvaDoc& doc);
