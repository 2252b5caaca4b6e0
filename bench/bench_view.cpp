// Painting speed of the sheet view: a focused 1280 x 1024 view of a full sheet (eight columns
// of 9999 lines each: tapes with totals every ten lines, negative values in red, comments and a
// comment line now and then; every other tape ends below zero) painted whole, and scrolled line by line from line 1 to the end.
// With TOLVA2_VIEW_PNG set, the view's backing image is saved there after the first paint.
#include "BenchSheetView.h"
#include "HeadlessBenchmarks.h"

#include <document/LineRef.h>
#include <document/SheetRow.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <platform/frame.h>
#include <platform/keys.h>
#include <platform_testing/fake_services.h>
#include <platform_testing/input.h>
#include <resources/Resources.h>
#include <shell/TolvaApp.h>
#include <view/TolvaView.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kColumns = 8;

struct FullSheet {
    FullSheet()
    {
        RegisterTolva2Resources();
        app.InitInstance();
        doc.m_bAutoDelete = FALSE;
        doc.m_chDecimal = '.';
        doc.m_numberStyle.m_nFlags |= NSF_NEG_RED;
        doc.EnsureDefaultFont();
        for (int c = 1; c <= kColumns; ++c) {
            for (int n = 1; n <= SHEET_LINES; ++n) {
                LineRef line(doc.GetLineAt(c, n));
                CSheetLine* p = line.get();
                ++p->m_nUseCount; // held for the sheet's life
                const int k = n % 10;
                if (c == 3 && n % 50 == 7) {
                    p->m_nOverrides |= LINE_COMMENT_LINE;
                    if (CSheetRow* pRow = doc.FindRow(n))
                        ++pRow->m_nCommentLines;
                    p->m_strComment = "A comment line running on over the next columns";
                    p->UpdateDisplay(FIELD_COMMENT, FALSE);
                    continue;
                }
                p->m_strOp = k == 1 ? "" : k == 0 ? "=" : (k % 3 == 0 ? "-" : "+");
                p->ParseOperator(FALSE);
                if (k != 0) {
                    const int v = (n * 37 + c * 11) % 1000;
                    // Every other tape runs below zero, so its total shows in red.
                    p->m_strNumber = std::to_string(k == 9 && (n / 10) % 2 ? -4 * v : v).c_str();
                    p->m_nState &= ~(LSF_NUMBER_BLANK | LSF_REFS_ENCODED);
                    p->m_nState |= LSF_TEXT_CHANGED;
                }
                if (k == 5)
                    p->m_strComment = "item";
                p->Recalculate(FIELD_NUMBER, FALSE, FALSE);
                p->UpdateDisplay(FIELD_OPERATOR, FALSE);
                p->UpdateDisplay(FIELD_COMMENT, FALSE);
                p->UpdateDisplay(FIELD_NUMBER, FALSE);
                doc.NoteMaxExtents(n, c);
            }
        }
        for (int c = 1; c <= kColumns; ++c)
            for (int n = 1; n <= SHEET_LINES; ++n) {
                // Each tape from its first line: every tenth line, and the line after a comment line.
                if (n % 10 != 1 && !(c == 3 && n % 50 == 8))
                    continue;
                LineRef line(doc.GetLineAt(c, n));
                doc.RecalculateTape(line.get(), FALSE);
            }

        view = OpenBenchView(doc, frame, 2, 3, 0);
    }
    ~FullSheet()
    {
        if (frame)
            frame->DestroyWindow();
        platform_testing::DrainMessages();
    }
    void Paint()
    {
        view->Invalidate(FALSE);
        view->UpdateWindow();
    }

    platform_testing::FakeServices fakes;
    CTolvaApp app;
    CTolvaDoc doc;
    CFrameWnd* frame = nullptr;
    CTolvaView* view = nullptr;
};

FullSheet& Sheet()
{
    static FullSheet* pSheet = new FullSheet; // kept for the process: both benchmarks share it
    return *pSheet;
}

void BM_PaintFullView(benchmark::State& state)
{
    FullSheet& sheet = Sheet();
    if (!sheet.view) {
        state.SkipWithError("no view");
        return;
    }
    sheet.view->m_nTopLine = 1;
    sheet.view->ComputeVisibleExtent();
    sheet.Paint();
    if (const char* pszPath = std::getenv("TOLVA2_VIEW_PNG"))
        platform_testing::SaveImage(sheet.view, pszPath);
    for (auto _ : state)
        sheet.Paint();
    CRect rc;
    sheet.view->GetClientRect(&rc);
    state.counters["width"] = rc.Width();
    state.counters["height"] = rc.Height();
}
BENCHMARK(BM_PaintFullView)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_ScrollThrough9999Lines(benchmark::State& state)
{
    FullSheet& sheet = Sheet();
    if (!sheet.view) {
        state.SkipWithError("no view");
        return;
    }
    int nSteps = 0;
    double dSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sheet.view->m_nTopLine = 1;
        sheet.view->ComputeVisibleExtent();
        sheet.Paint();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        nSteps = 0;
        while (sheet.view->m_nLastVisibleLine < SHEET_LINES && nSteps < SHEET_LINES) {
            sheet.view->ScrollLines(VK_DOWN, 1, FALSE, TRUE);
            ++nSteps;
        }
        dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["lines"] = nSteps;
    state.counters["per_line_us"] = nSteps ? dSeconds * 1e6 / nSteps : 0;
    state.counters["top_line"] = sheet.view->m_nTopLine;
}
BENCHMARK(BM_ScrollThrough9999Lines)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunHeadlessBenchmarks(argc, argv); }
