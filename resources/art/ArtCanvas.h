// Small drawing helpers for the pictures the program draws itself: a bitmap of a given size with
// a memory DC selected into it, and the few strokes the pictograms are made of.
#pragma once

#include <platform/dc.h>
#include <platform/font.h>
#include <platform/gdi.h>

namespace art {

constexpr COLORREF kFace = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kShadow = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kLight = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 0x80);
constexpr COLORREF kRed = RGB(0x80, 0, 0);
constexpr COLORREF kGreen = RGB(0, 0x80, 0);
constexpr COLORREF kYellow = RGB(0xFF, 0xFF, 0);

// Draws into pBitmap, which it makes (nWidth x nHeight, filled with the button face).
class Canvas {
public:
    Canvas(CBitmap* pBitmap, int nWidth, int nHeight);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    BOOL Ok() const { return m_bOk; }
    CDC& DC() { return m_dc; }

    void Fill(int x, int y, int cx, int cy, COLORREF c) { m_dc.FillSolidRect(x, y, cx, cy, c); }
    // A one-pixel outline of the rectangle (x, y, cx, cy).
    void Frame(int x, int y, int cx, int cy, COLORREF c);
    // A line including both end points.
    void Line(int x1, int y1, int x2, int y2, COLORREF c);
    void Dot(int x, int y, COLORREF c) { m_dc.SetPixel(x, y, c); }
    // A circle outline of radius r around (cx, cy).
    void Circle(int cx, int cy, int r, COLORREF c);
    // Text centred in the rectangle, in "Arial" at nHeight pixels.
    void Text(int x, int y, int cx, int cy, const char* psz, COLORREF c, int nHeight, BOOL bBold = FALSE,
              BOOL bItalic = FALSE, BOOL bUnderline = FALSE);

private:
    CDC m_dc;
    CBitmap* m_pOld = nullptr;
    BOOL m_bOk = FALSE;
};

// Raised (up) or sunken (down) three-dimensional edge around the rectangle.
void Edge(Canvas& cv, int x, int y, int cx, int cy, BOOL bRaised);

} // namespace art

// Each picture by id; FALSE for an id that is not theirs.
BOOL DrawToolbarBitmap(UINT nID, CBitmap* pBitmap);
BOOL DrawModeButtonBitmap(UINT nID, CBitmap* pBitmap);
BOOL DrawAppIconBitmap(UINT nID, CBitmap* pBitmap);
