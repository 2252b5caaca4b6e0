#include <document/SheetColumn.h>

#include <document/LineLinks.h>
#include <document/LineRef.h>
#include <document/SheetRow.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <view/TolvaView.h>

#include <platform/archive.h>

#include <algorithm>
#include <climits>

const FieldOrderInfo g_fieldDisplayOrders[FIELD_DISPLAY_ORDERS] = {
    {{-1, 0, 1}, {1, 2, -1}, 0, 2, 3},
    {{2, 0, -1}, {1, -1, 0}, 2, 1, 3},
    {{-1, 0, -1}, {1, -1, -1}, 0, 1, 2},
    {{-1, -1, -1}, {-1, -1, -1}, 1, 1, 1},
    {{-1, -1, 1}, {-1, 2, -1}, 1, 2, 2},
    {{-1, 2, -1}, {-1, -1, 1}, 2, 1, 2},
};

namespace {
// a x b / c to the nearest whole number, a remainder of half the divisor or more counting up.
int MulDivRoundHalfUp(int a, int b, int c)
{
    long long p = (long long)a * b;
    long long q = p / c;
    long long r = p % c;
    if (r < 0) {
        r = -r;
    }
    if (2 * r >= c)
        q += (p >= 0) ? 1 : -1;
    return int(std::clamp<long long>(q, 0, SHRT_MAX));
}
} // namespace

CSheetColumn::CSheetColumn(CTolvaDoc* pDoc) : m_pDoc(pDoc)
{
    for (int i = 0; i < 3; ++i)
        m_nWidth[i] = pDoc->m_nDefaultWidth[i];
    SetDisplayOrder(pDoc->m_nDefaultDisplayOrder);
    m_nPrevDisplayOrder = m_nDisplayOrder;
    LayoutFields();
}

CSheetColumn::~CSheetColumn()
{
    while (CSheetLine* p = m_pFirstLine) {
        Unlink(p);
        if (p->m_nRecalc & LRF_IN_ROW) {
            if (CSheetRow* pRow = m_pDoc->FindRow(p->m_nLineNo))
                pRow->Unlink(p);
        }
        delete p;
    }
}

// ---- list operations ---------------------------------------------------------------------------

void CSheetColumn::LinkFirst(CSheetLine* pLine)
{
    ColumnLinks::LinkAfter(m_pFirstLine, m_pLastLine, nullptr, pLine);
}

void CSheetColumn::LinkLast(CSheetLine* pLine)
{
    ColumnLinks::LinkAfter(m_pFirstLine, m_pLastLine, m_pLastLine, pLine);
}

void CSheetColumn::LinkAfter(CSheetLine* pAfter, CSheetLine* pLine)
{
    ColumnLinks::LinkAfter(m_pFirstLine, m_pLastLine, pAfter, pLine);
}

void CSheetColumn::LinkBefore(CSheetLine* pBefore, CSheetLine* pLine)
{
    ColumnLinks::LinkBefore(m_pFirstLine, m_pLastLine, pBefore, pLine);
}

void CSheetColumn::Unlink(CSheetLine* pLine)
{
    ColumnLinks::Unlink(m_pFirstLine, m_pLastLine, pLine);
}

void CSheetColumn::InsertSorted(CSheetLine* pLine)
{
    CSheetLine* after = nullptr;
    for (CSheetLine* p = m_pLastLine; p; p = p->m_pPrevInColumn) {
        if (p->m_nLineNo <= pLine->m_nLineNo) {
            after = p;
            break;
        }
    }
    LinkAfter(after, pLine);
}

// ---- lines on demand ------------------------------------------------------------------------------

CSheetLine* CSheetColumn::CreateLine(int nLine, CSheetLine* pAfter)
{
    // The row is held while the line is linked into it and released after, so that its use
    // count stays symmetric.
    CSheetRow* pRow = m_pDoc->GetRow(nLine);
    if (!pRow)
        return nullptr;
    CSheetLine* pLine;
    try {
        pLine = new (m_pDoc) CSheetLine(m_pDoc);
    } catch (...) {
        m_pDoc->ReleaseRow(pRow);
        throw;
    }
    pLine->m_nLineNo = WORD(nLine);
    pLine->m_nColumn = m_nColumn;
    LinkAfter(pAfter, pLine);
    pRow->Relink(pLine);
    m_pDoc->ReleaseRow(pRow);
    pLine->m_nUseCount = 1;
    return pLine;
}

CSheetLine* CSheetColumn::GetLine(int nLine, CSheetLine* pStart)
{
    if (nLine < 1 || nLine > SHEET_LINES)
        return nullptr;
    // A start below the line searched for is only a shortcut; from above it would miss the
    // line and make a second one at the same number.
    BOOL bStart = pStart && pStart->m_nColumn == m_nColumn && pStart->m_nLineNo <= nLine;
    // A line that exists is linked into its row, which holds at most one line of each column:
    // looking there first keeps resolving the references of a long column linear.
    if (!bStart) {
        if (CSheetRow* pRow = m_pDoc->FindRow(nLine)) {
            if (CSheetLine* q = pRow->FindInColumn(m_nColumn); q && q->m_nLineNo == nLine) {
                ++q->m_nUseCount;
                return q;
            }
        }
    }
    // Otherwise the walk for the place of a new line begins at the nearer end of the column.
    if (!bStart && m_pLastLine && nLine - m_pFirstLine->m_nLineNo > m_pLastLine->m_nLineNo - nLine) {
        CSheetLine* q = m_pLastLine;
        for (; q && q->m_nLineNo >= nLine; q = q->m_pPrevInColumn) {
            if (q->m_nLineNo == nLine) {
                ++q->m_nUseCount;
                return q;
            }
        }
        return CreateLine(nLine, q);
    }
    CSheetLine* p = bStart ? pStart : m_pFirstLine;
    CSheetLine* after = (p && p->m_nLineNo < nLine) ? p : nullptr;
    for (; p && p->m_nLineNo <= nLine; p = p->m_pNextInColumn) {
        if (p->m_nLineNo == nLine) {
            ++p->m_nUseCount;
            return p;
        }
        after = p;
    }
    return CreateLine(nLine, after);
}

CSheetLine* CSheetColumn::NextLine(CSheetLine* pLine)
{
    if (!pLine || pLine->m_nLineNo >= SHEET_LINES)
        return nullptr;
    CSheetLine* next = pLine->m_pNextInColumn;
    if (next && next->m_nLineNo == pLine->m_nLineNo + 1) {
        ++next->m_nUseCount;
        return next;
    }
    return CreateLine(pLine->m_nLineNo + 1, pLine);
}

CSheetLine* CSheetColumn::PrevLine(CSheetLine* pLine)
{
    if (!pLine || pLine->m_nLineNo <= 1)
        return nullptr;
    CSheetLine* prev = pLine->m_pPrevInColumn;
    if (prev && prev->m_nLineNo == pLine->m_nLineNo - 1) {
        ++prev->m_nUseCount;
        return prev;
    }
    return CreateLine(pLine->m_nLineNo - 1, prev);
}

CSheetLine* CSheetColumn::FirstLine() { return GetLine(1); }

CSheetLine* CSheetColumn::LastUsedLine() const
{
    for (CSheetLine* p = m_pLastLine; p; p = p->m_pPrevInColumn) {
        if (!(p->m_nState & LSF_NUMBER_BLANK) || p->m_nOp != LINEOP_NONE || !p->m_strComment.IsEmpty())
            return p;
    }
    return nullptr;
}

CSheetLine* CSheetColumn::FindAtOrAfter(int nLine) const
{
    for (CSheetLine* p = m_pFirstLine; p; p = p->m_pNextInColumn)
        if (p->m_nLineNo >= nLine)
            return p;
    return nullptr;
}

CSheetLine* CSheetColumn::FindAtOrBefore(int nLine) const
{
    for (CSheetLine* p = m_pLastLine; p; p = p->m_pPrevInColumn)
        if (p->m_nLineNo <= nLine)
            return p;
    return nullptr;
}

void CSheetColumn::ReleaseLine(CSheetLine* pLine)
{
    if (!pLine)
        return;
    if (pLine->m_nUseCount > 0)
        --pLine->m_nUseCount;
    if (pLine->m_nUseCount > 0 || !pLine->IsEmpty())
        return;
    Unlink(pLine);
    if (pLine->m_nRecalc & LRF_IN_ROW) {
        if (CSheetRow* pRow = m_pDoc->GetRow(pLine->m_nLineNo)) {
            pRow->Unlink(pLine);
            m_pDoc->ReleaseRow(pRow);
        }
    }
    m_pDoc->DropRelinkEntries(pLine);
    m_pDoc->DropBlockLine(pLine);
    if (m_pFirstPasted == pLine)
        m_pFirstPasted = nullptr;
    delete pLine;
}

// ---- inserting lines ---------------------------------------------------------------------------------

namespace {
// A caret on an empty line 9999 goes one line up, to what lies one pixel above its field at its
// x, so that the line loses its last use and the column can take a new line.
void MoveCaretOffLastLine(CTolvaView* pView)
{
    CSheetLine* pCaret = pView->CaretLine();
    const int nField = pView->CaretField();
    CSheetLine* pHit = nullptr;
    int nHitField = 0, nPos = 0;
    const CPoint pt = pView->SheetToClient(CPoint(pView->m_ptCaret.x, pView->m_ptField.y - 1));
    if (pView->HitTestField(pt, pHit, nHitField, nPos) && pHit && pHit->m_nColumn == pCaret->m_nColumn
        && pHit->m_nLineNo == SHEET_LINES - 1) {
        LineRef hit(pHit);
        pView->GoToField(pHit, nHitField, nPos, FALSE, TRUE, FEM_KEEP);
        return;
    }
    if (pHit)
        pCaret->m_pDoc->ReleaseLine(pHit);
    // Without a laid-out window the line above is taken directly.
    LineRef above(pCaret->m_pDoc->GetLineAt(pCaret->m_nColumn, SHEET_LINES - 1));
    if (above)
        pView->GoToField(above.get(), nField, 0, FALSE, TRUE, FEM_KEEP);
}
} // namespace

CSheetLine* CSheetColumn::InsertLine(CSheetLine* pAfter, const char* pszOp, BOOL, BOOL bRepaint)
{
    if (pAfter && pAfter->m_nLineNo >= SHEET_LINES) {
        MessageBeep(MB_OK);
        return nullptr;
    }
    if (m_pLastLine && m_pLastLine->m_nLineNo == SHEET_LINES) {
        CSheetLine* pLast = m_pLastLine;
        if (pLast->m_nOp != LINEOP_NONE || !pLast->m_strComment.IsEmpty() || !(pLast->m_nState & LSF_NUMBER_BLANK) ||
            pLast->m_nFont[0] || pLast->m_nFont[1] || pLast->m_nFont[2]) {
            MessageBeep(MB_OK);
            return nullptr;
        }
        // The empty last line may be held only by a view's caret: move those carets one line
        // up, straight to the line above, so that the line loses its last use.
        POSITION pos = m_pDoc->GetFirstViewPosition();
        while (pos) {
            auto* pView = dynamic_cast<CTolvaView*>(m_pDoc->GetNextView(pos));
            if (pView && pView->CaretLine() == pLast)
                MoveCaretOffLastLine(pView);
        }
        if (m_pLastLine && m_pLastLine->m_nLineNo == SHEET_LINES) {
            if (m_pLastLine->m_nUseCount == 0 && m_pLastLine->IsEmpty()) {
                ++m_pLastLine->m_nUseCount;
                ReleaseLine(m_pLastLine);
            }
        }
        if (m_pLastLine && m_pLastLine->m_nLineNo == SHEET_LINES) {
            MessageBeep(MB_OK);
            return nullptr;
        }
    }

    m_pDoc->SetModifiedFlag(TRUE);
    int nNew = pAfter ? pAfter->m_nLineNo + 1 : 1;
    // Every line at or below the new number moves one down, past gaps too. Shifting from the
    // first existing line there is the same as shifting a line made for the purpose, without
    // making one.
    if (CSheetLine* pFirst = FindAtOrAfter(nNew)) {
        ++pFirst->m_nUseCount;
        LineRef hold(pFirst);
        ShiftLineNumbers(pFirst, m_pDoc->GetLineHeight(nNew), pFirst->m_nLineNo + 1, 0);
    }

    CSheetLine* pLine = CreateLine(nNew, pAfter && pAfter->m_nColumn == m_nColumn ? pAfter : FindAtOrBefore(nNew - 1));
    if (!pLine)
        return nullptr;

    if (pszOp && *pszOp) {
        pLine->m_strOp = pszOp;
        pLine->m_strOpDisplay = pszOp;
        pLine->ParseOperator(FALSE);
        m_pDoc->NoteMaxExtents(nNew, m_nColumn);
    }
    if (bRepaint)
        pLine->RepaintInAllViews();
    return pLine;
}

namespace {
// After lines of a column moved down, every view repaints the column from the first moved line
// down (the whole width where row heights changed or comments run on), and a caret on a moved
// line moves with it.
void RepaintShiftedLines(CSheetColumn* pColumn, int nFirstNew, int nHeightFrom, int nHeightTo, int nLineHeight)
{
    CTolvaDoc* pDoc = pColumn->m_pDoc;
    BOOL bComments = FALSE;
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos) {
        auto* pView = dynamic_cast<CTolvaView*>(pDoc->GetNextView(pos));
        if (!pView || !pView->GetSafeHwnd())
            continue;
        const BOOL bHeights = nHeightFrom > 0 && nHeightTo >= pView->m_nTopLine && nHeightFrom <= pView->m_nLastVisibleLine;
        if (bHeights)
            pView->ComputeVisibleExtent();
        CSheetLine* pCaret = pView->CaretLine();
        if (pCaret && pCaret->m_nColumn == pColumn->m_nColumn && pCaret->m_nLineNo >= nFirstNew) {
            pView->m_ptCaret.y += nLineHeight;
            pView->m_ptField.y += nLineHeight;
        }
        const int xColumn = pView->GetColumnX(pColumn->m_nColumn);
        const int nStart = std::max<int>(nFirstNew - 1, pView->m_nTopLine);
        if (xColumn - pView->m_nScrollX >= pView->m_nAreaWidth || nStart > pView->m_nLastVisibleLine)
            continue;
        for (int n = nStart; n <= pView->m_nLastVisibleLine && !bComments; ++n)
            if (CSheetRow* pRow = pDoc->FindRow(n))
                bComments = pRow->m_nCommentLines > 0;
        CRect client;
        pView->GetClientRect(&client);
        const CPoint tl = pView->SheetToClient(CPoint(xColumn, pView->GetLineTop(nStart)));
        const CPoint br = pView->SheetToClient(CPoint(xColumn + pView->ColumnWidth(pColumn->m_nColumn) + 1, 0));
        CRect rc(bHeights ? 0 : std::max<int>(tl.x, pDoc->m_nLineNumberWidth), std::max<int>(tl.y, pDoc->m_nHeaderHeight),
                 bHeights || bComments ? client.right : std::min<int>(br.x + 1, client.right), client.bottom);
        if (rc.IsRectEmpty())
            continue;
        pView->InvalidateRect(rc, FALSE);
        pView->UpdateWindow();
    }
}
} // namespace

void CSheetColumn::ShiftLineNumbers(CSheetLine* pFirst, int nLineHeight, int nNewNumber, int)
{
    if (!pFirst || nNewNumber == 0)
        return;
    int d = nNewNumber - pFirst->m_nLineNo;
    if (d == 0)
        return;
    int nLastOld = m_pLastLine ? m_pLastLine->m_nLineNo : pFirst->m_nLineNo;
    for (CSheetLine* p = pFirst; p; p = p->m_pNextInColumn) {
        int nTarget = p->m_nLineNo + d;
        if (nTarget < 1 || nTarget > SHEET_LINES)
            break; // never renumber past the sheet's ends; InsertLine has made room
        if (p->m_nRecalc & LRF_IN_ROW) {
            if (CSheetRow* pOld = m_pDoc->GetRow(p->m_nLineNo)) {
                pOld->Unlink(p);
                m_pDoc->ReleaseRow(pOld);
            }
        }
        p->m_nLineNo = WORD(nTarget);
        if (CSheetRow* pNew = m_pDoc->GetRow(nTarget)) {
            pNew->Relink(p);
            p->ReformatDependents();
            m_pDoc->ReleaseRow(pNew);
        }
    }
    int nFrom = d > 0 ? std::max(1, nNewNumber - 1) : nNewNumber;
    int nTo = std::min(SHEET_LINES, d > 0 ? nLastOld + d : nLastOld);
    int nHeightFrom = 0, nHeightTo = 0;
    for (int n = nFrom; n <= nTo; ++n)
        if (CSheetRow* pRow = m_pDoc->FindRow(n))
            if (pRow->RecalcHeight()) {
                if (!nHeightFrom)
                    nHeightFrom = n;
                nHeightTo = n;
            }
    RepaintShiftedLines(this, nNewNumber, nHeightFrom, nHeightTo, nLineHeight);
}

// ---- widths and layout -----------------------------------------------------------------------------

void CSheetColumn::SetDisplayOrder(int nCode)
{
    if (nCode < 0 || nCode >= FIELD_DISPLAY_ORDERS)
        nCode = 0;
    m_nPrevDisplayOrder = m_nDisplayOrder;
    m_nDisplayOrder = WORD(nCode);
    const FieldOrderInfo& info = g_fieldDisplayOrders[nCode];
    for (int i = 0; i < 3; ++i) {
        m_nPrevField[i] = info.prev[i];
        m_nNextField[i] = info.next[i];
        m_bFieldShown[i] = 0;
    }
    m_nFirstField = info.first;
    m_nLastField = info.last;
    m_nShownFields = info.shown;
    for (int f = info.first; f >= 0; f = info.next[f])
        m_bFieldShown[f] = 1;
    // The running field numbers of the columns to the right follow the change.
    if (m_nColumn >= 1 && m_pDoc->FindColumn(m_nColumn) == this)
        m_pDoc->UpdateFieldBases();
}

void CSheetColumn::LayoutFields()
{
    int x = 0;
    for (int f = m_nFirstField; f >= 0; f = m_nNextField[f]) {
        m_xFieldLeft[f] = SHORT(std::clamp(x, -32767, 32767));
        x += m_nWidth[f];
        m_xFieldRight[f] = SHORT(std::clamp(x, -32767, 32767));
    }
}

void CSheetColumn::LayoutPrintFields()
{
    int x = 0;
    for (int f = m_nFirstField; f >= 0; f = m_nNextField[f]) {
        m_xPrintFieldLeft[f] = SHORT(std::clamp(x, -32767, 32767));
        x += m_nPrintWidth[f];
        m_xPrintFieldRight[f] = SHORT(std::clamp(x, -32767, 32767));
    }
}

void CSheetColumn::AutoFitFields(BOOL bMeasure)
{
    // The lines' texts are measured again (through the first view's context, or a
    // screen-compatible one for a sheet without a view, so a zoom reaches every sheet).
    if (bMeasure) {
        for (CSheetLine* p = m_pFirstLine; p; p = p->m_pNextInColumn)
            for (int f = 0; f < 3; ++f)
                if (!m_nFixedWidth[f])
                    p->m_nFieldWidth[f] = WORD(p->FieldWidth(nullptr, f, TRUE));
    }
    for (int f = 0; f < 3; ++f) {
        if (m_nFixedWidth[f]) {
            m_nWidth[f] = m_nFixedWidth[f];
            continue;
        }
        int w = 0;
        if (!m_pFirstLine)
            w = m_pDoc->m_nDefaultWidth[f];
        for (CSheetLine* p = m_pFirstLine; p; p = p->m_pNextInColumn)
            w = std::max<int>(w, p->m_nFieldWidth[f]);
        m_nWidth[f] = SHORT(std::min(w, 32767));
    }
    LayoutFields();
}

void CSheetColumn::ScaleFixedWidths(int nZoom, int nDpi)
{
    for (int f = 0; f < 3; ++f) {
        if (m_nSetWidth[f] == 0) {
            m_nFixedWidth[f] = 0;
            continue;
        }
        // A set zoom or resolution of 0 cannot come from this program; it is read as the
        // neutral value rather than divided by.
        int setZoom = m_nSetZoom[f] > 0 ? m_nSetZoom[f] : 100;
        int setDpi = m_nSetDpi[f] > 0 ? m_nSetDpi[f] : nDpi;
        int w = MulDivRoundHalfUp(m_nSetWidth[f], nZoom, setZoom);
        if (nDpi != setDpi && setDpi > 0)
            w = MulDivRoundHalfUp(w, nDpi, setDpi);
        m_nFixedWidth[f] = SHORT(w);
    }
}

void CSheetColumn::ScaleForDevice(int nPrinterDpi)
{
    for (int f = 0; f < 3; ++f) {
        if (m_nSetWidth[f] == 0 || m_nFixedWidth[f] == 0) {
            m_nPrintFixedWidth[f] = 0;
            continue;
        }
        int setZoom = m_nSetZoom[f] > 0 ? m_nSetZoom[f] : 100;
        int setDpi = m_nSetDpi[f] > 0 ? m_nSetDpi[f] : int(m_pDoc->m_nScreenDpi);
        long long w = (long long)m_nSetWidth[f] * 100 / setZoom;
        w = w * nPrinterDpi / setDpi;
        m_nPrintFixedWidth[f] = SHORT(std::clamp<long long>(w, 0, 32767));
    }
    for (int f = 0; f < 3; ++f) {
        if (m_nPrintFixedWidth[f]) {
            m_nPrintWidth[f] = m_nPrintFixedWidth[f];
            continue;
        }
        // Without a printer's text measure the screen widths scaled to the printer stand in.
        int w = MulDivRoundHalfUp(m_nWidth[f], nPrinterDpi, int(m_pDoc->m_nScreenDpi ? m_pDoc->m_nScreenDpi : 96));
        m_nPrintWidth[f] = SHORT(w);
    }
    LayoutPrintFields();
}

// ---- archive -----------------------------------------------------------------------------------------

BOOL CSheetColumn::NeedsWriting() const
{
    if (m_pFirstLine || m_nDisplayOrder != m_pDoc->m_nDefaultDisplayOrder)
        return TRUE;
    for (int f = 0; f < 3; ++f)
        if (m_nSetWidth[f] || m_nFixedWidth[f])
            return TRUE;
    return FALSE;
}

void CSheetColumn::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (!NeedsWriting())
            return;
        ar << WORD(m_nColumn);
        for (int f = 0; f < 3; ++f)
            ar << WORD(m_nSetWidth[f]);
        for (int f = 0; f < 3; ++f)
            ar << WORD(m_nSetDpi[f]);
        for (int f = 0; f < 3; ++f)
            ar << WORD(m_nSetZoom[f]);
        ar << WORD(m_nDisplayOrder);
        for (CSheetLine* p = m_pFirstLine; p; p = p->m_pNextInColumn) {
            // The line's record begins with its own number.
            BOOL bEncoded = (p->m_nState & LSF_REFS_ENCODED) != 0;
            p->Serialize(ar);
            if (bEncoded)
                p->EncodeReferences();
        }
        ar << WORD(0xFFFF);
        return;
    }

    WORD w[9];
    for (WORD& v : w)
        ar >> v;
    for (int f = 0; f < 3; ++f) {
        if (w[f] > 32767 || w[3 + f] > 32767 || w[6 + f] > 32767)
            AfxThrowArchiveException(CArchiveException::badIndex, "A column's field width is out of range.");
        m_nSetWidth[f] = SHORT(w[f]);
        m_nSetDpi[f] = SHORT(w[3 + f]);
        m_nSetZoom[f] = SHORT(w[6 + f]);
    }
    ScaleFixedWidths(m_pDoc->m_nZoom, int(m_pDoc->m_nScreenDpi));
    WORD nOrder;
    ar >> nOrder;
    if (nOrder >= FIELD_DISPLAY_ORDERS)
        AfxThrowArchiveException(CArchiveException::badIndex, "A column's field display order is unknown.");
    if (nOrder != m_nDisplayOrder)
        SetDisplayOrder(nOrder);

    int nPrev = 0;
    for (;;) {
        SHORT nLine;
        ar >> nLine;
        if (nLine == -1)
            break;
        // Lines must come in ascending order, each number once, inside the sheet.
        if (nLine < 1 || nLine > SHEET_LINES || nLine <= nPrev)
            AfxThrowArchiveException(CArchiveException::badIndex, "A column lists an invalid or repeated line number.");
        nPrev = nLine;
        CSheetLine* pLine = new (m_pDoc) CSheetLine(m_pDoc);
        pLine->m_nLineNo = WORD(nLine);
        pLine->m_nColumn = m_nColumn;
        try {
            pLine->Serialize(ar);
            pLine->RemapFonts();
        } catch (...) {
            delete pLine;
            throw;
        }
        LinkLast(pLine);
        if (CSheetRow* pRow = m_pDoc->GetRow(nLine)) {
            pRow->Relink(pLine);
            m_pDoc->ReleaseRow(pRow);
        }
    }
    AutoFitFields(FALSE);
}

