// CSheetRow: one line number across all columns of a sheet: its lines sorted by column, the
// line number's height and ascent on screen and on paper, and a use count. Rows come from the
// sheet's pool of 4 KB blocks; rows 1 to 100 stay for the sheet's lifetime.
#pragma once

#include <platform/types.h>

#include <cstddef>

class CDC;
class CSheetLine;
class CTolvaDoc;
class CTolvaView;

constexpr std::size_t ROW_POOL_BLOCK_SIZE = 4096;

class CSheetRow {
public:
    explicit CSheetRow(CTolvaDoc* pDoc);
    virtual ~CSheetRow();

    static void* operator new(std::size_t nSize, CTolvaDoc* pDoc);
    static void operator delete(void* p);
    static void operator delete(void* p, CTolvaDoc* pDoc);

    void InsertSorted(CSheetLine* pLine);
    // The row's line of that column, or nullptr; no use is taken.
    CSheetLine* FindInColumn(int nColumn) const;
    void Relink(CSheetLine* pLine);
    CSheetLine* NextColumn(CSheetLine* pLine);
    CSheetLine* GetLine(int nColumn, CSheetLine* pStart = nullptr);
    void ReleaseLine(CSheetLine* pLine);

    void LinkFirst(CSheetLine* pLine);
    void LinkLast(CSheetLine* pLine);
    void LinkAfter(CSheetLine* pAfter, CSheetLine* pLine);
    void LinkBefore(CSheetLine* pBefore, CSheetLine* pLine);
    void Unlink(CSheetLine* pLine);

    SHORT GetHeight() const { return m_nHeight; }
    // Heights and ascents from the fonts of the row's lines; TRUE when the height changed.
    BOOL RecalcHeight();
    BOOL RecalcPrintHeight();
    void CommentSpanWidth(CTolvaView* pView, CSheetLine* pLine, int x, int& nWidth);
    void DrawLineNumber(CDC* pDC, int y, int nHeight, int nCaretLine);

    WORD m_nLine = 0;
    SHORT m_nHeight = 0;
    SHORT m_nPrintHeight = 0;
    SHORT m_nAscent = 0;
    SHORT m_nPrintAscent = 0;
    int m_nUseCount = 0; // 32-bit: a row can be held by every line of its number and more
    WORD m_nCommentLines = 0;
    CSheetLine* m_pFirstLine = nullptr;
    CSheetLine* m_pLastLine = nullptr;
    CSheetRow* m_pNextFree = nullptr;
    CTolvaDoc* m_pDoc = nullptr;

private:
    void Linked(CSheetLine* pLine);
};
