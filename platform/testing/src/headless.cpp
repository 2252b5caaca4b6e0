/*
 * Sets the environment before creating the application, since Qt reads its platform choice at
 * startup; the 0 passed to setenv keeps existing values.
 */
#include <platform_testing/headless.h>

#include "app_loop.h"

#include <cstdlib>

namespace platform_testing {

void StartHeadless(int argc, char** argv, const char* pszFontConfig)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (pszFontConfig)
        setenv("FONTCONFIG_FILE", pszFontConfig, 0);
    platform_internal::EnsureQtApplication(argc, argv);
}

} // namespace platform_testing
