/*
 * Paints the program's bitmaps with drawing calls and registers them along with a cursor. A Canvas
 * selects the caller's bitmap into its own memory DC when it is built and releases it when
 * destroyed, so the drawing is done in between and the bitmap is free for other use once the
 * Canvas is gone. Lines, circles and frames are built from Dot and Fill, while text goes through
 * GDI. DrawProgramBitmap finds the function that draws a given id.
 */
#include <resources/art/ArtCanvas.h>

#include <resources/ResourceTables.h>
#include <resources/resource.h>

#include <platform/cursor.h>

#include <cstdlib>
#include <cstring>

namespace art {

Canvas::Canvas(CBitmap* pBitmap, int nWidth, int nHeight)
{
    // If either creation fails, m_bOk is not set to TRUE and no bitmap is selected, so m_bOk tells
    // whether there is anything to draw on.
    if (!pBitmap->CreateBitmap(nWidth, nHeight, 1, 32, nullptr) || !m_dc.CreateCompatibleDC(nullptr))
        return;
    m_pOld = m_dc.SelectObject(pBitmap);
    m_dc.FillSolidRect(0, 0, nWidth, nHeight, kFace);
    m_bOk = TRUE;
}

Canvas::~Canvas()
{
    // GDI lets a bitmap be selected into only one DC at a time, so it is taken out here, before
    // m_dc goes.
    if (m_pOld)
        m_dc.SelectObject(m_pOld);
}

void Canvas::Frame(int x, int y, int cx, int cy, COLORREF c)
{
    Fill(x, y, cx, 1, c);
    Fill(x, y + cy - 1, cx, 1, c);
    Fill(x, y, 1, cy, c);
    Fill(x + cx - 1, y, 1, cy, c);
}

// Bresenham's line with both end points drawn. err weighs the x and y steps against each other,
// and dy is kept negative. From (0,0) to (2,1), dx is 2, dy is -1 and err starts at 1, which gives
// the dots (0,0), (1,1) and (2,1).
void Canvas::Line(int x1, int y1, int x2, int y2, COLORREF c)
{
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Dot(x1, y1, c);
        if (x1 == x2 && y1 == y2)
            break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

// Midpoint circle: one eighth is computed and mirrored into the other seven. With r = 2 it plots
// (2,0) and (2,1) with their mirrors, then stops as x falls below y. A negative r draws nothing.
void Canvas::Circle(int cx, int cy, int r, COLORREF c)
{
    int x = r, y = 0, err = 1 - r;
    while (x >= y) {
        const int pts[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (const auto& p : pts)
            Dot(cx + p[0], cy + p[1], c);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

void Canvas::Text(int x, int y, int cx, int cy, const char* psz, COLORREF c, int nHeight, BOOL bBold, BOOL bItalic,
                  BOOL bUnderline)
{
    CFont font;
    // The negative height asks for character height without the internal leading. If no font can
    // be made, no text is drawn.
    if (!font.CreateFont(-nHeight, 0, 0, 0, bBold ? 700 : 400, BYTE(bItalic), BYTE(bUnderline), 0, 0, 0, 0, 0, 0,
                         "Arial"))
        return;
    CFont* pOldFont = m_dc.SelectObject(&font);
    m_dc.SetBkMode(TRANSPARENT);
    m_dc.SetTextColor(c);
    RECT rc{x, y, x + cx, y + cy};
    m_dc.DrawText(psz, int(std::strlen(psz)), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    // The font must leave the DC before its destructor deletes it at the end of this method.
    m_dc.SelectObject(pOldFont);
}

// The bottom and right lines are drawn after the top and left ones, so the two corners they share
// take the bottom-right colour. A raised edge gets a second shadow line inside at the bottom and
// right, a sunken one an ink line inside at the top and left.
void Edge(Canvas& cv, int x, int y, int cx, int cy, BOOL bRaised)
{
    const COLORREF tl = bRaised ? kLight : kShadow;
    const COLORREF br = bRaised ? kShadow : kLight;
    cv.Fill(x, y, cx, 1, tl);
    cv.Fill(x, y, 1, cy, tl);
    cv.Fill(x, y + cy - 1, cx, 1, br);
    cv.Fill(x + cx - 1, y, 1, cy, br);
    cv.Fill(x, y + cy - 1, 1, 1, bRaised ? kShadow : kLight);
    if (bRaised) {
        cv.Fill(x + 1, y + cy - 2, cx - 2, 1, kShadow);
        cv.Fill(x + cx - 2, y + 1, 1, cy - 2, kShadow);
        cv.Fill(x, y + cy, cx, 0, kInk);
    } else {
        cv.Fill(x + 1, y + 1, cx - 2, 1, kInk);
        cv.Fill(x + 1, y + 1, 1, cy - 2, kInk);
    }
}

} // namespace art

namespace {
BOOL DrawProgramBitmap(UINT nID, CBitmap* pBitmap)
{
    // Tried from left to right until one returns nonzero, so a drawing function must return FALSE
    // for an id it does not own, or the later ones are not asked.
    return DrawToolbarBitmap(nID, pBitmap) || DrawModeButtonBitmap(nID, pBitmap) || DrawAppIconBitmap(nID, pBitmap);
}
} // namespace

void RegisterArt()
{
    RegisterBitmapResources(DrawProgramBitmap);
    // The field-border cursor is the two-headed horizontal arrow the desktop already draws.
    RegisterStandardCursorResource(IDC_FIELD_BORDER_CURSOR, IDC_SIZEWE);
}
