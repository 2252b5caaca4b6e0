#include <document/TolvaDoc.h>

#include <platform/archive.h>

void CTolvaDoc::Serialize(CArchive&)
{
    // The sheet file's layout is read and written by the file format's own routine; until it
    // is there, a sheet refuses to be written or read rather than writing an empty file.
    AfxThrowNotSupportedException();
}

void CTolvaDoc::WriteFontTable(CArchive&, const BYTE*) {}
