// Menus: a menu is a list of items (commands, separators, popups holding menus of their own),
// kept by the layer and shown by Qt. A frame's menu bar is a Qt menu bar built from its menu;
// before a popup opens, its frame hears WM_INITMENUPOPUP and the frame's update handlers set
// each item (CCmdUI: enable, check, text), and a chosen item posts WM_COMMAND to the frame.
// Menu items carry no Qt shortcuts: the accelerator tables make the keys.
//
// Menus come from resources registered by id (RegisterMenu) or are built item by item. A handle
// (HMENU) names one menu while it exists; CMenu::FromHandle gives a CMenu for it that lives as
// long as the menu.
#pragma once

#include <platform/object.h>
#include <platform/string.h>
#include <platform/types.h>

#include <cstddef>

// Item flags, at their documented values.
enum : UINT {
    MF_BYCOMMAND = 0x0000,
    MF_BYPOSITION = 0x0400,
    MF_STRING = 0x0000,
    MF_ENABLED = 0x0000,
    MF_GRAYED = 0x0001,
    MF_DISABLED = 0x0002,
    MF_UNCHECKED = 0x0000,
    MF_CHECKED = 0x0008,
    MF_POPUP = 0x0010,
    MF_END = 0x0080,
    MF_SEPARATOR = 0x0800,
    MF_DEFAULT = 0x1000,
};
// GetMenuState and GetMenuItemID answer this for an item that does not exist.
constexpr UINT MENU_ITEM_NOT_FOUND = 0xFFFFFFFF;

// One entry of a menu resource, in order. {MF_POPUP, 0, "&File"} opens a popup: the entries
// after it are its items until the entry {MF_END, 0, nullptr} that closes it (popups nest).
// {MF_SEPARATOR, 0, nullptr} is a separator; any other entry is a command {flags, id, text},
// its text with "&" before the mnemonic and "\t" before the shortcut shown at the right.
struct MenuTemplateItem {
    UINT nFlags;
    UINT nID;
    const char* pszText; // Windows-1252 bytes
};

// Makes pItems the program's menu resource nID; a later call replaces it. The resources register
// theirs at start-up. The table is read at LoadMenu, so it must stay valid while menus are loaded.
void RegisterMenu(UINT nID, const MenuTemplateItem* pItems, std::size_t nCount);

class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)
public:
    CMenu();
    // Destroys the menu this object holds (LoadMenu, CreateMenu, Attach); a menu reached through
    // FromHandle belongs to whoever made it.
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return GetSafeHmenu(); }
    // The CMenu of a menu that exists (owned by the menu), or null.
    static CMenu* FromHandle(HMENU hMenu);

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // The registered menu resource nIDResource, made afresh; FALSE when there is none.
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    // Destroys the menu and every popup in it.
    BOOL DestroyMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    UINT GetMenuItemCount() const;
    // The command id at nPos; 0 for a separator, MENU_ITEM_NOT_FOUND for a popup or no item.
    UINT GetMenuItemID(int nPos) const;
    // The popup at nPos, or null.
    CMenu* GetSubMenu(int nPos) const;
    // The item's MF_ flags (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR,
    // MF_DEFAULT), or MENU_ITEM_NOT_FOUND.
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    // The item's text into rString; its length, 0 when there is no such item.
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;

    // nIDNewItem is the command id, or the HMENU of a popup (MF_POPUP): the menu then owns it.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    // Inserts before the item nPosition names; by position, a position past the end appends.
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    // Removes the item; a popup it held is destroyed.
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    // Removes the item; a popup it held is kept for the caller.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    // Return the previous state (MF_GRAYED|MF_DISABLED, or MF_CHECKED), or MENU_ITEM_NOT_FOUND.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    // The item shown in bold; uItem MENU_ITEM_NOT_FOUND clears it.
    BOOL SetMenuDefaultItem(UINT uItem, BOOL fByPos = FALSE);
    UINT GetMenuDefaultItem(UINT gmdiFlags = 0) const;

private:
    BOOL m_bOwned = FALSE;
};

BOOL IsMenu(HMENU hMenu);
