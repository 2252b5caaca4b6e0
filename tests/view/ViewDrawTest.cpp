#include "ViewFixture.h"

namespace {

using viewtest::ViewTest;

TEST_F(ViewTest, TheFixtureOpensAFocusedViewOfTheAskedSize)
{
    FillSample();
    CTolvaView* pView = OpenView(500, 300);
    ASSERT_NE(pView, nullptr);
    CRect rc;
    pView->GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 500);
    EXPECT_EQ(rc.Height(), 300);
    EXPECT_EQ(CWnd::GetFocus(), pView);
    EXPECT_EQ(pView->m_nAreaWidth, 500 - doc->m_nLineNumberWidth);
}

} // namespace

namespace {
TEST_F(ViewTest, Screenshot)
{
    FillSample();
    OpenView(640, 300);
    Repaint();
    platform_testing::SaveImage(view, "/tmp/draw-sample.png");
}
} // namespace
