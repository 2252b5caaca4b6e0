/*
 * Keeps keyboard shortcut tables and turns key messages into WM_COMMAND. A handle is a pointer to
 * an AccelTable: registered tables are owned by one map under their resource id, while a table
 * from CreateAcceleratorTable lasts until DestroyAcceleratorTable deletes it. TranslateAccelerator
 * takes either kind.
 */
#include <platform/accel.h>
#include <platform/keys.h>
#include <platform/window.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

struct AccelTable {
    std::vector<ACCEL> entries;
};

std::map<UINT, std::unique_ptr<AccelTable>>& Registered()
{
    static std::map<UINT, std::unique_ptr<AccelTable>> s_tables;
    return s_tables;
}

} // namespace

void RegisterAcceleratorTable(UINT nID, const ACCEL* pEntries, std::size_t nCount)
{
    auto& slot = Registered()[nID];
    if (!slot)
        slot = std::make_unique<AccelTable>();
    // The handle stays the same, so windows that loaded the table see the new entries.
    slot->entries.assign(pEntries, pEntries + nCount);
}

HACCEL LoadAccelerators(HINSTANCE, LPCTSTR lpTableName)
{
    // Only an id packed into the pointer is looked up; a real string name gives null.
    if (!lpTableName || !IS_INTRESOURCE(lpTableName))
        return nullptr;
    auto it = Registered().find(UINT(reinterpret_cast<std::uintptr_t>(lpTableName)));
    return it == Registered().end() ? nullptr : it->second.get();
}

HACCEL CreateAcceleratorTable(const ACCEL* pEntries, int nCount)
{
    if (!pEntries || nCount <= 0)
        return nullptr;
    auto* t = new AccelTable;
    t->entries.assign(pEntries, pEntries + nCount);
    return t;
}

BOOL DestroyAcceleratorTable(HACCEL hAccel)
{
    if (!hAccel)
        return FALSE;
    for (auto& [id, t] : Registered())
        if (t.get() == hAccel)
            return FALSE; // the program's own tables live as long as the program
    delete static_cast<AccelTable*>(hAccel);
    return TRUE;
}

// The first matching entry in table order wins, and 1 is returned whatever the window does with
// the command.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg)
{
    if (!hWnd || !hAccTable || !lpMsg)
        return 0;
    const UINT m = lpMsg->message;
    const bool bKey = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    const bool bChar = m == WM_CHAR || m == WM_SYSCHAR;
    if (!bKey && !bChar)
        return 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Bit 29 of lParam is the context code, set when Alt was down as the message was made.
    const bool alt = GetKeyState(VK_MENU) < 0 || (lpMsg->lParam & 0x20000000) != 0;
    for (const ACCEL& a : static_cast<AccelTable*>(hAccTable)->entries) {
        if (a.key != lpMsg->wParam)
            continue;
        if (a.fVirt & FVIRTKEY) {
            // Modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
            if (!bKey || bool(a.fVirt & FSHIFT) != shift || bool(a.fVirt & FCONTROL) != ctrl ||
                bool(a.fVirt & FALT) != alt)
                continue;
        } else {
            // Shift and Ctrl are not compared here, since the character already reflects them.
            if (!bChar || bool(a.fVirt & FALT) != (m == WM_SYSCHAR))
                continue;
        }
        ::SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
