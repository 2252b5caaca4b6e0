// The integer, handle and geometry types that the system's code is written in, with the widths
// that its files and records rely on.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
// BOOL is a plain int, so a true value need not equal TRUE: a BOOL holding 2 passes an if but
// fails a comparison with TRUE. Test against zero instead.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using TCHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPTSTR = char*;
using LPCTSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using DWORD_PTR = std::uintptr_t;
using ULONG_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = DWORD;

// Handles are opaque: the layer hands out pointers to its own objects under these names.
using HANDLE = void*;
using HGLOBAL = void*;
using HINSTANCE = void*;
using HMENU = void*;
using HACCEL = void*;
using HCURSOR = void*;
using HICON = void*;
using HFONT = void*;
using HBITMAP = void*;
using HBRUSH = void*;
using HPEN = void*;
using HRGN = void*;
using HDC = void*;
using HWND = void*;

// The DWORD parameter cuts a 64-bit WPARAM or LPARAM to its low 32 bits first. 0x00050003 gives 3
// here and 5 from HIWORD. The result is unsigned, so a packed -1 comes back as 65535 until it is
// cast to SHORT.
constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(WORD v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(WORD v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
// The high word is widened before the shift; a WORD would otherwise promote to signed int, and a
// value of 0x8000 or more would be shifted into the sign bit.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return DWORD(lo) | (DWORD(hi) << 16); }
// MAKELONG's result is unsigned, so where LPARAM has 64 bits the upper half is zero and the value
// is not negative, even with hi at 0xFFFF.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }

// A place in one of the layer's lists; null ends an iteration.
struct PositionTag;
using POSITION = PositionTag*;

// COLORREF is 0x00BBGGRR, as the system's settings and files store it.
constexpr COLORREF RGB(int r, int g, int b)
{
    // Each component keeps its low eight bits and is not clamped: 256 becomes 0 and -1 becomes
    // 255. RGB(255, 128, 0) gives 0x000080FF.
    return COLORREF(BYTE(r)) | (COLORREF(BYTE(g)) << 8) | (COLORREF(BYTE(b)) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }

// A plain aggregate without initialisers: a local POINT, SIZE or RECT holds indeterminate values
// until it is set, while the C-classes below start at zero.
struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// Adds no data and no virtual functions to SIZE, so the address of a CSize serves wherever an
// LPSIZE is wanted. CPoint and CRect extend their structures in the same way.
class CSize : public SIZE {
public:
    constexpr CSize() : SIZE{0, 0} {}
    constexpr CSize(int x, int y) : SIZE{x, y} {}
    constexpr CSize(SIZE s) : SIZE(s) {}
    // Same-type comparisons, so that C++20's reversed candidates are never ambiguous.
    constexpr bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
    constexpr bool operator!=(const CSize& o) const { return !(*this == o); }
    constexpr bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
    constexpr bool operator!=(const SIZE& o) const { return !(*this == o); }
    constexpr CSize operator+(SIZE o) const { return CSize(cx + o.cx, cy + o.cy); }
    constexpr CSize operator-(SIZE o) const { return CSize(cx - o.cx, cy - o.cy); }
    constexpr CSize operator-() const { return CSize(-cx, -cy); }
    CSize& operator+=(SIZE o) { cx += o.cx; cy += o.cy; return *this; }
    CSize& operator-=(SIZE o) { cx -= o.cx; cy -= o.cy; return *this; }
};

class CPoint : public POINT {
public:
    constexpr CPoint() : POINT{0, 0} {}
    constexpr CPoint(int x, int y) : POINT{x, y} {}
    constexpr CPoint(POINT p) : POINT(p) {}
    // Explicit, so a size becomes a position only where the code spells the conversion out.
    constexpr explicit CPoint(SIZE s) : POINT{s.cx, s.cy} {}
    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(POINT p) { x += p.x; y += p.y; }
    void Offset(SIZE s) { x += s.cx; y += s.cy; }
    constexpr bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const CPoint& o) const { return !(*this == o); }
    constexpr bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const POINT& o) const { return !(*this == o); }
    constexpr CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
    constexpr CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
    constexpr CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
    // The difference of two points is a distance, hence a CSize: (10, 20) - (4, 5) gives 6 by 15.
    // Subtracting a SIZE, above, gives a point again.
    constexpr CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
    constexpr CPoint operator-() const { return CPoint(-x, -y); }
    CPoint& operator+=(SIZE s) { x += s.cx; y += s.cy; return *this; }
    CPoint& operator-=(SIZE s) { x -= s.cx; y -= s.cy; return *this; }
    CPoint& operator+=(POINT p) { x += p.x; y += p.y; return *this; }
    CPoint& operator-=(POINT p) { x -= p.x; y -= p.y; return *this; }
};

// A rectangle in the Windows manner: right and bottom are exclusive.
class CRect : public RECT {
public:
    constexpr CRect() : RECT{0, 0, 0, 0} {}
    // The edges are stored as given, without ordering them; call NormalizeRect when the corners
    // may be swapped.
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& r) : RECT(r) {}
    // Because right and bottom are exclusive, adding the size needs no correction: point (10, 20)
    // with size 30 by 40 gives (10, 20, 40, 60), whose Width() is 30.
    constexpr CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
    constexpr CRect(POINT tl, POINT br) : RECT{tl.x, tl.y, br.x, br.y} {}

    // Negative when left lies beyond right; Height behaves likewise for top and bottom.
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return CSize(Width(), Height()); }
    constexpr CPoint TopLeft() const { return CPoint(left, top); }
    constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give
    // -2.
    constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // Inverted rectangles count as empty too. This is wider than IsRectNull: (5, 5, 5, 5) is empty
    // but not null.
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // With edges 0 and 10, 9 is inside and 10 is not, so rectangles that share an edge never both
    // contain a point. An inverted rectangle contains none.
    constexpr bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    // The pointer is dereferenced unchecked, so it must not be null.
    void CopyRect(LPCRECT r) { *this = *r; }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
    // Both opposite edges move, so the width grows by twice dx: (10, 10, 20, 20) inflated by 2, 3
    // becomes (8, 7, 22, 23).
    void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    // Nothing stops the edges from crossing: a width of 4 deflated by 3 becomes -2, which
    // IsRectEmpty reports as empty.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void NormalizeRect()
    {
        // Each axis is swapped on its own. A drag from (50, 40) to (10, 60) becomes (10, 40, 50,
        // 60), which PtInRect and IsRectEmpty can then judge properly.
        if (left > right) { LONG t = left; left = right; right = t; }
        if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
    }
    // Windows semantics: an empty result is set to all zeros and reported as FALSE.
    BOOL IntersectRect(LPCRECT a, LPCRECT b);
    BOOL UnionRect(LPCRECT a, LPCRECT b);
    BOOL SubtractRect(LPCRECT a, LPCRECT b);

    // The cast selects the RECT overload below; without it this operator would call itself without
    // end.
    constexpr bool operator==(const CRect& o) const { return *this == static_cast<const RECT&>(o); }
    constexpr bool operator!=(const CRect& o) const { return !(*this == o); }
    constexpr bool operator==(const RECT& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const RECT& o) const { return !(*this == o); }
    // This object is both the first source and the destination, so IntersectRect has to read its
    // inputs before it overwrites them; UnionRect in the next operator is under the same rule. The
    // BOOL result is dropped, so check IsRectEmpty afterwards.
    CRect& operator&=(const RECT& o) { IntersectRect(this, &o); return *this; }
    CRect& operator|=(const RECT& o) { UnionRect(this, &o); return *this; }
    CRect operator&(const RECT& o) const { CRect r; r.IntersectRect(this, &o); return r; }
    CRect operator|(const RECT& o) const { CRect r; r.UnionRect(this, &o); return r; }
    CRect& operator+=(POINT p) { OffsetRect(p); return *this; }
    CRect& operator-=(POINT p) { OffsetRect(-p.x, -p.y); return *this; }
    // The pointer refers to this object itself: a callee taking LPRECT changes the rectangle in
    // place, and the pointer must not outlive it. A const CRect yields only the read-only LPCRECT.
    constexpr operator LPRECT() { return this; }
    constexpr operator LPCRECT() const { return this; }
};

// The Windows MulDiv: 64-bit product, rounded half away from zero; -1 when the divisor is zero
// or the result does not fit in 32 bits.
int MulDiv(int nNumber, int nNumerator, int nDenominator);
