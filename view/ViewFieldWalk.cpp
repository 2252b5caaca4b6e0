/*
 * Answers questions about shown fields from one of two sources: the column's own links, counts and
 * widths where FindColumn finds it, else the document's defaults. Next and Prev move the caller's
 * spot in place; ScrollPos and AtScrollPos count with Next to turn a spot into a number and back.
 * The document is only read.
 */
#include <view/ViewFieldWalk.h>

const FieldOrderInfo& FieldWalk::DefaultOrder() const
{
    WORD n = m_pDoc->m_nDefaultDisplayOrder;
    return g_fieldDisplayOrders[n < FIELD_DISPLAY_ORDERS ? n : 0];
}

int FieldWalk::First(int nColumn) const
{
    const CSheetColumn* p = Column(nColumn);
    return p ? p->m_nFirstField : DefaultOrder().first;
}

int FieldWalk::Last(int nColumn) const
{
    const CSheetColumn* p = Column(nColumn);
    return p ? p->m_nLastField : DefaultOrder().last;
}

int FieldWalk::ShownFields(int nColumn) const
{
    const CSheetColumn* p = Column(nColumn);
    return p ? p->m_nShownFields : DefaultOrder().shown;
}

// A negative link ends the column. When false is returned the spot is unchanged, which AtScrollPos
// relies on to stay on the last field.
bool FieldWalk::Next(FieldSpot& s) const
{
    const CSheetColumn* p = Column(s.nColumn);
    int n = p ? p->m_nNextField[s.nField] : DefaultOrder().next[s.nField];
    if (n >= 0) {
        s.nField = n;
        return true;
    }
    if (s.nColumn >= SHEET_COLUMNS)
        return false;
    ++s.nColumn;
    s.nField = First(s.nColumn);
    return true;
}

bool FieldWalk::Prev(FieldSpot& s) const
{
    const CSheetColumn* p = Column(s.nColumn);
    int n = p ? p->m_nPrevField[s.nField] : DefaultOrder().prev[s.nField];
    if (n >= 0) {
        s.nField = n;
        return true;
    }
    if (s.nColumn <= 1)
        return false;
    --s.nColumn;
    s.nField = Last(s.nColumn);
    return true;
}

int FieldWalk::Width(const FieldSpot& s) const
{
    const CSheetColumn* p = Column(s.nColumn);
    return p ? p->m_nWidth[s.nField] : m_pDoc->m_nDefaultWidth[s.nField];
}

// With 3 and 2 fields shown in columns 1 and 2, the second field of column 3 gives 3 + 2 + 1 = 6.
// The column test stops the count when the field is not shown.
int FieldWalk::ScrollPos(const FieldSpot& s) const
{
    int nBase = 0;
    for (int c = 1; c < s.nColumn; ++c)
        nBase += ShownFields(c);
    int nIndex = 0;
    for (FieldSpot t{s.nColumn, First(s.nColumn)}; t.nField != s.nField && t.nColumn == s.nColumn; ++nIndex)
        if (!Next(t))
            break;
    return nBase + nIndex;
}

FieldSpot FieldWalk::AtScrollPos(int nPos) const
{
    FieldSpot s = SheetFirst();
    for (int i = 0; i < nPos; ++i)
        if (!Next(s))
            break;
    return s;
}

// The column is clamped first, because which fields are shown depends on it.
FieldSpot FieldWalk::Normalized(FieldSpot s) const
{
    if (s.nColumn < 1)
        s.nColumn = 1;
    if (s.nColumn > SHEET_COLUMNS)
        s.nColumn = SHEET_COLUMNS;
    const CSheetColumn* p = Column(s.nColumn);
    bool bShown = false;
    if (s.nField >= 0 && s.nField < 3) {
        if (p)
            bShown = p->m_bFieldShown[s.nField] != 0;
        else
            for (int f = DefaultOrder().first; f >= 0; f = DefaultOrder().next[f])
                bShown = bShown || f == s.nField;
    }
    if (!bShown)
        s.nField = First(s.nColumn);
    return s;
}
