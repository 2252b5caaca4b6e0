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
    // refitted when it must grow, or shrink where that is allowed.
    if (nField < 0 || nField >= FIELD_COUNT || !m_pDoc->m_bAutoFitFields)
        return;
    CSheetColumn* pColumn = m_pDoc->FindColumn(m_nColumn);
    if (!pColumn || pColumn->m_nFixedWidth[nField] != 0)
        return;
    const SHORT nWidth = FieldWidth(nullptr, nField, bMeasure);
    const SHORT nColumnWidth = pColumn->m_nWidth[nField];
    m_nFieldWidth[nField] = WORD(nWidth);
    if (bForce || nColumnWidth < nWidth || (nColumnWidth > nWidth && !bNoShrink))
        pColumn->AutoFitFields(FALSE);
}

void CSheetLine::RepaintInAllViews()
{
}
