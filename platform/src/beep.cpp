/*
 * Sends MessageBeep to a replaceable service that is not owned here; passing null brings back the
 * desktop bell, which stays silent until a Qt application exists.
 */
#include <platform/beep.h>

#include <QApplication>

namespace {

class DesktopBell final : public BeepService {
public:
    void Beep(UINT) override
    {
        if (QCoreApplication::instance())
            QApplication::beep();
    }
};

DesktopBell g_bell;
BeepService* g_pBeep = &g_bell;

} // namespace

void SetBeepService(BeepService* pService)
{
    g_pBeep = pService ? pService : &g_bell;
}

BOOL MessageBeep(UINT uType)
{
    g_pBeep->Beep(uType);
    return TRUE;
}
