// Starting the layer headless for the tests: Qt's offscreen platform and the project's fonts,
// chosen before any Qt object exists.
#pragma once

namespace platform_testing {
// Selects the offscreen platform and the test font configuration (unless the environment
// already names them), then creates the layer's application object.
void StartHeadless(int argc, char** argv, const char* pszFontConfig);
} // namespace platform_testing
