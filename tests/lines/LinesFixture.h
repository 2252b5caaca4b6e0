// A sheet with a fresh application object, and a loose work line to evaluate and format texts
// on, for the line record's tests.
#pragma once

#include "document/DocFixture.h"

#include <document/LineRef.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>

#include <memory>

namespace linetest {

class SheetTest : public doctest::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        doc = MakePlainSheet();
        work.reset(new (doc.get()) CSheetLine(doc.get()));
        work->m_nColumn = 26;
        work->m_nLineNo = 9999;
    }
    void TearDown() override
    {
        work.reset();
        doc.reset();
        AppTest::TearDown();
    }

    struct Result {
        SHORT nPos;
        double dValue;
    };
    Result Eval(const char* pszText)
    {
        work->m_strNumber = pszText;
        double v = 0;
        const SHORT n = work->EvaluateText(nullptr, nullptr, &v);
        return {n, v};
    }
    // A line of the grid that holds a number, so that it stays when released.
    CSheetLine* Put(int nColumn, int nLine, double dValue, const char* pszDisplay = nullptr)
    {
        LineRef line(doc->GetLineAt(nColumn, nLine));
        line->m_strNumber = "x";
        line->m_nState &= ~(LSF_NUMBER_BLANK | LSF_NO_VALUE);
        line->m_dValue = dValue;
        line->m_strNumberDisplay = pszDisplay ? pszDisplay : "";
        return line.get();
    }
    void SetStyle(DWORD nFlags, BYTE nDecimals, WORD nCurrency = 0)
    {
        doc->m_numberStyle.m_nFlags = nFlags;
        doc->m_numberStyle.m_nDecimals = nDecimals;
        doc->m_numberStyle.m_nCurrency = nCurrency;
    }

    std::unique_ptr<CTolvaDoc> doc;
    std::unique_ptr<CSheetLine> work;
};

} // namespace linetest
