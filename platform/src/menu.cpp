/*
 * Keeps menus as trees of plain items behind handles and builds Qt widgets from them on demand.
 * LoadMenuResource or the CMenu methods make and edit a tree; CWnd::SetMenu then ties its handle
 * to a window and builds the bar. When a popup is about to open, the window first gets
 * WM_INITMENUPOPUP and the Qt menu is then refilled from the tree, so edits made there show at
 * once. Edits to the bar's own level need DrawMenuBar. A chosen item comes back to the window as a
 * posted WM_COMMAND.
 */
#include <platform/frame.h>
#include <platform/menu.h>

#include "menu_internal.h"
#include "qtstring.h"
#include "window_impl.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace platform_internal {

struct MenuData;

// A plain value: copying it copies the popup pointer and dropping it frees nothing, so items can
// move about in a vector. Submenus are released through FreeMenu.
struct MenuItem {
    UINT flags = 0; // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
    UINT id = 0;
    CString text;
    MenuData* popup = nullptr; // owned by the item
};

struct MenuData {
    std::vector<MenuItem> items;
    UINT defaultItem = MENU_ITEM_NOT_FOUND; // a command id
    std::unique_ptr<CMenu> wrapper;         // what FromHandle hands out
};

namespace {

std::unordered_set<MenuData*>& LiveMenus()
{
    static std::unordered_set<MenuData*> s;
    return s;
}

struct MenuResource {
    const MenuTemplateItem* items;
    std::size_t count;
};
std::unordered_map<UINT, MenuResource>& MenuResources()
{
    static std::unordered_map<UINT, MenuResource> s;
    return s;
}

MenuData* Data(HMENU h)
{
    auto* p = static_cast<MenuData*>(h);
    return p && LiveMenus().count(p) ? p : nullptr;
}

MenuData* NewMenu()
{
    auto* p = new MenuData;
    LiveMenus().insert(p);
    return p;
}

void FreeMenu(MenuData* p)
{
    if (!p || !LiveMenus().count(p))
        return;
    // Leaving the live set comes first, so a popup reached a second time during the recursion is
    // no longer found and is not freed twice.
    LiveMenus().erase(p);
    for (MenuItem& item : p->items)
        FreeMenu(item.popup);
    if (p->wrapper)
        p->wrapper->m_hMenu = nullptr;
    delete p;
}

// The item nPosition names: by position, or the first command with that id anywhere inside
// (popups searched too). rpOwner is the menu that holds it.
MenuItem* FindItem(MenuData* p, UINT nPosition, UINT nFlags, MenuData** rpOwner = nullptr, int* pIndex = nullptr)
{
    if (!p)
        return nullptr;
    if (nFlags & MF_BYPOSITION) {
        if (nPosition >= p->items.size())
            return nullptr;
        if (rpOwner)
            *rpOwner = p;
        if (pIndex)
            *pIndex = int(nPosition);
        return &p->items[nPosition];
    }
    // Commands on this level win over those in popups: an id at position 5 here is taken before
    // the same id inside a popup at position 0. Popup entries and separators carry no command, so
    // they never match by id.
    for (std::size_t i = 0; i < p->items.size(); ++i) {
        MenuItem& item = p->items[i];
        if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == nPosition) {
            if (rpOwner)
                *rpOwner = p;
            if (pIndex)
                *pIndex = int(i);
            return &item;
        }
    }
    for (MenuItem& item : p->items)
        if (item.popup)
            if (MenuItem* found = FindItem(item.popup, nPosition, nFlags, rpOwner, pIndex))
                return found;
    return nullptr;
}

MenuItem MakeItem(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuItem item;
    item.flags = nFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
    if (nFlags & MF_POPUP) {
        item.popup = Data(reinterpret_cast<HMENU>(nIDNewItem));
        item.id = 0;
    } else if (!(nFlags & MF_SEPARATOR)) {
        item.id = UINT(nIDNewItem);
    }
    item.text = lpszNewItem ? lpszNewItem : "";
    return item;
}

} // namespace

HMENU LoadMenuResource(UINT nID)
{
    auto it = MenuResources().find(nID);
    if (it == MenuResources().end())
        return nullptr;
    MenuData* root = NewMenu();
    // The last element is the menu now being filled. The entries popup A, command 1, MF_END,
    // command 2 give a root holding A and command 2, with command 1 inside A. The stack holds
    // menus, not items, so its pointers survive when an item vector grows.
    std::vector<MenuData*> stack{root};
    for (std::size_t i = 0; i < it->second.count; ++i) {
        const MenuTemplateItem& t = it->second.items[i];
        if (t.nFlags & MF_END) {
            // A closing entry with nothing open is ignored, so a bad table cannot unbalance.
            if (stack.size() > 1)
                stack.pop_back();
            continue;
        }
        MenuItem item;
        item.flags = t.nFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
        item.text = t.pszText ? t.pszText : "";
        if (t.nFlags & MF_POPUP) {
            item.popup = NewMenu();
            stack.back()->items.push_back(item);
            stack.push_back(item.popup);
            continue;
        }
        if (!(t.nFlags & MF_SEPARATOR))
            item.id = t.nID;
        stack.back()->items.push_back(item);
    }
    return root;
}

// ---- menu bars --------------------------------------------------------------------------------

namespace {

// hMenu is borrowed, so dropping this record leaves that menu alive, while sysMenu is owned and
// goes with it. bar clears itself when Qt deletes the widget, for example along with its parent.
struct FrameMenus {
    HMENU hMenu = nullptr;
    QPointer<QMenuBar> bar;
    std::unique_ptr<CMenu> sysMenu;
    int openPopups = 0;
};

std::unordered_map<const CWnd*, FrameMenus>& FrameMap()
{
    static std::unordered_map<const CWnd*, FrameMenus> s;
    return s;
}

void FillQMenu(CWnd* pFrame, QMenu* qmenu, HMENU hMenu);

void NoteMenuOpened(CWnd* pFrame)
{
    auto it = FrameMap().find(pFrame);
    if (it == FrameMap().end())
        return;
    // Only the first open popup reports the loop: a popup and its submenu take the count from 0 to
    // 2 with one WM_ENTERMENULOOP. The count is raised before sending, since a handler may remove
    // the map entry.
    if (it->second.openPopups++ == 0)
        pFrame->SendMessage(WM_ENTERMENULOOP, FALSE, 0);
}

void NoteMenuClosed(CWnd* pFrame)
{
    auto it = FrameMap().find(pFrame);
    if (it == FrameMap().end() || it->second.openPopups == 0)
        return;
    if (--it->second.openPopups == 0) {
        // The flags 0xFFFF with no menu tell the window that its menu has closed. Handling this
        // can destroy the window, so it is checked again before the next message.
        pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        if (IsLiveWindow(pFrame))
            pFrame->SendMessage(WM_EXITMENULOOP, FALSE, 0);
    }
}

// A popup about to open: the frame updates its items, then Qt's menu shows them as they are.
void ConnectPopup(CWnd* pFrame, QMenu* qmenu, HMENU hSub, UINT nIndex)
{
    // The lambda may run long after this call, so it asks whether window and menu still exist. It
    // asks again after WM_INITMENUPOPUP, because a handler is free to destroy either.
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [pFrame, qmenu, hSub, nIndex]() {
        if (!IsLiveWindow(pFrame) || !Data(hSub))
            return;
        NoteMenuOpened(pFrame);
        pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSub), MAKELPARAM(WORD(nIndex), FALSE));
        if (IsLiveWindow(pFrame) && Data(hSub))
            FillQMenu(pFrame, qmenu, hSub);
    });
    QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [pFrame]() {
        if (IsLiveWindow(pFrame))
            NoteMenuClosed(pFrame);
    });
}

QAction* MakeAction(CWnd* pFrame, QObject* parent, const MenuItem& item, HMENU hOwner, bool bDefault)
{
    auto* a = new QAction(ToQString(item.text), parent);
    a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    a->setCheckable((item.flags & MF_CHECKED) != 0);
    a->setChecked((item.flags & MF_CHECKED) != 0);
    a->setData(QVariant::fromValue<uint>(item.id));
    a->setShortcutContext(Qt::WidgetShortcut);
    if (bDefault) {
        QFont f = a->font();
        f.setBold(true);
        a->setFont(f);
    }
    // Copied because item refers into the menu's vector, which may have changed by the time the
    // action fires.
    const UINT id = item.id;
    // The command runs after the menu has closed, as the system sends it.
    QObject::connect(a, &QAction::triggered, a, [pFrame, id]() {
        if (IsLiveWindow(pFrame))
            pFrame->PostMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
    });
    QObject::connect(a, &QAction::hovered, a, [pFrame, id, hOwner]() {
        if (IsLiveWindow(pFrame))
            pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(WORD(id), 0), reinterpret_cast<LPARAM>(hOwner));
    });
    return a;
}

void FillQMenu(CWnd* pFrame, QMenu* qmenu, HMENU hMenu)
{
    MenuData* p = Data(hMenu);
    // Popups made for the previous showing go with it.
    for (QMenu* old : qmenu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    // The old actions have this menu as parent, so clear() deletes them too; submenus are separate
    // child widgets and need the loop above.
    qmenu->clear();
    if (!p)
        return;
    for (std::size_t i = 0; i < p->items.size(); ++i) {
        const MenuItem& item = p->items[i];
        if (item.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
        } else if (item.popup) {
            QMenu* sub = qmenu->addMenu(ToQString(item.text));
            sub->menuAction()->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            ConnectPopup(pFrame, sub, item.popup, UINT(i));
        } else {
            qmenu->addAction(MakeAction(pFrame, qmenu, item, hMenu, item.id == p->defaultItem));
        }
    }
}

void BuildBar(CWnd* pFrame, FrameMenus& fm)
{
    QWidget* w = ClientWidgetOf(pFrame);
    MenuData* p = Data(fm.hMenu);
    if (!w || !p) {
        if (fm.bar)
            fm.bar->deleteLater();
        fm.bar = nullptr;
        return;
    }
    if (!fm.bar) {
        fm.bar = new QMenuBar(w);
        fm.bar->setNativeMenuBar(false);
        fm.bar->setFocusPolicy(Qt::NoFocus);
    }
    QMenuBar* bar = fm.bar;
    for (QMenu* old : bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    bar->clear();
    for (std::size_t i = 0; i < p->items.size(); ++i) {
        const MenuItem& item = p->items[i];
        // Skipped in the bar, but i still counts it, so the positions given to ConnectPopup match
        // the tree.
        if (item.flags & MF_SEPARATOR)
            continue;
        if (item.popup) {
            QMenu* sub = bar->addMenu(ToQString(item.text));
            sub->menuAction()->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            // Filled when it opens; an empty Qt menu would not open at all.
            FillQMenu(pFrame, sub, item.popup);
            ConnectPopup(pFrame, sub, item.popup, UINT(i));
        } else {
            bar->addAction(MakeAction(pFrame, bar, item, fm.hMenu, false));
        }
    }
    bar->show();
}

} // namespace

int LayoutMenuBar(CWnd* pFrame, int nWidth)
{
    auto it = FrameMap().find(pFrame);
    if (it == FrameMap().end() || !it->second.bar)
        return 0;
    QMenuBar* bar = it->second.bar;
    // A narrow window can wrap the bar onto several rows, so its height follows from the width;
    // the size hint serves when Qt gives no such height.
    int h = bar->heightForWidth(nWidth);
    if (h <= 0)
        h = bar->sizeHint().height();
    bar->setGeometry(0, 0, nWidth, h);
    bar->raise();
    return h;
}

int MenuBarHeight(const CWnd* pFrame)
{
    auto it = FrameMap().find(pFrame);
    if (it == FrameMap().end() || !it->second.bar)
        return 0;
    return it->second.bar->height();
}

QMenuBar* MenuBarOf(const CWnd* pFrame)
{
    auto it = FrameMap().find(pFrame);
    return it == FrameMap().end() ? nullptr : it->second.bar.data();
}

bool OpenMenuByKey(CWnd* pFrame, UINT nChar)
{
    QMenuBar* bar = MenuBarOf(pFrame);
    if (!bar || !bar->isVisible())
        return false;
    const QList<QAction*> actions = bar->actions();
    for (QAction* a : actions) {
        if (a->isSeparator() || !a->isEnabled() || !a->menu())
            continue;
        if (nChar == 0) {
            // F10: the first popup.
            bar->setActiveAction(a);
            return true;
        }
        const QString text = a->text();
        // Finds the letter after the first single ampersand, ignoring case. A doubled one is a
        // literal ampersand and both characters are skipped: in "R&&D &Tools" the key is T. The
        // bound leaves out a trailing ampersand with no letter after it.
        for (int i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '&')
                continue;
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            if (text[i + 1].toLower() == QChar(char16_t(nChar)).toLower()) {
                bar->setActiveAction(a);
                return true;
            }
            break;
        }
    }
    return false;
}

// Must run before the window's address can be reused, since the map is keyed by it and a new
// window would inherit the old entry. The menu behind hMenu is left to its owner.
void ForgetFrameMenus(const CWnd* pFrame)
{
    auto it = FrameMap().find(pFrame);
    if (it == FrameMap().end())
        return;
    if (it->second.bar)
        it->second.bar->deleteLater();
    FrameMap().erase(it);
}

} // namespace platform_internal

using namespace platform_internal;

// The table is kept by pointer, not copied, so it must outlive every later load. Registering an id
// again replaces its table, and a null table loads as an empty menu.
void RegisterMenu(UINT nID, const MenuTemplateItem* pItems, std::size_t nCount)
{
    MenuResources()[nID] = {pItems, pItems ? nCount : 0};
}

BOOL IsMenu(HMENU hMenu)
{
    return Data(hMenu) != nullptr;
}

// ---- CMenu ------------------------------------------------------------------------------------

CMenu::CMenu() = default;

CMenu::~CMenu()
{
    if (m_bOwned)
        DestroyMenu();
}

// Each menu has one wrapper, made on first use, so repeated calls return the same object. It
// belongs to the menu and must not be deleted by the caller or used after the menu is destroyed.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    MenuData* p = Data(hMenu);
    if (!p)
        return nullptr;
    if (!p->wrapper) {
        p->wrapper = std::make_unique<CMenu>();
        p->wrapper->m_hMenu = hMenu;
    }
    return p->wrapper.get();
}

BOOL CMenu::CreateMenu()
{
    if (m_hMenu)
        return FALSE;
    m_hMenu = NewMenu();
    m_bOwned = TRUE;
    return TRUE;
}

BOOL CMenu::CreatePopupMenu()
{
    return CreateMenu();
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    if (m_hMenu)
        return FALSE;
    m_hMenu = LoadMenuResource(nIDResource);
    m_bOwned = m_hMenu != nullptr;
    return m_hMenu != nullptr;
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    if (!IS_INTRESOURCE(lpszResourceName))
        return FALSE;
    return LoadMenu(UINT(reinterpret_cast<std::uintptr_t>(lpszResourceName)));
}

BOOL CMenu::DestroyMenu()
{
    MenuData* p = Data(m_hMenu);
    m_hMenu = nullptr;
    m_bOwned = FALSE;
    if (!p)
        return FALSE;
    // A wrapper handed out by FromHandle goes with the menu; this object may be that wrapper.
    std::unique_ptr<CMenu> wrapper = std::move(p->wrapper);
    // Deleting this object inside its own method would be fatal, so ownership is dropped. Any
    // other wrapper is deleted on return, after the menu has left the live set.
    if (wrapper.get() == this)
        wrapper.release();
    FreeMenu(p);
    return TRUE;
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (m_hMenu || !Data(hMenu))
        return FALSE;
    m_hMenu = hMenu;
    m_bOwned = TRUE;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    m_bOwned = FALSE;
    return h;
}

UINT CMenu::GetMenuItemCount() const
{
    MenuData* p = Data(m_hMenu);
    return p ? UINT(p->items.size()) : MENU_ITEM_NOT_FOUND;
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    MenuData* p = Data(m_hMenu);
    if (!p || nPos < 0 || std::size_t(nPos) >= p->items.size())
        return MENU_ITEM_NOT_FOUND;
    const MenuItem& item = p->items[std::size_t(nPos)];
    if (item.popup)
        return MENU_ITEM_NOT_FOUND;
    return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    MenuData* p = Data(m_hMenu);
    if (!p || nPos < 0 || std::size_t(nPos) >= p->items.size())
        return nullptr;
    return FromHandle(p->items[std::size_t(nPos)].popup);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    MenuData* owner = nullptr;
    MenuItem* item = FindItem(Data(m_hMenu), nID, nFlags, &owner);
    if (!item)
        return MENU_ITEM_NOT_FOUND;
    UINT state = item->flags;
    // The default is stored as an id on the menu that holds the item, not in its flags, so the bit
    // is worked out here. owner can be a popup below this menu.
    if (!item->popup && !(item->flags & MF_SEPARATOR) && owner->defaultItem == item->id)
        state |= MF_DEFAULT;
    return state;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    MenuItem* item = FindItem(Data(m_hMenu), nIDItem, nFlags);
    rString = item ? item->text : CString();
    return rString.GetLength();
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuData* p = Data(m_hMenu);
    if (!p || ((nFlags & MF_POPUP) && !Data(reinterpret_cast<HMENU>(nIDNewItem))))
        return FALSE;
    // From here on a popup belongs to the new item. A CMenu that still owns the same handle has to
    // Detach, or its destructor would free the popup while the item points at it.
    p->items.push_back(MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuData* p = Data(m_hMenu);
    if (!p || ((nFlags & MF_POPUP) && !Data(reinterpret_cast<HMENU>(nIDNewItem))))
        return FALSE;
    MenuData* owner = p;
    // A position past the end appends: with 3 items, position 7 leaves index at 3. By command, the
    // new item goes before the one found, in whichever menu holds it.
    int index = int(p->items.size());
    if (nFlags & MF_BYPOSITION) {
        if (nPosition < p->items.size())
            index = int(nPosition);
    } else if (!FindItem(p, nPosition, MF_BYCOMMAND, &owner, &index)) {
        return FALSE;
    }
    owner->items.insert(owner->items.begin() + index, MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    MenuItem* item = FindItem(Data(m_hMenu), nPosition, nFlags);
    if (!item || ((nFlags & MF_POPUP) && !Data(reinterpret_cast<HMENU>(nIDNewItem))))
        return FALSE;
    MenuData* oldPopup = item->popup;
    MenuItem next = MakeItem(nFlags, nIDNewItem, lpszNewItem);
    // An old popup is freed unless the caller passed the same handle back. The new flags replace
    // all stored ones, so a check mark not passed again is lost.
    if (oldPopup && oldPopup != next.popup)
        FreeMenu(oldPopup);
    *item = next;
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    MenuData* owner = nullptr;
    int index = -1;
    MenuItem* item = FindItem(Data(m_hMenu), nPosition, nFlags, &owner, &index);
    if (!item)
        return FALSE;
    // Read before the erase, which leaves item pointing at a different or missing element.
    // FreeMenu accepts the null of a plain command.
    MenuData* popup = item->popup;
    owner->items.erase(owner->items.begin() + index);
    FreeMenu(popup);
    return TRUE;
}

// Unlike DeleteMenu, this takes a popup out alive, and whoever holds its handle must destroy it.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    MenuData* owner = nullptr;
    int index = -1;
    if (!FindItem(Data(m_hMenu), nPosition, nFlags, &owner, &index))
        return FALSE;
    owner->items.erase(owner->items.begin() + index);
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    MenuItem* item = FindItem(Data(m_hMenu), nIDEnableItem, nEnable & MF_BYPOSITION);
    if (!item)
        return MENU_ITEM_NOT_FOUND;
    UINT old = item->flags & (MF_GRAYED | MF_DISABLED);
    // One argument carries both the new state and MF_BYPOSITION. Both state bits are cleared
    // first, so passing neither enables the item; the old bits are returned, 0 for an enabled one.
    item->flags = (item->flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    MenuItem* item = FindItem(Data(m_hMenu), nIDCheckItem, nCheck & MF_BYPOSITION);
    if (!item)
        return MENU_ITEM_NOT_FOUND;
    UINT old = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~UINT(MF_CHECKED)) | (nCheck & MF_CHECKED);
    return old;
}

BOOL CMenu::SetMenuDefaultItem(UINT uItem, BOOL fByPos)
{
    MenuData* p = Data(m_hMenu);
    if (!p)
        return FALSE;
    if (uItem == MENU_ITEM_NOT_FOUND) {
        p->defaultItem = MENU_ITEM_NOT_FOUND;
        return TRUE;
    }
    MenuData* owner = nullptr;
    MenuItem* item = FindItem(p, uItem, fByPos ? MF_BYPOSITION : MF_BYCOMMAND, &owner);
    if (!item || item->popup || (item->flags & MF_SEPARATOR))
        return FALSE;
    // The default goes to the menu that holds the item, perhaps a popup, so GetMenuDefaultItem on
    // this menu need not report it.
    owner->defaultItem = item->id;
    return TRUE;
}

UINT CMenu::GetMenuDefaultItem(UINT) const
{
    MenuData* p = Data(m_hMenu);
    return p ? p->defaultItem : MENU_ITEM_NOT_FOUND;
}

// ---- a window's menus -------------------------------------------------------------------------

CMenu* CWnd::GetMenu() const
{
    auto it = FrameMap().find(this);
    return it == FrameMap().end() ? nullptr : CMenu::FromHandle(it->second.hMenu);
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    if (!m_hWnd || (GetStyle() & WS_CHILD))
        return FALSE;
    FrameMenus& fm = FrameMap()[this];
    // Just the handle is kept, so the caller's menu has to stay alive for as long as the bar
    // should work.
    fm.hMenu = pMenu ? pMenu->m_hMenu : nullptr;
    BuildBar(this, fm);
    // The bar may have appeared or gone, which changes the space left for the frame's other
    // contents.
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(this))
        pFrame->RecalcLayout();
    return TRUE;
}

void CWnd::DrawMenuBar()
{
    auto it = FrameMap().find(this);
    if (it != FrameMap().end())
        BuildBar(this, it->second);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    FrameMenus& fm = FrameMap()[this];
    // Reverting discards the edited copy, and the next call without it builds the standard entries
    // anew. Pointers returned earlier are dead after that.
    if (bRevert) {
        fm.sysMenu.reset();
        return nullptr;
    }
    if (!fm.sysMenu) {
        fm.sysMenu = std::make_unique<CMenu>();
        fm.sysMenu->CreatePopupMenu();
        fm.sysMenu->AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
        fm.sysMenu->AppendMenu(MF_STRING, SC_MOVE, "&Move");
        fm.sysMenu->AppendMenu(MF_STRING, SC_SIZE, "&Size");
        fm.sysMenu->AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
        fm.sysMenu->AppendMenu(MF_STRING, SC_MAXIMIZE, "Ma&ximize");
        fm.sysMenu->AppendMenu(MF_SEPARATOR);
        fm.sysMenu->AppendMenu(MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    }
    return fm.sysMenu.get();
}
