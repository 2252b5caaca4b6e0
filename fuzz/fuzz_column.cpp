// Feeds outside bytes to a column's reader: it must reject what is malformed with the archive
// exception and leave every line it kept linked, never crash or leak.
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>

#include <platform/archive.h>
#include <platform/file.h>

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    CTolvaDoc doc;
    try {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CArchive ar(&file, CArchive::load);
        WORD nColumn;
        ar >> nColumn;
        if (CSheetColumn* pColumn = doc.GetColumn(nColumn))
            pColumn->Serialize(ar);
    } catch (const CException&) {
    }
    return 0;
}
