// Helpers of the sheet's fonts and geometry: coordinates held to what 16-bit drawing accepts,
// the caret shift after a field border is dragged, and the font that a font change makes of a
// field's present font.
#pragma once

#include <platform/types.h>

class CTolvaDoc;
struct CFontChange;

// Values held to -32767..32767; -32768 is avoided so that negating a result never overflows.
SHORT ClampToShort(int nValue);
void ClampPointToShort(POINT& point);
void ClampPointToShort(SIZE& size);
void ClampRectToShort(RECT& rect);

// How far the caret's x moves when a field border of its column is dragged from nOldWidth to
// nNewWidth. nRelation: the caret line lies in a column to the right (CARET_RIGHT_COLUMN), in the
// same column after the dragged field (CARET_LATER_FIELD), before it or on a comment line
// (CARET_UNMOVED), or in the dragged field itself (CARET_SAME_FIELD), where nTextWidth is its text's
// width plus both margins.
enum CaretDragRelation { CARET_UNMOVED, CARET_RIGHT_COLUMN, CARET_LATER_FIELD, CARET_SAME_FIELD };
int CaretShiftForFieldDrag(CaretDragRelation nRelation, int nField, int nTextWidth, int nNewWidth, int nOldWidth);

// The shared screen slot of nBaseSlot's font changed as asked (face, size, attributes), found or
// made; no use is counted. 0 when no slot can be had (after a beep).
WORD MakeChangedFont(CTolvaDoc* pDoc, WORD nBaseSlot, const CFontChange& change);
