// The program's start-up and its file commands, headless, with every service faked: the settings
// read (and clamped), the first run against later runs, the command line, the recent-file list.
#include "StartupFixture.h"

#include <resources/resource.h>

#include <platform/filedialog.h>
#include <platform/stdids.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using platform_testing::DrainMessages;
using shelltest::StartupTest;

// No settings are written before Start, and the absent FRAME_FLAG_SAVED is what makes this a first
// run; the tests that write that flag expect no help call.
TEST_F(StartupTest, TheFirstRunPlacesTheCalculatorShowsANewSheetAndNotesTheHelpTopic)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(frame(), nullptr);
    EXPECT_TRUE(frame()->IsWindowVisible());
    EXPECT_EQ(frame()->m_rectNormal, CRect(50, 5, 600, 450));
    EXPECT_EQ(OpenDocuments(), 1) << "a new sheet";
    ASSERT_NE(app()->m_pCalculator, nullptr);
    CCalculator* pCalc = app()->m_pCalculator;
    // The expected place is worked out from the calculator's own width and height, so it holds for
    // whichever size the start-up picks.
    EXPECT_EQ(pCalc->m_nLeft, 1024 - pCalc->m_nWidth - 5) << "5 pixels in from the work area's right";
    EXPECT_EQ(pCalc->m_nTop, 740 - pCalc->m_nHeight - 5) << "and from its bottom, above the panel";
    // An ASSERT, since the lines below index the first call and would read past the end of an
    // empty list.
    ASSERT_EQ(Fakes().help.m_calls.size(), 1u);
    EXPECT_EQ(Fakes().help.m_calls[0].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(Fakes().help.m_calls[0].data, 101u);
    EXPECT_TRUE(Fakes().help.m_calls[0].file.Right(11) == "/TOLVA2.HLP");
    EXPECT_TRUE(Boxes().empty()) << "the first-run topic shows nothing";

    ASSERT_EQ(Fakes().fileTypes.m_calls.size(), 1u);
    EXPECT_EQ(Fakes().fileTypes.m_calls[0].extension, ".tlv");
    EXPECT_EQ(Fakes().fileTypes.m_calls[0].id, "Tolva2.TolvaSheet");
    EXPECT_EQ(Fakes().fileTypes.m_calls[0].name, "Tolva2 Files");

    // The embedding registration is brought up to date with the symbols filled in.
    auto value = [&](const CString& key) {
        // A linear search in which the first entry with the key wins. Both returns must be of type
        // CString, because a lambda deduces one return type; an absent key gives a visible marker,
        // so a failed lookup reads as a mismatch.
        for (const auto& e : app()->m_server.m_registry)
            if (e.first == key)
                return e.second;
        return CString("<missing>");
    };
    // Held as a CString because the keys below are joined with +, which two plain literals would
    // not allow.
    CString clsid = TOLVA_SHEET_CLSID;
    EXPECT_EQ(value("Tolva2.TolvaSheet"), "Tolva2 TolvaSheet");
    EXPECT_EQ(value("Tolva2.TolvaSheet\\CLSID"), clsid);
    EXPECT_EQ(value("CLSID\\" + clsid + "\\AuxUserType\\2"), "TolvaSheet");
    EXPECT_EQ(value("CLSID\\" + clsid + "\\Verb\\0"), "&Open,0,2");
    EXPECT_EQ(value("CLSID\\" + clsid + "\\MiscStatus"), "32");
}

// FRAME_FLAG_SAVED makes this a later run, so the saved rectangle is taken as it is, while a
// calculator position outside the screen is pulled back until a strip of it remains visible.
TEST_F(StartupTest, ALaterRunTakesTheSavedPlacesAndOpensNoHelp)
{
    WriteInt("Frame", "flags", FRAME_FLAG_SAVED | FRAME_FLAG_ALWAYS_CLOSE);
    WriteInt("Frame", "left", 100);
    WriteInt("Frame", "top", 60);
    WriteInt("Frame", "right", 700);
    WriteInt("Frame", "bottom", 560);
    WriteInt("Calculator", "left", 5000);
    WriteInt("Calculator", "top", -1000);
    WriteInt("Calculator", "color", 7);
    WriteInt("Calculator", "config", 1);
    // The profile stores integers, so the memory, a double, travels as two 32-bit halves under two
    // entries. Both must be written, or the value read back is a different number.
    DWORD lo, hi;
    MemoryToHalves(1.5, lo, hi);
    WriteInt("Calculator", "mem1", int(lo));
    WriteInt("Calculator", "mem2", int(hi));
    ASSERT_TRUE(Start());
    EXPECT_EQ(frame()->m_rectNormal, CRect(100, 60, 700, 560));
    EXPECT_TRUE(frame()->m_bAlwaysCloseCalculator);
    CCalculator* pCalc = app()->m_pCalculator;
    ASSERT_NE(pCalc, nullptr);
    // In whole pixels 5 percent of 1024 is 51, and 1024 - 51 = 973, so a saved left of 5000 still
    // leaves 51 pixels showing at the right edge.
    EXPECT_EQ(pCalc->m_nLeft, 973) << "1024 less 5 percent of it";
    // A saved top of -1000 is raised until the calculator's bottom edge lies at 51, which makes
    // the top 51 less its height, a negative number for a calculator taller than that.
    EXPECT_EQ(pCalc->m_nTop, 51 - pCalc->m_nHeight) << "at least 51 pixels of it stay on the screen";
    EXPECT_EQ(pCalc->m_nColor, 7);
    EXPECT_EQ(pCalc->m_nMode, CALCULATOR_MODE_SCIENTIFIC);
    // Exact comparison is sound here because 1.5 has an exact binary form and the halves carry its
    // bits unrounded.
    EXPECT_EQ(pCalc->m_dMemory, 1.5);
    EXPECT_TRUE(Fakes().help.m_calls.empty());
}

// Each row is one complete run. A collapsed frame is not zoomed even if it was maximized before;
// that state is remembered apart, in m_bWasMaximized.
TEST_F(StartupTest, TheFrameStartsAsTheSavedFlagsLeftIt)
{
    struct Case {
        int flags;
        BOOL zoomed, collapsed, wasMaximized, topmost;
    } cases[] = {
        {FRAME_FLAG_SAVED, FALSE, FALSE, FALSE, FALSE},
        {FRAME_FLAG_SAVED | FRAME_FLAG_MAXIMIZED, TRUE, FALSE, FALSE, FALSE},
        {FRAME_FLAG_SAVED | FRAME_FLAG_COLLAPSED | FRAME_FLAG_WAS_MAXIMIZED, FALSE, TRUE, TRUE, FALSE},
        {FRAME_FLAG_SAVED | FRAME_FLAG_TOPMOST, FALSE, FALSE, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        // Restart comes before the write, so the row's flags replace whatever the previous run
        // left in the settings, which outlive the application object. On the first pass there is
        // no main window yet, and EndRun skips destroying it.
        Restart();
        WriteInt("Frame", "flags", c.flags);
        ASSERT_TRUE(Start()) << c.flags;
        EXPECT_EQ(frame()->IsZoomed(), c.zoomed) << c.flags;
        EXPECT_EQ(frame()->m_bCollapsed, c.collapsed) << c.flags;
        EXPECT_EQ(frame()->m_bWasMaximized, c.wasMaximized) << c.flags;
        EXPECT_EQ(frame()->IsTopmost(), c.topmost) << c.flags;
        EXPECT_TRUE(frame()->IsWindowVisible()) << c.flags;
    }
}

// The settings readers are called directly with a screen size, so no program start is needed and
// screens of other sizes can be tried.
TEST_F(StartupTest, SavedSettingsAreBroughtIntoTheirDomains)
{
    SIZE screen = {1024, 768};
    struct IntCase {
        const char* entry;
        int saved;
        // A pointer to member lets one loop check a different field for each row; cs.*c.field
        // below reads the field the row names.
        int CalculatorSettings::*field;
        int expected;
    } cases[] = {
        {"color", 25, &CalculatorSettings::nColor, 0},   {"color", -1, &CalculatorSettings::nColor, 0},
        {"color", 19, &CalculatorSettings::nColor, 19},  {"size", 7, &CalculatorSettings::nSize, 0},
        {"size", 1, &CalculatorSettings::nSize, 1},      {"config", -3, &CalculatorSettings::nMode, 0},
        {"show", 3, &CalculatorSettings::bShow, 1},      {"show", 0, &CalculatorSettings::bShow, 0},
        {"left", -1000, &CalculatorSettings::nLeft, -1000}, {"top", 5000, &CalculatorSettings::nTop, 717},
    };
    // An out-of-range choice falls back to 0 instead of the nearest valid value: color 25 gives 0,
    // while 19 is kept. The top is limited instead: 5000 becomes 717, which is 768 - 51, the same
    // 51 pixels that are used across. A left of -1000 passes unchanged, as the calculator's width
    // is not known at this stage; PlaceCalculator deals with that side.
    for (const IntCase& c : cases) {
        WriteInt("Calculator", c.entry, c.saved);
        CalculatorSettings cs = ReadCalculatorSettings(*App(), screen);
        EXPECT_EQ(cs.*c.field, c.expected) << c.entry << " " << c.saved;
        // A null value removes the entry, so the next row is read with its own entry alone.
        App()->WriteProfileString("Calculator", c.entry, nullptr);
    }
    // The small calculator by default on a screen of at most 800 pixels.
    EXPECT_EQ(ReadCalculatorSettings(*App(), {800, 600}).nSize, CALCULATOR_SIZE_SMALL);
    // The other side of the boundary: a width of 800 still gives the small calculator, 801 the
    // large one.
    EXPECT_EQ(ReadCalculatorSettings(*App(), {801, 600}).nSize, CALCULATOR_SIZE_LARGE);
    WriteInt("Calculator", "size", 9);
    EXPECT_EQ(ReadCalculatorSettings(*App(), {800, 600}).nSize, CALCULATOR_SIZE_SMALL) << "a bad size: the default";

    // Memory halves that form no finite number give an empty memory.
    EXPECT_EQ(MemoryFromHalves(0, 0x3FF80000u), 1.5);
    // In a double's high half, all exponent bits set mean no finite number: a nonzero fraction is
    // NaN, a zero fraction, as on the next line, is an infinity. Either would spoil later
    // arithmetic with the memory.
    EXPECT_EQ(MemoryFromHalves(0, 0x7FF80000u), 0.0) << "NaN";
    EXPECT_EQ(MemoryFromHalves(0, 0xFFF00000u), 0.0) << "minus infinity";
    // Both halves start at 1 so that MemoryToHalves has to write both. The low half of -2.25 is 0,
    // and a leftover 1 would change the value read back.
    DWORD lo = 1, hi = 1;
    MemoryToHalves(-2.25, lo, hi);
    EXPECT_EQ(MemoryFromHalves(lo, hi), -2.25);

    // The frame's rectangle stays on the screen; an empty one is the default.
    struct RectCase {
        CRect saved, expected;
    } rects[] = {
        {{100, 60, 700, 560}, {100, 60, 700, 560}},
        {{600, 5, 50, 450}, {50, 5, 600, 450}},         // reversed: the default
        {{3000, 2000, 3400, 2300}, {624, 468, 1024, 768}}, // off the screen: moved onto it
        {{-500, -40, 100, 200}, {0, 0, 600, 240}},
        {{0, 0, 5000, 5000}, {0, 0, 1024, 768}},         // larger than the screen: the screen
        {{INT_MIN, 0, INT_MAX, 10}, {0, 0, 1024, 10}},
    };
    // A rectangle keeps its size when it is moved: the one at 3000, 2000 is 400 by 300, so it
    // lands at 1024 - 400 = 624 and 768 - 300 = 468. The last row's width does not fit in an int,
    // so a plain subtraction would overflow; the result must still be the full 1024 pixels wide
    // and 10 high.
    for (const RectCase& r : rects) {
        WriteInt("Frame", "left", r.saved.left);
        WriteInt("Frame", "top", r.saved.top);
        WriteInt("Frame", "right", r.saved.right);
        WriteInt("Frame", "bottom", r.saved.bottom);
        EXPECT_EQ(ReadFrameSettings(*App(), screen).rectNormal, r.expected) << r.saved.left << "," << r.saved.top;
    }
    // The default itself is kept on a screen too small for it.
    WriteInt("Frame", "left", 600);
    // Left 600 and right 50 are reversed, which selects the default; top and bottom still hold 0
    // and 10 from the last row. The default is 550 by 445, larger than 400 by 300 both ways, so it
    // is cut to the whole screen.
    WriteInt("Frame", "right", 50);
    EXPECT_EQ(ReadFrameSettings(*App(), {400, 300}).rectNormal, CRect(0, 0, 400, 300));
}

TEST_F(StartupTest, ThePlacementRulesOfTheCalculator)
{
    SIZE screen = {1024, 768};
    RECT work = {0, 0, 1024, 740};
    // On a first run the requested 300, 200 is ignored and the corner of the work area is used: x
    // is 1024 - 243 - 5 = 776 and y is 740 - 300 - 5 = 435. The height comes from the work area's
    // 740, not the screen's 768.
    POINT first = PlaceCalculator({300, 200}, 243, 300, TRUE, screen, work);
    EXPECT_EQ(first.x, 1024 - 243 - 5);
    EXPECT_EQ(first.y, 740 - 300 - 5);
    // On a later run the position is only limited: -1000, -1000 becomes -192, -249, so that 51
    // pixels remain visible each way.
    POINT later = PlaceCalculator({-1000, -1000}, 243, 300, FALSE, screen, work);
    EXPECT_EQ(later.x, 51 - 243);
    EXPECT_EQ(later.y, 51 - 300);
    POINT kept = PlaceCalculator({10, 20}, 243, 300, FALSE, screen, work);
    EXPECT_EQ(kept.x, 10);
    EXPECT_EQ(kept.y, 20);
}

TEST_F(StartupTest, SeparatorsOfMoreThanOneCharacterFallBackToTheDefaults)
{
    struct Case {
        const char* decimal;
        const char* thousands;
        char expDecimal, expThousands, expList;
    } cases[] = {
        {",", "\xA0", ',', '\xA0', ';'}, // a no-break space is one character
        {",", "..", ',', '.', ';'},      // two characters: the default beside a decimal comma
        {"<>", "'", '.', '\'', ','},
    };
    // InitSeparators reads the locale afresh on each call, so the program need not be started.
    // Every row sets both values, and the rows do not depend on each other. In the rows with a
    // decimal comma the list separator must be a semicolon, since a comma could not serve as both.
    for (const Case& c : cases) {
        Fakes().locale.Set(LOCALE_SDECIMAL, c.decimal);
        Fakes().locale.Set(LOCALE_STHOUSAND, c.thousands);
        app()->InitSeparators();
        EXPECT_EQ(app()->m_chDecimal, c.expDecimal) << c.decimal;
        EXPECT_EQ(app()->m_chThousands, c.expThousands) << c.thousands;
        EXPECT_EQ(app()->m_chList, c.expList) << c.decimal;
    }
}

// Both starts use the same application without a Restart, so the message boxes add up and are
// compared as one list, in order.
TEST_F(StartupTest, SocketsOrOleThatCannotStartEndTheProgramWithTheirMessage)
{
    SetSocketStartFails(TRUE);
    EXPECT_FALSE(Start());
    // Cleared so that the second start gets past the sockets and fails on OLE alone. TearDown
    // resets both switches for the tests that follow.
    SetSocketStartFails(FALSE);
    SetOleStartFails(TRUE);
    EXPECT_FALSE(Start());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Windows sockets initialization failed.",
                                                 "OLE initialization failed.  Make sure that the OLE libraries are "
                                                 "the correct version."}));
    EXPECT_EQ(app()->m_pMainWnd, nullptr);
}

TEST_F(StartupTest, AFileOnTheCommandLineOpensBeforeTheFrameIsShownAndTheCalculatorComesBack)
{
    // The file is saved by a document of its own that is gone before Start, so it does not add to
    // the count of open documents.
    std::string path = MakeSheetFile("given.tlv");
    ASSERT_TRUE(Start({path.c_str()}));
    // One document, not two: the given file takes the place of the new sheet that a start without
    // arguments opens.
    ASSERT_EQ(OpenDocuments(), 1);
    CTolvaDoc* pDoc = OnlyDoc();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetTitle(), "given.tlv");
    EXPECT_NE(app()->m_pCalculator, nullptr) << "handed back after the command";
    EXPECT_EQ(CString((*app()->m_pRecentFileList)[0]).Right(9), "given.tlv");
}

TEST_F(StartupTest, AFileThatCannotBeOpenedEndsTheStartQuietly)
{
    // TempPath only supplies a name here; no file is written under it, so the open has to fail.
    std::string path = TempPath("missing.tlv");
    EXPECT_FALSE(Start({path.c_str()}));
    EXPECT_EQ(app()->m_pMainWnd, nullptr);
    EXPECT_NE(app()->m_pCalculator, nullptr) << "the calculator is the application's again, to be freed";
    EXPECT_EQ(Boxes().size(), 1u) << "the open told why";
}

TEST_F(StartupTest, PrintUnregisterAndEmbeddingFromTheCommandLine)
{
    std::string path = MakeSheetFile("print.tlv");
    // InitInstance returning FALSE ends an MFC program before its message loop, so FALSE is the
    // expected result for each of the three switches, not a sign of a failed start.
    EXPECT_FALSE(Start({"-p", path.c_str()})) << "the program ends after printing";
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Printing is not available yet."});

    // Restart also clears the noted boxes, so each comparison below sees the messages of its own
    // run.
    Restart();
    EXPECT_FALSE(Start({"-Unregister"}));
    EXPECT_EQ(Fakes().fileTypes.m_unregistered, std::vector<CString>{".tlv"});

    Restart();
    // Shows that the frame's settings are read even for an embedded start that ends without a
    // sheet: the maximized flag has to arrive in m_nCmdShow.
    WriteInt("Frame", "flags", FRAME_FLAG_SAVED | FRAME_FLAG_MAXIMIZED);
    EXPECT_FALSE(Start({"-Embedding"}));
    EXPECT_TRUE(app()->m_bEmbeddedStart);
    EXPECT_EQ(app()->m_nCmdShow, SW_SHOWMAXIMIZED);
    // The registry belongs to the application object, which Restart has replaced, so the entries
    // of the earlier runs cannot appear here.
    EXPECT_TRUE(app()->m_server.m_registry.empty()) << "no registration update for an embedded start";
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Tolva2 cannot be started for embedding on this system."});
    EXPECT_EQ(OpenDocuments(), 0);
}

TEST_F(StartupTest, TheApplicationsCommandsHelpAboutAndPrintSetup)
{
    // With the saved flag there is no first-run help topic, so the help calls noted below come
    // from the command.
    WriteInt("Frame", "flags", FRAME_FLAG_SAVED);
    ASSERT_TRUE(Start());
    frame()->SendMessage(WM_COMMAND, ID_HELP_FINDER);
    DrainMessages();
    ASSERT_FALSE(Fakes().help.m_calls.empty());
    EXPECT_EQ(Fakes().help.m_calls.back().command, UINT(HELP_FINDER));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The help file TOLVA2.HLP is not installed."});

    frame()->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    DrainMessages();
    ASSERT_EQ(Fakes().dialogs.m_shown.size(), 1u);
    EXPECT_EQ(Fakes().dialogs.m_shown[0].nIDTemplate, UINT(IDD_ABOUTBOX));

    // The box from the help command is still noted; without this the comparison below would find
    // two messages.
    Fakes().boxes.m_shown.clear();
    frame()->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
    DrainMessages();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Printing is not available yet."});
}

TEST_F(StartupTest, ASheetOpenedEditedSavedAndReopenedFromTheRecentFileList)
{
    std::string path = MakeSheetFile("tape.tlv");
    std::string copy = TempPath("copy.tlv");
    WriteInt("Frame", "flags", FRAME_FLAG_SAVED);
    ASSERT_TRUE(Start());
    ASSERT_EQ(OpenDocuments(), 1) << "the new sheet";

    // File Open with the dialog: the filter and the flags the program asks for.
    Fakes().fileDialogs.Choose(path.c_str());
    // The answer has to be prepared beforehand, because SendMessage returns only after the
    // command, dialog included, has run.
    frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    DrainMessages();
    ASSERT_EQ(Fakes().fileDialogs.m_asked.size(), 1u);
    const FileDialogRequest& asked = Fakes().fileDialogs.m_asked[0];
    EXPECT_TRUE(asked.bOpen);
    EXPECT_EQ(asked.title, "Open");
    EXPECT_NE(std::string(asked.filter.c_str()).find("Tolva2 Files (*.tlv)"), std::string::npos) << asked.filter.c_str();
    // Masked to the two flags of interest, so further flags in the request do not matter.
    EXPECT_EQ(asked.flags & (OFN_HIDEREADONLY | OFN_FILEMUSTEXIST), DWORD(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST));
    ASSERT_EQ(OpenDocuments(), 2);

    // Edited and saved under another name through Save As.
    CTolvaDoc* pDoc = dynamic_cast<CTolvaDoc*>(frame()->GetActiveFrame()->GetActiveDocument());
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetTitle(), "tape.tlv");
    // The tape 42 + 8 = 50.
    PutNumber(*pDoc, 1, 2, "+", "8", TRUE);
    // The empty number marks the line as blank, and the = operator makes PutNumber evaluate the
    // line's text before the operator is set; committing then recalculates the tape to 50.
    PutNumber(*pDoc, 1, 3, "=", "", TRUE);
    {
        // The block ends this reference before the document is saved and later destroyed by
        // Restart.
        LineRef total(pDoc->GetLineAt(1, 3));
        EXPECT_EQ(total->m_dValue, 50.0);
    }
    // PutNumber writes straight into the lines, so the document is marked modified by hand; the
    // check after Save As then proves that saving cleared the mark.
    pDoc->SetModifiedFlag();
    Fakes().fileDialogs.Choose(copy.c_str());
    frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
    DrainMessages();
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(pDoc->GetTitle(), "copy.tlv");

    // The next run opens it again from the recent-file list, where it is first.
    Restart();
    ASSERT_TRUE(Start());
    EXPECT_EQ(CString((*app()->m_pRecentFileList)[0]).Right(8), "copy.tlv");
    frame()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
    DrainMessages();
    // Restart has destroyed the earlier document, so pDoc must be fetched again before it is used.
    pDoc = dynamic_cast<CTolvaDoc*>(frame()->GetActiveFrame()->GetActiveDocument());
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetTitle(), "copy.tlv");
    LineRef first(pDoc->GetLineAt(1, 1));
    LineRef second(pDoc->GetLineAt(1, 2));
    EXPECT_EQ(first->m_strNumber, "42");
    EXPECT_EQ(second->m_strNumber, "8");
    EXPECT_EQ(second->m_strOp, "+");
    LineRef total(pDoc->GetLineAt(1, 3));
    EXPECT_EQ(total->m_strOp, "=");
    EXPECT_EQ(total->m_dValue, 50.0) << "the total comes back with the sheet";
}

} // namespace

namespace {

// Notes what the application holds while a file opens.
class NotingApp : public shelltest::CalculatorApp {
public:
    // The state is noted before the call is passed on, so it is what the application holds when
    // the open begins. A main window that does not exist yet counts as not shown.
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override
    {
        m_bCalculatorDuringOpen = m_pCalculator != nullptr;
        m_bFrameShownDuringOpen = m_pMainWnd && m_pMainWnd->IsWindowVisible();
        return CalculatorApp::OpenDocumentFile(lpszFileName);
    }
    // Both start as TRUE while the test expects FALSE, so the test also fails if the command line
    // never reaches OpenDocumentFile.
    BOOL m_bCalculatorDuringOpen = TRUE;
    BOOL m_bFrameShownDuringOpen = TRUE;
};

class NotingStartupTest : public StartupTest {
protected:
    std::unique_ptr<CWinApp> CreateApp() override { return std::make_unique<NotingApp>(); }
};

TEST_F(NotingStartupTest, TheCommandLinesSheetOpensWithoutTheCalculatorAndBeforeTheFrameShows)
{
    std::string path = MakeSheetFile("early.tlv");
    ASSERT_TRUE(Start({path.c_str()}));
    // The cast is valid only because this fixture's CreateApp makes a NotingApp.
    auto* pApp = static_cast<NotingApp*>(app());
    EXPECT_FALSE(pApp->m_bCalculatorDuringOpen);
    EXPECT_FALSE(pApp->m_bFrameShownDuringOpen);
    EXPECT_NE(pApp->m_pCalculator, nullptr);
    EXPECT_TRUE(frame()->IsWindowVisible());
}

// The commands are called on the application while the calculator has the focus, as they would be
// when they come from it and not from the frame's menu.
TEST_F(StartupTest, FileNewAndOpenFromTheCalculatorKeepItInFrontAndShowTheSheet)
{
    WriteInt("Frame", "flags", FRAME_FLAG_SAVED);
    ASSERT_TRUE(Start());
    CCalculator* pCalc = app()->m_pCalculator;
    ASSERT_NE(pCalc, nullptr);
    ASSERT_NE(pCalc->m_hWnd, nullptr);
    pCalc->SetFocus();
    DrainMessages();
    ASSERT_EQ(CWnd::GetFocus(), pCalc);
    app()->OnFileNew();

    DrainMessages();
    EXPECT_EQ(OpenDocuments(), 2);
    EXPECT_EQ(CWnd::GetFocus(), pCalc) << "the focus goes back to the calculator: " << (CWnd::GetFocus() ? CWnd::GetFocus()->GetRuntimeClass()->m_lpszClassName : "none");

    // File Open while the frame is folded behind the calculator brings the frame back.
    frame()->CollapseOrExpand(FALSE, TRUE);
    DrainMessages();
    ASSERT_TRUE(frame()->m_bCollapsed);
    pCalc->SetFocus();
    DrainMessages();
    // The document that writes this file stands alone, outside the program's document template, so
    // the count of 3 below is the start-up sheet, the one from File New and the opened file.
    std::string path = MakeSheetFile("seen.tlv");
    Fakes().fileDialogs.Choose(path.c_str());
    app()->OnFileOpen();
    DrainMessages();
    EXPECT_FALSE(frame()->m_bCollapsed);
    EXPECT_EQ(OpenDocuments(), 3);
}

} // namespace

namespace {

// Runs CTolvaApp itself, without the override that supplies the tests' calculator. The fixture's
// calculator() returns null here and must not be dereferenced.
class PlainStartupTest : public StartupTest {
protected:
    std::unique_ptr<CWinApp> CreateApp() override { return std::make_unique<CTolvaApp>(); }
};

TEST_F(PlainStartupTest, TheProgramHoldsNoCalculatorYetButKeepsItsSettings)
{
    WriteInt("Calculator", "color", 7);
    WriteInt("Calculator", "left", 5000);
    ASSERT_TRUE(Start());
    EXPECT_EQ(app()->m_pCalculator, nullptr);
    EXPECT_EQ(app()->m_calculatorSettings.nColor, 7);
    // The saved left of 5000 is limited to 973 when the settings are read, even with no calculator
    // to place.
    EXPECT_EQ(app()->m_calculatorSettings.nLeft, 973);
    EXPECT_TRUE(frame()->IsWindowVisible());
    EXPECT_FALSE(frame()->m_bCollapsed);
    EXPECT_EQ(OpenDocuments(), 1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(StartupTest, IdleTimeAndOpenedSheetsReachTheCalculator)
{
    WriteInt("Frame", "flags", FRAME_FLAG_SAVED);
    ASSERT_TRUE(Start());
    // The counters are compared with their values after Start, because the start-up may already
    // have raised them.
    int nUpdates = calculator()->m_nKeyUpdates;
    app()->OnIdle(0);
    EXPECT_EQ(calculator()->m_nKeyUpdates, nUpdates + 1);

    int nDraws = calculator()->m_nCaptionDraws;
    std::string path = MakeSheetFile("caption.tlv");
    ASSERT_NE(app()->OpenDocumentFile(path.c_str()), nullptr);
    // Greater, not exactly one more: opening a sheet may redraw the caption several times.
    EXPECT_GT(calculator()->m_nCaptionDraws, nDraws) << "the caption strip shows the new title";
}

} // namespace

namespace {

TEST_F(StartupTest, WhatAClosedRunWritesTheNextRunReadsBack)
{
    ASSERT_TRUE(Start());
    calculator()->m_nColor = 11;
    calculator()->m_dMemory = -0.125;
    // The first run put the sheet window above the calculator: that is where it was left.
    WINDOWPLACEMENT wp = {};
    // GetWindowPlacement requires the length to be filled in before the call.
    wp.length = sizeof wp;
    frame()->GetWindowPlacement(&wp);
    CRect rectFirst = wp.rcNormalPosition;
    // After a first start m_rectNormal still holds this default, though the window itself stands
    // elsewhere. Comparing with the window's real place proves that closing saves that place and
    // not the rectangle the run began with.
    EXPECT_NE(rectFirst, CRect(50, 5, 600, 450));
    Fakes().dialogs.Answer(IDYES, IDD_CLOSE_CALCULATOR);
    // A real close, unlike EndRun, which destroys the window without the close's questions; the
    // answer to the calculator dialog must therefore be ready before it.
    frame()->SendMessage(WM_CLOSE);
    DrainMessages();
    ASSERT_EQ(app()->m_pMainWnd, nullptr) << "the program ended";
    EXPECT_NE(App()->GetProfileInt("Frame", "flags", 0) & FRAME_FLAG_SAVED, 0u);
    EXPECT_EQ(int(App()->GetProfileInt("Frame", "version", 0)), FRAME_SETTINGS_VERSION);

    // The main window is already gone, so EndRun skips destroying it but still runs ExitInstance
    // before the new application is made.
    Restart();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Fakes().help.m_calls.empty()) << "not the first run any more";
    EXPECT_EQ(frame()->m_rectNormal, rectFirst);
    EXPECT_EQ(calculator()->m_nColor, 11);
    EXPECT_EQ(calculator()->m_dMemory, -0.125);
}

} // namespace

namespace {

// Shown at start-up, the program answers the keyboard at once: the new sheet's view has the
// focus (the calculator, when there is one, takes it instead).
TEST_F(PlainStartupTest, TheNewSheetHasTheFocusAtStartUp)
{
    ASSERT_TRUE(Start());
    // In an MDI frame GetActiveFrame gives the active child frame, and that child holds the
    // sheet's view.
    CView* pView = frame()->GetActiveFrame()->GetActiveView();
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(CWnd::GetFocus(), pView);
}

} // namespace
