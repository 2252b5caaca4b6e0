// Commands: each command target has a static table of {id, handler, update handler} entries,
// chained to its base class's table. Windows and frames route a command on to the next target
// (view, document, child frame, main frame, application) by overriding OnCmdMsg.
#pragma once

#include <platform/object.h>
#include <platform/string.h>

#include <cstddef>

class CCmdTarget;
class CMenu;
class CWnd;

// The user-interface side of one command: a menu item, a toolbar button, a status pane.
// Update handlers set its state; the item that asked applies it.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1); // 0 off, 1 on, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE) { SetCheck(bOn ? 1 : 0); }
    virtual void SetText(LPCTSTR lpszText);
    // Routes the update through pTarget; an item whose command nobody handles is disabled.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler = TRUE);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    // A menu item: its menu (and the popup it opens, for a popup item), and the item count the
    // updating goes to (an update handler that inserts items raises it). Else the control or bar.
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    UINT m_nIndexMax = 0;
    CWnd* m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    // What the update handlers asked for, for items that read it back after DoUpdate.
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    BOOL m_bTextSet = FALSE;
    CString m_strText;
};

enum : int {
    CN_COMMAND = 0,
    CN_UPDATE_COMMAND_UI = -1,
};

// Filled by a probing OnCmdMsg: the target that would handle the command.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

using CmdHandler = void (CCmdTarget::*)();
using CmdRangeHandler = void (CCmdTarget::*)(UINT);
using CmdUpdateHandler = void (CCmdTarget::*)(CCmdUI*);

struct CommandEntry {
    UINT nID;
    UINT nLastID;
    CmdHandler pfn;
    CmdRangeHandler pfnRange;
    CmdUpdateHandler pfnUpdate;
    // A control's notification code this entry answers (BN_CLICKED, the code of commands, is 0).
    UINT nNotifyCode = 0;
};

struct CommandTable {
    const CommandTable* (*pfnGetBase)();
    const CommandEntry* pEntries; // ends with an entry whose nID is 0
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // Runs or updates command nID from this target's table chain; TRUE when handled.
    // nCode is CN_COMMAND (pExtra unused) or CN_UPDATE_COMMAND_UI (pExtra is the CCmdUI*).
    // With pHandlerInfo set, a command is only looked up, not run: TRUE says somebody handles it.
    // Overrides that route further pass all four arguments on unchanged.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    static const CommandTable* GetThisCommandTable();
    virtual const CommandTable* GetCommandTable() const { return GetThisCommandTable(); }
};

#define DECLARE_COMMAND_TABLE()                                                                   \
public:                                                                                           \
    static const CommandTable* GetThisCommandTable();                                             \
    const CommandTable* GetCommandTable() const override { return GetThisCommandTable(); }

#define BEGIN_COMMAND_TABLE(class_name, base_name)                                                \
    const CommandTable* class_name::GetThisCommandTable()                                         \
    {                                                                                             \
        using ThisClass = class_name;                                                             \
        static const CommandEntry entries[] = {
#define ON_COMMAND(id, memberFn)                                                                  \
    {UINT(id), UINT(id), static_cast<CmdHandler>(&ThisClass::memberFn), nullptr, nullptr},
#define ON_COMMAND_RANGE(id, idLast, memberFn)                                                    \
    {UINT(id), UINT(idLast), nullptr, static_cast<CmdRangeHandler>(&ThisClass::memberFn), nullptr},
#define ON_UPDATE_COMMAND_UI(id, memberFn)                                                        \
    {UINT(id), UINT(id), nullptr, nullptr, static_cast<CmdUpdateHandler>(&ThisClass::memberFn)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFn)                                          \
    {UINT(id), UINT(idLast), nullptr, nullptr, static_cast<CmdUpdateHandler>(&ThisClass::memberFn)},
// A control's notification nCode (WM_COMMAND from control id) runs memberFn.
#define ON_CONTROL(nCode, id, memberFn)                                                           \
    {UINT(id), UINT(id), static_cast<CmdHandler>(&ThisClass::memberFn), nullptr, nullptr, UINT(nCode)},
#define ON_BN_CLICKED(id, memberFn) ON_CONTROL(0, id, memberFn)
#define ON_EN_CHANGE(id, memberFn) ON_CONTROL(0x0300, id, memberFn)
#define ON_CBN_SELCHANGE(id, memberFn) ON_CONTROL(1, id, memberFn)
#define ON_CBN_DROPDOWN(id, memberFn) ON_CONTROL(7, id, memberFn)
#define ON_CBN_CLOSEUP(id, memberFn) ON_CONTROL(8, id, memberFn)
#define ON_CBN_SELENDOK(id, memberFn) ON_CONTROL(9, id, memberFn)
#define ON_CBN_SELENDCANCEL(id, memberFn) ON_CONTROL(10, id, memberFn)
#define END_COMMAND_TABLE(base_name)                                                              \
    {0, 0, nullptr, nullptr, nullptr}                                                             \
    }                                                                                             \
    ;                                                                                             \
    static const CommandTable table = {&base_name::GetThisCommandTable, entries};                \
    return &table;                                                                                \
    }
