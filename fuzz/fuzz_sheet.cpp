// Reads arbitrary bytes as a sheet file, headless, with the program's application object: the
// reader must refuse what is malformed with an exception and keep nothing, and a sheet it
// accepts must write itself out again in a form it reads back. Whatever happens, the sheet gives
// back every font use it took.
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <resources/Resources.h>
#include <shell/SharedFonts.h>
#include <shell/TolvaApp.h>

#include <platform/archive.h>
#include <platform/file.h>
#include <platform/msgbox.h>
#include <platform_testing/fake_services.h>
#include <platform_testing/headless.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

platform_testing::FakeServices* g_pFakes = nullptr;
CTolvaApp* g_pApp = nullptr;

BOOL Read(CTolvaDoc& doc, std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), UINT(bytes.size()), 0);
    try {
        CArchive ar(&file, CArchive::load);
        ar.m_pDocument = &doc;
        doc.Serialize(ar);
    } catch (const CException&) {
        return FALSE;
    }
    return TRUE;
}

std::vector<BYTE> Write(CTolvaDoc& doc)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &doc;
        doc.Serialize(ar);
        ar.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

void CheckNoFontHeld()
{
    for (WORD s = 1; s <= SHARED_FONT_SLOTS; ++s)
        if (SharedFontSlot* p = ScreenFontSlot(s); p && !p->m_bFree && p->m_nUseCount != 0)
            __builtin_trap(); // a sheet that is gone still holds a font
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    platform_testing::StartHeadless(*argc, *argv, std::getenv("FONTCONFIG_FILE"));
    RegisterTolva2Resources();
    g_pFakes = new platform_testing::FakeServices();
    g_pApp = new CTolvaApp();
    g_pApp->InitSharedData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<BYTE> bytes(data, data + size);
    // The separator question is answered both ways.
    if (size && (data[size - 1] & 0x80))
        g_pFakes->boxes.Answer(IDCANCEL);
    {
        CTolvaDoc doc;
        if (Read(doc, bytes)) {
            std::vector<BYTE> out = Write(doc);
            CTolvaDoc again;
            if (!Read(again, out))
                __builtin_trap(); // what the sheet wrote, it cannot read
        }
    }
    g_pFakes->boxes.m_shown.clear();
    // An answer left unused must not carry over to the next input.
    while (g_pFakes->boxes.MessageBox("", "", MB_OK, 0) != IDOK) {
    }
    g_pFakes->boxes.m_shown.clear();
    CheckNoFontHeld();
    return 0;
}
