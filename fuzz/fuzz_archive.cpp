// Reads arbitrary bytes through a loading archive: strings of every length form and values of
// every width, steered by the input itself. Any exception but the archive's is a fault.
#include <platform/archive.h>
#include <platform/file.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<BYTE> copy(data, data + size);
    CMemFile file(copy.data(), UINT(copy.size()));
    try {
        CArchive ar(&file, CArchive::load, 128);
        for (int step = 0; step < 4096; ++step) {
            BYTE kind;
            ar >> kind;
            switch (kind % 6) {
            case 0: {
                CString s;
                ar >> s;
                break;
            }
            case 1: {
                WORD w;
                ar >> w;
                break;
            }
            case 2: {
                DWORD d;
                ar >> d;
                break;
            }
            case 3: {
                double x;
                ar >> x;
                break;
            }
            case 4: {
                BYTE buf[300];
                ar.Read(buf, kind);
                break;
            }
            default:
                // Hand the unread bytes back and go on with a fresh archive, as readers of
                // nested records do.
                ar.Close();
                {
                    CArchive again(&file, CArchive::load, 16);
                    CString s;
                    again >> s;
                }
                return 0;
            }
        }
    } catch (const CArchiveException&) {
    }
    return 0;
}
