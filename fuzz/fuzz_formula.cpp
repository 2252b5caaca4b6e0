// Evaluates arbitrary number texts the way a sheet does when it reads them from a file, the
// clipboard or a drop: evaluation, display and separator conversion must never crash, overflow
// the stack or leak, whatever the text.
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <platform_testing/headless.h>
#include <shell/TolvaApp.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

CTolvaApp& App()
{
    static CTolvaApp* pApp = [] {
        auto* p = new CTolvaApp();
        p->m_dPi = 3.14159265358979323846;
        return p;
    }();
    return *pApp;
}

} // namespace

// Displaying a value measures its text, which needs the toolkit running.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    platform_testing::StartHeadless(*argc, *argv, std::getenv("FONTCONFIG_FILE"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    App();
    if (size == 0 || size > 8192)
        return 0;
    CTolvaDoc doc;
    // The first byte picks the sheet's separators, so both common sets are explored.
    if (data[0] & 1) {
        doc.m_chDecimal = ',';
        doc.m_chThousands = '.';
        doc.m_chList = ';';
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        std::unique_ptr<CSheetLine> line(new (&doc) CSheetLine(&doc));
        line->m_nColumn = 1;
        line->m_nLineNo = 1;
        line->m_strNumber = CString(text);
        double v = 0;
        SHORT start = 0, end = 0;
        const SHORT pos = line->EvaluateText(&start, &end, &v);
        if (pos >= 0 && pos > line->m_strNumber.GetLength())
            __builtin_trap(); // an error position outside the text
        line->m_nStyleMask = data[0] >> 1;
        line->FormatValue(v);
        line->ConvertSeparators();
        CString out;
        FormatCalculatorValue(out, v);
    } catch (const CException&) {
    }
    return 0;
}
