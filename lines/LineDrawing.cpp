// Field visibility and the screen side of a line's displays. The line's own painting in its
// sheet's views is built with the views; until then a changed display has no window to reach.
#include <lines/SheetLine.h>

#include <document/SheetColumn.h>
#include <document/TolvaDoc.h>

namespace {
// Which fields each field display order shows: operator, number, comment.
constexpr bool kShown[FIELD_DISPLAY_ORDERS][FIELD_COUNT] = {
    {true, true, true}, {true, true, true}, {true, true, false},
    {false, true, false}, {false, true, true}, {false, true, true},
};
} // namespace

BOOL CSheetLine::IsFieldVisible(int nField) const
{
    if (nField < 0 || nField >= FIELD_COUNT)
        return FALSE;
    if (IsCommentLine())
        return nField == FIELD_COMMENT;
    const CSheetColumn* pColumn = m_pDoc->FindColumn(m_nColumn);
    const int nOrder = pColumn ? pColumn->m_nDisplayOrder : m_pDoc->m_nDefaultDisplayOrder;
    return nOrder < FIELD_DISPLAY_ORDERS ? kShown[nOrder][nField] : TRUE;
}

void CSheetLine::UpdateDisplay(int nField, BOOL bRepaint, BOOL bMeasure, BOOL bNoShrink, BOOL bForce)
{
    // The operator and comment fields show their texts; the number field's display is kept by
    // FormatValue.
    if (nField == FIELD_OPERATOR)
        m_strOpDisplay = m_strOp;
    else if (nField == FIELD_COMMENT && !m_strComment.IsEmpty())
        m_strCommentDisplay = m_strComment;

    // Automatic widths follow the text: the line keeps the width it needs, and the column is
    // refitted when it must grow, or shrink where that is allowed. The column's width is the
    // largest width its lines keep, so a line that narrows refits it only when that line was
    // the one holding it wide: refitting for every line would make a sheet-wide recalculation
    // quadratic in its lines. A shrink held off keeps the wider width, which still owns the
    // column's width until the line is measured again.
    if (nField < 0 || nField >= FIELD_COUNT)
        return;
    CSheetColumn* pColumn = m_pDoc->FindColumn(m_nColumn);
    const SHORT nWidth = FieldWidth(nullptr, nField, bMeasure);
    if (!pColumn || !m_pDoc->m_bAutoFitFields || pColumn->m_nFixedWidth[nField] != 0) {
        m_nFieldWidth[nField] = WORD(nWidth);
        return;
    }
    const SHORT nColumnWidth = pColumn->m_nWidth[nField];
    const SHORT nOldWidth = SHORT(m_nFieldWidth[nField]);
    if (bForce || nColumnWidth < nWidth || (nColumnWidth > nWidth && !bNoShrink)) {
        m_nFieldWidth[nField] = WORD(nWidth);
        if (bForce || nColumnWidth < nWidth || nOldWidth >= nColumnWidth)
            pColumn->AutoFitFields(FALSE);
    } else if (nColumnWidth == nWidth) {
        m_nFieldWidth[nField] = WORD(nWidth);
    }
}

void CSheetLine::RepaintInAllViews()
{
}
