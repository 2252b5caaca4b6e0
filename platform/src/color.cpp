/*
 * Converts colours between COLORREF and Qt's types; a QRgb made here is opaque, and alpha is
 * dropped on the way back.
 */
#include "gdi_internal.h"

namespace platform_internal {

QRgb ToQRgb(COLORREF cr)
{
    return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

QColor ToQColor(COLORREF cr)
{
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

COLORREF FromQRgb(QRgb rgb)
{
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

} // namespace platform_internal
