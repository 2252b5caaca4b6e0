// A screen with two device pixels to the logical one: the backing image has the whole ratio, and
// drawing, scrolling and reading back stay aligned. Qt's scale factor is fixed when its
// application starts, so the checks run in a copy of this program started with the factor set.
#include "WindowTestSupport.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform_testing;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST(WindowRatio, DrawingAndScrollingStayAlignedAtTwoDevicePixels)
{
    char logPath[] = "/tmp/tolva2-ratio-XXXXXX";
    int fd = mkstemp(logPath);
    ASSERT_GE(fd, 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("QT_SCALE_FACTOR", "2", 1);
        setenv("TOLVA2_RATIO_CHILD", "1", 1);
        execl("/proc/self/exe", "tolva2_tests", "--gtest_filter=WindowRatioChild.*", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(logPath);
    std::string output((std::istreambuf_iterator<char>(in)), {});
    unlink(logPath);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

class WindowRatioChild : public WindowFixture {};

// Runs only inside the copy started above.
TEST_F(WindowRatioChild, Checks)
{
    if (!std::getenv("TOLVA2_RATIO_CHILD"))
        GTEST_SKIP() << "started by WindowRatio.DrawingAndScrollingStayAlignedAtTwoDevicePixels";
    LogWnd* w = TopLevel("r");
    w->m_crPaint = kWhite;
    DrainMessages();
    ASSERT_EQ(PixelRatioOf(w), 2);
    CClientDC dc(w);
    dc.FillSolidRect(10, 10, 1, 1, kRed);
    EXPECT_EQ(ReadPixel(w, 10, 10), kRed);
    EXPECT_EQ(ReadPixel(w, 11, 10), kWhite);
    w->ScrollWindow(3, 5);
    EXPECT_EQ(ReadPixel(w, 13, 15), kRed);
    EXPECT_EQ(ReadPixel(w, 10, 10), kWhite);
    EXPECT_EQ(ReadPixel(w, 14, 15), kWhite);
    CRect update;
    EXPECT_TRUE(w->GetUpdateRect(&update));
    EXPECT_EQ(update, CRect(0, 0, 200, 100));
}

} // namespace
