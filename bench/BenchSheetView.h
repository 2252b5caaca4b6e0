// A sheet shown the way the user sees it for the view benchmarks: a 1280 x 1024 frame whose one
// pane is the sheet's view, focused, with the caret in a number field.
#pragma once

#include <document/LineRef.h>
#include <document/TolvaDoc.h>
#include <lines/SheetLine.h>
#include <platform/frame.h>
#include <platform_testing/input.h>
#include <view/TolvaView.h>

// Opens the frame; returns the view (or nullptr when it could not be made) and sets frame.
inline CTolvaView* OpenBenchView(CTolvaDoc& doc, CFrameWnd*& frame, int nColumn, int nLine, int nCaret)
{
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(CTolvaView);
    ctx.m_pCurrentDoc = &doc;
    frame = new CFrameWnd;
    frame->Create(nullptr, "Sheet", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1280, 1024), nullptr, nullptr, 0,
                  &ctx);
    frame->InitialUpdateFrame(&doc, TRUE);
    auto* view = dynamic_cast<CTolvaView*>(frame->GetActiveView());
    if (!view)
        return nullptr;
    view->SetFocus();
    platform_testing::DrainMessages();
    LineRef line(doc.GetLineAt(nColumn, nLine));
    view->GoToField(line.get(), FIELD_NUMBER, nCaret < 0 ? line->m_strNumber.GetLength() : nCaret, FALSE, TRUE,
                    FEM_EDIT);
    platform_testing::DrainMessages();
    return view;
}
