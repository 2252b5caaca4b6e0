// How wide a line's fields must be for their texts, and the font selection and text measures
// that the view, the field editors and the printer use. Measuring works with or without a view:
// with no context given, a screen-compatible one at the screen's resolution stands in.
#include <lines/SheetLine.h>

#include <document/SheetFonts.h>
#include <document/TolvaDoc.h>
#include <lines/FontChange.h>
#include <shell/SharedFonts.h>

#include <algorithm>

namespace {

// A missing slot and one marked free both give null, so callers need only one test before falling
// back to the default font.
CFont* FontOf(SharedFontSlot* pSlot) { return pSlot && !pSlot->m_bFree ? pSlot->m_pFont.get() : nullptr; }

SHORT Clamp16(int n) { return ClampToShort(n); }

} // namespace

WORD CSheetLine::MakeFieldFont(int nField, const CFontChange& change)
{
    // A result of 0 means there is no font to take, so TakeFont is skipped and the 0 goes on to
    // the caller.
    const WORD nFont = MakeChangedFont(m_pDoc, GetFieldFont(nField), change);
    if (nFont != 0)
        m_pDoc->TakeFont(nFont);
    return nFont;
}

// Returns the font that was selected before, for the caller to put back. nFont receives the
// field's own font number even when that slot is unusable and the default font is selected
// instead.
CFont* CSheetLine::SelectFieldFont(CDC* pDC, int nField, WORD& nFont)
{
    nFont = GetFieldFont(nField);
    CFont* pFont = FontOf(ScreenFontSlot(nFont));
    if (!pFont)
        pFont = FontOf(ScreenFontSlot(m_pDoc->m_nDefaultFont));
    // Without any font the context keeps its own, and restoring the answer changes nothing.
    return pFont ? pDC->SelectObject(pFont) : pDC->GetCurrentFont();
}

CFont* CSheetLine::SelectPrintFieldFont(CDC* pDC, int nField, WORD& nFont)
{
    nFont = GetFieldFont(nField);
    CFont* pFont = FontOf(PrintFontSlot(nFont));
    if (!pFont)
        pFont = FontOf(PrintFontSlot(m_pDoc->m_nDefaultFont));
    return pFont ? pDC->SelectObject(pFont) : pDC->GetCurrentFont();
}

SHORT CSheetLine::GetStringWidth(CDC* pDC, int nField, const char* pszText, int nLength)
{
    if (!pszText || nLength <= 0)
        return 0;
    MeasureContext dc(pDC);
    WORD nFont = 0;
    SelectFieldFont(dc.Get(), nField, nFont);
    return Clamp16(dc->GetTextExtent(pszText, nLength).cx);
}

SHORT CSheetLine::GetPrefixWidth(CDC* pDC, int nField, const char* pszText, int nCount)
{
    return GetStringWidth(pDC, nField, pszText, nCount);
}

// With bDisplay the text as shown is measured, otherwise the field's own text; for the number
// field that one comes from RenderedNumberText rather than straight from m_strNumber.
SHORT CSheetLine::GetTextWidth(CDC* pDC, int nField, BOOL bDisplay)
{
    CString strText;
    switch (nField) {
    case FIELD_OPERATOR: strText = bDisplay ? m_strOpDisplay : m_strOp; break;
    case FIELD_NUMBER: strText = bDisplay ? m_strNumberDisplay : RenderedNumberText(); break;
    case FIELD_COMMENT: strText = bDisplay ? m_strCommentDisplay : m_strComment; break;
    default: return 0;
    }
    return GetStringWidth(pDC, nField, strText, strText.GetLength());
}

SHORT CSheetLine::GetPrintTextWidth(CDC* pDC, int nField)
{
    if (!pDC || nField < 0 || nField >= FIELD_COUNT)
        return 0;
    const CString& strText = nField == FIELD_OPERATOR ? m_strOpDisplay
        : nField == FIELD_NUMBER                      ? m_strNumberDisplay
                                                      : m_strCommentDisplay;
    if (strText.IsEmpty())
        return 0;
    WORD nFont = 0;
    CFont* pOld = SelectPrintFieldFont(pDC, nField, nFont);
    const int w = pDC->GetTextExtent(strText).cx;
    // The caller's context outlives this call, so its earlier font goes back in.
    pDC->SelectObject(pOld);
    return Clamp16(w);
}

SHORT CSheetLine::FieldWidth(CDC* pDC, int nField, BOOL bMeasureDisplay)
{
    if (nField < 0 || nField >= FIELD_COUNT)
        return 0;
    // A comment line's comment keeps the default width however long its text is.
    if (nField == FIELD_COMMENT && IsCommentLine())
        return m_pDoc->m_nDefaultWidth[FIELD_COMMENT];
    // With a margin of 3, a text 100 wide needs 100 + 6 + 2 = 108; against a default width of 60
    // the field gets 108, while a text 40 wide needs 48 and gets 60.
    const int w = GetTextWidth(pDC, nField, bMeasureDisplay) + 2 * m_pDoc->m_nFieldMargin + 2;
    // The sum stays an int until here because the margins can push an already clamped text width
    // past the SHORT range.
    return Clamp16(std::max<int>(w, m_pDoc->m_nDefaultWidth[nField]));
}

SHORT CSheetLine::PrintFieldWidth(CDC* pDC, int nField)
{
    if (nField < 0 || nField >= FIELD_COUNT)
        return 0;
    if (nField == FIELD_COMMENT && IsCommentLine())
        return m_pDoc->m_nDefaultPrintWidth[FIELD_COMMENT];
    const int w = GetPrintTextWidth(pDC, nField) + 2 * m_pDoc->m_nPrintFieldMargin + 2;
    return Clamp16(std::max<int>(w, m_pDoc->m_nDefaultPrintWidth[nField]));
}

SHORT CSheetLine::GetUnderlineThickness() const
{
    const SharedFontSlot* pSlot = ScreenFontSlot(GetFieldFont(FIELD_NUMBER));
    // There is no fallback to the default font here: a missing or free slot gives 1, as does a
    // stored thickness of 0, so the underline is at least one unit thick.
    return SHORT(pSlot && !pSlot->m_bFree ? std::max<int>(1, pSlot->m_nUnderline) : 1);
}

SHORT CSheetLine::GetPrintUnderlineThickness() const
{
    const SharedFontSlot* pSlot = PrintFontSlot(GetFieldFont(FIELD_NUMBER));
    return SHORT(pSlot && !pSlot->m_bFree ? std::max<int>(1, pSlot->m_nUnderline) : 1);
}
