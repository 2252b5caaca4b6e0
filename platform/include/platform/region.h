// CRgn: an area made of rectangles, for clipping and for a window's shape. Regions are kept in
// device units.
#pragma once

#include <platform/gdi.h>
#include <platform/types.h>

#include <memory>

namespace platform_internal {
struct RegionData;
}

// Combination modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Region kinds, as the combining and clipping calls answer.
constexpr int RGN_ERROR = 0;
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn();
    ~CRgn() override;
    static CRgn* FromHandle(HRGN hRgn) { return static_cast<CRgn*>(hRgn); }
    operator HRGN() const { return m_hObject; }

    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    void SetRectRgn(int x1, int y1, int x2, int y2);
    void SetRectRgn(LPCRECT lpRect);
    // This region becomes the combination of the two (either may be this one); the result's kind.
    // A region that holds nothing yet is taken as empty.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    int CopyRgn(const CRgn* pRgnSrc);
    BOOL EqualRgn(const CRgn* pRgn) const;
    int OffsetRgn(int x, int y);
    int OffsetRgn(POINT point);
    int GetRgnBox(LPRECT lpRect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const;
    BOOL RectInRegion(LPCRECT lpRect) const;
    BOOL DeleteObject() override;
    DWORD GetObjectType() const override { return m_hObject ? OBJ_REGION : 0; }

    // The layer's own view of the area.
    platform_internal::RegionData* Data() const { return m_data.get(); }

private:
    std::unique_ptr<platform_internal::RegionData> m_data;
};
