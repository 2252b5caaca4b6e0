// The layer's one Qt application object and the message loop that runs on it.
#pragma once

class CWinApp;

namespace platform_internal {
// Creates Qt's application object once (the first call wins), then puts LC_NUMERIC back to "C",
// which Qt's construction changes to the user's locale.
void EnsureQtApplication(int argc, char** argv);
// Runs the message loop until the program's main frame is destroyed; the exit code.
int RunMessageLoop(CWinApp* pApp);
} // namespace platform_internal
