// Recalculation speed: a full sheet of tapes (26 columns of 9999 lines) recalculated from
// scratch; one edit at the top of a 9999-line tape; one edit of a line that 9,998 others refer
// to; one edit at the head of a chain of 9999 references.
#include "HeadlessBenchmarks.h"

#include <document/LineRef.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <shell/TolvaApp.h>


#include <cstdio>
#include <memory>
#include <string>

namespace {

struct Sheet {
    Sheet()
    {
        app.m_dPi = 3.14159265358979323846;
        doc.m_numberStyle.m_nDecimals = 2;
    }
    // Puts the texts in place as the editor's commit does, and evaluates the line alone.
    CSheetLine* Type(int nColumn, int nLine, const char* pszOp, const std::string& number, BOOL bEvaluate = TRUE)
    {
        LineRef line(doc.GetLineAt(nColumn, nLine));
        CSheetLine* p = line.get();
        ++p->m_nUseCount; // held for the sheet's life
        p->m_strOp = pszOp;
        p->ParseOperator(FALSE);
        p->m_strOpDisplay = p->m_strOp;
        if (!p->IsResultLine()) {
            p->m_strNumber = number.c_str();
            p->m_nState &= ~(LSF_NUMBER_BLANK | LSF_REFS_ENCODED);
            p->m_nState |= LSF_TEXT_CHANGED;
            if (bEvaluate)
                p->Recalculate(FIELD_NUMBER, FALSE, FALSE);
        }
        return p;
    }
    void Edit(CSheetLine* p, const std::string& number)
    {
        p->m_strNumber = number.c_str();
        p->m_strTokens.Empty();
        p->m_nState &= ~LSF_REFS_ENCODED;
        p->m_nState |= LSF_TEXT_CHANGED;
        doc.m_recalc.m_bCircularWarned = FALSE;
        p->MarkDirty();
        p->Recalculate(FIELD_NUMBER, FALSE, TRUE);
    }
    // A tape in one column: a starting value, operator lines, and a total at the end.
    void FillTape(int nColumn, BOOL bEvaluate = TRUE)
    {
        Type(nColumn, 1, "", "1", bEvaluate);
        static const char* const kOps[] = {"+", "-", "*", "/"};
        static const char* const kNumbers[] = {"3", "1", "1.0001", "1.0001"};
        for (int i = 2; i < SHEET_LINES; ++i)
            Type(nColumn, i, kOps[i % 4], kNumbers[i % 4], bEvaluate);
        Type(nColumn, SHEET_LINES, "=", "", bEvaluate);
    }
    CTolvaApp app;
    CTolvaDoc doc;
};

void BM_FullSheetOfTapesFromScratch(benchmark::State& state)
{
    Sheet sheet;
    for (int c = 1; c <= SHEET_COLUMNS; ++c)
        sheet.FillTape(c, FALSE);
    for (auto _ : state) {
        // Every number evaluated anew, then every tape.
        for (int c = 1; c <= SHEET_COLUMNS; ++c) {
            for (CSheetLine* p = sheet.doc.GetColumn(c)->m_pFirstLine; p; p = p->m_pNextInColumn) {
                if (!p->IsResultLine()) {
                    p->m_nState |= LSF_TEXT_CHANGED;
                    p->Recalculate(FIELD_NUMBER, FALSE, FALSE);
                }
            }
            sheet.doc.RecalculateTape(sheet.doc.GetColumn(c)->m_pFirstLine, FALSE);
        }
    }
    state.counters["lines"] = double(SHEET_COLUMNS) * SHEET_LINES;
}
BENCHMARK(BM_FullSheetOfTapesFromScratch)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EditAtTheTopOfALongTape(benchmark::State& state)
{
    Sheet sheet;
    sheet.FillTape(1);
    CSheetLine* first = sheet.doc.GetColumn(1)->m_pFirstLine;
    int n = 0;
    for (auto _ : state)
        sheet.Edit(first, std::to_string(2 + (n++ % 7)));
}
BENCHMARK(BM_EditAtTheTopOfALongTape)->Unit(benchmark::kMillisecond);

void BM_EditALineThatAllOthersReferTo(benchmark::State& state)
{
    Sheet sheet;
    CSheetLine* a1 = sheet.Type(1, 1, "", "1");
    for (int i = 2; i <= SHEET_LINES; ++i)
        sheet.Type(2, i, "", "A1*2+" + std::to_string(i));
    int n = 0;
    for (auto _ : state)
        sheet.Edit(a1, std::to_string(2 + (n++ % 7)));
    state.counters["dependents"] = SHEET_LINES - 1;
}
BENCHMARK(BM_EditALineThatAllOthersReferTo)->Unit(benchmark::kMillisecond);

void BM_EditTheHeadOfALongChain(benchmark::State& state)
{
    Sheet sheet;
    CSheetLine* a1 = sheet.Type(1, 1, "", "1");
    for (int i = 2; i <= SHEET_LINES; ++i)
        sheet.Type(1, i, "", "A" + std::to_string(i - 1) + "+1");
    int n = 0;
    for (auto _ : state)
        sheet.Edit(a1, std::to_string(2 + (n++ % 7)));
    state.counters["chain"] = SHEET_LINES;
}
BENCHMARK(BM_EditTheHeadOfALongChain)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunHeadlessBenchmarks(argc, argv);
}
