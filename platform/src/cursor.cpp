/*
 * Turns numeric cursor and icon resource IDs into handles, and shows cursors on windows through
 * Qt. A cursor handle is a pointer to an object wrapping a Qt cursor, held in function-local
 * tables until the program ends, so callers hold it without owning it. Resources must be
 * registered before they are loaded, either with a cursor of their own or as an alias for another
 * ID. Setting a cursor records it as the current one, then applies it to the window that has the
 * capture, or else to the window last named as the cursor window.
 */
#include <platform/cursor.h>
#include <platform/gdi.h>
#include <platform/window.h>

#include "window_impl.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QImage>

#include <map>
#include <memory>

namespace platform_internal {

struct CursorObject {
    QCursor cursor;
};

namespace {

CWnd* s_pCursorWnd = nullptr;
HCURSOR s_hCurrent = nullptr;

// Filled on first load of each shape. The objects sit behind unique_ptr, so a handle keeps its
// address while the map grows.
std::map<UINT, std::unique_ptr<CursorObject>>& StandardCursors()
{
    static std::map<UINT, std::unique_ptr<CursorObject>> s_std;
    return s_std;
}

std::map<UINT, LPCTSTR>& StandardAliases()
{
    static std::map<UINT, LPCTSTR> aliases;
    return aliases;
}

std::map<UINT, HCURSOR>& OwnCursors()
{
    static std::map<UINT, HCURSOR> s_own;
    return s_own;
}

std::vector<std::unique_ptr<CursorObject>>& CreatedCursors()
{
    static std::vector<std::unique_ptr<CursorObject>> s_made;
    return s_made;
}

// Writes pShape only when it returns true, so the caller must test the result before using the
// shape.
bool StandardShape(UINT nID, Qt::CursorShape* pShape)
{
    switch (nID) {
    case 32512: *pShape = Qt::ArrowCursor; return true;
    case 32513: *pShape = Qt::IBeamCursor; return true;
    case 32514: *pShape = Qt::WaitCursor; return true;
    case 32515: *pShape = Qt::CrossCursor; return true;
    case 32516: *pShape = Qt::UpArrowCursor; return true;
    case 32642: *pShape = Qt::SizeFDiagCursor; return true;
    case 32643: *pShape = Qt::SizeBDiagCursor; return true;
    case 32644: *pShape = Qt::SizeHorCursor; return true;
    case 32645: *pShape = Qt::SizeVerCursor; return true;
    case 32646: *pShape = Qt::SizeAllCursor; return true;
    case 32648: *pShape = Qt::ForbiddenCursor; return true;
    case 32649: *pShape = Qt::PointingHandCursor; return true;
    default: return false;
    }
}

} // namespace

// The pointer is kept without ownership. ApplyCursor checks that the window is still live each
// time it is used.
void SetCursorWindow(CWnd* pWnd)
{
    s_pCursorWnd = pWnd;
}

// Records the handle on the window before changing the widget. A null handle is a valid request
// here and hides the pointer, while a dead window or one without a widget is left alone.
void ApplyCursor(CWnd* pWnd, HCURSOR hCursor)
{
    if (!IsLiveWindow(pWnd) || !pWnd->GetImpl()->qwidget())
        return;
    pWnd->GetImpl()->hCursor = hCursor;
    QWidget* w = pWnd->GetImpl()->qwidget();
    if (hCursor)
        w->setCursor(static_cast<CursorObject*>(hCursor)->cursor);
    else
        w->setCursor(Qt::BlankCursor);
}

} // namespace platform_internal

using namespace platform_internal;

// Tries built-in shapes, then own cursors, then aliases, so a built-in ID cannot be overridden by
// registering it. An alias is resolved by loading its target: if 200 stands for 32514, loading 200
// returns the same handle as loading 32514. Names given as strings, and unknown IDs, give null.
HCURSOR LoadCursor(HINSTANCE, LPCTSTR lpCursorName)
{
    if (!lpCursorName || !IS_INTRESOURCE(lpCursorName))
        return nullptr;
    UINT nID = UINT(reinterpret_cast<std::uintptr_t>(lpCursorName));
    Qt::CursorShape shape;
    if (StandardShape(nID, &shape)) {
        auto& slot = StandardCursors()[nID];
        if (!slot)
            slot = std::make_unique<CursorObject>(CursorObject{QCursor(shape)});
        return slot.get();
    }
    auto it = OwnCursors().find(nID);
    if (it != OwnCursors().end())
        return it->second;
    auto alias = StandardAliases().find(nID);
    return alias == StandardAliases().end() ? nullptr : LoadCursor(nullptr, alias->second);
}

HCURSOR CreateCursor(HINSTANCE, int xHotSpot, int yHotSpot, int nWidth, int nHeight, const void* pvANDPlane,
                     const void* pvXORPlane)
{
    if (nWidth <= 0 || nHeight <= 0 || !pvANDPlane || !pvXORPlane)
        return nullptr;
    // Rows of both planes are padded to 16 bits. A width of 17 gives (32 / 16) * 2 = 4 bytes per
    // row.
    const int stride = ((nWidth + 15) / 16) * 2;
    auto bit = [stride](const void* plane, int x, int y) {
        const auto* p = static_cast<const unsigned char*>(plane);
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
        return (p[y * stride + x / 8] >> (7 - x % 8)) & 1;
    };
    QImage black(nWidth, nHeight, QImage::Format_MonoLSB);
    QImage mask(nWidth, nHeight, QImage::Format_MonoLSB);
    black.fill(0);
    mask.fill(0);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            int a = bit(pvANDPlane, x, y), o = bit(pvXORPlane, x, y);
            bool transparent = a && !o;
            bool isBlack = a == o; // 0/0 black; 1/1 inverts, shown black
            mask.setPixel(x, y, transparent ? 0 : 1);
            black.setPixel(x, y, (!transparent && isBlack) ? 1 : 0);
        }
    auto obj = std::make_unique<CursorObject>(
        CursorObject{QCursor(QBitmap::fromImage(black), QBitmap::fromImage(mask), xHotSpot, yHotSpot)});
    // The handle must be taken before the move, which leaves obj empty.
    HCURSOR h = obj.get();
    CreatedCursors().push_back(std::move(obj));
    return h;
}

// Stores the handle without taking ownership. A second registration of the same ID replaces the
// first.
void RegisterCursorResource(UINT nID, HCURSOR hCursor)
{
    OwnCursors()[nID] = hCursor;
}

// The own cursor under this ID has to go, because LoadCursor looks there before it looks at
// aliases and would still return the old one.
void RegisterStandardCursorResource(UINT nID, LPCTSTR lpStandard)
{
    OwnCursors().erase(nID);
    StandardAliases()[nID] = lpStandard;
}

// The new handle becomes current even when there is no live window to show it on. The previous
// handle is returned so the caller can put it back.
HCURSOR SetCursor(HCURSOR hCursor)
{
    HCURSOR hOld = s_hCurrent;
    s_hCurrent = hCursor;
    CWnd* pWnd = CWnd::GetCapture() ? CWnd::GetCapture() : s_pCursorWnd;
    ApplyCursor(pWnd, hCursor);
    return hOld;
}

HCURSOR GetCursor()
{
    return s_hCurrent;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    QPoint p = QCursor::pos();
    lpPoint->x = p.x();
    lpPoint->y = p.y();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    QCursor::setPos(x, y);
    return TRUE;
}

// Qt keeps override cursors on a stack, so this push needs exactly one matching restore. m_bShown
// tells the destructor that the push is still outstanding.
CWaitCursor::CWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_bShown = true;
}

CWaitCursor::~CWaitCursor()
{
    if (m_bShown)
        QApplication::restoreOverrideCursor();
}

void CWaitCursor::Restore()
{
    // After a message box the wait cursor is shown again, as the class library does.
    if (!m_bShown) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_bShown = true;
    }
}

namespace {

struct IconObject {
    UINT nID;
};

} // namespace

// Loads the bitmap once just to learn whether the ID exists, then keeps an object per ID, so
// repeated loads return the same handle. A failed load is not remembered and is tried again next
// time.
HICON LoadIcon(HINSTANCE, LPCTSTR lpIconName)
{
    if (!lpIconName || !IS_INTRESOURCE(lpIconName))
        return nullptr;
    UINT nID = UINT(reinterpret_cast<std::uintptr_t>(lpIconName));
    static std::map<UINT, std::unique_ptr<IconObject>> icons;
    auto it = icons.find(nID);
    if (it != icons.end())
        return it->second.get();
    // The handle names the picture; the picture itself is drawn when it is shown.
    CBitmap probe;
    if (!probe.LoadBitmap(nID))
        return nullptr;
    return icons.emplace(nID, std::make_unique<IconObject>(IconObject{nID})).first->second.get();
}
