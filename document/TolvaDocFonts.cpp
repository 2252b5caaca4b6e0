// The sheet's side of the shared font slots: finding or making fonts and counting the sheet's
// uses of each slot, the default and header fonts with the metrics derived from them, printer
// metrics, font changes over a selection, zoom, and the extent of a block.
#include <document/TolvaDoc.h>

#include <document/LineRef.h>
#include <document/SheetFonts.h>
#include <lines/FontChange.h>
#include <lines/SheetLine.h>
#include <platform/beep.h>
#include <shell/SharedFonts.h>
#include <shell/TolvaApp.h>
#include <view/TolvaView.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT STANDARD_BEEP = 0xFFFFFFFF;
constexpr WORD MIN_ZOOM = 50;
constexpr WORD MAX_ZOOM = 200;
const char* const HEADER_FACE = "Arial";

LOGFONT Describe(const char* pszFace, LONG nHeight, LONG nWeight, BOOL bItalic, BOOL bUnderline, BOOL bStrikeOut)
{
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic ? 1 : 0;
    lf.lfUnderline = bUnderline ? 1 : 0;
    lf.lfStrikeOut = bStrikeOut ? 1 : 0;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    std::strncpy(lf.lfFaceName, pszFace ? pszFace : "", LF_FACESIZE - 1);
    return lf;
}

int Resolution(CDC* pDC) { return pDC->GetDeviceCaps(LOGPIXELSY); }

CFont* SlotFont(SharedFontSlot* pSlot) { return pSlot && !pSlot->m_bFree ? pSlot->m_pFont.get() : nullptr; }

// The widest of the operator characters in the selected font (the later one on equal widths).
int WidestOperator(CDC* pDC)
{
    int w = 0;
    for (const char* p = "/*+-="; *p; ++p)
        w = std::max<int>(w, pDC->GetTextExtent(p, 1).cx);
    return w;
}

CString NumberSample(const NumberStyle& style, bool bPrinter)
{
    const bool bNoTrailing = (style.m_nFlags & NSF_NO_TRAILING_ZEROS) != 0;
    if (bPrinter && bNoTrailing)
        return CString("48.88");
    if (!bPrinter && (bNoTrailing || style.m_nDecimals == 0))
        return CString("48");
    CString s("48.");
    for (int i = 0; i < style.m_nDecimals; ++i)
        s += "8";
    return s;
}

// Every existing row takes its height and every existing column its widths from the fonts again.
void RefitGrid(CTolvaDoc* pDoc)
{
    for (int n = 1; n <= pDoc->m_nRowSlots; ++n)
        if (CSheetRow* pRow = pDoc->FindRow(n))
            pRow->RecalcHeight();
    for (int c = 1; c <= SHEET_COLUMNS; ++c)
        if (CSheetColumn* pColumn = pDoc->FindColumn(c))
            pColumn->AutoFitFields(TRUE);
}

// Whether the line at column c of the row shows anything, so that a comment running on from the
// left stops before it.
bool CommentRunStops(CSheetRow* pRow, int nColumn)
{
    for (CSheetLine* p = pRow->m_pFirstLine; p; p = p->m_pNextInRow)
        if (p->m_nColumn == nColumn)
            return p->m_nOp != LINEOP_NONE || !(p->m_nState & LSF_NUMBER_BLANK) || !p->m_strComment.IsEmpty();
    return false;
}

// After the sheet's metrics changed: every view takes its sheet area again and, when asked,
// repaints and puts its caret back into its field at the new size.
void RefreshViewsForMetrics(CTolvaDoc* pDoc, BOOL bRepaint)
{
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos) {
        auto* pView = dynamic_cast<CTolvaView*>(pDoc->GetNextView(pos));
        if (!pView || !pView->GetSafeHwnd())
            continue;
        CRect client;
        pView->GetClientRect(&client);
        pView->m_nAreaWidth = std::max(1, int(client.Width()) - pDoc->m_nLineNumberWidth);
        pView->m_nAreaHeight = std::max(1, int(client.Height()) - pDoc->m_nHeaderHeight);
        pView->ComputeVisibleExtent();
        pView->UpdateVScrollBar(TRUE);
        if (!bRepaint)
            continue;
        pView->Invalidate(FALSE);
        pView->UpdateWindow();
        if (CSheetLine* pCaret = pView->CaretLine()) {
            CRect rect;
            pView->GetViewFieldRect(pCaret, pView->CaretField(), rect);
            pView->m_ptField = rect.TopLeft();
            if (pView->CaretField() == FIELD_NUMBER && (pCaret->m_nState & LSF_REFS_ENCODED))
                pCaret->RenderReferences();
            pView->GoToField(pCaret, pView->CaretField(), pView->CaretChar(), FALSE, TRUE, FEM_KEEP);
        }
    }
}

} // namespace

// ---- free helpers ------------------------------------------------------------------------------

SHORT ClampToShort(int nValue) { return SHORT(std::clamp(nValue, -32767, 32767)); }

void ClampPointToShort(POINT& point)
{
    point.x = ClampToShort(point.x);
    point.y = ClampToShort(point.y);
}

void ClampPointToShort(SIZE& size)
{
    size.cx = ClampToShort(size.cx);
    size.cy = ClampToShort(size.cy);
}

void ClampRectToShort(RECT& rect)
{
    rect.left = ClampToShort(rect.left);
    rect.top = ClampToShort(rect.top);
    rect.right = ClampToShort(rect.right);
    rect.bottom = ClampToShort(rect.bottom);
}

int CaretShiftForFieldDrag(CaretDragRelation nRelation, int nField, int nTextWidth, int nNewWidth, int nOldWidth)
{
    const int d = nNewWidth - nOldWidth;
    switch (nRelation) {
    case CARET_RIGHT_COLUMN:
    case CARET_LATER_FIELD: return d;
    case CARET_UNMOVED: return 0;
    case CARET_SAME_FIELD: break;
    }
    if (nField == FIELD_COMMENT)
        return 0;
    const int w = nTextWidth;
    if (d < 0)
        return w >= nOldWidth ? 0 : std::max(d, w - nOldWidth);
    if (w >= nNewWidth)
        return 0;
    return w > nOldWidth ? nNewWidth - w : d;
}

WORD MakeChangedFont(CTolvaDoc* pDoc, WORD nBaseSlot, const CFontChange& change)
{
    if (!pDoc)
        return 0;
    if (!ScreenFontSlot(nBaseSlot))
        nBaseSlot = pDoc->EnsureDefaultFont() ? pDoc->m_nDefaultFont : 0;
    SharedFontSlot* pBase = ScreenFontSlot(nBaseSlot);
    if (!pBase)
        return 0;
    LOGFONT lf = pBase->m_logFont;
    if (change.m_pszFace) {
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        std::strncpy(lf.lfFaceName, change.m_pszFace, LF_FACESIZE - 1);
    }
    const SHORT nPoints = change.m_nPoints > 0 ? SHORT(std::min(change.m_nPoints, 32767)) : pBase->m_nPoints;
    // Views measure at the screen's resolution; reading it needs no context.
    lf.lfHeight = CharacterHeight(nPoints, GetScreenDpi(), pDoc->m_nZoom);
    if (change.m_nBold != CFontChange::UNCHANGED)
        lf.lfWeight = change.m_nBold ? FW_BOLD : FW_NORMAL;
    if (change.m_nItalic != CFontChange::UNCHANGED)
        lf.lfItalic = change.m_nItalic ? 1 : 0;
    if (change.m_nUnderline != CFontChange::UNCHANGED)
        lf.lfUnderline = change.m_nUnderline ? 1 : 0;
    if (change.m_nStrikeOut != CFontChange::UNCHANGED)
        lf.lfStrikeOut = change.m_nStrikeOut ? 1 : 0;
    return pDoc->CreateViewFont(lf, nPoints);
}

// ---- use counting ------------------------------------------------------------------------------

void CTolvaDoc::NoteMaxExtents(int nLine, int nColumn)
{
    if (nLine > m_nUsedLines && nLine <= SHEET_LINES)
        m_nUsedLines = WORD(nLine);
    if (nColumn > m_nUsedColumns && nColumn <= SHEET_COLUMNS)
        m_nUsedColumns = WORD(nColumn);
    if (nLine > m_nScrollLines && nLine <= SHEET_LINES)
        m_nScrollLines = WORD(nLine);
}

void CTolvaDoc::TakeFont(WORD nIndex)
{
    if (nIndex < 1 || nIndex > SHARED_FONT_SLOTS)
        return;
    ++m_nFontUses[nIndex];
    if (CTolvaApp* pApp = TolvaApp())
        pApp->TakeScreenFont(nIndex, 1);
}

void CTolvaDoc::ReleaseFont(WORD nIndex, int nCount)
{
    if (nIndex < 1 || nIndex > SHARED_FONT_SLOTS || nCount <= 0)
        return;
    // Only the uses this sheet holds are given back: the slot's other users keep theirs.
    nCount = std::min(nCount, m_nFontUses[nIndex]);
    if (nCount == 0)
        return;
    m_nFontUses[nIndex] -= nCount;
    if (CTolvaApp* pApp = TolvaApp())
        pApp->ReleaseScreenFont(nIndex, nCount);
}

WORD CTolvaDoc::AcquireFont(LOGFONT& lf, SHORT nPoints, CDC* pDC)
{
    CTolvaApp* pApp = TolvaApp();
    if (!pApp) {
        MessageBeep(STANDARD_BEEP);
        return 0;
    }
    WORD nFree = 0;
    if (WORD nFound = pApp->FindFont(lf, nPoints, nFree))
        return nFound;
    if (nFree == 0) {
        MessageBeep(STANDARD_BEEP);
        return 0;
    }
    return pApp->CreateScreenFont(lf, nPoints, nFree, pDC, this);
}

WORD CTolvaDoc::CreateViewFont(LOGFONT& lf, SHORT nPoints)
{
    // Views measure in MM_TEXT at the screen's resolution, so a screen-compatible context gives
    // the same fonts with or without a view; one is made only when a font must be created.
    return AcquireFont(lf, nPoints, nullptr);
}

int CTolvaDoc::MeasureFontDescent(CDC* pDC, WORD nSlot)
{
    return ::MeasureFontDescent(pDC, SlotFont(ScreenFontSlot(nSlot)));
}

// ---- the default font ----------------------------------------------------------------------------

int CTolvaDoc::EnsureDefaultFont()
{
    if (m_nDefaultFont != 0 && ScreenFontSlot(m_nDefaultFont))
        return 1;
    // A loaded sheet's default font was found while reading; the sheet takes its use here.
    if (m_nFileDefaultFont != 0 && ScreenFontSlot(m_nFileDefaultFont)
        && ApplyDefaultFont(m_nFileDefaultFont, FALSE, FALSE, TRUE))
        return 1;
    m_nDefaultFont = 0;
    return ApplyDefaultFont(0, FALSE, FALSE, TRUE);
}

int CTolvaDoc::ApplyDefaultFont(WORD nSlot, BOOL bRepaint, BOOL bRefresh, BOOL bRebuild)
{
    if (!(nSlot == m_nDefaultFont && nSlot != 0)) {
        MeasureContext dc;
        const int dpi = Resolution(dc.Get());
        if (bRebuild && nSlot == 0) {
            CWinApp* pApp = AfxGetApp();
            CString strFace = pApp ? pApp->GetProfileString("Font", "FaceName", "Arial") : CString("Arial");
            int nPoints = pApp ? int(pApp->GetProfileInt("Font", "Points", 10)) : 10;
            // A size the font page cannot produce is read as the default size.
            if (nPoints < 1 || nPoints > 999)
                nPoints = 10;
            const BOOL bBold = pApp && pApp->GetProfileInt("Font", "Bold", 0) != 0;
            const BOOL bItalic = pApp && pApp->GetProfileInt("Font", "Italic", 0) != 0;
            const BOOL bUnderline = pApp && pApp->GetProfileInt("Font", "Underline", 0) != 0;
            const BOOL bStrikeOut = pApp && pApp->GetProfileInt("Font", "StrikeOut", 0) != 0;
            LOGFONT lf = Describe(strFace, CharacterHeight(nPoints, dpi, m_nZoom), bBold ? FW_BOLD : FW_NORMAL, bItalic,
                                  bUnderline, bStrikeOut);
            nSlot = CreateViewFont(lf, SHORT(nPoints));
            if (nSlot == 0)
                return 0;
        }
        SharedFontSlot* pSlot = ScreenFontSlot(nSlot);
        if (!SlotFont(pSlot))
            return 0;
        if (bRebuild) {
            // The new use first: re-applying the font in use must not free it.
            const WORD nOld = m_nDefaultFont;
            TakeFont(nSlot);
            if (nOld != 0)
                ReleaseFont(nOld, 1);
        }
        m_nDefaultFont = nSlot;
        CFont* pOldFont = dc->SelectObject(pSlot->m_pFont.get());
        TEXTMETRIC tm{};
        dc->GetTextMetrics(&tm);
        m_nFieldMargin = SHORT(tm.tmAveCharWidth);
        m_nCaretWidth = std::max(2, MeasureUnderlineThickness(pSlot->m_pFont.get()));
        m_nDefaultLineHeight = pSlot->m_nLineHeight;
        m_nDefaultAscent = pSlot->m_nAscent;
        MeasureFieldWidths(dc.Get());

        if (bRebuild) {
            const int ph = pSlot->m_nPixelHeight;
            const SHORT nPoints = pSlot->m_nPoints;
            // Every height is built from the points exactly as the slot makes it, so that the
            // look-up finds the font made before and sheets share their header fonts.
            const SHORT nTitlePoints = SHORT(std::max(1, MulDiv(nPoints, 3, 4)));
            LOGFONT header = Describe(HEADER_FACE, -MulDiv(ph, m_nZoom, 100), FW_NORMAL, FALSE, FALSE, FALSE);
            LOGFONT caret = Describe(HEADER_FACE, -MulDiv(ph, m_nZoom, 100), FW_BOLD, FALSE, FALSE, FALSE);
            LOGFONT title = Describe(HEADER_FACE, CharacterHeight(nTitlePoints, dpi, m_nZoom), FW_NORMAL, FALSE, FALSE, FALSE);
            struct {
                WORD& nMember;
                LOGFONT lf;
                SHORT nPoints;
            } fonts[] = {{m_nHeaderFont, header, nPoints}, {m_nCaretHeaderFont, caret, nPoints}, {m_nTitleFont, title, nTitlePoints}};
            for (auto& f : fonts) {
                WORD nNew = CreateViewFont(f.lf, f.nPoints);
                if (nNew == 0)
                    nNew = nSlot;
                const WORD nOld = f.nMember;
                TakeFont(nNew);
                if (nOld != 0)
                    ReleaseFont(nOld, 1);
                f.nMember = nNew;
            }
        }

        SharedFontSlot* pCaret = ScreenFontSlot(m_nCaretHeaderFont);
        SharedFontSlot* pTitle = ScreenFontSlot(m_nTitleFont);
        dc->SelectObject(SlotFont(pCaret) ? pCaret->m_pFont.get() : pSlot->m_pFont.get());
        dc->GetTextMetrics(&tm);
        m_nHeaderLetterHeight = SHORT(tm.tmHeight);
        m_nLineNumberWidth = SHORT(dc->GetTextExtent("1234", 4).cx + tm.tmAveCharWidth);
        dc->SelectObject(SlotFont(pTitle) ? pTitle->m_pFont.get() : pSlot->m_pFont.get());
        dc->GetTextMetrics(&tm);
        m_nHeaderTitleHeight = SHORT(tm.tmHeight);
        m_nHeaderHeight = SHORT(m_nHeaderTitleHeight + m_nHeaderLetterHeight);
        dc->SelectObject(pOldFont);

        RefitGrid(this);
    }
    if (bRefresh)
        RefreshViewsForMetrics(this, bRepaint);
    return 1;
}

void CTolvaDoc::MeasureFieldWidths(CDC* pDC)
{
    CFont* pFont = SlotFont(ScreenFontSlot(m_nDefaultFont));
    if (!pFont)
        return;
    MeasureContext dc(pDC);
    dc->SelectObject(pFont);
    const int m = m_nFieldMargin;
    m_nDefaultWidth[FIELD_COMMENT] = SHORT(12 * m + 2);
    m_nDefaultWidth[FIELD_NUMBER] = SHORT(dc->GetTextExtent(NumberSample(m_numberStyle, false)).cx + 2 * m + 2);
    m_nDefaultWidth[FIELD_OPERATOR] = SHORT(WidestOperator(dc.Get()) + 2 * m + 2);
    m_nDefaultColumnWidth = SHORT(m_nDefaultWidth[0] + m_nDefaultWidth[1] + m_nDefaultWidth[2]);
}

int CTolvaDoc::MeasureText(const CString& strText)
{
    CFont* pFont = SlotFont(ScreenFontSlot(m_nDefaultFont));
    if (!pFont || strText.IsEmpty())
        return 0;
    MeasureContext dc;
    dc->SelectObject(pFont);
    return dc->GetTextExtent(strText).cx;
}


// ---- printing ------------------------------------------------------------------------------------

void CTolvaDoc::RecalcPrintMetrics(CDC* pDC)
{
    CTolvaApp* pApp = TolvaApp();
    if (!pApp || !pDC)
        return;
    for (WORD i = 1; i <= SHARED_FONT_SLOTS; ++i) {
        SharedFontSlot* pScreen = ScreenFontSlot(i);
        if (m_nFontUses[i] <= 0 || m_bPrintFontHeld[i] || !SlotFont(pScreen))
            continue;
        LOGFONT lf = pScreen->m_logFont;
        if (pApp->CreatePrintFont(lf, pScreen->m_nPoints, i, pDC, this)) {
            pApp->TakePrintFont(i, 1);
            m_bPrintFontHeld[i] = 1;
        }
    }
    SharedFontSlot* pPrint = m_bPrintFontHeld[m_nDefaultFont] ? PrintFontSlot(m_nDefaultFont) : nullptr;
    if (CFont* pFont = SlotFont(pPrint)) {
        CFont* pOld = pDC->SelectObject(pFont);
        TEXTMETRIC tm{};
        pDC->GetTextMetrics(&tm);
        const int m = tm.tmAveCharWidth;
        m_nPrintFieldMargin = SHORT(m);
        m_nDefaultPrintLineHeight = pPrint->m_nLineHeight;
        m_nDefaultPrintAscent = pPrint->m_nAscent;
        m_nDefaultPrintWidth[FIELD_COMMENT] = SHORT(12 * m + 2);
        m_nDefaultPrintWidth[FIELD_NUMBER] = SHORT(pDC->GetTextExtent(NumberSample(m_numberStyle, true)).cx + 2 * (m + 1));
        m_nDefaultPrintWidth[FIELD_OPERATOR] = SHORT(WidestOperator(pDC) + 2 * (m + 1));
        pDC->SelectObject(pOld);
    } else {
        // Without the default font on the printer the screen's metrics, scaled to the printer's
        // resolution, keep the page laid out.
        const int dpi = pDC->GetDeviceCaps(LOGPIXELSY);
        const int screen = m_nScreenDpi ? int(m_nScreenDpi) : 96;
        m_nPrintFieldMargin = SHORT(MulDiv(m_nFieldMargin, dpi, screen));
        m_nDefaultPrintLineHeight = SHORT(MulDiv(m_nDefaultLineHeight, dpi, screen));
        m_nDefaultPrintAscent = SHORT(MulDiv(m_nDefaultAscent, dpi, screen));
        for (int f = 0; f < FIELD_COUNT; ++f)
            m_nDefaultPrintWidth[f] = SHORT(MulDiv(m_nDefaultWidth[f], dpi, screen));
    }
    m_nDefaultPrintColumnWidth = SHORT(m_nDefaultPrintWidth[0] + m_nDefaultPrintWidth[1] + m_nDefaultPrintWidth[2]);
    for (int n = 1; n <= m_nRowSlots; ++n)
        if (CSheetRow* pRow = FindRow(n))
            pRow->RecalcPrintHeight();
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX);
    for (int c = 1; c <= SHEET_COLUMNS; ++c)
        if (CSheetColumn* pColumn = FindColumn(c))
            pColumn->ScaleForDevice(dpiX);
}

void CTolvaDoc::ReleaseAllFonts()
{
    CTolvaApp* pApp = TolvaApp();
    // Only the printer slots that gained a use at the start are released, so a font that could
    // not be made is never released.
    for (WORD i = 1; i <= SHARED_FONT_SLOTS; ++i) {
        if (!m_bPrintFontHeld[i])
            continue;
        m_bPrintFontHeld[i] = 0;
        if (pApp)
            pApp->ReleasePrintFont(i, 1);
    }
}

// ---- font changes over a selection -----------------------------------------------------------------

namespace {

// Whether the focused view shows no number text being edited, so a changed number field may be
// redrawn at once.
bool NumberFieldRedrawable()
{
    CTolvaApp* pApp = TolvaApp();
    CTolvaView* pView = pApp ? pApp->m_pFocusView : nullptr;
    if (!pView || pView->m_bModalBox || pView->CaretField() < 0 || !pView->CaretLine())
        return true;
    CSheetLine* pCaret = pView->CaretLine();
    if (pCaret->m_nOverrides & LINE_CALC_RESULT)
        return true;
    return pView->CaretField() == FIELD_NUMBER && (pCaret->m_nState & LSF_TOTAL_ENTERED);
}

} // namespace

void CTolvaDoc::ApplyFontToSelection(CSheetLine* pLine, CFontChange change, BOOL bOperator, BOOL bNumber, BOOL bComment)
{
    const BOOL bBlock = HasSelection() && m_selAnchor != m_selEnd;
    int nFirstColumn, nLastColumn, nFirstLine, nLastLine;
    if (bBlock) {
        nFirstColumn = m_nSelFirstColumn;
        nLastColumn = m_nSelLastColumn;
        nFirstLine = m_nSelFirstLine;
        nLastLine = m_nSelLastLine;
    } else {
        if (!pLine)
            return;
        nFirstColumn = nLastColumn = pLine->m_nColumn;
        nFirstLine = nLastLine = pLine->m_nLineNo;
    }
    nFirstColumn = std::max(nFirstColumn, 1);
    nLastColumn = std::min(nLastColumn, SHEET_COLUMNS);
    nFirstLine = std::max(nFirstLine, 1);
    nLastLine = std::min(nLastLine, SHEET_LINES);
    const BOOL bFields[FIELD_COUNT] = {bOperator, bNumber, bComment};

    // A place with no line has every field in the default font, so one look-up tells whether the
    // change gives it a font of its own. Where it would not, no line is made there: whole columns
    // stay as sparse as they were.
    BOOL bFillEmpty = FALSE;
    WORD nFresh = 0;
    if (!change.m_nDefaultFont) {
        nFresh = MakeChangedFont(this, m_nDefaultFont, change);
        bFillEmpty = nFresh != 0 && nFresh != m_nDefaultFont;
    }

    BOOL bAnyChange = FALSE;
    int nLowestChangedRow = 0, nHighestChangedRow = 0;
    for (int c = nFirstColumn; c <= nLastColumn; ++c) {
        CSheetColumn* pColumn = bFillEmpty ? GetColumn(c) : FindColumn(c);
        if (!pColumn)
            continue;
        BOOL bColumnChanged = FALSE;
        auto visit = [&](CSheetLine* p) {
            BOOL bLineChanged = FALSE;
            for (int f = 0; f < FIELD_COUNT; ++f) {
                if (!bFields[f])
                    continue;
                const WORD nBefore = p->m_nFont[f];
                p->SetFieldFont(change, f);
                // A field set to the sheet's default font follows the default from now on, and a
                // line holding nothing else is not kept for it.
                if (p->m_nFont[f] != 0 && p->m_nFont[f] == m_nDefaultFont) {
                    ReleaseFont(p->m_nFont[f], 1);
                    p->m_nFont[f] = 0;
                }
                if (p->m_nFont[f] == nBefore)
                    continue;
                bLineChanged = TRUE;
                if (!bBlock && (f != FIELD_NUMBER || NumberFieldRedrawable()))
                    p->UpdateDisplay(f, TRUE);
            }
            if (!bLineChanged)
                return;
            bColumnChanged = bAnyChange = TRUE;
            if (CSheetRow* pRow = FindRow(p->m_nLineNo); pRow && pRow->RecalcHeight()) {
                if (nLowestChangedRow == 0 || p->m_nLineNo < nLowestChangedRow)
                    nLowestChangedRow = p->m_nLineNo;
                nHighestChangedRow = std::max<int>(nHighestChangedRow, p->m_nLineNo);
            }
        };
        BOOL bFillColumn = FALSE;
        for (int f = 0; f < FIELD_COUNT; ++f)
            bFillColumn |= bFillEmpty && bFields[f] && pColumn->m_bFieldShown[f];
        if (bFillColumn) {
            LineRef hold(pColumn->GetLine(nFirstLine));
            while (hold) {
                CSheetLine* p = hold.get();
                visit(p);
                if (p->m_nLineNo >= nLastLine)
                    break;
                // The next place is had before this one is let go, so the walk keeps its footing
                // when an empty line is freed.
                hold.Reset(pColumn->NextLine(p));
            }
        } else {
            for (CSheetLine* p = pColumn->FindAtOrAfter(nFirstLine); p && p->m_nLineNo <= nLastLine;) {
                LineRef hold(pColumn->GetLine(p->m_nLineNo, p));
                visit(p);
                CSheetLine* pNext = p->m_pNextInColumn;
                hold.Reset();
                p = pNext;
            }
        }
        if (bBlock && bColumnChanged)
            pColumn->AutoFitFields(TRUE);
    }
    // When no field could take the font (none of them shown), the look-up holds nothing.
    FreeUnusedScreenFont(nFresh);
    if (bAnyChange) {
        SetModifiedFlag(TRUE);
        // Every view shows the new fonts at once; taller or shorter rows change what it shows.
        POSITION pos = GetFirstViewPosition();
        while (pos) {
            auto* pView = dynamic_cast<CTolvaView*>(GetNextView(pos));
            if (!pView || !pView->GetSafeHwnd())
                continue;
            if (nLowestChangedRow != 0 && nHighestChangedRow >= pView->m_nTopLine
                && nLowestChangedRow <= pView->m_nLastVisibleLine)
                pView->ComputeVisibleExtent();
            pView->Invalidate(FALSE);
            pView->UpdateWindow();
        }
    }
    if (bBlock)
        UpdateFormatToolbar();
}

// ---- zoom ------------------------------------------------------------------------------------------

int CTolvaDoc::SetZoom(WORD nPercent)
{
    nPercent = std::clamp<WORD>(nPercent, MIN_ZOOM, MAX_ZOOM);
    SetModifiedFlag(TRUE);
    m_nZoom = nPercent;
    // A sheet without fonts yet makes them at the new size.
    if (!ScreenFontSlot(m_nDefaultFont))
        return EnsureDefaultFont();
    CTolvaApp* pApp = TolvaApp();
    MeasureContext dc;

    // The sheet-wide roles (default and header fonts) keep their old slot when no new one can be
    // had, so they always name a font that exists; fields fall back to the default font.
    const WORD roles[] = {m_nDefaultFont, m_nHeaderFont, m_nCaretHeaderFont, m_nTitleFont};
    int uses[SHARED_FONT_SLOTS + 1];
    std::copy(std::begin(m_nFontUses), std::end(m_nFontUses), uses);
    WORD remap[SHARED_FONT_SLOTS + 1] = {};
    for (WORD i = 1; i <= SHARED_FONT_SLOTS; ++i) {
        const int u = uses[i];
        SharedFontSlot* pSlot = ScreenFontSlot(i);
        if (u <= 0 || !SlotFont(pSlot))
            continue;
        LOGFONT lf = pSlot->m_logFont;
        lf.lfHeight = -MulDiv(pSlot->m_nPixelHeight, nPercent, 100);
        const WORD nNew = AcquireFont(lf, pSlot->m_nPoints, dc.Get());
        if (nNew != 0) {
            remap[i] = nNew;
            // The new uses first: when the new slot is the old one, it is never freed between.
            m_nFontUses[nNew] += u;
            if (pApp)
                pApp->TakeScreenFont(nNew, u);
            ReleaseFont(i, u);
        } else {
            const int nKept = int(std::count(std::begin(roles), std::end(roles), i));
            ReleaseFont(i, u - nKept);
        }
    }

    for (int c = 1; c <= SHEET_COLUMNS; ++c) {
        CSheetColumn* pColumn = GetColumn(c);
        if (!pColumn)
            continue;
        pColumn->ScaleFixedWidths(nPercent, int(m_nScreenDpi));
        for (CSheetLine* p = pColumn->m_pFirstLine; p; p = p->m_pNextInColumn)
            for (int f = 0; f < FIELD_COUNT; ++f)
                if (p->m_nFont[f] != 0)
                    p->m_nFont[f] = p->m_nFont[f] <= SHARED_FONT_SLOTS ? remap[p->m_nFont[f]] : 0;
    }
    for (WORD* pRole : {&m_nHeaderFont, &m_nCaretHeaderFont, &m_nTitleFont})
        if (*pRole != 0 && *pRole <= SHARED_FONT_SLOTS && remap[*pRole] != 0)
            *pRole = remap[*pRole];
    WORD nDefault = m_nDefaultFont;
    if (nDefault != 0 && nDefault <= SHARED_FONT_SLOTS && remap[nDefault] != 0)
        nDefault = remap[nDefault];
    // The fonts and fixed widths changed even where the default font's size did not: every
    // metric and every row and column is derived again.
    m_nDefaultFont = 0;
    const int nResult = ApplyDefaultFont(nDefault, TRUE, TRUE, FALSE);
    if (!nResult)
        m_nDefaultFont = nDefault;
    return nResult;
}

// ---- field-width drag and block extent -------------------------------------------------------------

void CTolvaDoc::DragFieldWidth(int nColumn, int nField, int nNewWidth, int nOldWidth)
{
    if (nField < 0 || nField >= FIELD_COUNT)
        return;
    const CSheetColumn* pColumn = FindColumn(nColumn);
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        auto* pView = dynamic_cast<CTolvaView*>(GetNextView(pos));
        if (!pView || !pView->GetSafeHwnd())
            continue;
        // Everything from the column's left edge rightwards is drawn again.
        CRect client;
        pView->GetClientRect(&client);
        const int xEdge = std::max<int>(ClampToShort(pView->GetColumnX(nColumn)) - pView->m_nScrollX + m_nLineNumberWidth,
                                        m_nLineNumberWidth);
        if (xEdge < client.right) {
            pView->InvalidateRect(CRect(xEdge, 0, client.right, client.bottom), FALSE);
            pView->UpdateWindow();
        }
        // The caret keeps its place in the text: it moves with what lies right of the border.
        CSheetLine* pCaret = pView->CaretLine();
        if (!pCaret)
            continue;
        CaretDragRelation nRelation = CARET_UNMOVED;
        int nTextWidth = 0;
        if (pCaret->m_nColumn > nColumn) {
            nRelation = CARET_RIGHT_COLUMN;
        } else if (pCaret->m_nColumn == nColumn && pView->CaretField() != nField) {
            BOOL bLater = FALSE;
            for (int f = pColumn ? pColumn->m_nNextField[nField] : -1; f >= 0 && pColumn; f = pColumn->m_nNextField[f])
                bLater = bLater || f == pView->CaretField();
            if (!pCaret->IsCommentLine() && bLater)
                nRelation = CARET_LATER_FIELD;
        } else if (pCaret->m_nColumn == nColumn) {
            nRelation = CARET_SAME_FIELD;
            const int w = pCaret->GetTextWidth(nullptr, nField, FALSE);
            nTextWidth = (w > 0 ? w : 0) + 2 * m_nFieldMargin;
        }
        const int s = CaretShiftForFieldDrag(nRelation, nField, nTextWidth, nNewWidth, nOldWidth);
        pView->m_ptField.x += s;
        pView->m_ptCaret.x += s;
    }
}

BOOL CTolvaDoc::GetRangeExtent(CDC* pDC, int nFirstLine, int nFirstColumn, int nLastLine, int nLastColumn,
                               int& nWidth, int& nHeight)
{
    nWidth = nHeight = 0;
    if (nFirstColumn < 1 || nLastColumn > SHEET_COLUMNS || nFirstColumn > nLastColumn || nFirstLine < 1
        || nLastLine > SHEET_LINES || nFirstLine > nLastLine) {
        MessageBeep(STANDARD_BEEP);
        return FALSE;
    }
    MeasureContext dc(pDC);
    // Every column's left edge: a comment runs on past the block over the columns to its right.
    int columnX[SHEET_COLUMNS + 2] = {};
    for (int c = 1; c <= SHEET_COLUMNS; ++c) {
        int w;
        if (CSheetColumn* pColumn = FindColumn(c))
            w = pColumn->m_nShownFields > 0 ? pColumn->m_xFieldRight[pColumn->m_nLastField] : 0;
        else
            w = m_nDefaultColumnWidth;
        columnX[c + 1] = columnX[c] + w;
    }
    nWidth = columnX[nLastColumn + 1] - columnX[nFirstColumn];
    for (int n = nFirstLine; n <= nLastLine; ++n) {
        nHeight += GetLineHeight(n);
        CSheetRow* pRow = FindRow(n);
        if (!pRow || pRow->m_nCommentLines == 0)
            continue;
        for (CSheetLine* p = pRow->m_pFirstLine; p; p = p->m_pNextInRow) {
            if (p->m_nColumn < nFirstColumn || p->m_nColumn > nLastColumn || !p->IsCommentLine())
                continue;
            const int x = columnX[p->m_nColumn] - columnX[nFirstColumn];
            const int nNeeded = p->GetTextWidth(dc.Get(), FIELD_COMMENT, TRUE) + 2 * m_nFieldMargin;
            // The comment shows over the empty columns to its right until a line that shows
            // something stops it; a block already reaching that far shows all that is drawn.
            int nRight = x + nNeeded;
            for (int c = p->m_nColumn + 1; c <= SHEET_COLUMNS && columnX[c] - columnX[nFirstColumn] < x + nNeeded; ++c) {
                if (CommentRunStops(pRow, c)) {
                    nRight = columnX[c] - columnX[nFirstColumn];
                    break;
                }
            }
            if (nWidth < nRight)
                nWidth = std::max(nWidth, x + nNeeded);
        }
    }
    return TRUE;
}
