/*
 * Checks how sheets share fonts and how widths and heights follow from them. Uses are counted
 * twice, per sheet in m_nFontUses and for all sheets together in the application's slots, and a
 * slot whose last use goes is free again. The tests change fonts through ApplyFontToSelection,
 * ApplyDefaultFont and SetZoom and then compare both counts, so a use lost or kept too long shows
 * up as a difference. Fitted column widths, printer metrics and block extents follow, and the
 * closing tests check plain arithmetic without an application.
 */
#include "DocFixture.h"

#include <document/LineRef.h>
#include <document/SheetFonts.h>
#include <lines/FontChange.h>
#include <lines/SheetLine.h>
#include <shell/SharedFonts.h>

#include <cstring>
#include <numeric>

namespace {

class SheetFontsTest : public doctest::AppTest {
protected:
    // There is no null check, so n must be a slot that has been made. A field font of 0 stands for
    // the sheet's default font and must not be passed.
    const SharedFontSlot& Slot(WORD n) { return *app->m_screenFonts[n]; }
    int SheetUses(const CTolvaDoc& doc)
    {
        return std::accumulate(std::begin(doc.m_nFontUses), std::end(doc.m_nFontUses), 0);
    }
    // Adds up the uses by all sheets. A freed slot may keep its object in the table, so m_bFree is
    // tested besides the null pointer.
    int SharedUses()
    {
        int n = 0;
        for (int i = 1; i <= SHARED_FONT_SLOTS; ++i)
            if (app->m_screenFonts[i] && !app->m_screenFonts[i]->m_bFree)
                n += app->m_screenFonts[i]->m_nUseCount;
        return n;
    }
    int SlotsInUse()
    {
        int n = 0;
        for (int i = 1; i <= SHARED_FONT_SLOTS; ++i)
            n += app->m_screenFonts[i] && !app->m_screenFonts[i]->m_bFree;
        return n;
    }
    // Stores a number in a line and returns the line after releasing it. The pointer stays good
    // because the text is there and the blank flag is cleared before ReleaseLine; a line that
    // holds nothing is given up when it is released.
    CSheetLine* Line(CTolvaDoc& doc, int col, int line, const char* number)
    {
        CSheetLine* p = doc.GetLineAt(col, line);
        p->m_strNumber = number;
        p->m_strNumberDisplay = number;
        p->m_nState &= ~LSF_NUMBER_BLANK;
        doc.ReleaseLine(p);
        return p;
    }
    // Changes the weight alone, 1 for bold and 0 for regular, and leaves face and size as they
    // are.
    static CFontChange Bold(int on)
    {
        CFontChange c;
        c.m_nBold = on;
        return c;
    }
};

TEST_F(SheetFontsTest, ANewSheetTakesTheProfilesFontOrArialTenRegular)
{
    CTolvaDoc doc;
    ASSERT_EQ(doc.EnsureDefaultFont(), 1);
    const SharedFontSlot& def = Slot(doc.m_nDefaultFont);
    EXPECT_STREQ(def.m_logFont.lfFaceName, "Arial");
    EXPECT_EQ(def.m_nPoints, 10);
    // 10 points at 96 dpi are 10 * 96 / 72 = 13.3 pixels, rounded to 13; the minus sign asks for
    // character height, as LOGFONT defines it.
    EXPECT_EQ(def.m_logFont.lfHeight, -13);
    EXPECT_EQ(def.m_logFont.lfWeight, FW_NORMAL);
    EXPECT_GE(doc.m_nCaretWidth, 2);
    EXPECT_EQ(doc.m_nDefaultLineHeight, def.m_nLineHeight);
    EXPECT_GT(doc.m_nFieldMargin, 0);
    EXPECT_EQ(doc.m_nDefaultWidth[FIELD_COMMENT], 12 * doc.m_nFieldMargin + 2);
    EXPECT_EQ(doc.m_nDefaultColumnWidth,
              doc.m_nDefaultWidth[0] + doc.m_nDefaultWidth[1] + doc.m_nDefaultWidth[2]);

    // Header fonts: regular and bold at the default size, the title at three quarters.
    EXPECT_EQ(Slot(doc.m_nHeaderFont).m_logFont.lfWeight, FW_NORMAL);
    EXPECT_EQ(Slot(doc.m_nCaretHeaderFont).m_logFont.lfWeight, FW_BOLD);
    // Three quarters of 10 is 7.5, rounded to 8 points, and 8 * 96 / 72 = 10.7 pixels, rounded to
    // 11.
    EXPECT_EQ(Slot(doc.m_nTitleFont).m_nPoints, 8);
    EXPECT_EQ(Slot(doc.m_nTitleFont).m_logFont.lfHeight, -11);
    EXPECT_EQ(doc.m_nHeaderHeight, doc.m_nHeaderTitleHeight + doc.m_nHeaderLetterHeight);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(Slot(doc.m_nCaretHeaderFont).m_pFont.get());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // The line number column has room for four digits and one average character, measured in the
    // bold header font, the wider case.
    EXPECT_EQ(doc.m_nLineNumberWidth, dc.GetTextExtent("1234", 4).cx + tm.tmAveCharWidth);
    EXPECT_EQ(doc.EnsureDefaultFont(), 1); // a second call changes nothing
    EXPECT_EQ(SheetUses(doc), 4);          // the default font and the three header fonts

    // The profile is read when a sheet first takes its fonts, so these entries must be written
    // before custom does so.
    app->WriteProfileString("Font", "FaceName", "Courier New");
    app->WriteProfileInt("Font", "Points", 14);
    app->WriteProfileInt("Font", "Bold", 1);
    app->WriteProfileInt("Font", "Italic", 1);
    CTolvaDoc custom;
    ASSERT_EQ(custom.EnsureDefaultFont(), 1);
    const SharedFontSlot& c = Slot(custom.m_nDefaultFont);
    EXPECT_STREQ(c.m_logFont.lfFaceName, "Courier New");
    EXPECT_EQ(c.m_nPoints, 14);
    EXPECT_EQ(c.m_logFont.lfWeight, FW_BOLD);
    EXPECT_TRUE(c.m_logFont.lfItalic);
}

TEST_F(SheetFontsTest, SheetsShareSlotsAndTheLastToCloseFreesThem)
{
    auto first = std::make_unique<CTolvaDoc>();
    auto second = std::make_unique<CTolvaDoc>();
    first->EnsureDefaultFont();
    second->EnsureDefaultFont();
    EXPECT_EQ(first->m_nDefaultFont, second->m_nDefaultFont);
    EXPECT_EQ(first->m_nHeaderFont, second->m_nHeaderFont);
    EXPECT_EQ(first->m_nCaretHeaderFont, second->m_nCaretHeaderFont);
    EXPECT_EQ(first->m_nTitleFont, second->m_nTitleFont);
    // The column-header font is the default font itself (Arial 10 regular).
    EXPECT_EQ(first->m_nHeaderFont, first->m_nDefaultFont);
    // Arial 10 regular, Arial 10 bold and the 8 point title font; both sheets use the same three.
    EXPECT_EQ(SlotsInUse(), 3);
    EXPECT_EQ(Slot(first->m_nTitleFont).m_nUseCount, 2);

    CSheetLine* p = Line(*first, 1, 1, "12");
    // The three flags choose the fields that take the change: the first is the operator, the
    // second the number.
    first->ApplyFontToSelection(p, Bold(1), FALSE, TRUE, FALSE);
    ASSERT_NE(p->m_nFont[FIELD_NUMBER], 0);
    const WORD bold = p->m_nFont[FIELD_NUMBER];
    EXPECT_EQ(bold, first->m_nCaretHeaderFont) << "Arial bold 10 is the caret header's font";
    // The caret headers of the two sheets and the field just changed.
    EXPECT_EQ(Slot(bold).m_nUseCount, 3);

    // Re-applying the default font keeps it alive.
    second->ApplyDefaultFont(second->m_nDefaultFont, FALSE, FALSE, TRUE);
    // Two for each sheet, as default font and as column-header font.
    EXPECT_EQ(Slot(second->m_nDefaultFont).m_nUseCount, 4);

    // Kept in a local because the sheet it is read from is about to go.
    const WORD def = first->m_nDefaultFont;
    first.reset();
    // Only the second sheet's uses are left: two of the regular font, and one of the bold font for
    // its caret header. The first sheet gave back its bold field along with its header.
    EXPECT_EQ(Slot(def).m_nUseCount, 2);
    EXPECT_EQ(Slot(bold).m_nUseCount, 1);
    second.reset();
    EXPECT_EQ(SlotsInUse(), 0);
    EXPECT_EQ(SharedUses(), 0);
}

TEST_F(SheetFontsTest, ZoomRescalesEveryFontAndFixedWidthAndComesBack)
{
    CTolvaDoc other; // holds the 100 % fonts, so they must be found again, not made anew
    other.EnsureDefaultFont();
    CTolvaDoc doc;
    doc.EnsureDefaultFont();
    CSheetLine* p = Line(doc, 2, 3, "12345");
    CFontChange big;
    big.m_nPoints = 14;
    doc.ApplyFontToSelection(p, big, TRUE, TRUE, FALSE);
    const WORD f14 = p->m_nFont[FIELD_NUMBER];
    ASSERT_NE(f14, 0);
    CSheetColumn* col = doc.GetColumn(2);
    col->m_nSetWidth[FIELD_NUMBER] = 80;
    // The zoom and resolution at which the width was set are stored beside it, so every later zoom
    // can be worked out from the 80 and not from an already rounded result.
    col->m_nSetZoom[FIELD_NUMBER] = 100;
    col->m_nSetDpi[FIELD_NUMBER] = 96;
    col->ScaleFixedWidths(100, 96);
    const int sheetUses = SheetUses(doc), sharedUses = SharedUses();
    const SHORT header = doc.m_nHeaderHeight, lineHeight = doc.m_nDefaultLineHeight;
    CSheetColumn* autoCol = doc.GetColumn(3);
    Line(doc, 3, 1, "1234567890")->UpdateDisplay(FIELD_NUMBER, FALSE);
    // Column 3 has no fixed width; it has to follow its text through the zooms instead.
    const SHORT autoWidth = autoCol->m_nWidth[FIELD_NUMBER];
    const WORD def = doc.m_nDefaultFont;

    // 80 pixels set at 100 % become 160, 40, 120 and again 80. The last step returns to the
    // starting zoom, so everything saved above can be compared after the loop.
    struct Step {
        WORD zoom;
        int fixed;
    } steps[] = {{200, 160}, {50, 40}, {150, 120}, {100, 80}};
    for (const Step& s : steps) {
        ASSERT_EQ(doc.SetZoom(s.zoom), 1);
        EXPECT_EQ(doc.m_nZoom, s.zoom);
        EXPECT_EQ(col->m_nFixedWidth[FIELD_NUMBER], s.fixed) << s.zoom;
        const SharedFontSlot& num = Slot(p->m_nFont[FIELD_NUMBER]);
        // A zoom leaves the points alone and changes only the pixel height, which means another
        // slot for the same font.
        EXPECT_EQ(num.m_nPoints, 14);
        EXPECT_EQ(num.m_logFont.lfHeight, CharacterHeight(14, 96, s.zoom)) << s.zoom;
        EXPECT_EQ(p->m_nFont[FIELD_OPERATOR], p->m_nFont[FIELD_NUMBER]);
        EXPECT_EQ(Slot(doc.m_nDefaultFont).m_logFont.lfHeight, CharacterHeight(10, 96, s.zoom));
        // Every use moves from an old slot to a new one, so the sheet's total stays the same at
        // each zoom.
        EXPECT_EQ(SheetUses(doc), sheetUses);
        if (s.zoom == 200) {
            // Twice the zoom need not give exactly twice the width, since glyph widths are rounded
            // at each size, so half as much again is enough here.
            EXPECT_GT(autoCol->m_nWidth[FIELD_NUMBER], autoWidth + autoWidth / 2);
            EXPECT_GT(doc.m_nHeaderHeight, header);
            EXPECT_GT(doc.m_nDefaultLineHeight, lineHeight);
        }
    }
    EXPECT_EQ(doc.m_nDefaultFont, def) << "shared with the other sheet at 100 %";
    EXPECT_EQ(p->m_nFont[FIELD_NUMBER], f14);
    EXPECT_EQ(doc.m_nHeaderHeight, header);
    EXPECT_EQ(doc.m_nDefaultLineHeight, lineHeight);
    EXPECT_EQ(autoCol->m_nWidth[FIELD_NUMBER], autoWidth);
    EXPECT_EQ(SharedUses(), sharedUses);
    // Regular 10, bold 10, the 8 point title and the 14 point font of the line.
    EXPECT_EQ(SlotsInUse(), 4) << "the zoomed fonts were all freed again";
}

TEST_F(SheetFontsTest, ZoomingASheetWithoutFontsMakesThemAtTheNewSize)
{
    CTolvaDoc doc;
    ASSERT_EQ(doc.SetZoom(150), 1);
    // 13.3 pixels at 100 % become 20 at 150 %.
    EXPECT_EQ(Slot(doc.m_nDefaultFont).m_logFont.lfHeight, -20);
    // A zoom below the range is raised to 50 and still counts as done.
    EXPECT_EQ(doc.SetZoom(10), 1);
    EXPECT_EQ(doc.m_nZoom, 50) << "held to the zooms the view offers";
}

TEST_F(SheetFontsTest, AnExhaustedSlotBudgetBeepsAndKeepsEveryFieldOnARealFont)
{
    CTolvaDoc doc;
    doc.EnsureDefaultFont();
    // Every other slot taken by fonts of another sheet.
    CTolvaDoc hog;
    hog.EnsureDefaultFont();
    for (int pts = 20; SlotsInUse() < SHARED_FONT_SLOTS; ++pts) {
        CSheetLine* q = Line(hog, 1, pts, "1");
        CFontChange c;
        c.m_nPoints = pts;
        hog.ApplyFontToSelection(q, c, FALSE, TRUE, FALSE);
        ASSERT_NE(q->m_nFont[FIELD_NUMBER], 0);
    }
    CSheetLine* p = Line(doc, 1, 1, "7");
    ASSERT_EQ(SlotsInUse(), SHARED_FONT_SLOTS);
    const int beeps = BeepCount();
    CFontChange c;
    // It has to be a size the other sheet does not hold, or its slot would be shared and the
    // request would succeed.
    c.m_nPoints = 99;
    doc.ApplyFontToSelection(p, c, FALSE, TRUE, FALSE);
    // 0 means that the field stays on the sheet's default font, so it can still be drawn.
    EXPECT_EQ(p->m_nFont[FIELD_NUMBER], 0);
    EXPECT_GT(BeepCount(), beeps) << SlotsInUse();

    // The hog's own fields cannot move to new sizes: they fall back to its default font, whose
    // slot it keeps; nothing it held stays counted.
    CSheetLine* q = hog.GetColumn(1)->FindAtOrAfter(20);
    const WORD qFont = q->m_nFont[FIELD_NUMBER];
    const int before = BeepCount();
    EXPECT_EQ(hog.SetZoom(200), 1);
    EXPECT_GT(BeepCount(), before);
    // A field that could move has a slot of its old point size; one that could not has fallen back
    // to 0. No other outcome is accepted.
    EXPECT_TRUE(q->m_nFont[FIELD_NUMBER] == 0 || Slot(q->m_nFont[FIELD_NUMBER]).m_nPoints == Slot(qFont).m_nPoints);
    ASSERT_NE(hog.m_nDefaultFont, 0);
    EXPECT_FALSE(Slot(hog.m_nDefaultFont).m_bFree);
    // What the two sheets count must add up to the shared total, so the failed moves lost no use
    // and kept none too many.
    EXPECT_EQ(SheetUses(hog) + SheetUses(doc), SharedUses());
}

TEST_F(SheetFontsTest, FontsOverABlockOfEmptyPlacesStoreLinesOnlyWhereTheFontDiffers)
{
    CTolvaDoc doc;
    doc.EnsureDefaultFont();
    CSheetLine* anchor = doc.GetLineAt(1, 1);
    CSheetLine* end = doc.GetLineAt(3, 9999);
    doc.SetSelectionAnchor(anchor, FIELD_NUMBER, 0);
    doc.ExtendSelection(end, FIELD_NUMBER, 0, FALSE, nullptr);
    doc.ReleaseLine(anchor);
    doc.ReleaseLine(end);
    // The selection covers three whole columns and yet stores no line: releasing its two empty
    // corners gives them up.
    ASSERT_EQ(doc.LinesInUse(), 0);

    doc.ApplyFontToSelection(nullptr, Bold(0), TRUE, TRUE, TRUE); // regular is the default: no line
    EXPECT_EQ(doc.LinesInUse(), 0);
    // Asks for the sheet's default font itself instead of describing one.
    CFontChange back;
    back.m_nDefaultFont = 1;
    doc.ApplyFontToSelection(nullptr, back, TRUE, TRUE, TRUE);
    EXPECT_EQ(doc.LinesInUse(), 0);

    doc.ClearSelection(FALSE);
    anchor = doc.GetLineAt(2, 10);
    end = doc.GetLineAt(2, 14);
    doc.SetSelectionAnchor(anchor, FIELD_NUMBER, 0);
    doc.ExtendSelection(end, FIELD_NUMBER, 0, FALSE, nullptr);
    doc.ReleaseLine(anchor);
    doc.ReleaseLine(end);
    doc.ApplyFontToSelection(nullptr, Bold(1), FALSE, TRUE, FALSE);
    // One line for each of the places 10 to 14, stored because its font now differs from the
    // default.
    EXPECT_EQ(doc.LinesInUse(), 5);
    const WORD bold = doc.GetColumn(2)->FindAtOrAfter(10)->m_nFont[FIELD_NUMBER];
    EXPECT_EQ(Slot(bold).m_logFont.lfWeight, FW_BOLD);
    EXPECT_EQ(doc.m_nFontUses[bold], 5 + 1); // five fields and the caret header
    doc.ApplyFontToSelection(nullptr, Bold(0), FALSE, TRUE, FALSE);
    EXPECT_EQ(doc.LinesInUse(), 0) << "back on the default font, the lines hold nothing";
    EXPECT_EQ(doc.m_nFontUses[bold], 1);

    // A field the column does not show takes no font: no line, and the look-up holds no slot.
    doc.GetColumn(2)->SetDisplayOrder(FDO_NUM);
    const int slots = SlotsInUse();
    CFontChange huge;
    huge.m_nPoints = 40;
    doc.ApplyFontToSelection(nullptr, huge, TRUE, FALSE, TRUE);
    EXPECT_EQ(doc.LinesInUse(), 0);
    // The 40 point font was not in use before, so a slot taken while looking it up must have been
    // given back.
    EXPECT_EQ(SlotsInUse(), slots);
}

TEST_F(SheetFontsTest, WholeColumnsCountMoreUsesThanSixteenBitsHold)
{
    CTolvaDoc doc;
    doc.EnsureDefaultFont();
    CSheetLine* anchor = doc.GetLineAt(1, 1);
    CSheetLine* end = doc.GetLineAt(3, SHEET_LINES);
    doc.SetSelectionAnchor(anchor, FIELD_NUMBER, 0);
    doc.ExtendSelection(end, FIELD_NUMBER, 0, FALSE, nullptr);
    doc.ReleaseLine(anchor);
    doc.ReleaseLine(end);
    CFontChange italic;
    italic.m_nItalic = 1;
    doc.ApplyFontToSelection(nullptr, italic, TRUE, TRUE, TRUE);
    const WORD n = doc.GetColumn(2)->FindAtOrAfter(5000)->m_nFont[FIELD_OPERATOR];
    ASSERT_NE(n, 0);
    // Three columns times three fields times the lines of a sheet: with 9999 lines that is 89,991,
    // more than the 65,535 a 16-bit count can hold.
    EXPECT_EQ(doc.m_nFontUses[n], 3 * 3 * SHEET_LINES);
    EXPECT_EQ(Slot(n).m_nUseCount, 3 * 3 * SHEET_LINES);
    CFontChange back;
    back.m_nDefaultFont = 1;
    doc.ApplyFontToSelection(nullptr, back, TRUE, TRUE, TRUE);
    EXPECT_EQ(doc.LinesInUse(), 0);
    // Going back to the default gives up each of those uses again, and a count that had wrapped
    // round would not end at a free slot.
    EXPECT_TRUE(Slot(n).m_bFree);
}

TEST_F(SheetFontsTest, AFittedWidthFollowsTheWidestText)
{
    CTolvaDoc doc;
    doc.EnsureDefaultFont();
    CSheetLine* shortLine = Line(doc, 1, 1, "1");
    CSheetLine* longLine = Line(doc, 1, 2, "123456789012");
    // The text is narrower than the default field, and the default is the least width a field
    // gets.
    EXPECT_EQ(shortLine->FieldWidth(nullptr, FIELD_NUMBER, TRUE), doc.m_nDefaultWidth[FIELD_NUMBER]);
    const SHORT w = longLine->FieldWidth(nullptr, FIELD_NUMBER, TRUE);
    // The text, a margin on either side and 2 pixels more.
    EXPECT_EQ(w, longLine->GetTextWidth(nullptr, FIELD_NUMBER, TRUE) + 2 * doc.m_nFieldMargin + 2);
    EXPECT_GT(w, doc.m_nDefaultWidth[FIELD_NUMBER]);
    // A bigger font widens the field.
    CFontChange big;
    big.m_nPoints = 20;
    doc.ApplyFontToSelection(longLine, big, FALSE, TRUE, FALSE);
    EXPECT_GT(longLine->FieldWidth(nullptr, FIELD_NUMBER, TRUE), w);
    // The column follows its widest line: it grows with it, shrinks back when that line
    // narrows (unless shrinking is held off), and ignores a narrower line changing.
    CSheetColumn* col = doc.GetColumn(4);
    CSheetLine* a = Line(doc, 4, 1, "12345");
    CSheetLine* b = Line(doc, 4, 2, "1");
    a->UpdateDisplay(FIELD_NUMBER, FALSE);
    b->UpdateDisplay(FIELD_NUMBER, FALSE);
    const SHORT five = col->m_nWidth[FIELD_NUMBER];
    b->m_strNumberDisplay = "123456789012345";
    b->UpdateDisplay(FIELD_NUMBER, FALSE);
    const SHORT fifteen = col->m_nWidth[FIELD_NUMBER];
    EXPECT_GT(fifteen, five);
    b->m_strNumberDisplay = "12";
    // The last argument holds off shrinking: the line now shows two digits, but the width stored
    // for it is still that of fifteen.
    b->UpdateDisplay(FIELD_NUMBER, FALSE, TRUE, TRUE);
    EXPECT_EQ(col->m_nWidth[FIELD_NUMBER], fifteen) << "shrinking held off";
    a->m_strNumberDisplay = "1";
    a->UpdateDisplay(FIELD_NUMBER, FALSE);
    EXPECT_EQ(col->m_nWidth[FIELD_NUMBER], fifteen) << "b's stored width still holds it";
    // Measures b anew without holding back. Both lines now need less than the default, so the
    // column falls to the default width.
    b->UpdateDisplay(FIELD_NUMBER, FALSE);
    EXPECT_EQ(col->m_nWidth[FIELD_NUMBER], doc.m_nDefaultWidth[FIELD_NUMBER]);

    // A comment line's comment is as wide as the default comment field.
    longLine->m_nOverrides |= LINE_COMMENT_LINE;
    longLine->m_strCommentDisplay = "a rather long comment that runs on";
    // The text of a comment line may run on over the columns to its right, so it must not widen
    // its own column.
    EXPECT_EQ(longLine->FieldWidth(nullptr, FIELD_COMMENT, TRUE), doc.m_nDefaultWidth[FIELD_COMMENT]);
}

TEST_F(SheetFontsTest, PrinterMetricsComeFromAPdfPrinterAndAreGivenBack)
{
    CTolvaDoc doc;
    doc.EnsureDefaultFont();
    doc.m_numberStyle.m_nFlags |= NSF_NO_TRAILING_ZEROS;
    CDC printer;
    ASSERT_TRUE(printer.CreateDC("PDF", nullptr, TempPath("sheet.pdf").c_str(), nullptr));
    doc.RecalcPrintMetrics(&printer);
    // A print font has the same slot number as the screen font it stands for, but lies in a table
    // of its own.
    const SharedFontSlot& pf = *app->m_printFonts[doc.m_nDefaultFont];
    ASSERT_FALSE(pf.m_bFree);
    CFont* pOld = printer.SelectObject(pf.m_pFont.get());
    TEXTMETRIC tm{};
    printer.GetTextMetrics(&tm);
    EXPECT_EQ(doc.m_nPrintFieldMargin, tm.tmAveCharWidth);
    // A sample number with a margin and one pixel on each side, which is the same 2 * margin + 2
    // that the line's own width gets below.
    EXPECT_EQ(doc.m_nDefaultPrintWidth[FIELD_NUMBER], printer.GetTextExtent("48.88", 5).cx + 2 * (tm.tmAveCharWidth + 1));
    EXPECT_EQ(doc.m_nDefaultPrintWidth[FIELD_COMMENT], 12 * tm.tmAveCharWidth + 2);
    EXPECT_EQ(doc.m_nDefaultPrintLineHeight, pf.m_nLineHeight);
    EXPECT_GT(doc.m_nDefaultPrintLineHeight, doc.m_nDefaultLineHeight);
    // The test's font is taken out of the device again before the sheet measures with it and
    // before the print fonts are released.
    printer.SelectObject(pOld);
    CSheetLine* p = Line(doc, 1, 1, "1234567890123");
    const SHORT w = p->PrintFieldWidth(&printer, FIELD_NUMBER);
    EXPECT_EQ(w, p->GetPrintTextWidth(&printer, FIELD_NUMBER) + 2 * doc.m_nPrintFieldMargin + 2);
    EXPECT_GT(w, doc.m_nDefaultPrintWidth[FIELD_NUMBER]);
    // The printer has more dots to the inch than the screen, so the same digits take more units
    // there.
    EXPECT_GT(w, p->FieldWidth(nullptr, FIELD_NUMBER, TRUE));
    EXPECT_GE(p->GetPrintUnderlineThickness(), 1);

    doc.ReleaseAllFonts();
    doc.ReleaseAllFonts(); // a second end of printing releases nothing more
    for (int i = 1; i <= SHARED_FONT_SLOTS; ++i)
        EXPECT_TRUE(!app->m_printFonts[i] || app->m_printFonts[i]->m_bFree) << i;
    printer.DeleteDC();
}

TEST_F(SheetFontsTest, ABlocksExtentIncludesACommentRunningPastIt)
{
    CTolvaDoc doc;
    doc.EnsureDefaultFont();
    CSheetLine* p = doc.GetLineAt(1, 2);
    p->m_nOverrides |= LINE_COMMENT_LINE;
    // The comment flag was set directly on the line, so the row's count of comment lines has to be
    // raised to match it.
    if (CSheetRow* row = doc.FindRow(2))
        ++row->m_nCommentLines;
    p->m_strComment = p->m_strCommentDisplay = "a comment far wider than one column of the sheet";
    doc.ReleaseLine(p);
    doc.GetColumn(1)->AutoFitFields(FALSE);
    int w = 0, h = 0;
    ASSERT_TRUE(doc.GetRangeExtent(nullptr, 1, 1, 3, 1, w, h));
    // The comment is wider than column 1 and nothing stands in its way, so the block is as wide as
    // the text with its two margins.
    EXPECT_EQ(w, p->GetTextWidth(nullptr, FIELD_COMMENT, TRUE) + 2 * doc.m_nFieldMargin);
    EXPECT_EQ(h, doc.GetLineHeight(1) + doc.GetLineHeight(2) + doc.GetLineHeight(3));
    ASSERT_TRUE(doc.GetRangeExtent(nullptr, 1, 1, 1, 1, w, h));
    EXPECT_LT(w, p->GetTextWidth(nullptr, FIELD_COMMENT, TRUE));
    // Refused because the first line lies after the last; the next call fails because its columns
    // run from 0 to 27.
    EXPECT_FALSE(doc.GetRangeExtent(nullptr, 3, 1, 1, 1, w, h));
    EXPECT_FALSE(doc.GetRangeExtent(nullptr, 1, 0, 1, 27, w, h));

    // A number in column 2 stops the comment there: a block that reaches it shows no more.
    CSheetLine* q = doc.GetLineAt(2, 2);
    q->m_strNumber = q->m_strNumberDisplay = "5";
    q->m_nState &= ~LSF_NUMBER_BLANK;
    doc.ReleaseLine(q);
    // The right edge of a column's last field is the column's width, so the sum is the width of
    // columns 1 and 2 without any overhang.
    const int columns12 = doc.GetColumn(1)->m_xFieldRight[doc.GetColumn(1)->m_nLastField]
        + doc.GetColumn(2)->m_xFieldRight[doc.GetColumn(2)->m_nLastField];
    ASSERT_TRUE(doc.GetRangeExtent(nullptr, 1, 1, 3, 2, w, h));
    EXPECT_EQ(w, columns12);
    ASSERT_TRUE(doc.GetRangeExtent(nullptr, 1, 1, 3, 1, w, h));
    // The number lies outside this block but still stops the comment at the border of column 1, so
    // nothing is added to the width.
    EXPECT_EQ(w, doc.GetColumn(1)->m_xFieldRight[doc.GetColumn(1)->m_nLastField]);
}

TEST(SheetGeometry, ClampsHoldSixteenBitsWithoutMinus32768)
{
    // -32768 becomes -32767, which keeps the range symmetric: a clamped value can be negated and
    // still fits in sixteen bits.
    struct Case {
        int in, out;
    } cases[] = {{40000, 32767}, {32767, 32767}, {0, 0}, {-32767, -32767}, {-32768, -32767}, {-40000, -32767}};
    for (const Case& c : cases)
        EXPECT_EQ(ClampToShort(c.in), c.out) << c.in;
    RECT r{-70000, 5, 70000, -32768};
    ClampRectToShort(r);
    EXPECT_EQ(r.left, -32767);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 32767);
    EXPECT_EQ(r.bottom, -32767);
}

TEST(SheetGeometry, CaretShiftAfterAFieldBorderDrag)
{
    // Within a number field the rows follow max(new, text) - max(old, text). A text of 50 in a
    // field going from 40 to 60 moves by 60 - 50 = 10, and a text of 70 does not move because it
    // is wider than both. A comment stays where it is, while a caret in a later field or in a
    // column to the right moves by the whole change of width.
    struct Case {
        CaretDragRelation rel;
        int field, text, newW, oldW, shift;
    } cases[] = {
        {CARET_SAME_FIELD, FIELD_NUMBER, 30, 60, 40, 20},  {CARET_SAME_FIELD, FIELD_NUMBER, 50, 60, 40, 10},
        {CARET_SAME_FIELD, FIELD_NUMBER, 70, 60, 40, 0},   {CARET_SAME_FIELD, FIELD_NUMBER, 30, 40, 60, -20},
        {CARET_SAME_FIELD, FIELD_NUMBER, 50, 40, 60, -10}, {CARET_SAME_FIELD, FIELD_NUMBER, 70, 40, 60, 0},
        {CARET_SAME_FIELD, FIELD_COMMENT, 30, 60, 40, 0},  {CARET_RIGHT_COLUMN, FIELD_NUMBER, 0, 60, 40, 20},
        {CARET_LATER_FIELD, FIELD_COMMENT, 0, 40, 60, -20}, {CARET_UNMOVED, FIELD_OPERATOR, 0, 60, 40, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaretShiftForFieldDrag(c.rel, c.field, c.text, c.newW, c.oldW), c.shift)
            << c.rel << " " << c.text << " " << c.oldW << "->" << c.newW;
}

} // namespace
