// The program's entry point: the one application object, the resources, and the layer's start.
#include <shell/TolvaApp.h>

#include <resources/Resources.h>

#include <platform/frame.h>
#include <platform/winapp.h>

namespace {

// The program's main window is a frame titled with its name; closing it ends the program.
class CTolvaProgram : public CTolvaApp {
public:
    BOOL InitInstance() override
    {
        if (!CTolvaApp::InitInstance())
            return FALSE;
        auto* pFrame = new CFrameWnd;
        if (!pFrame->Create(nullptr, "Tolva2")) {
            if (!pFrame->m_hWnd)
                delete pFrame;
            return FALSE;
        }
        m_pMainWnd = pFrame;
        pFrame->ShowWindow(m_nCmdShow);
        pFrame->UpdateWindow();
        return TRUE;
    }
};

} // namespace

// The one application object of the program, made before main runs.
CTolvaProgram theApp;

int main(int argc, char** argv)
{
    RegisterTolva2Resources();
    return AfxWinMain(argc, argv);
}
