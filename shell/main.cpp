// The program's entry point: the one application object, the resources, and the layer's start.
#include <shell/TolvaApp.h>

#include <resources/Resources.h>

#include <platform/winapp.h>

// The one application object of the program, made before main runs.
CTolvaApp theApp;

int main(int argc, char** argv)
{
    RegisterTolva2Resources();
    return AfxWinMain(argc, argv);
}
