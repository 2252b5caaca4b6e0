// The fixture of the sheet view's tests: a fresh application, one sheet with its default font,
// and a frame hosting a sheet view of a chosen client size, shown and holding the focus. Lines
// are typed in as the editor commits them, and the sheet can be filled with a sample of tapes,
// totals, negative values and comment lines.
#pragma once

#include "../document/DocFixture.h"

#include <document/LineRef.h>
#include <document/SheetColumn.h>
#include <document/SheetRow.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <platform/frame.h>
#include <platform_testing/input.h>
#include <view/TolvaView.h>

#include <memory>
#include <string>
#include <vector>

namespace viewtest {

class ViewTest : public doctest::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        doc = MakePlainSheet();
        doc->m_bAutoDelete = FALSE; // lives in the fixture, not with its last view
        doc->EnsureDefaultFont();
    }
    void TearDown() override
    {
        held.clear();
        for (CFrameWnd* pFrame : frames)
            if (pFrame->GetSafeHwnd())
                pFrame->DestroyWindow(); // deletes the frame and its view
        frames.clear();
        view = nullptr;
        platform_testing::DrainMessages();
        doc.reset();
        AppTest::TearDown();
    }

    // A frame whose client area is cx by cy, with a sheet view of the sheet filling it, shown,
    // updated for the first time and focused. The first view opened is also `view`.
    CTolvaView* OpenView(int cx = 640, int cy = 400)
    {
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CTolvaView);
        ctx.m_pCurrentDoc = doc.get();
        auto* pFrame = new CFrameWnd;
        if (!pFrame->Create(nullptr, "Sheet", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, cx, cy), nullptr,
                            nullptr, 0, &ctx)) {
            ADD_FAILURE() << "the frame was not made";
            return nullptr;
        }
        frames.push_back(pFrame);
        pFrame->InitialUpdateFrame(doc.get(), TRUE);
        auto* pView = dynamic_cast<CTolvaView*>(pFrame->GetActiveView());
        if (!pView) {
            ADD_FAILURE() << "the frame has no sheet view";
            return nullptr;
        }
        pView->SetFocus();
        platform_testing::DrainMessages();
        // The view's scroll bars take room from the frame's client area: the frame grows by it.
        // Asked sizes are what MoveWindow takes, which is what it is told, not what the window
        // rectangle reads back.
        int nFrameWidth = cx, nFrameHeight = cy;
        for (int nTry = 0; nTry < 4; ++nTry) {
            CRect rcView;
            pView->GetClientRect(&rcView);
            if (rcView.Width() == cx && rcView.Height() == cy)
                break;
            nFrameWidth += cx - rcView.Width();
            nFrameHeight += cy - rcView.Height();
            pFrame->MoveWindow(0, 0, nFrameWidth, nFrameHeight);
            platform_testing::DrainMessages();
        }
        if (!view)
            view = pView;
        return pView;
    }

    // Paints the whole view now.
    void Repaint(CTolvaView* pView = nullptr)
    {
        pView = pView ? pView : view;
        pView->Invalidate(FALSE);
        pView->UpdateWindow();
    }

    // The line at a place, held until the test ends.
    CSheetLine* At(int nColumn, int nLine)
    {
        CSheetLine* p = doc->GetLineAt(nColumn, nLine);
        held.push_back(std::make_unique<LineRef>(p));
        return p;
    }

    // Types the three texts of a line and commits them as the editor does: the number field
    // recalculates with its tape, and every field's width is measured again.
    CSheetLine* Enter(int nColumn, int nLine, const char* pszOp, const char* pszNumber, const char* pszComment = "")
    {
        CSheetLine* p = At(nColumn, nLine);
        p->m_strNumber = pszNumber;
        p->m_strTokens.Empty();
        p->m_nState &= ~LSF_REFS_ENCODED;
        if (std::string(pszNumber).find_first_not_of(' ') == std::string::npos)
            p->m_nState |= LSF_NUMBER_BLANK;
        else
            p->m_nState &= ~LSF_NUMBER_BLANK;
        p->m_nState |= LSF_TEXT_CHANGED;
        p->m_strOp = pszOp;
        p->ParseOperator(FALSE);
        p->m_strComment = pszComment;
        doc->m_recalc.m_bCircularWarned = FALSE;
        p->MarkDirty();
        p->Recalculate(FIELD_NUMBER, FALSE, TRUE);
        p->UpdateDisplay(FIELD_OPERATOR, FALSE);
        p->UpdateDisplay(FIELD_COMMENT, FALSE);
        p->UpdateDisplay(FIELD_NUMBER, FALSE);
        doc->NoteMaxExtents(nLine, nColumn);
        return p;
    }

    // A comment line: only its comment shows, running on over empty columns to its right.
    CSheetLine* EnterCommentLine(int nColumn, int nLine, const char* pszComment)
    {
        CSheetLine* p = At(nColumn, nLine);
        if (!p->IsCommentLine()) {
            p->m_nOverrides |= LINE_COMMENT_LINE;
            if (CSheetRow* pRow = doc->FindRow(nLine))
                ++pRow->m_nCommentLines;
        }
        p->m_strComment = pszComment;
        p->UpdateDisplay(FIELD_COMMENT, FALSE);
        doc->NoteMaxExtents(nLine, nColumn);
        return p;
    }

    // The sample sheet: in A a tape 12 + 3 - 20 = -5 (negative, shown in red) with comments on
    // lines 1 and 4, a second tape in B (100 * 2 = 200) and a comment line at C7 whose text
    // runs over the empty columns D and E up to F7, which holds a number.
    void FillSample()
    {
        doc->m_numberStyle.m_nFlags |= NSF_NEG_RED;
        Enter(1, 1, "", "12", "first");
        Enter(1, 2, "+", "3");
        Enter(1, 3, "-", "20");
        Enter(1, 4, "=", "", "total");
        Enter(2, 1, "", "100");
        Enter(2, 2, "*", "2");
        Enter(2, 3, "=", "");
        EnterCommentLine(3, 7, "A comment line that runs on over the empty columns");
        Enter(6, 7, "", "42");
    }

    // Sheet-area coordinates of the view to its client pixels.
    CPoint Client(int xSheet, int ySheet, CTolvaView* pView = nullptr)
    {
        return (pView ? pView : view)->SheetToClient(CPoint(xSheet, ySheet));
    }
    COLORREF Pixel(int x, int y, CTolvaView* pView = nullptr)
    {
        return platform_testing::ReadPixel(pView ? pView : view, x, y);
    }
    COLORREF SheetPixel(int xSheet, int ySheet, CTolvaView* pView = nullptr)
    {
        CPoint pt = Client(xSheet, ySheet, pView);
        return Pixel(pt.x, pt.y, pView);
    }

    std::unique_ptr<CTolvaDoc> doc;
    CTolvaView* view = nullptr;
    std::vector<CFrameWnd*> frames;
    std::vector<std::unique_ptr<LineRef>> held;
};

} // namespace viewtest
