// Dialog templates of the shell: the About box and the close-calculator prompt.
#include <resources/ResourceTables.h>
#include <resources/resource.h>

#include <platform/dialog.h>
#include <platform/msgbox.h>

#include <iterator>

namespace {

// Shared by both templates. DS_SETFONT goes with the font name and size that each template gives;
// without it they would not apply.
constexpr DWORD kModal = DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Positions and sizes are in dialog units, so they scale with the dialog font. 0xFFFF is the usual
// id for static items that need none; the version line has a real id, so code can reach it.
const DialogItemTemplate kAboutItems[] = {
    {"STATIC", "#1", 0xFFFF, SS_ICON, 11, 17, 20, 20},
    {"STATIC", "Tolva2 Version 2.0", IDC_ABOUT_VERSION, SS_LEFT | SS_NOPREFIX, 40, 10, 150, 8},
    {"STATIC", "A desktop calculator that keeps every calculation on adding-machine tapes.", 0xFFFF, SS_LEFT, 40,
     25, 150, 16},
    {"STATIC", "Copyright (C) Merivant", 0xFFFF, SS_LEFT, 40, 45, 150, 8},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 198, 6, 50, 14},
};

const DialogTemplate kAbout = {"About Tolva2", kModal, 256, 62, "MS Sans Serif", 8,
                               kAboutItems, std::size(kAboutItems)};

// "#32514" is the number of the system's question icon. Yes is the default button, so Enter picks
// it unless another button has the focus. The check box label carries its own line break and needs
// BS_MULTILINE to show it.
const DialogItemTemplate kCloseItems[] = {
    {"STATIC", "#32514", 0xFFFF, SS_ICON, 10, 10, 20, 20},
    {"STATIC", "Close calculator?", 0xFFFF, SS_LEFT, 40, 16, 110, 8},
    {"BUTTON", "Yes", IDYES, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 160, 8, 50, 14},
    {"BUTTON", "No", IDNO, BS_PUSHBUTTON | WS_TABSTOP, 160, 26, 50, 14},
    {"BUTTON", "   Always close the calculator when\n   the TolvaSheet window is closed.", IDC_ALWAYS_CLOSE,
     BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP, 10, 46, 150, 20},
};

const DialogTemplate kClosePrompt = {"Tolva2", kModal, 220, 72, "MS Sans Serif", 8,
                                     kCloseItems, std::size(kCloseItems)};

} // namespace

void RegisterDialogs()
{
    RegisterDialogTemplate(IDD_ABOUTBOX, &kAbout);
    RegisterDialogTemplate(IDD_CLOSE_CALCULATOR, &kClosePrompt);
}
