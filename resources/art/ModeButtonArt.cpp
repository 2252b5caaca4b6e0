// The faces of the two input-mode buttons (58 x 24) and the program's icon (32 x 32).
#include <resources/art/ArtCanvas.h>
#include <resources/resource.h>

using namespace art;

BOOL DrawModeButtonBitmap(UINT nID, CBitmap* pBitmap)
{
    const char* pszLabel;
    BOOL bDown;
    switch (nID) {
    case IDB_CALCMODE_UP: pszLabel = "CALC"; bDown = FALSE; break;
    case IDB_CALCMODE_DOWN: pszLabel = "CALC"; bDown = TRUE; break;
    case IDB_EDITMODE_UP: pszLabel = "EDIT"; bDown = FALSE; break;
    case IDB_EDITMODE_DOWN: pszLabel = "EDIT"; bDown = TRUE; break;
    default: return FALSE;
    }
    constexpr int W = 58, H = 24;
    Canvas cv(pBitmap, W, H);
    if (!cv.Ok())
        return FALSE;
    cv.Frame(0, 0, W, H, kInk);
    // The pressed face is lit, so the mode in force reads at a glance; the label moves down
    // and right by one pixel, as a pressed button's does.
    if (bDown)
        cv.Fill(1, 1, W - 2, H - 2, RGB(0xE0, 0xF0, 0xE0));
    Edge(cv, 1, 1, W - 2, H - 2, !bDown);
    const int d = bDown ? 1 : 0;
    cv.Text(2 + d, 2 + d, W - 4, H - 4, pszLabel, bDown ? kGreen : kShadow, 13, TRUE);
    return TRUE;
}

BOOL DrawAppIconBitmap(UINT nID, CBitmap* pBitmap)
{
    if (nID != IDR_MAINFRAME)
        return FALSE;
    Canvas cv(pBitmap, 32, 32);
    if (!cv.Ok())
        return FALSE;
    // A paper tape behind a small adding machine.
    cv.Fill(0, 0, 32, 32, kLight);
    cv.Fill(4, 1, 12, 20, RGB(0xFF, 0xFF, 0xE0));
    cv.Frame(4, 1, 12, 20, kShadow);
    for (int y = 4; y < 18; y += 3)
        cv.Fill(6, y, 8, 1, kInk);
    cv.Fill(10, 12, 20, 19, kShadow);
    cv.Frame(10, 12, 20, 19, kInk);
    cv.Fill(12, 14, 16, 4, RGB(0x80, 0xFF, 0x80));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            cv.Fill(12 + c * 4, 20 + r * 3 + (r ? 0 : 0), 3, 2, kLight);
    return TRUE;
}
