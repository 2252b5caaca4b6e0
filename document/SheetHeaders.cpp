// The header cells a view shows for a column (its letter and its fields' titles) and for a row
// (its line number), and how far a comment line's text widens a row's repaint band.
#include <document/SheetColumn.h>
#include <document/SheetRow.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <shell/SharedFonts.h>
#include <shell/TolvaApp.h>
#include <view/TolvaView.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kDarkGrey = RGB(128, 128, 128);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
// A fixed width's mark in a field's title cell.
constexpr COLORREF kFixedMark = 0xFF0000;

CFont* SlotFontOf(WORD nSlot)
{
    SharedFontSlot* pSlot = ScreenFontSlot(nSlot);
    return pSlot && !pSlot->m_bFree ? pSlot->m_pFont.get() : nullptr;
}

// A grey cell with white and dark grey edges: raised, or sunken with the colours swapped.
void DrawCell(CDC* pDC, const CRect& rect, BOOL bSunken)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    pDC->FillSolidRect(rect, kLightGrey);
    const COLORREF crLight = bSunken ? kDarkGrey : kWhite;
    const COLORREF crDark = bSunken ? kWhite : kDarkGrey;
    pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, crLight);
    pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), crLight);
    pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, crDark);
    pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), crDark);
}

// Centred text in a cell, in the cell's grey.
void DrawCentred(CDC* pDC, const CRect& rect, const char* pszText)
{
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const UINT nOldAlign = pDC->SetTextAlign(TA_CENTER | TA_TOP);
    const COLORREF crOld = pDC->SetBkColor(kLightGrey);
    const int y = rect.top + std::max(0, int(rect.Height() - tm.tmHeight) / 2);
    pDC->ExtTextOut((rect.left + rect.right) / 2, y, ETO_CLIPPED, &rect, pszText, UINT(std::strlen(pszText)));
    pDC->SetBkColor(crOld);
    pDC->SetTextAlign(nOldAlign);
}

// The longest title of the field that is narrower than the cell less 6 pixels.
const char* FitTitle(CDC* pDC, int nField, int nWidth)
{
    static const char* const kTitles[FIELD_COUNT][3] = {
        {"Op", "O", nullptr}, {"Number", "Num", "N"}, {"Comment", "Com", "C"}};
    for (const char* pszTitle : kTitles[nField])
        if (pszTitle && pDC->GetTextExtent(pszTitle, int(std::strlen(pszTitle))).cx < nWidth - 6)
            return pszTitle;
    return nullptr;
}
} // namespace

void CSheetColumn::DrawHeader(CTolvaView* pView, int xLeft, int xRight, int nCaretColumn, int nCaretField)
{
    if (!pView || !pView->m_pDC)
        return;
    CDC* pDC = pView->m_pDC;
    const int nLetterHeight = m_pDoc->m_nHeaderLetterHeight;
    const int nBottom = m_pDoc->m_nHeaderHeight - 1;
    CFont* pOldFont = pDC->GetCurrentFont();

    // The column's letter over the whole column.
    const CRect rcLetter(xLeft + 1, 0, xRight + 1, std::min(nLetterHeight, nBottom));
    DrawCell(pDC, rcLetter, FALSE);
    if (CFont* pFont = SlotFontOf(nCaretColumn == m_nColumn ? m_pDoc->m_nCaretHeaderFont : m_pDoc->m_nHeaderFont))
        pDC->SelectObject(pFont);
    const char szLetter[2] = {char('A' + m_nColumn - 1), 0};
    DrawCentred(pDC, rcLetter, szLetter);

    // A title over each shown field; a comment line holding the caret shows one comment title
    // over the whole column.
    if (CFont* pFont = SlotFontOf(m_pDoc->m_nTitleFont))
        pDC->SelectObject(pFont);
    CTolvaApp* pApp = TolvaApp();
    const CSheetLine* pCaret = pApp && pApp->m_pFocusView == pView ? pView->CaretLine() : nullptr;
    if (pCaret && pCaret->m_nColumn == m_nColumn && pCaret->IsCommentLine()) {
        const CRect rc(xLeft + 1, nLetterHeight, xRight + 1, nBottom);
        DrawCell(pDC, rc, nCaretColumn == m_nColumn);
        if (const char* pszTitle = FitTitle(pDC, FIELD_COMMENT, rc.Width()))
            DrawCentred(pDC, rc, pszTitle);
    } else {
        for (int f = m_nFirstField; f >= 0; f = m_nNextField[f]) {
            const CRect rc(xLeft + m_xFieldLeft[f] + 1, nLetterHeight, xLeft + m_xFieldRight[f] + 1, nBottom);
            DrawCell(pDC, rc, nCaretColumn == m_nColumn && nCaretField == f);
            if (const char* pszTitle = FitTitle(pDC, f, rc.Width()))
                DrawCentred(pDC, rc, pszTitle);
            if (m_pDoc->m_bAutoFitFields && m_nFixedWidth[f] != 0 && rc.Width() > 8 && rc.Height() > 8)
                pDC->FillSolidRect(rc.right - 4 - 3, rc.bottom - 4 - 3, 3, 3, kFixedMark);
        }
    }
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

void CSheetRow::DrawLineNumber(CDC* pDC, int y, int nHeight, int nCaretLine)
{
    if (!pDC)
        return;
    const int nBand = m_pDoc->m_nLineNumberWidth;
    const CRect rc(0, y + 1, nBand, y + nHeight + 1);
    DrawCell(pDC, rc, nCaretLine == m_nLine);
    char szNumber[8];
    std::snprintf(szNumber, sizeof szNumber, "%-i", int(m_nLine));
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    const int yText = rc.top + std::max(0, int(nHeight - tm.tmHeight) / 2);
    const UINT nOldAlign = pDC->SetTextAlign(TA_CENTER | TA_TOP);
    const COLORREF crOld = pDC->SetBkColor(kLightGrey);
    pDC->ExtTextOut(nBand / 2 + 1, yText, ETO_CLIPPED, &rc, szNumber, UINT(std::strlen(szNumber)));
    pDC->SetBkColor(crOld);
    pDC->SetTextAlign(nOldAlign);
}

void CSheetRow::CommentSpanWidth(CTolvaView* pView, CSheetLine* pLine, int x, int& nWidth)
{
    if (!pView || !pLine || m_nCommentLines == 0)
        return;
    SHORT nNeeded = 0, nSpan = 0;
    for (CSheetLine* p = pLine->m_pPrevInRow; p; p = p->m_pPrevInRow) {
        const BOOL bDecides = p->IsCommentLine() || !p->m_strOp.IsEmpty() || !(p->m_nState & LSF_NUMBER_BLANK);
        if (!bDecides)
            continue;
        if (p->IsCommentLine()) {
            pView->MeasureCommentSpan(p, nNeeded, nSpan);
            nWidth = std::max(nWidth, pView->GetColumnX(p->m_nColumn) + nSpan - x);
        }
        break;
    }
    if (pLine->IsCommentLine()) {
        pView->MeasureCommentSpan(pLine, nNeeded, nSpan);
        nWidth = std::max<int>(nWidth, nSpan);
    }
}
