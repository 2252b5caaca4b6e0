/*
 * Drives the main window with commands, clicks, keys, system messages and direct calls, then
 * checks its state, bars, menus, dialogs and stored settings. The fixture has already loaded the
 * frame at (100, 100), 800 by 600, and a test that needs a sheet calls NewSheet. Checks that
 * depend on posted messages, idle updates or timers first drain messages, run idle or advance the
 * clock. Answers to boxes and dialogs are queued before the message that opens them, because they
 * run inside that message. A test that ends the frame clears the frame pointer, which makes
 * TearDown skip it.
 */
#include "MainFrameFixture.h"

#include <document/SheetColumn.h>
#include <lines/SheetLine.h>
#include <shell/ClosePromptDlg.h>
#include <shell/SharedFonts.h>

#include <platform/keys.h>
#include <platform/profile.h>

#include <filesystem>

using namespace platform_testing;

namespace {

// Reads the restored rectangle from the window placement, not the current one, so the result also
// holds while the window is maximized or minimized.
CRect NormalRect(CWnd* pWnd)
{
    WINDOWPLACEMENT wp{};
    // The Win32 call wants the structure's size filled in before it is made.
    wp.length = sizeof wp;
    pWnd->GetWindowPlacement(&wp);
    return CRect(wp.rcNormalPosition);
}

} // namespace

// ---- input mode and overwrite ----------------------------------------------------------------

TEST_F(MainWindowTest, F8AndTheModeButtonsSwitchTheInputModeAndTheStatusBarShowsIt)
{
    EXPECT_EQ(app->m_bCalculatorInput, INPUT_MODE_CALCULATOR) << "every run starts in calculator input mode";
    EXPECT_EQ(PaneText(2), "CALC");
    EXPECT_TRUE(frame->m_btnCalculatorMode.IsPressed());
    EXPECT_FALSE(frame->m_btnEditorMode.IsPressed());

    // A click on a mode button switches at once, with no sheet open to take the focus after it.
    CRect rc;
    // Click takes the button's own client coordinates, so the middle is worked out from the client
    // rectangle.
    frame->m_btnEditorMode.GetClientRect(&rc);
    DrainMessages();
    Click(&frame->m_btnEditorMode, rc.CenterPoint());
    EXPECT_EQ(app->m_bCalculatorInput, INPUT_MODE_EDITOR);
    EXPECT_EQ(PaneText(2), "EDIT");
    frame->m_btnCalculatorMode.GetClientRect(&rc);
    Click(&frame->m_btnCalculatorMode, rc.CenterPoint());
    EXPECT_EQ(app->m_bCalculatorInput, INPUT_MODE_CALCULATOR);

    // F8 in a sheet, through the frame's accelerators.
    ASSERT_NE(NewSheet(), nullptr);
    // The focus must be in the sheet for this part: the toggle command is ignored while the
    // calculator has the focus, as the next test shows.
    app->m_pActiveView->SetFocus();
    DrainMessages();
    ASSERT_EQ(CWnd::GetFocus(), app->m_pActiveView);
    // A hand-built key press with a repeat count of 1. TranslateAccelerator sends the command
    // before it returns, so the mode can be checked straight after it without draining messages.
    MSG f8{app->m_pActiveView->GetSafeHwnd(), WM_KEYDOWN, VK_F8, 1, 0, {0, 0}};
    EXPECT_TRUE(TranslateAccelerator(frame->GetSafeHwnd(), frame->m_hAccelTable, &f8));
    EXPECT_EQ(app->m_bCalculatorInput, INPUT_MODE_EDITOR);
    EXPECT_EQ(PaneText(2), "EDIT");
    EXPECT_FALSE(frame->m_btnCalculatorMode.IsPressed());
    EXPECT_TRUE(frame->m_btnEditorMode.IsPressed());
    EXPECT_TRUE(TranslateAccelerator(frame->GetSafeHwnd(), frame->m_hAccelTable, &f8));
    EXPECT_EQ(PaneText(2), "CALC");
}

TEST_F(MainWindowTest, F8DoesNothingWhileTheCalculatorHasTheFocus)
{
    // Starts from editor mode so that the switch made by the calculator's focus can be seen;
    // calculator mode is already the starting state.
    frame->SetInputMode(INPUT_MODE_EDITOR);
    calc->SetFocus();
    DrainMessages();
    ASSERT_EQ(CWnd::GetFocus(), calc);
    EXPECT_EQ(app->m_bCalculatorInput, INPUT_MODE_CALCULATOR) << "the calculator's focus sets calculator mode";
    // The 1 in the high word marks the command as coming from an accelerator, as a real F8 would.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TOGGLE_INPUT_MODE, 1), 0);
    EXPECT_EQ(app->m_bCalculatorInput, INPUT_MODE_CALCULATOR);
}

TEST_F(MainWindowTest, TheOverwritePaneFollowsTheFlagAndTheFlagSurvivesAFocusRoundTrip)
{
    EXPECT_EQ(PaneText(1), "INS");
    frame->ToggleOverwrite();
    EXPECT_EQ(PaneText(1), "OVR");
    // Losing the focus stores the overwrite flag and gaining it puts the stored value back. The
    // FALSE written in between is therefore replaced by the TRUE that ToggleOverwrite set.
    frame->SendMessage(WM_KILLFOCUS, 0, 0);
    frame->m_bOverwrite = FALSE; // what another window might leave
    frame->SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_TRUE(frame->m_bOverwrite);
    frame->ToggleOverwrite();
    EXPECT_EQ(PaneText(1), "INS");
}

// ---- the bars -------------------------------------------------------------------------------

TEST_F(MainWindowTest, TheToolbarsHoldTheirButtonsTipsAndFontBoxes)
{
    CToolBar& edit = frame->m_wndToolBar;
    ASSERT_EQ(edit.GetCount(), 23);
    // Spot checks of both bars. For a separator GetButtonInfo gives a width in place of an image
    // index, so the last column means pixels when bGap is true. Separators with a command ID hold
    // the place of a control, such as the 58 pixel mode buttons; the one with ID 0 is a plain gap.
    const struct {
        CToolBar* pBar;
        int nIndex;
        UINT nID;
        bool bGap;
        int nImageOrWidth;
    } slots[] = {
        {&edit, 0, ID_CALCULATOR_MODE, true, 58}, {&edit, 1, 0, true, 3},
        {&edit, 2, ID_EDITOR_MODE, true, 58},     {&edit, 4, ID_CHANGE_SIGN, false, 0},
        {&edit, 8, ID_STYLE_CURRENCY, false, 3},  {&edit, 21, ID_FILE_PRINT, false, 14},
        {&frame->m_wndFormatBar, 4, IDC_FONT_FACE, true, 120}, {&frame->m_wndFormatBar, 5, IDC_FONT_SIZE, true, 43},
        {&frame->m_wndFormatBar, 6, ID_FORMAT_BOLD, false, 3}, {&frame->m_wndFormatBar, 15, ID_ORDER_COMMENT_NUMBER, false, 11},
    };
    for (const auto& s : slots) {
        UINT nID, nStyle;
        int iImage;
        s.pBar->GetButtonInfo(s.nIndex, nID, nStyle, iImage);
        EXPECT_EQ(nID, s.nID) << s.nIndex;
        EXPECT_EQ(bool(nStyle & TBBS_SEPARATOR), s.bGap) << s.nIndex;
        EXPECT_EQ(iImage, s.nImageOrWidth) << s.nIndex;
    }
    EXPECT_EQ(frame->m_wndFormatBar.GetCount(), 17);
    EXPECT_EQ(edit.GetButtonTip(17), "New  (Ctrl+N)");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "File & Edit");
    frame->m_wndFormatBar.GetWindowText(text);
    EXPECT_EQ(text, "Format");

    // The box lists the sizes 5 to 99 in steps of one, which makes 95 entries. Entry i is
    // therefore size 5 + i, and the last one, 94, reads "99".
    ASSERT_EQ(frame->m_comboSize.GetCount(), 95);
    frame->m_comboSize.GetLBText(0, text);
    EXPECT_EQ(text, "5");
    frame->m_comboSize.GetLBText(94, text);
    EXPECT_EQ(text, "99");
    EXPECT_EQ(frame->m_comboSize.GetCurSel(), 0);
    ASSERT_GT(frame->m_comboFace.GetCount(), 0);
    EXPECT_EQ(frame->m_comboFace.GetCurSel(), 0);
    // Starting at -1 searches the list from its first entry.
    EXPECT_NE(frame->m_comboFace.FindStringExact(-1, "Arial"), CB_ERR);
    EXPECT_EQ(frame->m_comboFace.FindStringExact(-1, "MS Sans Serif"), CB_ERR) << "a bitmap face is left out";
}

TEST_F(MainWindowTest, TheModeButtonsAndTheFontBoxesShowTheirPromptsUnderThePointer)
{
    RunIdle();
    const struct {
        CWnd* pControl;
        const char* pszPrompt;
    } cases[] = {
        {&frame->m_btnCalculatorMode, "Switch to calculator input mode"},
        {&frame->m_btnEditorMode, "Switch to editor input mode"},
        {&frame->m_comboFace, "Select font"},
        {&frame->m_comboSize, "Select font size"},
    };
    for (const auto& c : cases) {
        // Takes the pointer off the controls between cases, so that the next control sees it
        // arrive and a prompt left from the case before cannot pass for its own.
        MouseMove(frame->m_wndToolBar.GetParent(), CPoint(5, 300));
        CRect rc;
        c.pControl->GetClientRect(&rc);
        MouseMove(c.pControl, rc.CenterPoint());
        DrainMessages();
        // Reads the pane directly; the fixture's PaneText would run the idle updates first.
        EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), CString(c.pszPrompt));
    }
}

TEST_F(MainWindowTest, TheModeButtonsShowTheirDownFaceWhileTheirModeIsInForce)
{
    // Both buttons must be painted before their pixels are read.
    frame->m_btnEditorMode.UpdateWindow();
    frame->m_btnCalculatorMode.UpdateWindow();
    // No colour is written into the test. It samples one pixel of the pressed and one of the
    // raised button, then expects the two samples to change places when the mode does.
    const COLORREF calcDown = ReadPixel(&frame->m_btnCalculatorMode, 5, 5);
    const COLORREF editUp = ReadPixel(&frame->m_btnEditorMode, 5, 5);
    EXPECT_NE(calcDown, editUp);
    frame->SetInputMode(INPUT_MODE_EDITOR);
    DrainMessages();
    EXPECT_EQ(ReadPixel(&frame->m_btnEditorMode, 5, 5), calcDown);
    EXPECT_EQ(ReadPixel(&frame->m_btnCalculatorMode, 5, 5), editUp);
}

// ---- update handlers -------------------------------------------------------------------------

TEST_F(MainWindowTest, MenuItemsAreEnabledAndCheckedByTheirUpdateHandlers)
{
    // "Prompt on Close" is checked while the calculator is not closed without asking.
    EXPECT_EQ(Update(ID_VIEW_PROMPT_ON_CLOSE).m_nCheck, 1);
    // The check mark is the inverse of m_bAlwaysCloseCalculator: the command sets the flag to TRUE
    // and the mark goes from 1 to 0.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_VIEW_PROMPT_ON_CLOSE, 0), 0);
    EXPECT_TRUE(frame->m_bAlwaysCloseCalculator);
    EXPECT_EQ(Update(ID_VIEW_PROMPT_ON_CLOSE).m_nCheck, 0);

    EXPECT_EQ(Update(ID_VIEW_KEEP_ON_TOP).m_nCheck, 0);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_VIEW_KEEP_ON_TOP, 0), 0);
    EXPECT_TRUE(frame->GetExStyle() & WS_EX_TOPMOST);
    EXPECT_EQ(Update(ID_VIEW_KEEP_ON_TOP).m_nCheck, 1);

    EXPECT_EQ(Update(ID_VIEW_TOOLBAR1).m_nCheck, 1);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_VIEW_TOOLBAR1, 0), 0);
    EXPECT_FALSE(frame->m_wndToolBar.IsWindowVisible());
    EXPECT_EQ(Update(ID_VIEW_TOOLBAR1).m_nCheck, 0);
    // Hiding the first toolbar leaves the mark of the second alone.
    EXPECT_EQ(Update(ID_VIEW_TOOLBAR2).m_nCheck, 1);

    // Without a sheet: no Save All, no Bold, no font boxes; a command nobody handles is off.
    EXPECT_FALSE(Update(ID_FILE_SAVE_ALL).m_bEnabled);
    EXPECT_FALSE(Update(ID_FORMAT_BOLD).m_bEnabled);
    EXPECT_FALSE(Update(IDC_FONT_FACE).m_bEnabled);
    // Update passes TRUE to DoUpdate, which disables an item that has no command handler.
    EXPECT_FALSE(Update(ID_FILE_SAMPLES).m_bEnabled);
    EXPECT_TRUE(Update(ID_CALCULATOR_MODE).m_bEnabled);
    EXPECT_TRUE(Update(ID_HELP_USING).m_bEnabled);

    ASSERT_NE(NewSheet(), nullptr);
    EXPECT_TRUE(Update(ID_FILE_SAVE_ALL).m_bEnabled);
    EXPECT_TRUE(Update(ID_FORMAT_BOLD).m_bEnabled);
    // Controls on a toolbar get their enabled state from the idle update, not from the Update
    // calls above, so one idle pass has to run after the sheet opens.
    RunIdle();
    EXPECT_TRUE(frame->m_comboFace.IsWindowEnabled()) << "the idle update reaches the boxes on the toolbar";
}

TEST_F(MainWindowTest, TheMainMenuHoldsItsPopupsAndTheirItemsFollowTheHandlers)
{
    CMenu* pMenu = frame->GetMenu();
    ASSERT_NE(pMenu, nullptr);
    ASSERT_EQ(pMenu->GetMenuItemCount(), 6u);
    CString text;
    pMenu->GetMenuString(2, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&View");
    CMenu* pView = pMenu->GetSubMenu(2);
    ASSERT_NE(pView, nullptr);
    // Stands for the popup being opened. This call runs the update handlers and writes the marks
    // into the menu; without it the items would still have the state they were loaded with.
    frame->OnInitMenuPopup(pView, 2, FALSE);
    EXPECT_TRUE(pView->GetMenuState(ID_VIEW_PROMPT_ON_CLOSE, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(pView->GetMenuState(ID_VIEW_KEEP_ON_TOP, MF_BYCOMMAND) & MF_CHECKED);
    pView->GetMenuString(ID_VIEW_KEEP_ON_TOP, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "Keep on Top \tAlt+T");
    CMenu* pFile = pMenu->GetSubMenu(0);
    frame->OnInitMenuPopup(pFile, 0, FALSE);
    EXPECT_TRUE(pFile->GetMenuState(ID_FILE_SAMPLES, MF_BYCOMMAND) & MF_GRAYED);
}

// ---- Bold, Italic, Underline, the size box ----------------------------------------------------

class MainWindowFontTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        doc = NewSheet();
        ASSERT_NE(doc, nullptr);
        view = app->m_pActiveView;
        for (int n = 1; n <= 3; ++n) {
            // A line taken with GetLineAt is handed back with ReleaseLine once it has been
            // changed.
            CSheetLine* p = doc->GetLineAt(1, n);
            p->m_strNumber = "12";
            p->m_strNumberDisplay = "12";
            // The number text is written directly into the line, so the bit that marks the number
            // as blank has to be cleared by hand.
            p->m_nState &= ~LSF_NUMBER_BLANK;
            p->m_strComment = "note";
            p->m_strCommentDisplay = "note";
            doc->ReleaseLine(p);
        }
        // Points at the line inside the column, so the tests see font changes on it without
        // fetching it again.
        line1 = doc->GetColumn(1)->FindAtOrAfter(1);
        view->GoToField(line1, FIELD_NUMBER, 0, FALSE, TRUE, FEM_EDIT);
    }
    // Meant for a real slot number. A field with font 0 has no slot of its own, so callers check
    // for 0 first, as Weight does.
    const SharedFontSlot& Slot(WORD n) { return *app->m_screenFonts[n]; }
    // A field without a slot of its own counts as normal weight, 400, so a field that was not
    // touched can be compared like the others.
    LONG Weight(CSheetLine* p, int f) { return p->m_nFont[f] ? Slot(p->m_nFont[f]).m_logFont.lfWeight : 400; }

    CTolvaDoc* doc = nullptr;
    CTolvaView* view = nullptr;
    CSheetLine* line1 = nullptr;
};

TEST_F(MainWindowFontTest, BoldChangesTheCurrentFieldAloneAndFlipsTheSheetsState)
{
    // Goes through the Ctrl+B shortcut, while the second switch below sends the command directly.
    // The sheet's state goes 0, 1, 0 and the field's weight follows it.
    Press(frame, 'B', kCtrl);
    EXPECT_EQ(doc->m_curFont.m_nBold, 1);
    EXPECT_EQ(Weight(line1, FIELD_NUMBER), FW_BOLD);
    EXPECT_EQ(Weight(line1, FIELD_COMMENT), 400) << "only the caret's field";
    EXPECT_EQ(Update(ID_FORMAT_BOLD).m_nCheck, 1);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FORMAT_BOLD, 0), 0);
    EXPECT_EQ(doc->m_curFont.m_nBold, 0);
    EXPECT_EQ(Weight(line1, FIELD_NUMBER), 400);
    // A mixed selection (2) becomes bold.
    doc->m_curFont.m_nItalic = 2;
    // The command takes 2 to 1 and not to 0: a mixed state is first made uniform by setting the
    // style.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FORMAT_ITALIC, 0), 0);
    EXPECT_EQ(doc->m_curFont.m_nItalic, 1);
    EXPECT_TRUE(Slot(line1->m_nFont[FIELD_NUMBER]).m_logFont.lfItalic);
}

TEST_F(MainWindowFontTest, UnderlineAndTheSizeBoxReachEveryFieldOfASelectedBlock)
{
    CSheetLine* line3 = doc->GetColumn(1)->FindAtOrAfter(3);
    // Both ends of the block lie in number fields, yet the comment fields of the three lines must
    // change as well.
    doc->SetSelectionAnchor(line1, FIELD_NUMBER, 0);
    doc->ExtendSelection(line3, FIELD_NUMBER, 1, FALSE, nullptr);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FORMAT_UNDERLINE, 0), 0);
    for (CSheetLine* p = line1; p && p->m_nLineNo <= 3; p = p->m_pNextInColumn)
        for (int f : {FIELD_NUMBER, FIELD_COMMENT}) {
            // Stops the test here when a field got no font, since the next line would look up slot
            // 0.
            ASSERT_NE(p->m_nFont[f], 0) << "line " << p->m_nLineNo << " field " << f;
            EXPECT_TRUE(Slot(p->m_nFont[f]).m_logFont.lfUnderline);
        }

    // The list starts at size 5, so entry 7 is 5 + 7 = 12.
    PickComboItem(&frame->m_comboSize, 7); // "12"
    EXPECT_EQ(Slot(line3->m_nFont[FIELD_COMMENT]).m_nPoints, 12);
    EXPECT_EQ(Slot(line1->m_nFont[FIELD_NUMBER]).m_nPoints, 12);
}

// ---- the currency button -----------------------------------------------------------------------

TEST_F(MainWindowTest, TheCurrencyButtonShowsTheSheetsCurrency)
{
    CTolvaDoc* pDoc = NewSheet();
    ASSERT_NE(pDoc, nullptr);
    const struct {
        // Seven of the currency codes have an image of their own, while 42 and 4 both give image
        // 15.
        int nCurrency, nImage;
    } cases[] = {{0, 21}, {1, 3}, {2, 17}, {3, 16}, {15, 18}, {17, 20}, {24, 19}, {42, 15}, {4, 15}};
    for (const auto& c : cases) {
        // Writing the style directly tells nobody, so UpdateCurrencyButton is called to bring the
        // button up to date. The button sits at index 8 of the first toolbar.
        pDoc->m_currencyStyle.m_nCurrency = WORD(c.nCurrency);
        frame->UpdateCurrencyButton();
        UINT nID, nStyle;
        int iImage;
        frame->m_wndToolBar.GetButtonInfo(8, nID, nStyle, iImage);
        EXPECT_EQ(nID, UINT(ID_STYLE_CURRENCY));
        EXPECT_EQ(iImage, c.nImage) << "currency " << c.nCurrency;
    }
}

// ---- collapse, expand, hand-over, minimize ------------------------------------------------------

TEST_F(MainWindowTest, CollapsingFoldsTheFrameIntoAStripBehindTheCalculatorAndExpandingBringsItBack)
{
    const CRect rcBefore = NormalRect(frame);
    // FALSE folds and TRUE unfolds. The strip starts 8 pixels inside the calculator's corner, 700
    // + 8 = 708 and 400 + 8 = 408. It is 20 pixels narrower than the calculator, 317 - 20 = 297,
    // and 5 pixels high, from 408 to 413.
    frame->CollapseOrExpand(FALSE, TRUE);
    EXPECT_TRUE(frame->m_bCollapsed);
    // Expanding needs this saved rectangle, because folding overwrites the frame's own normal
    // position.
    EXPECT_EQ(frame->m_rectNormal, rcBefore);
    // The calculator stands at (700, 400) and is 317 wide.
    EXPECT_EQ(NormalRect(frame), CRect(708, 408, 708 + 297, 413));
    // Size and Move are grayed while folded, so the strip cannot be dragged out or resized from
    // the window menu. Expanding must enable them again.
    EXPECT_TRUE(frame->GetSystemMenu(FALSE)->GetMenuState(SC_SIZE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(frame->GetSystemMenu(FALSE)->GetMenuState(SC_MOVE, MF_BYCOMMAND) & MF_GRAYED);

    frame->CollapseOrExpand(TRUE, TRUE);
    EXPECT_FALSE(frame->m_bCollapsed);
    EXPECT_EQ(NormalRect(frame), rcBefore);
    EXPECT_FALSE(frame->GetSystemMenu(FALSE)->GetMenuState(SC_SIZE, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(MainWindowTest, AMaximizedFrameComesBackMaximizedWithItsRestoredRectangle)
{
    // The fixture's 100, 100 with a size of 800 by 600 gives the right edge 900 and the bottom
    // edge 700. This rectangle must be saved, not the maximized one, or a later restore would have
    // no normal size to go back to.
    const CRect rcRestored(100, 100, 900, 700);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    DrainMessages();
    frame->CollapseOrExpand(FALSE, TRUE);
    EXPECT_TRUE(frame->m_bWasMaximized);
    EXPECT_EQ(frame->m_rectNormal, rcRestored);
    frame->CollapseOrExpand(TRUE, TRUE);
    DrainMessages();
    EXPECT_TRUE(frame->IsZoomed());
    EXPECT_EQ(NormalRect(frame), rcRestored);
}

TEST_F(MainWindowTest, WhileCollapsedTheFrameHandsEveryFocusOnToTheCalculator)
{
    frame->CollapseOrExpand(FALSE, TRUE);
    frame->SetFocus();
    DrainMessages();
    // The hand-over does not happen inside the focus change. It waits for a timer, which has run
    // out once the clock moves on by 10.
    EXPECT_NE(CWnd::GetFocus(), calc);
    AdvanceClock(10);
    DrainMessages();
    EXPECT_EQ(CWnd::GetFocus(), calc);
    // A timer left running would take the focus again and raise this count during the next 50.
    const int nGained = calc->m_nFocusGained;
    AdvanceClock(50);
    EXPECT_EQ(calc->m_nFocusGained, nGained) << "the hand-over timer runs once";
}

TEST_F(MainWindowTest, MinimizeCollapsesOnlyFromTheCaptionButtonOrTheWindowMenuWhileTheCalculatorShows)
{
    CRect rc;
    // The points below are in screen coordinates, as the system command carries them. With the
    // frame at (100, 100) to (900, 700), the minimize button is tried at x = 850, the window menu
    // at x = 120 and the spot elsewhere at (500, 400).
    frame->GetWindowRect(&rc);
    const int cy = GetSystemMetrics(SM_CYCAPTION);
    const struct {
        CPoint pt;
        bool bCollapses;
    } cases[] = {
        {{rc.right - 50, rc.top + 5 + cy / 2}, true}, // the minimize button
        {{rc.left + 20, rc.top + cy + 20}, true},     // under the window menu
        {{rc.left + 400, rc.top + 300}, false},       // elsewhere
    };
    for (const auto& c : cases) {
        frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, MAKELPARAM(WORD(c.pt.x), WORD(c.pt.y)));
        DrainMessages();
        EXPECT_EQ(bool(frame->m_bCollapsed), c.bCollapses) << c.pt.x << "," << c.pt.y;
        // Where the click does not fold the frame it must minimize it in the ordinary way, so
        // exactly one of the two happens.
        EXPECT_EQ(bool(frame->IsIconic()), !c.bCollapses);
        // Undoes the fold or the minimize, so that the next case starts from a normal frame.
        if (frame->m_bCollapsed)
            frame->CollapseOrExpand(TRUE, TRUE);
        else
            frame->ShowWindow(SW_RESTORE);
        DrainMessages();
    }

    // From the keyboard: only right after the frame's menu closed.
    frame->SendMessage(WM_EXITMENULOOP, 0, 0);
    // The test holds the time limit between two values: 50 after the menu closed still folds the
    // frame, 150 no longer does. The position is 0 in both, so the time alone decides.
    AdvanceClock(50);
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(frame->m_bCollapsed);
    frame->CollapseOrExpand(TRUE, TRUE);
    frame->SendMessage(WM_EXITMENULOOP, 0, 0);
    AdvanceClock(150);
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(frame->m_bCollapsed);
    frame->ShowWindow(SW_RESTORE);

    // With the calculator hidden, a minimize is a minimize.
    calc->m_bVisible = 0;
    // The same spot on the minimize button that folded the frame above, so the hidden calculator
    // is what makes the difference.
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, MAKELPARAM(WORD(rc.right - 50), WORD(rc.top + 10)));
    DrainMessages();
    EXPECT_FALSE(frame->m_bCollapsed);
    EXPECT_TRUE(frame->IsIconic());
}

// ---- closing ---------------------------------------------------------------------------------

TEST_F(MainWindowTest, ACancelledSaveEndsTheCloseWithNothingWritten)
{
    CTolvaDoc* pDoc = NewSheet();
    ASSERT_NE(pDoc, nullptr);
    // The close asks about saving because the sheet is modified.
    pDoc->SetModifiedFlag(TRUE);
    Fakes().boxes.Answer(IDCANCEL);
    frame->SendMessage(WM_CLOSE);
    ASSERT_EQ(Fakes().boxes.m_shown.size(), 1u) << "the save question";
    EXPECT_TRUE(Fakes().dialogs.m_shown.empty()) << "no calculator question after a cancel";
    EXPECT_TRUE(frame->GetSafeHwnd());
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_FALSE(frame->m_bClosing);
    // Getting the default of -1 back shows that no flags value was stored.
    EXPECT_EQ(App()->GetProfileInt("Frame", "flags", -1), UINT(-1));
}

TEST_F(MainWindowTest, ADismissedCalculatorQuestionKeepsEverySheetModifiedAndAsksAgainNextTime)
{
    CTolvaDoc* pDoc = NewSheet();
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag(TRUE);
    // The No to saving must not clear the modified flag for good, since the close is then called
    // off at the second question. The second round proves it: the save question comes again, and
    // the record of shown boxes grows to 2.
    for (int round = 1; round <= 2; ++round) {
        Fakes().boxes.Answer(IDNO); // do not save
        Fakes().dialogs.Answer(IDCANCEL, IDD_CLOSE_CALCULATOR);
        frame->SendMessage(WM_CLOSE);
        EXPECT_EQ(Fakes().boxes.m_shown.size(), size_t(round)) << "the save question comes every time";
        ASSERT_EQ(Fakes().dialogs.m_shown.size(), size_t(round));
        EXPECT_EQ(Fakes().dialogs.m_shown.back().nIDTemplate, UINT(IDD_CLOSE_CALCULATOR));
        EXPECT_TRUE(frame->GetSafeHwnd());
        EXPECT_TRUE(pDoc->IsModified());
        EXPECT_FALSE(frame->m_bCollapsed);
    }
}

TEST_F(MainWindowTest, NoToTheCalculatorQuestionKeepsTheProgramAsACalculatorWithOneNewSheet)
{
    CTolvaDoc* pDoc = NewSheet();
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag(TRUE);
    Fakes().boxes.Answer(IDNO);
    // Yes ends the program, Cancel calls the close off, and No lies between them: the old sheet
    // goes, a fresh one takes its place and the frame folds behind the calculator.
    Fakes().dialogs.Answer(IDNO, IDD_CLOSE_CALCULATOR);
    frame->SendMessage(WM_CLOSE);
    DrainMessages();
    EXPECT_TRUE(frame->GetSafeHwnd());
    EXPECT_TRUE(frame->m_bCollapsed);
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
    // A missing child window counts as modified, so the check fails instead of following a null
    // pointer.
    EXPECT_EQ(frame->MDIGetActive() ? frame->MDIGetActive()->GetActiveDocument()->IsModified() : TRUE, FALSE);
    EXPECT_FALSE(TakeQuitRequest());
    // Lets the hand-over timer of the folded frame run out.
    AdvanceClock(10);
    DrainMessages();
    EXPECT_EQ(CWnd::GetFocus(), calc);
    EXPECT_FALSE(frame->m_bAlwaysCloseCalculator);
}

TEST_F(MainWindowTest, YesWithTheBoxTickedEndsTheProgramAndWritesTheSettings)
{
    frame->ToggleTopmost();
    calc->m_nColor = 7;
    calc->m_dMemory = 2.5; // 0x4004000000000000
    // The script ticks the box while the dialog is up, and the dialog then ends with Yes.
    Fakes().dialogs.Script([](CDialog& dlg) { ClickItem(dlg, IDC_ALWAYS_CLOSE); }, IDYES, IDD_CLOSE_CALCULATOR);
    frame->SendMessage(WM_CLOSE);
    DrainMessages();
    ASSERT_EQ(Fakes().dialogs.m_shown.size(), 1u);
    EXPECT_EQ(app->m_pMainWnd, nullptr) << "the frame is gone";
    // The frame no longer exists, so the pointer is cleared before TearDown looks at it.
    frame = nullptr;
    EXPECT_TRUE(TakeQuitRequest());

    RestartProfileStore();
    EXPECT_EQ(App()->GetProfileInt("Frame", "flags", 0),
              UINT(FRAME_FLAG_SAVED | FRAME_FLAG_ALWAYS_CLOSE | FRAME_FLAG_TOPMOST));
    EXPECT_EQ(App()->GetProfileInt("Frame", "version", 0), 0x01020000u);
    EXPECT_EQ(App()->GetProfileInt("Frame", "left", 0), 100u);
    // Edges are stored, not sizes: the top 100 plus the height 600 gives 700.
    EXPECT_EQ(App()->GetProfileInt("Frame", "bottom", 0), 700u);
    EXPECT_EQ(App()->GetProfileInt("Calculator", "left", 0), 700u);
    EXPECT_EQ(App()->GetProfileInt("Calculator", "top", 0), 400u);
    EXPECT_EQ(App()->GetProfileInt("Calculator", "color", 0), 7u);
    EXPECT_EQ(App()->GetProfileInt("Calculator", "show", 0), 1u);
    // The memory value is stored as two 32-bit halves, the low one in mem1 and the high one in
    // mem2. For 2.5 the low half is 0, so the default here is 1 to tell a stored 0 from a missing
    // entry.
    EXPECT_EQ(App()->GetProfileInt("Calculator", "mem1", 1), 0u);
    EXPECT_EQ(App()->GetProfileInt("Calculator", "mem2", 0), 0x40040000u);
}

TEST_F(MainWindowTest, ClosingWhileCollapsedAsksNothingAndKeepsThePreCollapseRectangle)
{
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    DrainMessages();
    frame->CollapseOrExpand(FALSE, TRUE);
    frame->SendMessage(WM_CLOSE);
    DrainMessages();
    EXPECT_TRUE(Fakes().dialogs.m_shown.empty());
    frame = nullptr;
    RestartProfileStore();
    EXPECT_EQ(App()->GetProfileInt("Frame", "flags", 0),
              UINT(FRAME_FLAG_SAVED | FRAME_FLAG_COLLAPSED | FRAME_FLAG_WAS_MAXIMIZED));
    // The right edge is 100 + 800 = 900. Had the strip been saved instead, it would read 708 + 297
    // = 1005 and the next run would lose the real size.
    EXPECT_EQ(App()->GetProfileInt("Frame", "right", 0), 900u);
}

using CloseCalculatorDlgTest = AppFixture;

TEST_F(CloseCalculatorDlgTest, YesAndNoStoreTheBoxAndEscapeLeavesTheFlag)
{
    auto& dialogs = Fakes().dialogs;
    // Starts at 5, a value the dialog does not write, so a flag left alone differs from a stored 0
    // or 1.
    int flag = 5;
    {
        CCloseCalculatorDlg dlg(nullptr, &flag);
        dialogs.Answer(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(flag, 5);
    }
    {
        CCloseCalculatorDlg dlg(nullptr, &flag);
        dialogs.Script([](CDialog& d) { ClickItem(d, IDC_ALWAYS_CLOSE); }, IDYES);
        EXPECT_EQ(dlg.DoModal(), IDYES);
        EXPECT_EQ(flag, 1);
    }
    {
        // The flag is 1 from the block before, yet No without a click stores 0: the box starts
        // clear whatever the flag holds.
        CCloseCalculatorDlg dlg(nullptr, &flag);
        dialogs.Answer(IDNO);
        EXPECT_EQ(dlg.DoModal(), IDNO);
        EXPECT_EQ(flag, 0);
    }
}

// ---- without a calculator ----------------------------------------------------------------------

class MainWindowNoCalculatorTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, which reads the flag to decide whether to make a
        // calculator.
        m_bWithCalculator = FALSE;
        MainWindowTest::SetUp();
    }
};

class MainWindowCalculatorFailsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        m_bFailCalculatorWindow = TRUE;
        MainWindowTest::SetUp();
    }
};

TEST_F(MainWindowCalculatorFailsTest, AFailedCalculatorWindowIsReportedAndTheFrameRunsOnWithout)
{
    // The frame drops the calculator it could not show, and the rest of the program then sees a
    // null pointer, the same as having none. The box came up during SetUp.
    EXPECT_EQ(app->m_pCalculator, nullptr);
    ASSERT_EQ(Fakes().boxes.m_shown.size(), 1u);
    EXPECT_EQ(Fakes().boxes.m_shown[0].text, "Unable to create graphical calculator.");
    // The type also carries the button bits, so the mask keeps just the icon.
    EXPECT_EQ(Fakes().boxes.m_shown[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_TRUE(frame->GetSafeHwnd());
}

TEST_F(MainWindowNoCalculatorTest, TheFrameNeitherFoldsNorAsksWithoutACalculator)
{
    frame->CollapseOrExpand(FALSE, TRUE);
    EXPECT_FALSE(frame->m_bCollapsed);
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(frame->m_bCollapsed);
    // Brings the frame back from the minimize above before it is closed.
    frame->ShowWindow(SW_RESTORE);
    frame->SendMessage(WM_CLOSE);
    DrainMessages();
    EXPECT_TRUE(Fakes().dialogs.m_shown.empty());
    frame = nullptr;
    EXPECT_TRUE(TakeQuitRequest());
}

// ---- Save All, the status font, web and mail, About ---------------------------------------------

TEST_F(MainWindowTest, SaveAllAsksForTheNameOfAnUntitledSheetAndSavesTheOthersInPlace)
{
    CTolvaDoc* pUntitled = NewSheet();
    CTolvaDoc* pNamed = NewSheet();
    ASSERT_TRUE(pUntitled && pNamed);
    const std::string named = TempPath("named.tlv");
    // Writes the file first, then SetPathName gives the sheet its name; FALSE keeps the name out
    // of the recent files list. The modified flag is set after that, so Save All has something to
    // do.
    ASSERT_TRUE(pNamed->OnSaveDocument(named.c_str()));
    pNamed->SetPathName(named.c_str(), FALSE);
    pNamed->SetModifiedFlag(TRUE);
    pUntitled->SetModifiedFlag(TRUE);
    const std::string chosen = TempPath("chosen.tlv");
    // One answer is enough, because the named sheet is saved without a dialog.
    Fakes().fileDialogs.Choose(chosen.c_str());
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE_ALL, 0), 0);
    EXPECT_EQ(Fakes().fileDialogs.m_asked.size(), 1u) << "only the untitled sheet asks";
    EXPECT_FALSE(pUntitled->IsModified());
    EXPECT_FALSE(pNamed->IsModified());
    EXPECT_TRUE(std::filesystem::exists(chosen));
}

TEST_F(MainWindowTest, TheStatusFontIsMadeOnceAndTheWebAndMailCommandsOpenOnlyTheProgramsAddresses)
{
    CFont* pFont = frame->SetStatusFont();
    ASSERT_NE(pFont, nullptr);
    // The second call returns the same pointer, so callers can ask again without making another
    // font.
    EXPECT_EQ(frame->SetStatusFont(), pFont);

    for (UINT nID : {UINT(ID_HELP_WEB), UINT(ID_HELP_REPORT_BUG), UINT(ID_HELP_SUGGESTION)})
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
    ASSERT_EQ(Fakes().shell.m_opened.size(), 3u);
    EXPECT_EQ(Fakes().shell.m_opened[0], CMainFrame::kWebSite);
    EXPECT_EQ(Fakes().shell.m_opened[0].Left(8), "https://");
    EXPECT_EQ(Fakes().shell.m_opened[1].Left(7), "mailto:");
    EXPECT_EQ(Fakes().shell.m_opened[2].Left(7), "mailto:");
}

TEST_F(MainWindowTest, HelpCommandsSayTheHelpFileIsMissing)
{
    // TRUE tells the sender that the help request was handled. This request and the command below
    // show one box each, which makes the two counted next.
    EXPECT_EQ(frame->SendMessage(WM_COMMANDHELP), TRUE);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP_FINDER, 0), 0);
    ASSERT_EQ(Fakes().boxes.m_shown.size(), 2u);
    for (const auto& box : Fakes().boxes.m_shown)
        EXPECT_EQ(box.text, "The help file TOLVA2.HLP is not installed.");
}

TEST_F(MainWindowTest, TheAboutBoxComesFromItsTemplate)
{
    Fakes().dialogs.Answer(IDOK, IDD_ABOUTBOX);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_APP_ABOUT, 0), 0);
    ASSERT_EQ(Fakes().dialogs.m_shown.size(), 1u);
    EXPECT_EQ(Fakes().dialogs.m_shown[0].caption, "About Tolva2");
    EXPECT_EQ(Fakes().dialogs.m_shown[0].nResult, IDOK);
}
