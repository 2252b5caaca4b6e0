// CTolvaDoc: one open TolvaSheet: its grid of columns and rows, the pools its lines and rows come
// from, its styles, separators, zoom and fonts, the selection its views share, and the
// bookkeeping lists used when lines are cut, pasted and deleted. The sheet does not notify its
// views through the library's update mechanism: lines repaint themselves, and the sheet parks
// and restores the views' carets where lines are rebuilt.
#pragma once

#include <document/LineHandleTable.h>
#include <document/RecalcState.h>
#include <document/RecordPool.h>
#include <document/UndoLog.h>
#include <document/SheetColumn.h>
#include <document/SheetFonts.h>
#include <document/SheetRow.h>
#include <lines/FontChange.h>
#include <lines/LineRefScan.h>
#include <lines/NumberStyle.h>
#include <platform/archive.h>
#include <platform/beep.h>
#include <platform/document.h>
#include <platform/docview.h>
#include <platform/exceptions.h>
#include <platform/file.h>
#include <platform/locale.h>
#include <platform/memory.h>
#include <platform/msgbox.h>
#include <platform/string.h>
#include <platform/types.h>
#include <shell/TolvaApp.h> // SHARED_FONT_SLOTS

#include <memory>

class CDC;
class CSheetLine;
class CTolvaView;
class CTolvaApp;
struct LOGFONT;

constexpr DWORD SHEET_VERSION_1_1 = 0x01010000;
constexpr DWORD SHEET_VERSION_1_2 = 0x01020000;
constexpr std::size_t LINE_POOL_BLOCK_SIZE = 8192;
constexpr std::size_t UNDO_BUFFER_SIZE = 65536;
constexpr int LINE_OPS = 10;

constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_SAVE_COPY_AS = 57611;
constexpr UINT ID_FILE_SEND_MAIL = 57612;

// The font the Format toolbar shows for the selection or the caret field: each attribute 1, 0,
// or 2 when the selection mixes them.
struct CurrentFontState {
    int m_nBold = 0;
    int m_nItalic = 0;
    int m_nUnderline = 0;
    int m_nStrikeOut = 0;
    int m_nDefaultFont = 1;
    char m_szFace[32] = {};
    SHORT m_nPoints = 0;
};

// A (line, reference key) pair of the relink list.
struct RelinkEntry {
    RelinkEntry* pNext;
    CSheetLine* pLine;
    DWORD nKey;
};
// A (line, position when noted) pair of the block-line list.
struct BlockLineEntry {
    BlockLineEntry* pNext;
    CSheetLine* pLine;
    DWORD nPosition;
};
// A remembered number text, owned by the caller's list.
struct RememberedText {
    RememberedText* pNext;
    DWORD nLinePosition;
    DWORD nPosition;
    CString strText;
};
using RememberedTextList = RememberedText*;

class CTolvaDoc : public COleServerDoc {
    DECLARE_DYNCREATE(CTolvaDoc)

public:
    CTolvaDoc();
    ~CTolvaDoc() override;

    void Serialize(CArchive& ar) override;
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    void DeleteContents() override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    void OnCloseDocument() override;
    void OnFileSaveAs();
    void OnFileSaveCopyAs();
    void SetTitle(LPCTSTR lpszTitle) override;
    void UpdateTitleMark(BOOL bMark);

    // ---- the grid ------------------------------------------------------------------------------
    CSheetColumn* GetColumn(int nColumn);
    CSheetColumn* FindColumn(int nColumn) const; // never creates
    CSheetRow* GetRow(int nLine);
    CSheetRow* FindRow(int nLine) const; // never creates, takes no use
    void ReleaseRow(CSheetRow* pRow);
    CSheetLine* GetLineAt(int nColumn, int nLine);
    void ReleaseLine(CSheetLine* pLine);
    CSheetLine* GetLastUsedLine(int nColumn);
    SHORT GetLineHeight(int nLine) const;
    SHORT GetPrintLineHeight(int nLine) const;
    // Recomputes every column's running field number from the left, counting a missing column
    // with the sheet's default display order.
    void UpdateFieldBases();

    // ---- pools and handles -------------------------------------------------------------------
    void* AllocLineRecord(std::size_t nSize);
    static void FreeLineRecord(void* p);
    void* AllocRowRecord(std::size_t nSize);
    static void FreeRowRecord(void* p);
    int LinePoolBlocks() const { return m_pLinePool ? m_pLinePool->BlockCount() : 0; }
    int LinesInUse() const { return m_pLinePool ? m_pLinePool->RecordsInUse() : 0; }
    int RowPoolBlocks() const { return m_rowPool.BlockCount(); }
    int RowsInUse() const { return m_rowPool.RecordsInUse(); }
    DWORD GetLineHandle(CSheetLine* pLine);
    CSheetLine* ResolveLineHandle(DWORD nHandle) const { return m_handles.Resolve(nHandle); }
    void RetireLineHandle(CSheetLine* pLine);

    // ---- selection ---------------------------------------------------------------------------
    BOOL HasSelection() const { return m_selAnchor != 0; }
    BOOL IsSelectionInOneField() const;
    void SetSelectionAnchor(CSheetLine* pLine, int nField, int nChar);
    void ExtendSelection(CSheetLine* pLine, int nField, int nChar, BOOL bRepaint, CTolvaView* pView);
    void ClearSelection(BOOL bRepaint);
    void EraseSelection(CSheetLine* pLine, int nScroll, BOOL bWritePayload, BOOL bCaret);
    // Writes a block of lines in the lines format, as erasing puts it into its undo record.
    void WriteErasedBlock(CArchive& ar, int nFirstColumn, int nLastColumn, int nFirstLine, int nLastLine,
                          BOOL bWholeLines);
    void ParkCarets(BOOL bAll);
    void RestoreCarets(BOOL bAll, BOOL bCaret);
    void EncodeCaretLineReferences();
    void MoveSelectionTo(int nFirstColumn, int nFirstLine);
    void MoveBlockLines(int nSrcFirstColumn, int nSrcLastColumn, int nSrcFirstLine, int nSrcLastLine,
                        int nTargetColumn, int nTargetLine);
    void UpdateFormatToolbar();
    // Delete and Backspace on a block: empties the selected lines in place (lines elsewhere
    // keep referring to their places); with bWritePayload the block goes into the open record.
    void DeleteBlock(BOOL bWritePayload);

    // ---- bookkeeping lists -------------------------------------------------------------------
    void AddRelinkEntry(CSheetLine* pLine, DWORD nKey);
    void DropRelinkEntries(CSheetLine* pLine);
    void ClearRelinkList();
    void AddBlockLine(CSheetLine* pLine);
    CSheetLine* FindBlockLine(int nColumn, int nLine) const;
    void DropBlockLine(CSheetLine* pLine);
    void ClearBlockLines();
    void RememberLineText(RememberedTextList& list, CSheetLine* pLine, DWORD nPosition);
    void FlushRememberedTexts(RememberedTextList& list, CArchive* pArchive);
    static void FreeRememberedTexts(RememberedTextList& list);

    // ---- measuring ---------------------------------------------------------------------------
    void MeasureFieldWidths(CDC* pDC);
    // Width in pixels of a text in the sheet's default font, through the first view's device
    // context or a screen-compatible one when the sheet has no view.
    int MeasureText(const CString& strText);
    BOOL IsPlainNumberText(const CString& strText);

    // ---- fonts, field widths and zoom (document/TolvaDocFonts.cpp) ----
    WORD AcquireFont(LOGFONT& lf, SHORT nPoints, CDC* pDC);
    WORD CreateViewFont(LOGFONT& lf, SHORT nPoints);
    int ApplyDefaultFont(WORD nSlot, BOOL bRepaint, BOOL bRefresh, BOOL bRebuild);
    // A view's first update (and a sheet with no view) gives the sheet its default font: the
    // file's for a loaded sheet, the profile's for a new one.
    int EnsureDefaultFont();
    void RecalcPrintMetrics(CDC* pDC);
    void ReleaseAllFonts();
    void ApplyFontToSelection(CSheetLine* pLine, CFontChange change, BOOL bOperator, BOOL bNumber, BOOL bComment);
    int SetZoom(WORD nPercent);
    void DragFieldWidth(int nColumn, int nField, int nNewWidth, int nOldWidth);
    BOOL GetRangeExtent(CDC* pDC, int nFirstLine, int nFirstColumn, int nLastLine, int nLastColumn,
                        int& nWidth, int& nHeight);
    // Text height of the default font's "p" below the baseline (white rows under it).
    int MeasureFontDescent(CDC* pDC, WORD nSlot);

    // ---- what other subsystems provide later (kept minimal here) -----------------------------
    void NoteMaxExtents(int nLine, int nColumn);
    void TakeFont(WORD nIndex);
    void ReleaseFont(WORD nIndex, int nCount = 1);

    // ---- tapes (document/TapeRecalc.cpp) ----
    int RecalculateTape(CSheetLine* pLine, BOOL bRepaint = TRUE);
    CSheetLine* FindTapeStart(CSheetLine* pLine);
    int EvaluateTape(CSheetLine* pLine, CSheetLine*& pNext, double& dValue, BOOL bRepaint, int nPrecedence,
                     int nDepth, BOOL bTop, int& nClosing);
    CSheetLine* NextOperandLine(CSheetLine* pLine);
    CSheetLine* PrevOperandLine(CSheetLine* pLine);
    // Raises the use count of the line it returns (hold it in a LineRef).
    CSheetLine* NextLineBelow(CSheetLine* pLine, int nColumn, BOOL bAccept);
    void StoreTotal(CSheetLine* pLine, double dValue, BOOL bRepaint);
    void SetLineError(CSheetLine* pLine, WORD nCode, BOOL bRepaint);

    // ---- undo log (document/UndoLog.cpp) ----
    void InitUndoLog();   // constructor, after m_pUndoBuffer is allocated
    void FreeUndoLog();   // destructor
    void BeginUndoRecord(WORD nAction);
    void EndUndoRecord();
    void CancelUndoRecord();
    // The storing archive of the open record, or nullptr when none is open (or no log).
    CArchive* UndoArchive() const;
    BOOL CanUndo() const { return m_nUndoLast != UNDO_NO_RECORD; }
    BOOL CanRedo() const { return m_nRedoCount != 0; }
    void WriteUndoSelection();
    void WriteUndoPlace();
    void WriteUndoCaret();
    void WriteUndoViewState();
    void WriteUndoLineRef(CSheetLine* pLine, WORD nValue1, WORD nValue2);
    void ReadUndoSelection();
    void ReadUndoPlace();
    void ReadUndoCaret();
    void ReadUndoViewState();
    void ReadUndoBlockHeader();
    void SkipUndoTexts();
    void SkipUndoBlocks(WORD nCount);
    void RewindUndoRecord();
    void ApplyUndoSelection(BOOL bGoToCaret, WORD nExtend, WORD nScrollText);
    void RestoreUndoCaret(BOOL bReadFirst, WORD nScrollText, WORD nShowCaret);
    void ApplyUndoViewState();
    BOOL EndEditOutsideBlock(int nColumn, int nLine, int nField, int nLastColumn, int nLastLine);
    void PushRedo(DWORD nOffset);
    DWORD PopRedo();
    // ---- sheet files (document/SheetFile.cpp) ----
    // Read and write a .tlv file whole; failures are reported to the user and return FALSE.
    BOOL LoadSheetFile(LPCTSTR lpszPathName);
    BOOL SaveSheetFile(LPCTSTR lpszPathName);
    // Empties the grid after a failed read, so no half-read sheet is kept.
    void DiscardLoadedLines();
    void WriteFontTable(CArchive& ar, const BYTE* pUsed);
    void UpdateItemNames();

    // ---- members -------------------------------------------------------------------------------
    DWORD m_nFileVersion = SHEET_VERSION_1_2;
    BOOL m_bLoadAborted = FALSE;
    BOOL m_bConvertedOnLoad = FALSE;
    SHORT m_nDefaultLineHeight = 0;
    SHORT m_nDefaultPrintLineHeight = 0;
    SHORT m_nFieldMargin = 0;
    int m_nCaretWidth = 0;
    SHORT m_nPrintFieldMargin = 0;
    SHORT m_nDefaultPrintWidth[3] = {};
    SHORT m_nDefaultPrintColumnWidth = 0;
    SHORT m_nDefaultAscent = 0;
    SHORT m_nDefaultPrintAscent = 0;
    SHORT m_nHeaderHeight = 20;
    SHORT m_nHeaderLetterHeight = 0;
    SHORT m_nHeaderTitleHeight = 0;
    SHORT m_nLineNumberWidth = 20;
    // Indexed by slot 1..64; entry 0 stands for the sheet's default font and stays 0.
    int m_nFontUses[SHARED_FONT_SLOTS + 1] = {};
    WORD m_nFileFontMap[SHARED_FONT_SLOTS + 1] = {};
    WORD m_nDefaultFont = 0;
    WORD m_nFileDefaultFont = 0;
    WORD m_nHeaderFont = 0;
    WORD m_nCaretHeaderFont = 0;
    WORD m_nTitleFont = 0;
    BYTE m_bPrintFontHeld[SHARED_FONT_SLOTS + 1] = {}; // printer slots that gained a use at print start
    WORD m_bGridLines = 1;
    // Set while a view paints whole rows: the rows' fields were filled already, so lines paint
    // their texts only.
    BOOL m_bPaintingWholeView = FALSE;
    // Set from the start to the end of a print job: lines take the printer's geometry.
    BOOL m_bPrinting = FALSE;
    WORD m_nZoom = 100;
    DWORD m_nFileDpi = 0;
    DWORD m_nScreenDpi = 96;

    DWORD m_selAnchor = 0;
    DWORD m_selEnd = 0;
    SHORT m_nSelAnchorField = -1;
    SHORT m_nSelEndField = -1;
    SHORT m_nSelAnchorChar = 0;
    SHORT m_nSelEndChar = 0;
    SHORT m_nSelFirstLine = 0;
    SHORT m_nSelLastLine = 0;
    SHORT m_nSelFirstColumn = 0;
    SHORT m_nSelLastColumn = 0;
    SHORT m_nSelFirstChar = 0;
    SHORT m_nSelLastChar = 0;

    NumberStyle m_numberStyle;
    NumberStyle m_currencyStyle;
    char m_chDecimal = '.';
    char m_chThousands = ',';
    char m_chList = ',';
    SHORT m_precedence[LINE_OPS] = {1, 1, 1, 1, 1, 0, 3, 1, 1, 1};
    BOOL m_bAutoFitFields = TRUE;
    WORD m_nDefaultDisplayOrder = 0;

    CSheetColumn** m_pColumns = nullptr;
    int m_nColumnSlots = 0;
    CSheetRow** m_pRows = nullptr;
    int m_nRowSlots = 0;

    CSheetLine* m_pTraceLine = nullptr;
    double m_dTraceValue = 0;
    double m_dTracePrevValue = 0;
    int m_nTraceDepth = 0;
    BOOL m_bTraceReached = FALSE;
    CString m_strTrace;
    BOOL m_bTracePending = FALSE;
    WORD m_nTapeError = 0;

    SHORT m_nDefaultWidth[3] = {};
    SHORT m_nDefaultColumnWidth = 0;
    WORD m_nUsedLines = 1;
    WORD m_nUsedColumns = 1;
    WORD m_nScrollLines = 0;
    BOOL m_bModifiedCopy = FALSE;
    void* m_pEmbeddedItem = nullptr;
    DWORD m_nDocNumber = 0;
    RelinkEntry* m_pRelinkList = nullptr;
    BlockLineEntry* m_pBlockLines = nullptr;
    BOOL m_bPastedWholeLines = FALSE;
    BOOL m_bPastedAfterCut = FALSE;
    CurrentFontState m_curFont;
    BOOL m_bUpdatingClient = FALSE;

    // What the evaluator's last reference scan found.
    LineRefScan m_refScan;
    // Circular chain buffer, warned flag, pending warning, work put off.
    RecalcState m_recalc;

    // The serial counter of the sheet's lines (each line takes the next value).
    DWORD m_nLineSerial = 0;

    // ---- undo log (document/UndoLog.cpp) ----
    BYTE* m_pUndoBuffer = nullptr;
    CUndoFile* m_pUndoFile = nullptr;
    CArchive* m_pUndoArchive = nullptr;
    DWORD m_nUndoLast = UNDO_NO_RECORD;
    DWORD m_nUndoNext = 0;
    DWORD m_nUndoHighWater = 0;
    LONG m_nUndoLap = 0;
    LONG m_nUndoLastLap = 0;
    LONG m_nUndoTopLap = 0;
    DWORD* m_pRedoStack = nullptr;
    LONG m_nRedoCount = 0;
    LONG m_nRedoCapacity = 0;
    LONG m_nUndoAction = 0;
    WORD m_undoSelection[8] = {};
    WORD m_undoCaret[4] = {};
    WORD m_undoViewState[4] = {};
    WORD m_undoBlockBounds[4] = {};
    UndoRecordState m_undoRecord; // the open record: where it began, for abandoning and sizing it

    // Deletes every column with its lines.
    void DeleteGrid();

private:
    void ReadStyles();
    void LookUpLocaleCurrency();

    RecordPool m_rowPool;
    std::unique_ptr<RecordPool> m_pLinePool;
    LineHandleTable m_handles;
    CString m_strBaseTitle;
    BOOL m_bTitleMarked = FALSE;
};

// The current application object when it is the sheet program's, else nullptr.
CTolvaApp* TolvaApp();
