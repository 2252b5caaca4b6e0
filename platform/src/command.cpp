/*
 * Routes commands and their state updates through tables of entries. OnCmdMsg starts with the
 * table that GetCommandTable gives, goes on through the base tables, and either runs the first
 * fitting handler or merely reports it. DoUpdate uses both ways to settle the state of a CCmdUI.
 */
#include <platform/command.h>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

void CCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    m_strText = lpszText;
    // The flag tells an empty text from none having been set.
    m_bTextSet = TRUE;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    m_bEnableChanged = FALSE;
    if (!pTarget)
        return FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        // Nobody updates it: enabled exactly when somebody handles it.
        AFX_CMDHANDLERINFO info;
        // Passing info makes this a query: the handler is found but not run.
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, nullptr, &info));
    }
    return bResult;
}

const CommandTable* CCmdTarget::GetThisCommandTable()
{
    // An id of 0 ends a table, and the null base getter ends the walk.
    static const CommandEntry entries[] = {{0, 0, nullptr, nullptr, nullptr}};
    static const CommandTable table = {nullptr, entries};
    return &table;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    for (const CommandTable* t = GetCommandTable(); t; t = t->pfnGetBase ? t->pfnGetBase() : nullptr) {
        for (const CommandEntry* e = t->pEntries; e->nID != 0; ++e) {
            if (nID < e->nID || nID > e->nLastID)
                continue;
            if (nCode == CN_UPDATE_COMMAND_UI) {
                // The search goes on, so a base table can supply the update for a command handled
                // in a derived one.
                if (!e->pfnUpdate)
                    continue;
                auto* pUI = static_cast<CCmdUI*>(pExtra);
                pUI->m_nID = nID;
                (this->*e->pfnUpdate)(pUI);
                return TRUE;
            }
            // Commands (code 0) and controls' notifications run the entry made for their code.
            if (nCode >= 0 && UINT(nCode) == e->nNotifyCode && (e->pfn || e->pfnRange)) {
                if (pHandlerInfo) {
                    pHandlerInfo->pTarget = this;
                    return TRUE;
                }
                if (e->pfn)
                    (this->*e->pfn)();
                else
                    (this->*e->pfnRange)(nID);
                // Nothing of this object is touched after the handler returns.
                return TRUE;
            }
        }
    }
    return FALSE;
}
