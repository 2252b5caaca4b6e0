/*
 * Keeps GDI regions as QRegion objects and translates between the two rectangle conventions. A
 * region exists when m_hObject is set, and its shape is in m_data; the methods test the handle
 * before they read the shape, so the two must be set and cleared together. FromRect turns
 * exclusive edges into Qt's inclusive ones on the way in, and GetRgnBox reverses that on the way
 * out.
 */
#include <platform/region.h>

#include "gdi_internal.h"


using platform_internal::RegionData;

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

// The kind depends on how many rectangles Qt needs for the shape: none, exactly one, or more, as
// for an L shape.
int KindOf(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRect FromRect(int x1, int y1, int x2, int y2)
{
    // The system's rectangles exclude their right and bottom edges; a reversed one is normalised.
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // A QRect made from two points includes both, hence the minus one: edges 0 and 10 become 0 to
    // 9, which is 10 wide. Equal edges such as 5 and 5 become 5 to 4, an empty rectangle.
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
}

} // namespace

namespace platform_internal {

// A null or uncreated region reads as an empty one, so callers can combine it without a test of
// their own.
QRegion RegionOf(const CRgn* pRgn)
{
    if (!pRgn || !pRgn->m_hObject || !pRgn->Data())
        return {};
    return pRgn->Data()->region;
}

void SetRegionOf(CRgn* pRgn, const QRegion& region)
{
    if (!pRgn)
        return;
    // The empty rectangle is only a way to get m_data and the handle in place before the real
    // shape is stored.
    pRgn->SetRectRgn(0, 0, 0, 0);
    pRgn->Data()->region = region;
}

} // namespace platform_internal

CRgn::CRgn() = default;
CRgn::~CRgn() = default;

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    // A region that already exists is left as it is and the call fails; SetRectRgn is the one that
    // replaces a shape.
    if (m_hObject)
        return FALSE;
    m_data = std::make_unique<RegionData>();
    m_data->region = QRegion(FromRect(x1, y1, x2, y2));
    MarkCreated();
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect)
{
    return lpRect && CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    if (!m_data)
        m_data = std::make_unique<RegionData>();
    m_data->region = QRegion(FromRect(x1, y1, x2, y2));
    MarkCreated();
}

void CRgn::SetRectRgn(LPCRECT lpRect)
{
    if (lpRect)
        SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    // Both operands are copied before this region is written, so it may be one of its own
    // operands.
    const QRegion a = platform_internal::RegionOf(pRgn1);
    const QRegion b = platform_internal::RegionOf(pRgn2);
    QRegion r;
    switch (nCombineMode) {
    case RGN_AND: r = a & b; break;
    case RGN_OR: r = a | b; break;
    case RGN_XOR: r = a ^ b; break;
    case RGN_DIFF: r = a - b; break;
    case RGN_COPY: r = a; break;
    // An unknown mode leaves before m_data is touched, so the old shape survives.
    default: return RGN_ERROR;
    }
    if (!m_data)
        m_data = std::make_unique<RegionData>();
    m_data->region = r;
    MarkCreated();
    return KindOf(r);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc)
{
    // RGN_COPY looks at the first operand only, so the second may be null.
    return CombineRgn(pRgnSrc, nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(const CRgn* pRgn) const
{
    // Both regions must exist: two uncreated ones do not count as equal.
    return m_hObject && pRgn && pRgn->m_hObject && m_data->region == pRgn->m_data->region;
}

int CRgn::OffsetRgn(int x, int y)
{
    if (!m_hObject)
        return RGN_ERROR;
    m_data->region.translate(x, y);
    return KindOf(m_data->region);
}

int CRgn::OffsetRgn(POINT point)
{
    return OffsetRgn(point.x, point.y);
}

int CRgn::GetRgnBox(LPRECT lpRect) const
{
    if (!m_hObject || !lpRect)
        return RGN_ERROR;
    const QRect b = m_data->region.boundingRect();
    // An empty region gets an all-zero box. Otherwise one is added to Qt's inclusive edges, so a
    // right edge stored as 9 is reported as 10 again.
    if (b.isEmpty())
        *lpRect = RECT{0, 0, 0, 0};
    else
        *lpRect = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return KindOf(m_data->region);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return m_hObject && m_data->region.contains(QPoint(x, y));
}

BOOL CRgn::PtInRegion(POINT point) const
{
    return PtInRegion(point.x, point.y);
}

BOOL CRgn::RectInRegion(LPCRECT lpRect) const
{
    if (!m_hObject || !lpRect)
        return FALSE;
    const CRect r(*lpRect);
    // An empty rectangle overlaps nothing, so it is answered before the conversion to a QRect.
    if (r.IsRectEmpty())
        return FALSE;
    return m_data->region.intersects(FromRect(r.left, r.top, r.right, r.bottom));
}

BOOL CRgn::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // The handle is cleared along with the data because the other methods take a set handle as
    // proof that m_data is there. Afterwards CreateRectRgn can be used on the object again.
    m_data.reset();
    m_hObject = nullptr;
    return TRUE;
}
