// A screen of the test's choosing: by default 1024 x 768 with a 28-pixel panel at the bottom.
#pragma once

#include <platform/metrics.h>

namespace platform_testing {

class FakeScreen final : public ScreenService {
public:
    SIZE GetScreenSize() override { return m_size; }
    RECT GetWorkArea() override { return m_rcWork; }
    // A screen of cx x cy whose work area is all of it less nPanel pixels at the bottom.
    void Set(int cx, int cy, int nPanel = 28)
    {
        m_size = {cx, cy};
        m_rcWork = {0, 0, cx, cy - nPanel};
    }

    SIZE m_size{1024, 768};
    RECT m_rcWork{0, 0, 1024, 740};
};

} // namespace platform_testing
