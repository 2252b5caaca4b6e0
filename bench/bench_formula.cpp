// Formula evaluation speed: number texts (from the file named by TOLVA2_FORMULA_FILE, one a
// line, or 100,000 generated ones: plain numbers, mixed operators, functions, references) are
// evaluated and formatted through a sheet line. Also prints what one line costs in memory.
#include "HeadlessBenchmarks.h"

#include <document/LineRef.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <shell/TolvaApp.h>


#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Texts come from the file if it yields at least one line; a file that is missing or empty falls
// through to the generated ones. The generator's seed is fixed, so repeated runs of one build
// measure the same texts.
std::vector<std::string> Texts()
{
    std::vector<std::string> texts;
    if (const char* pszFile = std::getenv("TOLVA2_FORMULA_FILE")) {
        std::ifstream in(pszFile);
        for (std::string s; std::getline(in, s);)
            texts.push_back(s);
        if (!texts.empty())
            return texts;
    }
    std::mt19937 rng(4);
    // The fraction is not padded with zeros: 123 and 5 give "123.5", not "123.05".
    auto num = [&] { return std::to_string(rng() % 100000) + "." + std::to_string(rng() % 100); };
    // The range is A1 to C100, exactly the lines that Sheet fills, so each generated reference
    // finds a value.
    auto ref = [&] { return std::string(1, char('A' + rng() % 3)) + std::to_string(1 + rng() % 100); };
    static const char* const kFunctions[] = {"SQRT", "SIN", "LN", "ABS", "ATAN", "FACT"};
    for (int i = 0; i < 100000; ++i) {
        switch (i % 4) {
        case 0: // plain numbers
            texts.push_back(num());
            break;
        case 1: // mixed operators
            texts.push_back(num() + "+" + num() + "*" + num() + "-(" + num() + "/7)^2");
            break;
        case 2: // functions
            texts.push_back(std::string(kFunctions[rng() % 6]) + "(" + std::to_string(rng() % 50) + ")+MAX(" + num() +
                            "," + num() + ")");
            break;
        default: // references
            texts.push_back(ref() + "*2+" + ref() + "-" + ref() + "%");
            break;
        }
    }
    return texts;
}

// The lines that generated references read: three columns of 100, each worth its line number times
// its column, so B10 is worth 20. The application object is declared before the document, so it is
// built first and destroyed last.
struct Sheet {
    Sheet()
    {
        app.m_dPi = 3.14159265358979323846;
        doc.m_numberStyle.m_nFlags = NSF_THOUSANDS | NSF_NEG_MINUS;
        doc.m_numberStyle.m_nDecimals = 2;
        for (int c = 1; c <= 3; ++c) {
            for (int n = 1; n <= 100; ++n) {
                LineRef line(doc.GetLineAt(c, n));
                line->m_strNumber = std::to_string(n).c_str();
                // The value is stored directly, with no evaluation, so the flags for a blank
                // number and a missing value are cleared by hand too.
                line->m_nState &= ~(LSF_NUMBER_BLANK | LSF_NO_VALUE);
                line->m_dValue = n * c;
            }
        }
    }
    CTolvaApp app;
    CTolvaDoc doc;
};

// Counts one extra byte for the terminator: a capacity of 30 counts as 31 bytes, and one of 15 or
// less as none.
std::size_t HeapBytes(const CString& s)
{
    // Texts longer than the string's inline buffer live on the heap.
    return s.str().capacity() > 15 ? s.str().capacity() + 1 : 0;
}

void BM_EvaluateAndFormat(benchmark::State& state)
{
    // The library may call this function several times while it settles on an iteration count;
    // being static, the texts are built only once.
    static const std::vector<std::string> texts = Texts();
    Sheet sheet;
    std::unique_ptr<CSheetLine> line(new (&sheet.doc) CSheetLine(&sheet.doc));
    // Column 5 lies outside the A to C range of the generated references, so none of them can
    // point back at the line being evaluated.
    line->m_nColumn = 5;
    line->m_nLineNo = 1;
    std::size_t i = 0;
    for (auto _ : state) {
        line->m_strNumber = texts[i].c_str();
        double v = 0;
        // Only a negative result leads to formatting; for any other result the iteration times the
        // evaluation alone.
        if (line->EvaluateText(nullptr, nullptr, &v) < 0)
            line->FormatValue(v);
        benchmark::DoNotOptimize(line->m_strNumberDisplay);
        if (++i == texts.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["texts"] = double(texts.size());
}
BENCHMARK(BM_EvaluateAndFormat);

// Works out the pool's share per line by filling two whole columns and dividing the pool's total
// size by the lines in it, then adds the text heap of one typical line.
void PrintLineSizes()
{
    Sheet sheet;
    std::unique_ptr<CSheetLine> empty(new (&sheet.doc) CSheetLine(&sheet.doc));
    const std::size_t nRecord = sizeof(CSheetLine);
    std::unique_ptr<CSheetLine> typical(new (&sheet.doc) CSheetLine(&sheet.doc));
    typical->m_nColumn = 5;
    typical->m_nLineNo = 2;
    typical->m_strOp = "+";
    typical->m_strNumber = "1234.5*1.08";
    typical->m_strComment = "Office supplies, March";
    double v = 0;
    typical->EvaluateText(nullptr, nullptr, &v);
    typical->FormatValue(v);
    typical->m_strOpDisplay = typical->m_strOp;
    typical->m_strCommentDisplay = typical->m_strComment;
    std::size_t nHeap = 0;
    for (const CString* s : {&typical->m_strOp, &typical->m_strNumber, &typical->m_strComment, &typical->m_strOpDisplay,
                             &typical->m_strNumberDisplay, &typical->m_strCommentDisplay, &typical->m_strTokens})
        nHeap += HeapBytes(*s);
    // What an empty line costs in the pool: its record, the slot's prefix and the blocks' own
    // headers, over many lines.
    const int nLines = 3 * 100 + 2 * SHEET_LINES;
    for (int c = 4; c <= 5; ++c) {
        for (int n = 1; n <= SHEET_LINES; ++n) {
            CSheetLine* p = sheet.doc.GetLineAt(c, n);
            p->m_nOp = LINEOP_ADD; // kept when released
            sheet.doc.ReleaseLine(p);
        }
    }
    // The divisor counts the 300 lines made by Sheet, the two columns filled above, and the two
    // lines created here with the document's own operator new. With 9999 lines to a column that is
    // 300 + 19998 + 2 = 20300.
    const double dPerLine = double(sheet.doc.LinePoolBlocks()) * LINE_POOL_BLOCK_SIZE / (nLines + 2);
    std::printf("line record: %zu bytes; in the pool: %.0f bytes per line\n", nRecord, dPerLine);
    std::printf("typical line (pool share + text heap): %.0f bytes\n", dPerLine + double(nHeap));
}

} // namespace

int main(int argc, char** argv)
{
    // PrintLineSizes builds a Sheet before RunHeadlessBenchmarks is reached, so the layer has to
    // be started here first.
    platform_testing::StartHeadless(argc, argv, nullptr); // the sizes are measured on a real sheet
    PrintLineSizes();
    return RunHeadlessBenchmarks(argc, argv);
}
