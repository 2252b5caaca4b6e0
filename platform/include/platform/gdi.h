// Drawing objects: pens, brushes, bitmaps and palettes that a device context selects. An object
// keeps only its description (and a bitmap its pixels), so objects can be made before the
// layer's application object exists, as static brushes are. A DC copies what it needs when an
// object is selected, so deleting a selected object never leaves the DC with freed memory.
#pragma once

#include <platform/object.h>
#include <platform/types.h>

#include <memory>

using HGDIOBJ = void*;
using HPALETTE = void*;

namespace platform_internal {
class ImageSurface;
}

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// Brush styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_PATTERN = 3;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Object types, as GetObjectType names them.
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // positive: bottom-up rows
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};
using LPLOGPALETTE = LOGPALETTE*;

// The base of every drawing object. Its handle is the object itself while it holds a
// description, else null.
class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    static CGdiObject* FromHandle(HGDIOBJ hObject) { return static_cast<CGdiObject*>(hObject); }

    // Drops the description; the object can be made again.
    virtual BOOL DeleteObject();
    // The kind of object (OBJ_PEN...), 0 when it holds nothing.
    virtual DWORD GetObjectType() const { return 0; }
    // Stock objects cannot be deleted.
    bool IsStock() const { return m_bStock; }

protected:
    void MarkCreated() { m_hObject = this; }
    bool m_bStock = false;
    friend CGdiObject* GetStockGdiObject(int nIndex);
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    static CPen* FromHandle(HPEN hPen) { return static_cast<CPen*>(hPen); }
    operator HPEN() const { return m_hObject; }

    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    BOOL DeleteObject() override;
    DWORD GetObjectType() const override { return m_hObject ? OBJ_PEN : 0; }

    int m_nStyle = PS_SOLID;
    int m_nWidth = 1;
    COLORREF m_crColor = 0;
};

class CBitmap;

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    explicit CBrush(CBitmap* pBitmap) { CreatePatternBrush(pBitmap); }
    static CBrush* FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(hBrush); }
    operator HBRUSH() const { return m_hObject; }

    BOOL CreateSolidBrush(COLORREF crColor);
    // Tiles the bitmap's top-left 8 x 8 pixels (all of it when smaller) from the device origin.
    // The brush keeps its own copy, so the bitmap may be deleted afterwards.
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    BOOL CreateStockObject(int nIndex);
    BOOL DeleteObject() override;
    DWORD GetObjectType() const override { return m_hObject ? OBJ_BRUSH : 0; }

    UINT m_nStyle = BS_SOLID;
    COLORREF m_crColor = 0;
    // The pattern's pixels for BS_PATTERN.
    std::shared_ptr<platform_internal::ImageSurface> m_pattern;
};

class CDC;

// An off-screen bitmap: pixels that a memory DC paints into and that BitBlt copies.
class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap() = default;
    static CBitmap* FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(hBitmap); }
    operator HBITMAP() const { return m_hObject; }

    // A bitmap of the DC's kind: a window DC's whole pixel ratio, else one pixel per unit. Its
    // pixels start black, as a new bitmap's do.
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    // A bitmap from raw bits: 1 bit per pixel (rows padded to 16 bits, 1 white and 0 black) or
    // 32 (0x00RRGGBB). Null bits leave it black.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    // The bitmap resource drawn by the program's resource code (RegisterBitmapResources).
    BOOL LoadBitmap(UINT nIDResource);
    BOOL DeleteObject() override;
    DWORD GetObjectType() const override { return m_hObject ? OBJ_BITMAP : 0; }
    int GetBitmap(BITMAP* pBitMap) const;
    CSize GetBitmapDimension() const;

    // The pixels (shared with every DC that has the bitmap selected).
    std::shared_ptr<platform_internal::ImageSurface> m_surface;
};

// The program's bitmap resources: a function that makes the bitmap of an id in pBitmap
// (CreateBitmap, then drawing through a memory DC) and answers FALSE for an unknown id.
using BitmapResourceFn = BOOL (*)(UINT nIDResource, CBitmap* pBitmap);
void RegisterBitmapResources(BitmapResourceFn pfnLoad);

// A logical palette. Every surface here has true colour, so realising one changes no entry;
// the palette keeps its entries for nearest-colour look-ups.
class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    CPalette() = default;
    static CPalette* FromHandle(HPALETTE hPalette) { return static_cast<CPalette*>(hPalette); }
    operator HPALETTE() const { return m_hObject; }

    BOOL CreatePalette(const LOGPALETTE* lpLogPalette);
    BOOL DeleteObject() override;
    DWORD GetObjectType() const override { return m_hObject ? OBJ_PAL : 0; }
    int GetEntryCount() const { return m_hObject ? m_nEntries : 0; }
    UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, PALETTEENTRY* lpPaletteColors) const;
    UINT GetNearestPaletteIndex(COLORREF crColor) const;

private:
    int m_nEntries = 0;
    std::shared_ptr<PALETTEENTRY[]> m_entries;
};

// The stock objects (WHITE_BRUSH...); null for an index that names none.
CGdiObject* GetStockGdiObject(int nIndex);
HGDIOBJ GetStockObject(int nIndex);
// COLORREF of a palette index or plain colour.
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
constexpr COLORREF PALETTERGB(int r, int g, int b) { return 0x02000000u | RGB(r, g, b); }
