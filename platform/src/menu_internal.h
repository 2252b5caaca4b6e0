// The layer's side of menus: loading a registered menu, and the Qt menu bar of a frame.
#pragma once

#include <platform/menu.h>
#include <platform/window.h>

class QMenuBar;

namespace platform_internal {
// A fresh menu from resource nID; null when none is registered.
HMENU LoadMenuResource(UINT nID);
// Places the frame's menu bar across the top of its client area, nWidth wide; its height (0
// without a menu bar).
int LayoutMenuBar(CWnd* pFrame, int nWidth);
int MenuBarHeight(const CWnd* pFrame);
QMenuBar* MenuBarOf(const CWnd* pFrame);
// Alt+letter (nChar, the letter) or F10 (nChar 0) opens the menu bar's popup with that mnemonic
// (the first one for F10); false when the frame has none.
bool OpenMenuByKey(CWnd* pFrame, UINT nChar);
// The frame is going: its menu bar and system menu go with it (its menus stay its owner's).
void ForgetFrameMenus(const CWnd* pFrame);
} // namespace platform_internal
