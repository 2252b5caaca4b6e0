// Typing speed: one keystroke in the number field of the first line of a 9999-line tape, from the
// key event through the window system's event path to the view repainted, in a focused
// 1280 x 1024 view. Each iteration types a digit and takes it away again with Backspace, so the
// text stays the same length; the figure printed is the time of one keystroke.
#include "BenchSheetView.h"
#include "HeadlessBenchmarks.h"

#include <document/LineRef.h>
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
#include <memory>

namespace {

struct TypingSheet {
    TypingSheet()
    {
        RegisterTolva2Resources();
        app.InitInstance();
        doc.m_bAutoDelete = FALSE;
        doc.m_chDecimal = '.';
        doc.EnsureDefaultFont();
        for (int n = 1; n <= SHEET_LINES; ++n) {
            LineRef line(doc.GetLineAt(1, n));
            CSheetLine* p = line.get();
            ++p->m_nUseCount; // held for the sheet's life
            p->m_strOp = n == 1 ? "" : "+";
            p->ParseOperator(FALSE);
            p->m_strNumber = n == 1 ? "1000" : "1";
            p->m_nState &= ~(LSF_NUMBER_BLANK | LSF_REFS_ENCODED);
            p->m_nState |= LSF_TEXT_CHANGED;
            p->Recalculate(FIELD_NUMBER, FALSE, FALSE);
            p->UpdateDisplay(FIELD_OPERATOR, FALSE);
            p->UpdateDisplay(FIELD_NUMBER, FALSE);
            doc.NoteMaxExtents(n, 1);
        }
        doc.RecalculateTape(doc.GetLineAt(1, 1), FALSE);
        doc.ReleaseLine(doc.GetLineAt(1, 1));

        view = OpenBenchView(doc, frame, 1, 1, -1);
    }
    ~TypingSheet()
    {
        frame->DestroyWindow();
        platform_testing::DrainMessages();
    }

    platform_testing::FakeServices fakes;
    CTolvaApp app;
    CTolvaDoc doc;
    CFrameWnd* frame = nullptr;
    CTolvaView* view = nullptr;
};

void BM_KeystrokeAtTheTopOfALongTape(benchmark::State& state)
{
    TypingSheet sheet;
    if (!sheet.view) {
        state.SkipWithError("no view");
        return;
    }
    // The keys must really reach the field, or the figure measures nothing.
    CSheetLine* pFirst = sheet.view->CaretLine();
    platform_testing::Press(sheet.view, '5');
    platform_testing::DrainMessages();
    const bool bTyped = pFirst && pFirst->m_strNumber == "10005";
    platform_testing::Press(sheet.view, VK_BACK);
    platform_testing::DrainMessages();
    if (!bTyped || pFirst->m_strNumber != "1000") {
        state.SkipWithError("the keys did not reach the number field");
        return;
    }
    long nKeys = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        platform_testing::Press(sheet.view, '5');
        platform_testing::DrainMessages();
        platform_testing::Press(sheet.view, VK_BACK);
        platform_testing::DrainMessages();
        nKeys += 2;
    }
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetItemsProcessed(nKeys);
    if (nKeys)
        state.counters["us_per_keystroke"] = dSeconds * 1e6 / double(nKeys);
}
BENCHMARK(BM_KeystrokeAtTheTopOfALongTape)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunHeadlessBenchmarks(argc, argv);
}
