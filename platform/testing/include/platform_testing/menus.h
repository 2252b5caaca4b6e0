// Driving a frame's menu bar from tests through Qt's own menus: a popup is opened as a click on
// the menu bar opens it (the frame hears WM_INITMENUPOPUP and updates the items), and an item is
// chosen by a click on it, which posts its command.
#pragma once

#include <platform/string.h>
#include <platform/types.h>

#include <vector>

class CWnd;

namespace platform_testing {

// What the menu bar shows for an item, as Qt has it.
struct ShownMenuItem {
    bool found = false;
    bool enabled = false;
    bool checked = false;
    CString text; // Windows-1252, with "&" and "\t" as the menu has them
};

// The titles of pFrame's menu bar, in order ("&File", ...).
std::vector<CString> MenuBarTitles(CWnd* pFrame);
// Opens the menu bar's popup nIndex as a click would, and leaves it open.
bool OpenMenuBarPopup(CWnd* pFrame, int nIndex);
// The item nID of the open popups (or of a popup opened for the purpose): enabled, checked, text.
ShownMenuItem ShownItem(CWnd* pFrame, int nPopup, UINT nID);
// The texts of the items of popup nPopup after opening it (separators as "-").
std::vector<CString> ShownPopupTexts(CWnd* pFrame, int nPopup);
// Opens popup nPopup and clicks item nID in it (nested popups are opened on the way); the posted
// command has run when this returns. False when the item was not there or not enabled.
bool ChooseMenuItem(CWnd* pFrame, int nPopup, UINT nID);
// Opens popup nPopup and moves the pointer onto item nID (the frame hears WM_MENUSELECT); the
// popup stays open. False when the item is not there.
bool HoverMenuItem(CWnd* pFrame, int nPopup, UINT nID);
// Closes whatever popup is open.
void CloseMenus(CWnd* pFrame);

} // namespace platform_testing
