// The sheet's undo log: the ring file and its laps, the framing of records, the redo stack,
// the payload blocks that many records share, and the walk back and forth through the records.
#include <document/UndoLog.h>

#include <document/LineRef.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <shell/TolvaApp.h>
#include <view/TolvaView.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

const char* UndoActionName(WORD nCode)
{
    switch (nCode) {
    case UNDO_MOVE_BLOCK: return "UNDO_MOVE_BLOCK";
    case UNDO_MOVE_BLOCK_OVERLAY: return "UNDO_MOVE_BLOCK_OVERLAY";
    case UNDO_PASTE_INSERT: return "UNDO_PASTE_INSERT";
    case UNDO_LINE_CHANGE: return "UNDO_LINE_CHANGE";
    case UNDO_INSERT_LINE_BEFORE: return "UNDO_INSERT_LINE_BEFORE";
    case UNDO_DELETE_SELECTED_LINES: return "UNDO_DELETE_SELECTED_LINES";
    case UNDO_DELETE_CURRENT_LINE: return "UNDO_DELETE_CURRENT_LINE";
    case UNDO_PASTE_OVERLAY: return "UNDO_PASTE_OVERLAY";
    case UNDO_DELETE_BLOCK: return "UNDO_DELETE_BLOCK";
    case UNDO_TYPE_TEXT: return "UNDO_TYPE_TEXT";
    case UNDO_TYPE_OVER_LINES: return "UNDO_TYPE_OVER_LINES";
    case UNDO_TYPE_TEXT_MARKED: return "UNDO_TYPE_TEXT_MARKED";
    case UNDO_TYPE_NUMBER: return "UNDO_TYPE_NUMBER";
    case UNDO_TYPE_NUMBER_OVER_LINES: return "UNDO_TYPE_NUMBER_OVER_LINES";
    case UNDO_TYPE_NUMBER_MARKED: return "UNDO_TYPE_NUMBER_MARKED";
    case UNDO_DROP_TEXT: return "UNDO_DROP_TEXT";
    case UNDO_DROP_TEXT_MOVE: return "UNDO_DROP_TEXT_MOVE";
    case UNDO_COMMENT_LINES: return "UNDO_COMMENT_LINES";
    case UNDO_CALCULATION_LINES: return "UNDO_CALCULATION_LINES";
    case UNDO_FIELD_ORDER: return "UNDO_FIELD_ORDER";
    case UNDO_CHANGE_SIGN: return "UNDO_CHANGE_SIGN";
    case UNDO_NUMBER_STYLE: return "UNDO_NUMBER_STYLE";
    case UNDO_CALC_ACTION_ENTRY: return "UNDO_CALC_ACTION_ENTRY";
    case UNDO_CALC_ACTION_CLEAR_ENTRY: return "UNDO_CALC_ACTION_CLEAR_ENTRY";
    case UNDO_CALC_ACTION_RUNNING_ENTRY: return "UNDO_CALC_ACTION_RUNNING_ENTRY";
    case UNDO_CALC_ACTION_NEW_LINE: return "UNDO_CALC_ACTION_NEW_LINE";
    case UNDO_CALC_ACTION_INSERT_NEXT: return "UNDO_CALC_ACTION_INSERT_NEXT";
    case UNDO_CALC_ACTION_MEMORY_RECALL: return "UNDO_CALC_ACTION_MEMORY_RECALL";
    case UNDO_CALC_ACTION_MEMORY_NEW_LINE: return "UNDO_CALC_ACTION_MEMORY_NEW_LINE";
    case UNDO_CALC_ACTION_OPERATOR: return "UNDO_CALC_ACTION_OPERATOR";
    case UNDO_CALC_ACTION_OPERATOR_LINE: return "UNDO_CALC_ACTION_OPERATOR_LINE";
    case UNDO_CALC_ACTION_FUNCTION: return "UNDO_CALC_ACTION_FUNCTION";
    case UNDO_CALC_ACTION_SET_TEXT: return "UNDO_CALC_ACTION_SET_TEXT";
    case UNDO_CALC_ACTION_MEMORY_TEXT: return "UNDO_CALC_ACTION_MEMORY_TEXT";
    default: return nullptr;
    }
}

// ---- the ring file -------------------------------------------------------------------------------

CUndoFile::CUndoFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes, CTolvaDoc* pDoc)
    : CMemFile(lpBuffer, nBufferSize, nGrowBytes), m_nCapacity(nBufferSize), m_pDoc(pDoc)
{
}

CUndoFile::~CUndoFile() = default;

ULONGLONG CUndoFile::GetLength() const
{
    // A ring has no end: from any position a whole ring can be read, so an archive never takes
    // a text that runs over offset 0 for one that runs past the end of the file.
    return GetPosition() + m_nCapacity;
}

UINT CUndoFile::Read(void* lpBuf, UINT nCount)
{
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nCount) {
        std::size_t p = m_nPosition >= m_nCapacity ? 0 : m_nPosition;
        UINT n = std::min<UINT>(nCount - nDone, UINT(m_nCapacity - p));
        std::memcpy(out + nDone, m_lpBuffer + p, n);
        nDone += n;
        m_nPosition = p + n;
    }
    return nCount;
}

void CUndoFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    const auto* in = static_cast<const BYTE*>(lpBuf);
    CTolvaDoc& doc = *m_pDoc;
    UndoRecordState& rec = doc.m_undoRecord;

    // Keeps what the open record overwrites, so that giving the record up restores the ring.
    auto keep = [&](std::size_t p, UINT n) {
        if (!rec.m_bOpen || !rec.m_pBackup || rec.m_nBytes >= m_nCapacity)
            return;
        UINT nKeep = std::min<UINT>(n, UINT(m_nCapacity - rec.m_nBytes));
        std::memcpy(rec.m_pBackup + rec.m_nBytes, m_lpBuffer + p, nKeep);
    };
    auto put = [&](std::size_t p, const BYTE* src, UINT n) {
        keep(p, n);
        std::memcpy(m_lpBuffer + p, src, n);
        if (rec.m_bOpen)
            rec.m_nBytes = rec.m_nBytes + n < rec.m_nBytes ? 0xFFFFFFFF : rec.m_nBytes + n;
    };

    UINT nRemaining = nCount;
    DWORD e;
    for (;;) {
        std::size_t p = std::min<std::size_t>(m_nPosition, m_nCapacity);
        UINT room = UINT(m_nCapacity - p);
        if (nRemaining <= room) {
            put(p, in, nRemaining);
            m_nPosition = p + nRemaining;
            e = DWORD(p + nRemaining - 1);
            if (doc.m_nUndoLap != doc.m_nUndoTopLap)
                return;
            break;
        }
        // The write runs over the end of the ring: a new lap begins at offset 0.
        put(p, in, room);
        in += room;
        nRemaining -= room;
        if (doc.m_nUndoLap == doc.m_nUndoTopLap) {
            ++doc.m_nUndoTopLap;
            doc.m_nUndoHighWater = 0;
        }
        ++doc.m_nUndoLap;
        m_nPosition = 0;
        if (nRemaining <= m_nCapacity) {
            put(0, in, nRemaining);
            m_nPosition = nRemaining;
            e = nRemaining - 1;
            break;
        }
        // A single write longer than the ring laps it again; only its last ring's worth stays.
    }
    if (e < doc.m_nUndoHighWater)
        return;
    doc.m_nUndoHighWater = e;
    // Offsets are unsigned, so an empty history (UNDO_NO_RECORD) is never reached.
    if (doc.m_nUndoLastLap != doc.m_nUndoTopLap && e >= doc.m_nUndoLast)
        doc.m_nUndoLast = UNDO_NO_RECORD;
}

UINT CUndoFile::GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax)
{
    // The archive must keep a buffer of its own and come through Read and Write, which know
    // the ring; answering "no buffer" to the check ensures it.
    if (nCommand == bufferCheck)
        return 0;
    return CMemFile::GetBufferPtr(nCommand, nCount, ppBufStart, ppBufMax);
}

// ---- the log's life --------------------------------------------------------------------------------

namespace {

// The archive over the ring in the direction asked for. A loading archive is always made anew,
// which empties its read buffer; the ring's position is the caller's to set.
void SetUndoArchive(CTolvaDoc& doc, BOOL bLoading)
{
    CArchive*& ar = doc.m_pUndoArchive;
    if (ar && !bLoading && ar->IsStoring())
        return;
    if (ar) {
        if (ar->IsStoring())
            ar->Flush();
        ar->Abort();
        delete ar;
        ar = nullptr;
    }
    ar = new CArchive(doc.m_pUndoFile, bLoading ? CArchive::load : CArchive::store, UNDO_ARCHIVE_BUFFER);
}

void SeekRing(CTolvaDoc& doc, DWORD nOffset) { doc.m_pUndoFile->Seek(LONGLONG(nOffset), CFile::begin); }

// The view whose caret the records carry: the focused view of this sheet, else its active one.
CTolvaView* CaretView(const CTolvaDoc& doc)
{
    CTolvaApp* pApp = TolvaApp();
    if (!pApp)
        return nullptr;
    for (CTolvaView* pView : {pApp->m_pFocusView, pApp->m_pActiveView})
        if (pView && pView->GetSheet() == &doc && pView->CaretLine())
            return pView;
    return nullptr;
}

void WriteWords(CArchive& ar, const WORD* p, int n)
{
    for (int i = 0; i < n; ++i)
        ar << p[i];
}

void ReadWords(CArchive& ar, WORD* p, int n)
{
    for (int i = 0; i < n; ++i)
        ar >> p[i];
}

// The caret's place (column, line, field, position), or four "no view" words.
void CaretPlace(const CTolvaDoc& doc, WORD out[4])
{
    CTolvaView* pView = CaretView(doc);
    if (!pView) {
        std::fill(out, out + 4, UNDO_NO_VIEW);
        return;
    }
    out[0] = pView->CaretLine()->m_nColumn;
    out[1] = pView->CaretLine()->m_nLineNo;
    out[2] = WORD(pView->CaretField());
    out[3] = WORD(pView->CaretChar());
}

BOOL HasRecordedSelection(const CTolvaDoc& doc)
{
    return doc.m_selAnchor != 0 &&
           (doc.m_selAnchor != doc.m_selEnd || doc.m_nSelAnchorField != doc.m_nSelEndField ||
            doc.m_nSelAnchorChar != doc.m_nSelEndChar);
}

// Reads over one line record after its line number, without making a line: skipping takes no
// font uses and notes no extents.
void SkipLineRecord(CArchive& ar)
{
    BYTE fixed[30];
    ar.ReadExact(fixed, sizeof fixed);
    CString s;
    for (int i = 0; i < 6; ++i)
        ar >> s;
    BYTE tail[10];
    ar.ReadExact(tail, sizeof tail);
}

} // namespace

void CTolvaDoc::InitUndoLog()
{
    if (!m_pUndoBuffer)
        return;
    try {
        m_pUndoFile = new CUndoFile(m_pUndoBuffer, UINT(UNDO_BUFFER_SIZE), 0, this);
        m_pUndoFile->SetLength(UNDO_BUFFER_SIZE);
        m_pUndoArchive = new CArchive(m_pUndoFile, CArchive::store, UNDO_ARCHIVE_BUFFER);
    } catch (...) {
        // Without its file or archive the sheet simply has no undo log.
        delete m_pUndoFile;
        m_pUndoFile = nullptr;
        delete[] m_pUndoBuffer;
        m_pUndoBuffer = nullptr;
        return;
    }
    // Without the copy an abandoned record still leaves a consistent log, only a shorter one.
    m_undoRecord.m_pBackup = new (std::nothrow) BYTE[UNDO_BUFFER_SIZE];
    m_nUndoLast = UNDO_NO_RECORD;
    m_nUndoNext = m_nUndoHighWater = 0;
    m_nUndoLap = m_nUndoLastLap = m_nUndoTopLap = 0;
}

void CTolvaDoc::FreeUndoLog()
{
    if (m_pUndoArchive) {
        m_pUndoArchive->Abort();
        delete m_pUndoArchive;
        m_pUndoArchive = nullptr;
    }
    delete m_pUndoFile;
    m_pUndoFile = nullptr;
    delete[] m_pUndoBuffer;
    m_pUndoBuffer = nullptr;
    delete[] m_undoRecord.m_pBackup;
    m_undoRecord.m_pBackup = nullptr;
    std::free(m_pRedoStack);
    m_pRedoStack = nullptr;
    m_nRedoCount = m_nRedoCapacity = 0;
}

// ---- writing records ------------------------------------------------------------------------------------

void CTolvaDoc::BeginUndoRecord(WORD nAction)
{
    // Replaying a record never writes one, and records do not nest: the operation that opened
    // one closes it once after all of its steps.
    if (!m_pUndoArchive || m_undoRecord.m_bReplaying || m_undoRecord.m_bOpen)
        return;
    SetUndoArchive(*this, FALSE);
    SeekRing(*this, m_nUndoNext);
    m_undoRecord.m_nSavedLast = m_nUndoLast;
    m_undoRecord.m_nSavedHighWater = m_nUndoHighWater;
    m_undoRecord.m_nSavedLap = m_nUndoLap;
    m_undoRecord.m_nSavedLastLap = m_nUndoLastLap;
    m_undoRecord.m_nSavedTopLap = m_nUndoTopLap;
    m_undoRecord.m_nBytes = 0;
    m_undoRecord.m_bOpen = TRUE;
    *m_pUndoArchive << m_nUndoLast << nAction;
}

void CTolvaDoc::EndUndoRecord()
{
    if (!m_undoRecord.m_bOpen)
        return;
    try {
        m_pUndoArchive->Flush();
    } catch (...) {
        CancelUndoRecord();
        throw;
    }
    m_undoRecord.m_bOpen = FALSE;
    DWORD nPos = DWORD(m_pUndoFile->GetPosition());
    m_nRedoCount = 0;
    if (m_undoRecord.m_nBytes >= m_pUndoFile->m_nCapacity) {
        // The record has run over its own beginning: it cannot be taken back, and nothing
        // before it survived.
        m_nUndoLast = UNDO_NO_RECORD;
        m_nUndoLastLap = m_nUndoLap;
        m_nUndoNext = nPos;
        return;
    }
    DWORD nStart = m_nUndoNext;
    LONG nLap = m_nUndoLap - (nPos < nStart ? 1 : 0);
    if (nStart >= m_pUndoFile->m_nCapacity) {
        // A record that began exactly at the end of the ring begins at offset 0 of the next lap.
        nStart = 0;
        nLap = m_nUndoLap;
    }
    m_nUndoLastLap = nLap;
    m_nUndoLast = nStart;
    m_nUndoNext = nPos;
}

void CTolvaDoc::CancelUndoRecord()
{
    if (!m_undoRecord.m_bOpen)
        return;
    m_undoRecord.m_bOpen = FALSE;
    // What is still in the archive's buffer never reaches the ring.
    m_pUndoArchive->Abort();
    delete m_pUndoArchive;
    m_pUndoArchive = nullptr;
    DWORD nCapacity = m_pUndoFile->m_nCapacity;
    DWORD nWritten = std::min(m_undoRecord.m_nBytes, nCapacity);
    if (nWritten == 0 || m_undoRecord.m_pBackup) {
        DWORD nStart = m_nUndoNext >= nCapacity ? 0 : m_nUndoNext;
        for (DWORD i = 0; i < nWritten;) {
            DWORD p = (nStart + i) % nCapacity;
            DWORD n = std::min(nWritten - i, nCapacity - p);
            std::memcpy(m_pUndoBuffer + p, m_undoRecord.m_pBackup + i, n);
            i += n;
        }
        m_nUndoLast = m_undoRecord.m_nSavedLast;
        m_nUndoHighWater = m_undoRecord.m_nSavedHighWater;
        m_nUndoLastLap = m_undoRecord.m_nSavedLastLap;
        m_nUndoTopLap = m_undoRecord.m_nSavedTopLap;
    }
    // Without the copy, the laps and the high water keep what was overwritten, so the history
    // ends where the lost bytes begin.
    m_nUndoLap = m_undoRecord.m_nSavedLap;
    m_undoRecord.m_nBytes = 0;
    try {
        m_pUndoArchive = new CArchive(m_pUndoFile, CArchive::store, UNDO_ARCHIVE_BUFFER);
    } catch (...) {
        m_pUndoArchive = nullptr; // the sheet goes on without an undo log
    }
    SeekRing(*this, m_nUndoNext);
}

CArchive* CTolvaDoc::UndoArchive() const { return m_undoRecord.m_bOpen ? m_pUndoArchive : nullptr; }

void CTolvaDoc::WriteUndoSelection()
{
    CArchive* ar = UndoArchive();
    if (!ar)
        return;
    WORD w[8];
    if (HasRecordedSelection(*this)) {
        w[0] = HIWORD(m_selAnchor);
        w[1] = LOWORD(m_selAnchor);
        w[2] = WORD(m_nSelAnchorField);
        w[3] = WORD(m_nSelAnchorChar);
        w[4] = HIWORD(m_selEnd);
        w[5] = LOWORD(m_selEnd);
        w[6] = WORD(m_nSelEndField);
        w[7] = WORD(m_nSelEndChar);
    } else {
        CaretPlace(*this, w);
        std::copy(w, w + 4, w + 4);
    }
    WriteWords(*ar, w, 8);
}

void CTolvaDoc::WriteUndoPlace()
{
    CArchive* ar = UndoArchive();
    if (!ar)
        return;
    WORD w[5];
    if (HasRecordedSelection(*this)) {
        w[0] = HIWORD(m_selAnchor);
        w[1] = LOWORD(m_selAnchor);
        w[2] = WORD(m_nSelAnchorField);
        w[3] = WORD(m_nSelAnchorChar);
        w[4] = WORD(m_nSelEndChar);
    } else {
        CaretPlace(*this, w);
        w[4] = w[3];
    }
    WriteWords(*ar, w, 5);
}

void CTolvaDoc::WriteUndoCaret()
{
    CArchive* ar = UndoArchive();
    if (!ar)
        return;
    WORD w[4];
    CaretPlace(*this, w);
    WriteWords(*ar, w, 4);
}

void CTolvaDoc::WriteUndoViewState()
{
    CArchive* ar = UndoArchive();
    if (!ar)
        return;
    WORD w[4] = {UNDO_NO_VIEW, UNDO_NO_VIEW, UNDO_NO_VIEW, UNDO_NO_VIEW};
    if (CTolvaView* pView = CaretView(*this)) {
        w[0] = WORD(pView->m_nLeftColumn);
        w[1] = WORD(pView->m_nTopLine);
        w[2] = WORD(pView->m_nLeftField);
        w[3] = WORD(pView->m_nScrollX);
    }
    WriteWords(*ar, w, 4);
}

void CTolvaDoc::WriteUndoLineRef(CSheetLine* pLine, WORD nValue1, WORD nValue2)
{
    CArchive* ar = UndoArchive();
    if (!ar)
        return;
    WORD w[4] = {pLine ? pLine->m_nColumn : WORD(0), pLine ? pLine->m_nLineNo : WORD(0), nValue1, nValue2};
    WriteWords(*ar, w, 4);
}

// ---- reading records -------------------------------------------------------------------------------------

namespace {
CArchive& ReadingArchive(CTolvaDoc& doc)
{
    if (!doc.m_pUndoArchive || doc.m_pUndoArchive->IsStoring())
        AfxThrowArchiveException(CArchiveException::generic, "No undo record is being read.");
    return *doc.m_pUndoArchive;
}
} // namespace

void CTolvaDoc::ReadUndoSelection() { ReadWords(ReadingArchive(*this), m_undoSelection, 8); }

void CTolvaDoc::ReadUndoPlace()
{
    WORD w[5];
    ReadWords(ReadingArchive(*this), w, 5);
    std::copy(w, w + 4, m_undoSelection);
    // The moving end lies in the same field, so it takes the anchor's place, not a stale one.
    std::copy(w, w + 3, m_undoSelection + 4);
    m_undoSelection[7] = w[4];
}

void CTolvaDoc::ReadUndoCaret() { ReadWords(ReadingArchive(*this), m_undoCaret, 4); }

void CTolvaDoc::ReadUndoViewState()
{
    // The block is always in the record; it is only applied where a view can take it.
    ReadWords(ReadingArchive(*this), m_undoViewState, 4);
}

void CTolvaDoc::ReadUndoBlockHeader()
{
    CArchive& ar = ReadingArchive(*this);
    DWORD d;
    ar >> d >> d >> d;
    ReadWords(ar, m_undoBlockBounds, 4);
}

void CTolvaDoc::SkipUndoTexts()
{
    CArchive& ar = ReadingArchive(*this);
    for (;;) {
        DWORD nLinePos;
        ar >> nLinePos;
        if (nLinePos == 0xFFFFFFFF)
            break;
        DWORD nPos;
        CString s;
        ar >> nPos >> s;
    }
}

void CTolvaDoc::SkipUndoBlocks(WORD nCount)
{
    CArchive& ar = ReadingArchive(*this);
    for (WORD b = 0; b < nCount; ++b) {
        ReadUndoBlockHeader();
        for (;;) {
            WORD nColumn;
            ar >> nColumn;
            if (nColumn == 0xFFFF)
                break;
            for (;;) {
                SHORT nLine;
                ar >> nLine;
                if (nLine == -1)
                    break;
                SkipLineRecord(ar);
                DWORD d;
                ar >> d;
            }
        }
        SkipUndoTexts();
        for (;;) {
            WORD nSlot;
            ar >> nSlot;
            if (nSlot == 0xFFFF)
                break;
            WORD nPoints;
            DWORD nWeight;
            BYTE b3[3];
            CString strFace;
            ar >> nPoints >> nWeight;
            ar.ReadExact(b3, 3);
            ar >> strFace;
        }
    }
}

void CTolvaDoc::RewindUndoRecord()
{
    if (!m_pUndoArchive)
        return;
    SetUndoArchive(*this, TRUE);
    SeekRing(*this, m_nUndoNext);
    DWORD nPrev;
    WORD nCode;
    *m_pUndoArchive >> nPrev >> nCode;
}

void CTolvaDoc::ApplyUndoSelection(BOOL bGoToCaret, WORD nExtend, WORD nScrollText)
{
    if (m_undoSelection[0] == UNDO_NO_VIEW)
        return;
    LineRef anchor(GetLineAt(m_undoSelection[0], m_undoSelection[1]));
    if (!anchor)
        return;
    SetSelectionAnchor(anchor.get(), SHORT(m_undoSelection[2]), SHORT(m_undoSelection[3]));
    CTolvaView* pView = CaretView(*this);
    {
        LineRef end(GetLineAt(m_undoSelection[4], m_undoSelection[5]));
        if (end)
            ExtendSelection(end.get(), SHORT(m_undoSelection[6]), SHORT(m_undoSelection[7]), nExtend != 0, pView);
    }
    if (bGoToCaret && pView) {
        if (SHORT(m_undoSelection[2]) == FIELD_NUMBER)
            anchor->RenderReferences();
        pView->GoToField(anchor.get(), SHORT(m_undoSelection[2]), SHORT(m_undoSelection[3]), nScrollText, TRUE,
                         FEM_KEEP);
    }
}

void CTolvaDoc::RestoreUndoCaret(BOOL bReadFirst, WORD nScrollText, WORD nShowCaret)
{
    if (bReadFirst)
        ReadUndoCaret();
    CTolvaView* pView = CaretView(*this);
    if (!pView || m_undoCaret[0] == UNDO_NO_VIEW)
        return;
    LineRef line(GetLineAt(m_undoCaret[0], m_undoCaret[1]));
    if (!line)
        return;
    if (SHORT(m_undoCaret[2]) == FIELD_NUMBER)
        line->RenderReferences();
    pView->GoToField(line.get(), SHORT(m_undoCaret[2]), SHORT(m_undoCaret[3]), nScrollText, nShowCaret != 0, FEM_KEEP);
}

void CTolvaDoc::ApplyUndoViewState()
{
    CTolvaView* pView = CaretView(*this);
    if (!pView || m_undoViewState[0] == UNDO_NO_VIEW)
        return;
    pView->m_nLeftColumn = m_undoViewState[0];
    pView->m_nTopLine = m_undoViewState[1];
    pView->m_nLeftField = m_undoViewState[2];
    pView->m_nScrollX = SHORT(m_undoViewState[3]);
    pView->ComputeVisibleExtent();
}

BOOL CTolvaDoc::EndEditOutsideBlock(int, int, int, int, int)
{
    // A view's field editor commits its edit itself; until sheet views edit fields there is
    // never an edit open to commit.
    return FALSE;
}

// ---- the redo stack ----------------------------------------------------------------------------------------

void CTolvaDoc::PushRedo(DWORD nOffset)
{
    if (m_nRedoCount + 1 > m_nRedoCapacity) {
        LONG nCapacity = m_nRedoCapacity + 10;
        void* p = std::realloc(m_pRedoStack, std::size_t(nCapacity) * sizeof(DWORD));
        // Nothing has changed yet: the caller's Undo does not take place.
        if (!p)
            AfxThrowMemoryException();
        m_pRedoStack = static_cast<DWORD*>(p);
        m_nRedoCapacity = nCapacity;
    }
    m_pRedoStack[m_nRedoCount++] = nOffset;
}

DWORD CTolvaDoc::PopRedo()
{
    if (m_nRedoCount <= 0)
        return UNDO_NO_RECORD;
    return m_pRedoStack[--m_nRedoCount];
}

// ---- walking the log ----------------------------------------------------------------------------------------

BOOL BeginUndoStep(CTolvaDoc& doc, WORD& nCode)
{
    if (!doc.m_pUndoArchive || doc.m_undoRecord.m_bOpen || doc.m_undoRecord.m_bReplaying ||
        doc.m_nUndoLast == UNDO_NO_RECORD)
        return FALSE;
    doc.PushRedo(doc.m_nUndoNext);
    SetUndoArchive(doc, TRUE);
    doc.m_nUndoLap = doc.m_nUndoLastLap;
    doc.m_nUndoNext = doc.m_nUndoLast;
    SeekRing(doc, doc.m_nUndoNext);
    WORD w;
    *doc.m_pUndoArchive >> doc.m_nUndoLast >> w;
    doc.m_nUndoAction = w;
    nCode = w;
    doc.m_undoRecord.m_bReplaying = TRUE;
    return TRUE;
}

void EndUndoStep(CTolvaDoc& doc)
{
    doc.m_undoRecord.m_bReplaying = FALSE;
    if (!doc.m_pUndoArchive)
        return;
    SetUndoArchive(doc, TRUE);
    SeekRing(doc, doc.m_nUndoNext);
    doc.m_nUndoLastLap = doc.m_nUndoLap;
    if (doc.m_nUndoLast == UNDO_NO_RECORD)
        return;
    BOOL bWhole = TRUE;
    if (doc.m_nUndoLast > doc.m_nUndoNext) {
        // The record before began in the lap before this one.
        if (doc.m_nUndoLap != doc.m_nUndoTopLap)
            bWhole = FALSE;
        else
            doc.m_nUndoLastLap = doc.m_nUndoLap - 1;
    }
    if (bWhole && doc.m_nUndoLastLap != doc.m_nUndoTopLap && doc.m_nUndoLast <= doc.m_nUndoHighWater)
        bWhole = FALSE;
    if (!bWhole) {
        doc.m_nUndoLast = UNDO_NO_RECORD;
        doc.m_nUndoLastLap = doc.m_nUndoLap;
    }
}

BOOL BeginRedoStep(CTolvaDoc& doc, WORD& nCode)
{
    if (!doc.m_pUndoArchive || doc.m_undoRecord.m_bOpen || doc.m_undoRecord.m_bReplaying || doc.m_nRedoCount == 0)
        return FALSE;
    SetUndoArchive(doc, TRUE);
    SeekRing(doc, doc.m_nUndoNext);
    DWORD nPrev;
    WORD w;
    *doc.m_pUndoArchive >> nPrev >> w;
    doc.m_nUndoAction = w;
    nCode = w;
    doc.m_undoRecord.m_bReplaying = TRUE;
    return TRUE;
}

void EndRedoStep(CTolvaDoc& doc)
{
    doc.m_undoRecord.m_bReplaying = FALSE;
    if (!doc.m_pUndoArchive)
        return;
    doc.m_nUndoLast = doc.m_nUndoNext;
    doc.m_nUndoLastLap = doc.m_nUndoLap;
    doc.m_nUndoNext = doc.PopRedo();
    SetUndoArchive(doc, TRUE);
    SeekRing(doc, doc.m_nUndoNext);
    if (doc.m_nUndoNext < doc.m_nUndoLast)
        ++doc.m_nUndoLap;
}
