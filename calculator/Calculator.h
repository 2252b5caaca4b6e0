// CCalculator: the skinned calculator window beside the sheets. The application keeps it in
// CTolvaApp::m_pCalculator, which stays null until the calculator is made; every caller checks.
#pragma once

#include <platform/window.h>

class CCalculator : public CWnd {
public:
};
