// The image strips of the two toolbars: one 21 x 17 picture per button, side by side.
#include <resources/art/ArtCanvas.h>
#include <resources/resource.h>

using namespace art;

namespace {

// A button's cell starts at index times W, so image 3 covers columns 63 to 83. The Canvas is one
// long strip with no clipping per cell, and a stroke past column W - 1 lands in the neighbour's
// picture.
constexpr int W = 21;
constexpr int H = 17;

// The white fill goes first because the outline lies on the outermost pixels of the same
// rectangle. Being opaque, a page drawn later hides what is under it.
void Page(Canvas& cv, int x, int y, int cx, int cy)
{
    cv.Fill(x, y, cx, cy, kLight);
    cv.Frame(x, y, cx, cy, kInk);
}

// Takes 12 x 12 pixels from (x, y), with a light patch near the top and a shadow patch near the
// bottom, both inside the outline.
void Floppy(Canvas& cv, int x, int y)
{
    cv.Fill(x, y, 12, 12, kBlue);
    cv.Frame(x, y, 12, 12, kInk);
    cv.Fill(x + 3, y + 1, 6, 4, kLight);
    cv.Fill(x + 3, y + 8, 6, 4, kShadow);
}

// The field blocks of a display order: 'o' operator, 'n' number, 'c' comment.
void Order(Canvas& cv, int x, const char* pszFields)
{
    // Blocks start two pixels into the cell with a one-pixel gap between them. For "onc" they
    // cover columns 2-4, 6-12 and 14-19, which just fits the 21-pixel cell.
    int px = x + 2;
    for (const char* p = pszFields; *p; ++p) {
        // A letter other than 'o' and 'n' is drawn as a comment block.
        const int cx = *p == 'o' ? 3 : *p == 'n' ? 7 : 6;
        const COLORREF c = *p == 'o' ? kRed : *p == 'n' ? kInk : kBlue;
        cv.Fill(px, 5, cx, 7, c);
        px += cx + 1;
    }
}

// The index i selects both the picture and its cell. CMainFrame::UpdateCurrencyButton refers to
// images 3 and 15 to 21 by number, so renumbering the cases would put the wrong sign on the
// currency button.
void FileEditImage(Canvas& cv, int i)
{
    const int x = i * W;
    switch (i) {
    case 0: // change sign
        cv.Text(x, 0, W, H, "+/-", kInk, 12, TRUE);
        break;
    case 1: // show or hide the calculator
        cv.Fill(x + 5, 1, 11, 15, kShadow);
        cv.Frame(x + 5, 1, 11, 15, kInk);
        cv.Fill(x + 7, 3, 7, 3, RGB(0x80, 0xFF, 0x80));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                cv.Fill(x + 7 + c * 3, 8 + r * 2 + r, 2, 2, kLight);
        break;
    case 2: // default style
        cv.Text(x, 0, W, H, "0.0", kInk, 11, TRUE);
        break;
    case 3:
        cv.Text(x, 0, W, H, "$", kGreen, 15, TRUE);
        break;
    case 4: // undo: an arrow bending back to the left
        cv.Line(x + 4, 7, x + 8, 3, kBlue);
        cv.Line(x + 4, 7, x + 8, 11, kBlue);
        cv.Line(x + 4, 7, x + 14, 7, kBlue);
        cv.Line(x + 14, 7, x + 16, 9, kBlue);
        cv.Line(x + 16, 9, x + 16, 13, kBlue);
        break;
    case 5: // redo
        cv.Line(x + 16, 7, x + 12, 3, kBlue);
        cv.Line(x + 16, 7, x + 12, 11, kBlue);
        cv.Line(x + 16, 7, x + 6, 7, kBlue);
        cv.Line(x + 6, 7, x + 4, 9, kBlue);
        cv.Line(x + 4, 9, x + 4, 13, kBlue);
        break;
    case 6: // find: a magnifier
        cv.Circle(x + 8, 7, 4, kInk);
        cv.Line(x + 11, 10, x + 15, 14, kInk);
        cv.Line(x + 12, 10, x + 16, 14, kInk);
        break;
    case 7: // cut: scissors
        cv.Line(x + 7, 1, x + 12, 10, kInk);
        cv.Line(x + 13, 1, x + 8, 10, kInk);
        cv.Circle(x + 7, 12, 2, kInk);
        cv.Circle(x + 13, 12, 2, kInk);
        break;
    case 8: // copy: two pages
        Page(cv, x + 3, 1, 9, 11);
        // Drawn second, this page covers the lower right corner of the first, an overlap of 4 x 7
        // pixels.
        Page(cv, x + 8, 5, 9, 11);
        break;
    case 9: // paste: a clipboard with a page
        cv.Fill(x + 3, 2, 11, 13, RGB(0x80, 0x80, 0));
        cv.Frame(x + 3, 2, 11, 13, kInk);
        cv.Fill(x + 6, 1, 5, 3, kShadow);
        Page(cv, x + 9, 6, 9, 10);
        break;
    case 10: // new: a page with a folded corner
        Page(cv, x + 5, 1, 11, 15);
        cv.Line(x + 12, 1, x + 15, 4, kInk);
        break;
    case 11: // open: a folder
        cv.Fill(x + 2, 5, 15, 10, kYellow);
        cv.Frame(x + 2, 5, 15, 10, kInk);
        cv.Fill(x + 3, 3, 6, 2, kYellow);
        // The tab's outline is one row taller than its fill, so its bottom edge falls on row 5,
        // the top edge of the folder body.
        cv.Frame(x + 3, 3, 6, 3, kInk);
        break;
    case 12: // save
        Floppy(cv, x + 4, 2);
        break;
    case 13: // save all
        Floppy(cv, x + 2, 1);
        Floppy(cv, x + 7, 4);
        break;
    case 14: // print: a printer with a page
        Page(cv, x + 6, 1, 9, 6);
        cv.Fill(x + 2, 7, 17, 6, kShadow);
        cv.Frame(x + 2, 7, 17, 6, kInk);
        Page(cv, x + 5, 11, 11, 5);
        break;
    case 15: // another currency
        cv.Text(x, 0, W, H, "\xA4", kGreen, 15, TRUE);
        break;
    case 16:
        cv.Text(x, 0, W, H, "\xA5", kGreen, 15, TRUE);
        break;
    case 17:
        cv.Text(x, 0, W, H, "\xA3", kGreen, 15, TRUE);
        break;
    case 18:
        cv.Text(x, 0, W, H, "\x80", kGreen, 15, TRUE);
        break;
    case 19:
        cv.Text(x, 0, W, H, "L", kGreen, 15, TRUE);
        break;
    case 20:
        cv.Text(x, 0, W, H, "F", kGreen, 15, TRUE);
        break;
    case 21: // no currency: the currency sign struck through
        cv.Text(x, 0, W, H, "\xA4", kShadow, 15, TRUE);
        // Drawn after the text so that the stroke crosses over the sign.
        cv.Line(x + 4, 14, x + 16, 2, kRed);
        break;
    default:
        break;
    }
}

void FormatImage(Canvas& cv, int i)
{
    const int x = i * W;
    switch (i) {
    case 0: // comment line
        cv.Text(x, 0, W, H, "abc", kBlue, 10, FALSE, TRUE);
        cv.Line(x + 3, 14, x + 17, 14, kBlue);
        break;
    case 1: // fewer decimals
        // The text is pushed right by three pixels to leave room for the arrow at the left; the
        // next case mirrors this.
        cv.Text(x + 3, 0, W - 3, H, ".00", kInk, 10, TRUE);
        cv.Line(x + 1, 13, x + 6, 13, kRed);
        cv.Line(x + 1, 13, x + 3, 11, kRed);
        cv.Line(x + 1, 13, x + 3, 15, kRed);
        break;
    case 2: // more decimals
        cv.Text(x, 0, W - 3, H, ".00", kInk, 10, TRUE);
        cv.Line(x + 14, 13, x + 19, 13, kRed);
        cv.Line(x + 19, 13, x + 17, 11, kRed);
        cv.Line(x + 19, 13, x + 17, 15, kRed);
        break;
    case 3:
        cv.Text(x, 0, W, H, "B", kInk, 14, TRUE);
        break;
    case 4:
        cv.Text(x, 0, W, H, "I", kInk, 14, TRUE, TRUE);
        break;
    case 5:
        // The text box is two pixels shorter, which lifts the letter clear of the line drawn by
        // hand on row 15.
        cv.Text(x, 0, W, H - 2, "U", kInk, 13, TRUE);
        cv.Line(x + 6, 15, x + 14, 15, kInk);
        break;
    case 6:
        Order(cv, x, "onc");
        break;
    case 7:
        Order(cv, x, "con");
        break;
    case 8:
        Order(cv, x, "on");
        break;
    case 9:
        // The extra five pixels centre the single block: it covers columns 7 to 13, with seven
        // free on either side.
        Order(cv, x + 5, "n");
        break;
    case 10:
        Order(cv, x + 2, "nc");
        break;
    case 11:
        Order(cv, x + 2, "cn");
        break;
    default:
        break;
    }
}

} // namespace

BOOL DrawToolbarBitmap(UINT nID, CBitmap* pBitmap)
{
    // The counts match the cases of the two image functions, 0 to 21 and 0 to 11. A picture added
    // there needs its count raised here, or the loop will not reach it. An unknown id gives 0 and
    // leaves pBitmap untouched.
    const int nImages = nID == IDR_TOOLBAR ? 22 : nID == IDR_FORMATBAR ? 12 : 0;
    if (!nImages)
        return FALSE;
    Canvas cv(pBitmap, nImages * W, H);
    if (!cv.Ok())
        return FALSE;
    for (int i = 0; i < nImages; ++i)
        (nID == IDR_TOOLBAR ? FileEditImage : FormatImage)(cv, i);
    return TRUE;
}
