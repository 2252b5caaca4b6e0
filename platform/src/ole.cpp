/*
 * Keeps a drop target tied to at most one window until revoked or destroyed.
 */
#include <platform/ole.h>

#include <platform/window.h>

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    if (!pWnd || !pWnd->GetSafeHwnd() || m_pWnd)
        return FALSE;
    m_pWnd = pWnd;
    return TRUE;
}

void COleDropTarget::Revoke() { m_pWnd = nullptr; }
