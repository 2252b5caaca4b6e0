// Font work over a whole sheet: a font change applied to every field of all 26 columns of 9999
// lines (each place becomes a line holding the font), and a zoom of such a sheet to 200 percent
// and back, which remaps every field's font.
#include "HeadlessBenchmarks.h"

#include <document/TolvaDoc.h>
#include <lines/FontChange.h>
#include <lines/SheetLine.h>
#include <shell/TolvaApp.h>


namespace {

void SelectWholeSheet(CTolvaDoc& doc)
{
    CSheetLine* anchor = doc.GetLineAt(1, 1);
    CSheetLine* end = doc.GetLineAt(SHEET_COLUMNS, SHEET_LINES);
    doc.SetSelectionAnchor(anchor, FIELD_NUMBER, 0);
    doc.ExtendSelection(end, FIELD_NUMBER, 0, FALSE, nullptr);
    doc.ReleaseLine(anchor);
    doc.ReleaseLine(end);
}

void BM_BoldOverWholeSheet(benchmark::State& state)
{
    CTolvaApp app;
    for (auto _ : state) {
        CTolvaDoc doc;
        doc.EnsureDefaultFont();
        SelectWholeSheet(doc);
        CFontChange bold;
        bold.m_nBold = 1;
        doc.ApplyFontToSelection(nullptr, bold, TRUE, TRUE, TRUE);
        benchmark::DoNotOptimize(doc.LinesInUse());
    }
}
BENCHMARK(BM_BoldOverWholeSheet)->Unit(benchmark::kMillisecond);

void BM_ZoomWholeSheet(benchmark::State& state)
{
    CTolvaApp app;
    CTolvaDoc doc;
    doc.EnsureDefaultFont();
    SelectWholeSheet(doc);
    CFontChange bold;
    bold.m_nBold = 1;
    doc.ApplyFontToSelection(nullptr, bold, TRUE, TRUE, TRUE);
    for (auto _ : state) {
        doc.SetZoom(200);
        doc.SetZoom(100);
    }
}
BENCHMARK(BM_ZoomWholeSheet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunHeadlessBenchmarks(argc, argv);
}
