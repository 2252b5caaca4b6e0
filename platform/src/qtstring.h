// Conversions between CString and QString for the rest of the layer, through the layer's own
// Windows-1252 table.
#pragma once

#include <platform/string.h>

#include <QString>

QString ToQString(const CString& s);
// pOk (when given) is false when a character had no Windows-1252 byte; it became '?'.
CString FromQString(const QString& s, bool* pOk = nullptr);
// File paths are UTF-8 in a CString and never Windows-1252.
QString PathToQString(const CString& path);
CString PathFromQString(const QString& path);
