#include <document/TolvaDoc.h>

// The least the sheet's fonts, extents and field widths need until they are built in full.

void CTolvaDoc::NoteMaxExtents(int nLine, int nColumn)
{
    if (nLine > m_nUsedLines && nLine <= SHEET_LINES)
        m_nUsedLines = WORD(nLine);
    if (nColumn > m_nUsedColumns && nColumn <= SHEET_COLUMNS)
        m_nUsedColumns = WORD(nColumn);
}

void CTolvaDoc::TakeFont(WORD nIndex)
{
    if (nIndex >= 1 && nIndex <= SHARED_FONT_SLOTS)
        ++m_nFontUses[nIndex];
}

void CTolvaDoc::ReleaseFont(WORD nIndex, int nCount)
{
    if (nIndex < 1 || nIndex > SHARED_FONT_SLOTS || nCount <= 0)
        return;
    m_nFontUses[nIndex] = m_nFontUses[nIndex] > nCount ? m_nFontUses[nIndex] - nCount : 0;
}
