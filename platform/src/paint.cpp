// The window side of painting: DCs bound to a window's backing image, the paint's hand-over of
// the invalid region, erasing with the class brush, and the window's shape.
#include <platform/gdi.h>
#include <platform/region.h>
#include <platform/window.h>

#include "gdi_internal.h"
#include "window_impl.h"

#include <cstdint>
#include <unordered_set>

namespace platform_internal {

namespace {

// DCs that GetDC and BeginPaint handed out, which ReleaseDC and EndPaint delete.
std::unordered_set<CDC*>& HandedOut()
{
    static std::unordered_set<CDC*> s_dcs;
    return s_dcs;
}

QRegion ClientArea(WindowImpl* p)
{
    return QRegion(QRect(QPoint(0, 0), p->ClientSize()));
}

void BindClientDC(CWnd* pWnd, CDC* pDC)
{
    if (pWnd && pWnd->GetImpl() && pWnd->GetImpl()->selfPainted)
        AttachSurface(pDC, pWnd->GetImpl()->surface, ClientArea(pWnd->GetImpl()));
}

} // namespace

void BeginPaintInto(CWnd* pWnd, CDC* pDC, PAINTSTRUCT* ps)
{
    *ps = PAINTSTRUCT{nullptr, FALSE, RECT{0, 0, 0, 0}};
    WindowImpl* p = pWnd ? pWnd->GetImpl() : nullptr;
    if (!p)
        return;
    QRegion rgn = p->invalid & ClientArea(p);
    bool bErase = p->erase;
    // The region is handed over: whatever invalidates during the paint asks for another one.
    p->invalid = QRegion();
    p->erase = false;
    ++p->paintsBegun;
    if (p->selfPainted)
        AttachSurface(pDC, p->surface, rgn);
    ps->hdc = pDC->GetSafeHdc() ? pDC->GetSafeHdc() : static_cast<HDC>(pDC);
    QRect b = rgn.boundingRect();
    ps->rcPaint = RECT{b.x(), b.y(), b.x() + b.width(), b.y() + b.height()};
    if (bErase && !rgn.isEmpty())
        ps->fErase = Dispatch(pWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(pDC), 0) == 0;
}

BOOL EraseBackground(CWnd* pWnd, CDC* pDC)
{
    WindowImpl* p = pWnd ? pWnd->GetImpl() : nullptr;
    if (!p || !pDC || !p->cls.hbrBackground)
        return FALSE;
    CRect rc;
    pWnd->GetClientRect(&rc);
    auto value = reinterpret_cast<std::uintptr_t>(p->cls.hbrBackground);
    if (value <= 64) {
        // A system colour index plus one, as window classes name their background: the window
        // colour is white, the face of buttons and dialogs light grey.
        pDC->FillSolidRect(&rc, value == 16 ? RGB(0xC0, 0xC0, 0xC0) : RGB(0xFF, 0xFF, 0xFF));
        return TRUE;
    }
    pDC->FillRect(&rc, CBrush::FromHandle(p->cls.hbrBackground));
    return TRUE;
}

} // namespace platform_internal

using namespace platform_internal;

CDC* CWnd::GetDC()
{
    auto* pDC = new CDC;
    BindClientDC(this, pDC);
    HandedOut().insert(pDC);
    return pDC;
}

int CWnd::ReleaseDC(CDC* pDC)
{
    if (!pDC || !HandedOut().erase(pDC))
        return 0;
    delete pDC;
    return 1;
}

CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint)
{
    auto* pDC = new CDC;
    HandedOut().insert(pDC);
    BeginPaintInto(this, pDC, lpPaint);
    lpPaint->hdc = static_cast<HDC>(pDC);
    return pDC;
}

void CWnd::EndPaint(LPPAINTSTRUCT lpPaint)
{
    auto* pDC = static_cast<CDC*>(lpPaint->hdc);
    if (pDC && HandedOut().erase(pDC))
        delete pDC;
    lpPaint->hdc = nullptr;
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    if (!m_pImpl)
        return;
    if (!pRgn) {
        Invalidate(bErase);
        return;
    }
    m_pImpl->AddInvalid(RegionOf(pRgn), bErase != FALSE);
}

void CWnd::ValidateRgn(CRgn* pRgn)
{
    if (!m_pImpl)
        return;
    if (!pRgn) {
        ValidateRect(nullptr);
        return;
    }
    m_pImpl->invalid -= RegionOf(pRgn);
    if (m_pImpl->invalid.isEmpty())
        m_pImpl->erase = false;
}

int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw)
{
    if (!m_pImpl || !m_pImpl->qwidget())
        return 0;
    QWidget* w = m_pImpl->qwidget();
    // The window keeps its own copy of the shape: the caller's region object is never freed
    // behind its back, whoever made it.
    if (!hRgn) {
        m_pImpl->hasRegion = false;
        m_pImpl->region = QRegion();
        w->clearMask();
    } else {
        m_pImpl->hasRegion = true;
        m_pImpl->region = RegionOf(CRgn::FromHandle(hRgn));
        w->setMask(m_pImpl->region);
    }
    if (bRedraw)
        Invalidate(TRUE);
    return 1;
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    BindClientDC(pWnd, this);
}

CClientDC::~CClientDC()
{
    DetachSurface(this);
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    BindClientDC(pWnd, this);
}

CWindowDC::~CWindowDC()
{
    DetachSurface(this);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    BeginPaintInto(pWnd, this, &m_ps);
}

CPaintDC::~CPaintDC()
{
    DetachSurface(this);
}
