// The field font that a font change asks for. Field fonts are made from the shared font slots,
// which the sheet's fonts provide; until they exist no slot can be had, which every caller
// handles as "no change".
#include <lines/SheetLine.h>

#include <lines/FontChange.h>

WORD CSheetLine::MakeFieldFont(int nField, const CFontChange& change)
{
    return 0;
}
