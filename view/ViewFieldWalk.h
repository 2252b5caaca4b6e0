// Walking the shown fields of a sheet in display order, across columns, as the view scrolls by
// fields: within a column along its next-field links, then on to the next column's first shown
// field. A column that does not exist yet counts with the sheet's default order and widths, so
// that walking never creates columns.
#pragma once

#include <document/SheetColumn.h>
#include <document/TolvaDoc.h>

struct FieldSpot {
    int nColumn = 1;
    int nField = 0;
    bool operator==(const FieldSpot&) const = default;
};

class FieldWalk {
public:
    explicit FieldWalk(const CTolvaDoc* pDoc) : m_pDoc(pDoc) {}

    int First(int nColumn) const;
    int Last(int nColumn) const;
    FieldSpot SheetFirst() const { return {1, First(1)}; }
    FieldSpot SheetLast() const { return {SHEET_COLUMNS, Last(SHEET_COLUMNS)}; }
    // Steps to the next (previous) shown field; false at the end (start) of the sheet.
    bool Next(FieldSpot& s) const;
    bool Prev(FieldSpot& s) const;
    int Width(const FieldSpot& s) const;
    // The running field number: fields before the column's first shown field across the sheet,
    // plus the field's place in the column's display order.
    int ScrollPos(const FieldSpot& s) const;
    // The field at a running field number (clamped to the sheet's fields).
    FieldSpot AtScrollPos(int nPos) const;
    // A field the column does not show stands for its first shown field.
    FieldSpot Normalized(FieldSpot s) const;

private:
    const CSheetColumn* Column(int nColumn) const { return m_pDoc->FindColumn(nColumn); }
    const FieldOrderInfo& DefaultOrder() const;
    int ShownFields(int nColumn) const;

    const CTolvaDoc* m_pDoc;
};
