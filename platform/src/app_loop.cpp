#include "app_loop.h"

#include "message_loop.h"
#include "window_impl.h"

#include <QApplication>

#include <clocale>

namespace platform_internal {

void EnsureQtApplication(int argc, char** argv)
{
    if (QCoreApplication::instance())
        return;
    // Qt keeps references to argc and argv for the application's life.
    static int s_argc = 0;
    static char* s_argv[2] = {nullptr, nullptr};
    static char s_name[] = "tolva2";
    s_argc = 1;
    s_argv[0] = (argc > 0 && argv && argv[0]) ? argv[0] : s_name;
    auto* app = new QApplication(s_argc, s_argv);
    // The program ends when its main frame is destroyed, never because a window was hidden.
    app->setQuitOnLastWindowClosed(false);
    std::setlocale(LC_NUMERIC, "C");
}

int RunMessageLoop(CWinApp*)
{
    int nCode = 0;
    // A quit asked for before the loop started ends it at once, once what waits has run.
    RunPasses();
    if (TakeQuitRequest(&nCode))
        return nCode;
    EnterLoop();
    SchedulePump();
    nCode = QApplication::exec();
    LeaveLoop();
    TakeQuitRequest(nullptr);
    return nCode;
}

} // namespace platform_internal
