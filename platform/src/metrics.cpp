/*
 * Answers screen-size, work-area and caption-height queries from whichever screen service is
 * installed, by default one that asks Qt's primary screen.
 */
#include <platform/metrics.h>

#include <QGuiApplication>
#include <QScreen>

namespace {

class DesktopScreen final : public ScreenService {
public:
    SIZE GetScreenSize() override
    {
        if (QScreen* pScreen = PrimaryScreen())
            return {pScreen->geometry().width(), pScreen->geometry().height()};
        return {1024, 768};
    }
    RECT GetWorkArea() override
    {
        if (QScreen* pScreen = PrimaryScreen()) {
            QRect r = pScreen->availableGeometry();
            // Right and bottom are exclusive, so they are built from left plus width: an area at x
            // 0 that is 1920 wide gives 1920, where QRect::right() would give 1919.
            return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        }
        SIZE size = GetScreenSize();
        return {0, 0, size.cx, size.cy};
    }

private:
    static QScreen* PrimaryScreen()
    {
        // Without a GUI application the cast yields null, and callers then fall back to the fixed
        // 1024 by 768.
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                           : nullptr;
    }
};

DesktopScreen g_desktopScreen;
ScreenService* g_pScreen = &g_desktopScreen;

} // namespace

void SetScreenService(ScreenService* pService)
{
    // Null brings the desktop screen back; the pointer is only borrowed, so the service must
    // outlive its use.
    g_pScreen = pService ? pService : &g_desktopScreen;
}

int GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXSCREEN:
        return g_pScreen->GetScreenSize().cx;
    case SM_CYSCREEN:
        return g_pScreen->GetScreenSize().cy;
    case SM_CYCAPTION:
        return 19;
    default:
        return 0;
    }
}

BOOL SystemParametersInfo(UINT uiAction, UINT, void* pvParam, UINT)
{
    if (uiAction != SPI_GETWORKAREA || !pvParam)
        return FALSE;
    *static_cast<RECT*>(pvParam) = g_pScreen->GetWorkArea();
    return TRUE;
}
