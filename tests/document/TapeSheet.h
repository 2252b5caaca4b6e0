// A sheet for tape and reference tests: lines are typed into it as the editor commits them
// (operator, number text, comment), and held for the test's length.
#pragma once

#include "document/DocFixture.h"

#include <document/LineRef.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>

#include <memory>
#include <string>
#include <vector>

namespace tapetest {

class TapeSheet : public doctest::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        doc = MakePlainSheet();
    }
    void TearDown() override
    {
        held.clear();
        doc.reset();
        AppTest::TearDown();
    }

    // The line at a place, held until the test ends.
    CSheetLine* At(int nColumn, int nLine)
    {
        CSheetLine* p = doc->GetLineAt(nColumn, nLine);
        held.push_back(std::make_unique<LineRef>(p));
        return p;
    }

    // Puts the texts in place as a commit of the editor does, without recalculating.
    CSheetLine* Type(int nColumn, int nLine, const char* pszOp, const char* pszNumber, const char* pszComment = "")
    {
        CSheetLine* p = At(nColumn, nLine);
        SetNumberText(p, pszNumber);
        // The total line's own text is only the parentheses it closes.
        if (std::string(pszOp) == "=")
            p->EvaluateText();
        p->m_strOp = pszOp;
        p->ParseOperator(FALSE);
        p->m_strOpDisplay = p->m_strOp;
        p->m_strComment = pszComment;
        p->m_strCommentDisplay = pszComment;
        return p;
    }
    static void SetNumberText(CSheetLine* p, const char* pszNumber)
    {
        p->m_strNumber = pszNumber;
        p->m_strTokens.Empty();
        p->m_nState &= ~LSF_REFS_ENCODED;
        const std::string s(pszNumber);
        if (s.find_first_not_of(' ') == std::string::npos)
            p->m_nState |= LSF_NUMBER_BLANK;
        else
            p->m_nState &= ~LSF_NUMBER_BLANK;
        p->m_nState |= LSF_TEXT_CHANGED;
    }
    // A committed number field: the line and its dependents are dirty, then it recalculates.
    SHORT Commit(CSheetLine* p, BOOL bPropagate = TRUE)
    {
        doc->m_recalc.m_bCircularWarned = FALSE;
        p->MarkDirty();
        SHORT n = p->Recalculate(FIELD_NUMBER, FALSE, bPropagate);
        doc->m_recalc.m_bCircularWarned = FALSE;
        return n;
    }
    // Types a whole number field and commits it.
    SHORT Enter(int nColumn, int nLine, const char* pszNumber, const char* pszOp = "")
    {
        CSheetLine* p = Type(nColumn, nLine, pszOp, pszNumber);
        return Commit(p);
    }

    std::unique_ptr<CTolvaDoc> doc;
    std::vector<std::unique_ptr<LineRef>> held;
};

} // namespace tapetest
