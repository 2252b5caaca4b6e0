#include "../document/DocFixture.h"

#include <platform/frame.h>
#include <platform_testing/input.h>
#include <view/TolvaView.h>

namespace {

class TolvaViewTest : public doctest::AppTest {};

// The sheet view is a real window: a frame makes it for the sheet, a click through the event
// path focuses it, and it leaves the sheet's view list when its frame goes.
TEST_F(TolvaViewTest, AFrameMakesTheSheetViewWhichTakesClicksAndLeavesTheSheetWithItsWindow)
{
    CTolvaDoc doc;
    doc.m_bAutoDelete = FALSE; // lives on this stack, not with its last view
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(CTolvaView);
    ctx.m_pCurrentDoc = &doc;
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "Sheet", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr,
                               nullptr, 0, &ctx));
    pFrame->InitialUpdateFrame(&doc, TRUE);
    platform_testing::DrainMessages();

    auto* pView = dynamic_cast<CTolvaView*>(pFrame->GetActiveView());
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetSheet(), &doc);
    POSITION pos = doc.GetFirstViewPosition();
    EXPECT_EQ(doc.GetNextView(pos), pView);

    platform_testing::Click(pView, CPoint(20, 20));
    platform_testing::DrainMessages();
    EXPECT_EQ(CWnd::GetFocus(), pView);

    pFrame->DestroyWindow(); // deletes the frame and its view
    EXPECT_EQ(doc.GetFirstViewPosition(), POSITION(nullptr));
}

} // namespace
