// The test program's main: headless before any Qt object exists, so the tests can be listed
// and run without a display.
#include <platform_testing/headless.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    platform_testing::StartHeadless(argc, argv, TOLVA2_TEST_FONTCONFIG);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
