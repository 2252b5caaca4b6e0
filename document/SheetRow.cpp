/*
 * Keeps the lines of one line number threaded from left to right by column, and derives the row's
 * heights from the fonts those lines use. InsertSorted and Relink find the place by column, while
 * the plain Link methods trust the caller to keep the order that the searches depend on. Linking
 * goes through Linked and is undone by Unlink, so the in-row flag and the comment count follow the
 * list. Linking leaves the heights alone until RecalcHeight or RecalcPrintHeight is run.
 */
#include <document/SheetRow.h>

#include <document/LineLinks.h>
#include <document/SheetColumn.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <shell/SharedFonts.h>
#include <shell/TolvaApp.h>

CSheetRow::CSheetRow(CTolvaDoc* pDoc) : m_pDoc(pDoc)
{
    m_nHeight = pDoc->m_nDefaultLineHeight;
    m_nPrintHeight = pDoc->m_nDefaultPrintLineHeight;
    m_nAscent = pDoc->m_nDefaultAscent;
    m_nPrintAscent = pDoc->m_nDefaultPrintAscent;
}

CSheetRow::~CSheetRow()
{
    // A row is deleted only once it holds no line; lines belong to their columns, which delete
    // them (and their fonts) themselves. Should a line still be linked, it is only unthreaded
    // here, so that it never points at a row that has gone.
    while (m_pFirstLine)
        Unlink(m_pFirstLine);
}

void* CSheetRow::operator new(std::size_t nSize, CTolvaDoc* pDoc) { return pDoc->AllocRowRecord(nSize); }
void CSheetRow::operator delete(void* p) { CTolvaDoc::FreeRowRecord(p); }
// C++ calls this form only when the constructor throws after the matching placement new, so the
// record still goes back to the pool.
void CSheetRow::operator delete(void* p, CTolvaDoc*) { CTolvaDoc::FreeRowRecord(p); }

void CSheetRow::Linked(CSheetLine* pLine)
{
    // Unlink does nothing without this bit: a line threaded without it could not be taken out, and
    // the destructor's loop would not end.
    pLine->m_nRecalc |= LRF_IN_ROW;
    if (pLine->IsCommentLine())
        ++m_nCommentLines;
}

void CSheetRow::LinkFirst(CSheetLine* pLine)
{
    RowLinks::LinkAfter(m_pFirstLine, m_pLastLine, nullptr, pLine);
    Linked(pLine);
}

void CSheetRow::LinkLast(CSheetLine* pLine)
{
    RowLinks::LinkAfter(m_pFirstLine, m_pLastLine, m_pLastLine, pLine);
    Linked(pLine);
}

void CSheetRow::LinkAfter(CSheetLine* pAfter, CSheetLine* pLine)
{
    RowLinks::LinkAfter(m_pFirstLine, m_pLastLine, pAfter, pLine);
    Linked(pLine);
}

void CSheetRow::LinkBefore(CSheetLine* pBefore, CSheetLine* pLine)
{
    RowLinks::LinkBefore(m_pFirstLine, m_pLastLine, pBefore, pLine);
    Linked(pLine);
}

void CSheetRow::Unlink(CSheetLine* pLine)
{
    // The bit tells that a line is in some row, not which one, so the call must go to the row that
    // holds it.
    if (!(pLine->m_nRecalc & LRF_IN_ROW))
        return;
    RowLinks::Unlink(m_pFirstLine, m_pLastLine, pLine);
    pLine->m_nRecalc &= ~LRF_IN_ROW;
    // The count is an unsigned WORD; going below 0 would wrap it to 65535.
    if (pLine->IsCommentLine() && m_nCommentLines > 0)
        --m_nCommentLines;
}

void CSheetRow::InsertSorted(CSheetLine* pLine)
{
    // With columns 1, 3 and 5 present, a line of column 4 passes 5 and goes after 3. If no column
    // is low enough, after stays null and the line becomes the first.
    CSheetLine* after = nullptr;
    for (CSheetLine* p = m_pLastLine; p; p = p->m_pPrevInRow) {
        if (p->m_nColumn <= pLine->m_nColumn) {
            after = p;
            break;
        }
    }
    LinkAfter(after, pLine);
}

CSheetLine* CSheetRow::FindInColumn(int nColumn) const
{
    // The row is sorted by column: the walk starts at the nearer end.
    if (nColumn > SHEET_COLUMNS / 2) {
        for (CSheetLine* p = m_pLastLine; p && p->m_nColumn >= nColumn; p = p->m_pPrevInRow)
            if (p->m_nColumn == nColumn)
                return p;
        return nullptr;
    }
    for (CSheetLine* p = m_pFirstLine; p && p->m_nColumn <= nColumn; p = p->m_pNextInRow)
        if (p->m_nColumn == nColumn)
            return p;
    return nullptr;
}

void CSheetRow::Relink(CSheetLine* pLine)
{
    // Another line already in this column is only unthreaded, not deleted, which keeps one line
    // per column.
    if (CSheetLine* p = FindInColumn(pLine->m_nColumn); p && p != pLine)
        Unlink(p);
    if (pLine->m_nRecalc & LRF_IN_ROW)
        Unlink(pLine);
    InsertSorted(pLine);
}

CSheetLine* CSheetRow::GetLine(int nColumn, CSheetLine* pStart)
{
    if (nColumn < 1 || nColumn > SHEET_COLUMNS)
        return nullptr;
    // A start line saves walking the columns before it, but must belong to this row; one to the
    // right of nColumn is ignored.
    CSheetLine* p = (pStart && pStart->m_nColumn <= nColumn) ? pStart : m_pFirstLine;
    for (; p && p->m_nColumn <= nColumn; p = p->m_pNextInRow) {
        if (p->m_nColumn == nColumn) {
            ++p->m_nUseCount;
            return p;
        }
    }
    // The row threads only lines that exist, so a miss is passed to the column under this row's
    // number.
    CSheetColumn* pColumn = m_pDoc->GetColumn(nColumn);
    return pColumn ? pColumn->GetLine(m_nLine) : nullptr;
}

CSheetLine* CSheetRow::NextColumn(CSheetLine* pLine)
{
    if (!pLine || pLine->m_nColumn >= SHEET_COLUMNS)
        return nullptr;
    return GetLine(pLine->m_nColumn + 1, pLine);
}

void CSheetRow::ReleaseLine(CSheetLine* pLine) { m_pDoc->ReleaseLine(pLine); }

namespace {
// Raises a height and its ascent to a font slot's when the slot's line is taller.
void RaiseBy(const SharedFontSlot* pSlot, SHORT& nHeight, SHORT& nAscent)
{
    // The ascent comes with the tallest font rather than being maximised itself: from 16/12, a
    // 20/15 slot gives 20/15, and a later 20/17 slot changes nothing.
    if (pSlot && !pSlot->m_bFree && pSlot->m_nLineHeight > nHeight) {
        nHeight = pSlot->m_nLineHeight;
        nAscent = pSlot->m_nAscent;
    }
}
} // namespace

BOOL CSheetRow::RecalcHeight()
{
    SHORT nOld = m_nHeight;
    // Starting from the defaults, not the present height, lets the row shrink when a tall font is
    // gone.
    SHORT nHeight = m_pDoc->m_nDefaultLineHeight;
    SHORT nAscent = m_pDoc->m_nDefaultAscent;
    CTolvaApp* pApp = TolvaApp();
    for (CSheetLine* p = m_pFirstLine; p && pApp; p = p->m_pNextInRow) {
        auto slot = [&](WORD n) { return n >= 1 && n <= SHARED_FONT_SLOTS ? pApp->m_screenFonts[n] : nullptr; };
        if (p->IsCommentLine()) {
            RaiseBy(slot(p->m_nFont[FIELD_COMMENT]), nHeight, nAscent);
            continue;
        }
        CSheetColumn* pColumn = m_pDoc->FindColumn(p->m_nColumn);
        if (!pColumn)
            continue;
        for (int f = pColumn->m_nFirstField; f >= 0; f = pColumn->m_nNextField[f])
            RaiseBy(slot(p->m_nFont[f]), nHeight, nAscent);
    }
    m_nHeight = nHeight;
    m_nAscent = nAscent;
    // A changed ascent at an equal height is stored but still returns FALSE.
    return m_nHeight != nOld;
}

BOOL CSheetRow::RecalcPrintHeight()
{
    SHORT nOld = m_nPrintHeight;
    SHORT nHeight = m_pDoc->m_nDefaultPrintLineHeight;
    SHORT nAscent = m_pDoc->m_nDefaultPrintAscent;
    CTolvaApp* pApp = TolvaApp();
    for (CSheetLine* p = m_pFirstLine; p && pApp; p = p->m_pNextInRow) {
        CSheetColumn* pColumn = m_pDoc->FindColumn(p->m_nColumn);
        if (!pColumn)
            continue;
        // On paper a comment line takes the fonts of the fields its column shows, like the rest.
        for (int f = pColumn->m_nFirstField; f >= 0; f = pColumn->m_nNextField[f]) {
            // The same slot number picks the screen font and its print counterpart.
            WORD n = p->m_nFont[f];
            RaiseBy(n >= 1 && n <= SHARED_FONT_SLOTS ? pApp->m_printFonts[n] : nullptr, nHeight, nAscent);
        }
    }
    m_nPrintHeight = nHeight;
    m_nPrintAscent = nAscent;
    return m_nPrintHeight != nOld;
}

