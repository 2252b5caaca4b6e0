/*
 * Runs the main window: it builds the toolbars, mode buttons, font boxes and status bar, and
 * routes their commands to the active sheet. The input mode is kept in the application object, and
 * SetInputMode brings the buttons into line with it. CollapseOrExpand folds the frame into a thin
 * strip behind the calculator; the state it records also steers the focus hand-over, closing and
 * the saved settings. Closing runs in a fixed order: end the field being typed, offer to save, ask
 * about the calculator, then write the settings and destroy the window.
 */
#include <shell/MainFrame.h>

#include <calculator/Calculator.h>
#include <document/TolvaDoc.h>
#include <lines/FontChange.h>
#include <lines/SheetLine.h>
#include <resources/resource.h>
#include <shell/ClosePromptDlg.h>
#include <shell/TolvaApp.h>
#include <view/TolvaView.h>

#include <platform/clock.h>
#include <platform/doctemplate.h>
#include <platform/help.h>
#include <platform/metrics.h>
#include <platform/msgbox.h>
#include <platform/shell.h>
#include <platform/stdids.h>
#include <platform/winapp.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

const char* const CMainFrame::kWebSite = "https://tolva2.merivant.example/";
// The subject is percent-encoded because the whole string goes to ShellExecute as a URI.
const char* const CMainFrame::kBugMail = "mailto:bugs@merivant.example?subject=Tolva2%20bug%20report";
const char* const CMainFrame::kSuggestionMail = "mailto:suggestions@merivant.example?subject=Tolva2%20suggestion";

namespace {

// Null without an application object, and also after OnCreate has dropped a calculator whose
// window could not be made, so callers test the result.
CCalculator* Calculator()
{
    CTolvaApp* pApp = TolvaApp();
    return pApp ? pApp->m_pCalculator : nullptr;
}

// The calculator's window when it exists.
CWnd* CalculatorWindow()
{
    CCalculator* pCalc = Calculator();
    return pCalc && pCalc->GetSafeHwnd() ? pCalc : nullptr;
}

// Tells what the calculator's flag says, not what is on the screen. The flag can be set while
// there is no window, which is why OnSysCommand also tests the handle.
BOOL CalculatorShown()
{
    CCalculator* pCalc = Calculator();
    return pCalc && pCalc->m_bVisible;
}

// Keeps every TrueType face of the ANSI character set that is not a bitmap face.
int AddFaceToBox(const LOGFONT* lpelf, const TEXTMETRIC*, DWORD nFontType, LPARAM lParam)
{
    if ((nFontType & TRUETYPE_FONTTYPE) && !(nFontType & RASTER_FONTTYPE) && lpelf->lfCharSet == ANSI_CHARSET) {
        auto* pCombo = reinterpret_cast<CComboBox*>(lParam);
        // A face can be reported more than once; the exact search keeps a single entry for it.
        if (pCombo->FindStringExact(-1, lpelf->lfFaceName) == CB_ERR)
            pCombo->AddString(lpelf->lfFaceName);
    }
    // A nonzero result makes the enumeration go on to the next font.
    return 1;
}

// The state of a font box, which sits over a toolbar gap that the bar itself does not update.
class WindowCmdUI : public CCmdUI {
public:
    explicit WindowCmdUI(CWnd* pWnd) : m_pWnd(pWnd) {}
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        // Both sides are reduced to 0 or 1 before they are compared, since a BOOL may hold another
        // nonzero value. EnableWindow is called only on a real change, so repeated updates do not
        // disturb the box.
        if (m_pWnd->GetSafeHwnd() && !m_pWnd->IsWindowEnabled() != !bOn)
            m_pWnd->EnableWindow(bOn);
    }

private:
    CWnd* m_pWnd;
};

} // namespace

// Null also when the application's main window is of another class, because the cast is checked at
// run time.
CMainFrame* MainFrame()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? dynamic_cast<CMainFrame*>(pApp->m_pMainWnd) : nullptr;
}

CTolvaView* ActiveSheetView()
{
    CTolvaApp* pApp = TolvaApp();
    return pApp ? pApp->m_pActiveView : nullptr;
}

// ---- the mode buttons ------------------------------------------------------------------------

BOOL CModeButton::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // BS_OWNERDRAW sends the painting to DrawItem. The caption stays empty because the label is
    // part of the bitmaps.
    return CButton::Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, rect, pParentWnd, nID);
}

BOOL CModeButton::LoadBitmaps(UINT nIDUp, UINT nIDDown)
{
    // Old pictures are released first so that the function can be called again on the same button.
    // If the first load fails, the second is not tried, and OnCreate gives up the frame.
    m_bmpUp.DeleteObject();
    m_bmpDown.DeleteObject();
    return m_bmpUp.LoadBitmap(nIDUp) && m_bmpDown.LoadBitmap(nIDDown);
}

// Takes the size from the raised picture alone, so the pressed one must have the same dimensions.
// Without a bitmap the button keeps its size.
void CModeButton::SizeToBitmap()
{
    BITMAP bm{};
    if (m_bmpUp.GetBitmap(&bm))
        SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CModeButton::SetPressed(BOOL bPressed)
{
    // Normalised to 0 or 1 so that the comparison below is exact; setting the state it already has
    // causes no repaint.
    bPressed = bPressed ? 1 : 0;
    if (m_bPressed == bPressed)
        return;
    m_bPressed = bPressed;
    // The background is not erased, because the picture covers the whole face and erasing would
    // flicker.
    if (m_hWnd)
        Invalidate(FALSE);
}

void CModeButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CBitmap* pBitmap = m_bPressed ? &m_bmpDown : &m_bmpUp;
    if (!pDC || !pBitmap->GetSafeHandle())
        return;
    CDC mem;
    if (!mem.CreateCompatibleDC(pDC))
        return;
    // The bitmap is selected out again after the copy: a bitmap can be in only one DC at a time,
    // and one still selected cannot be deleted.
    CBitmap* pOld = mem.SelectObject(pBitmap);
    const RECT& rc = lpDrawItemStruct->rcItem;
    pDC->BitBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(pOld);
}

void CModeButton::OnLButtonDown(UINT, CPoint)
{
    // The mode changes on the press itself; the button is not pushed and sends no command.
    if (m_pFrame)
        m_pFrame->SetInputMode(GetDlgCtrlID() == int(ID_EDITOR_MODE) ? INPUT_MODE_EDITOR : INPUT_MODE_CALCULATOR);
}

// OnLButtonDown has already switched the mode, so what is left for the release is to give the
// keyboard back to the sheet.
void CModeButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    CButton::OnLButtonUp(nFlags, point);
    // Typing goes on in the sheet; with no sheet open the focus stays where it is.
    if (CTolvaView* pView = ActiveSheetView(); pView && pView->GetSafeHwnd())
        pView->SetFocus();
}

void CModeButton::OnSetFocus(CWnd* pOldWnd) { CButton::OnSetFocus(pOldWnd); }

// ---- the Format toolbar ----------------------------------------------------------------------

BOOL CFormatBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    // A nonzero lParam marks a notification from a control. Menu and accelerator commands, and the
    // bar's other controls, go on to the base class.
    if (!lParam || (nID != IDC_FONT_FACE && nID != IDC_FONT_SIZE))
        return CToolBar::OnCommand(wParam, lParam);
    switch (nCode) {
    case CBN_CLOSEUP:
    case CBN_SELENDCANCEL:
        if (CTolvaView* pView = ActiveSheetView(); pView && pView->GetSafeHwnd())
            pView->SetFocus();
        break;
    case CBN_SELENDOK: {
        CMainFrame* pFrame = dynamic_cast<CMainFrame*>(GetParentFrame());
        if (!pFrame)
            break;
        CFontChange change;
        // Declared outside the branch so that the name still exists when ApplyFontChange uses the
        // change.
        CString face;
        if (nID == IDC_FONT_FACE) {
            const int nSel = m_pComboFace ? m_pComboFace->GetCurSel() : CB_ERR;
            if (nSel == CB_ERR)
                break;
            m_pComboFace->GetLBText(nSel, face);
            change.m_pszFace = face;
        } else {
            const int nSel = m_pComboSize ? m_pComboSize->GetCurSel() : CB_ERR;
            if (nSel == CB_ERR)
                break;
            // Works because the size list is unsorted and filled from 5 upwards without gaps: item
            // 7 is 12 points. ShowFormatFont does the reverse.
            change.m_nPoints = nSel + 5; // the first item is "5"
        }
        pFrame->ApplyFontChange(change);
        break;
    }
    default:
        break;
    }
    // The boxes' notifications count as handled even when there was nothing to do, so they do not
    // travel on as commands.
    return TRUE;
}

void CFormatBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // The base class updates the bar's own buttons. The font boxes lie over separators, so they
    // are sent through the same command routing by hand and end up in OnUpdateFontBoxes.
    CToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    if (!pTarget)
        return;
    for (CComboBox* pCombo : {m_pComboFace, m_pComboSize}) {
        // The pointers are set late in CMainFrame::OnCreate; an update that comes earlier finds
        // nothing to do.
        if (!pCombo || !pCombo->GetSafeHwnd())
            continue;
        WindowCmdUI state(pCombo);
        state.m_nID = UINT(pCombo->GetDlgCtrlID());
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ---- the frame -------------------------------------------------------------------------------

BEGIN_COMMAND_TABLE(CMainFrame, CMDIFrameWnd)
ON_COMMAND(ID_CALCULATOR_MODE, OnCalculatorMode)
ON_COMMAND(ID_EDITOR_MODE, OnEditorMode)
ON_UPDATE_COMMAND_UI(ID_CALCULATOR_MODE, OnUpdateModeButton)
ON_UPDATE_COMMAND_UI(ID_EDITOR_MODE, OnUpdateModeButton)
ON_COMMAND(ID_TOGGLE_INPUT_MODE, OnToggleInputMode)
ON_COMMAND(ID_FILE_SAVE_ALL, OnFileSaveAll)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_ALL, OnUpdateFileSaveAll)
ON_COMMAND(ID_VIEW_PROMPT_ON_CLOSE, OnPromptOnClose)
ON_UPDATE_COMMAND_UI(ID_VIEW_PROMPT_ON_CLOSE, OnUpdatePromptOnClose)
ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
ON_COMMAND(ID_HELP_INDEX, OnHelpFinder)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, OnHelp)
ON_COMMAND(ID_DEFAULT_HELP, OnHelp)
ON_COMMAND(ID_HELP_USING, OnHelpUsing)
ON_UPDATE_COMMAND_UI(ID_HELP_USING, OnUpdateAlwaysEnabled)
ON_COMMAND(ID_HELP_WEB, OnHelpWeb)
ON_COMMAND(ID_HELP_REPORT_BUG, OnHelpReportBug)
ON_COMMAND(ID_HELP_SUGGESTION, OnHelpSuggestion)
ON_COMMAND(ID_VIEW_KEEP_ON_TOP, OnKeepOnTop)
ON_UPDATE_COMMAND_UI(ID_VIEW_KEEP_ON_TOP, OnUpdateKeepOnTop)
ON_COMMAND(ID_VIEW_TOOLBAR1, OnViewToolbar1)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR1, OnUpdateViewToolbar1)
ON_COMMAND(ID_VIEW_TOOLBAR2, OnViewToolbar2)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR2, OnUpdateViewToolbar2)
ON_COMMAND(ID_VIEW_STATUS_BAR, OnViewStatusBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateViewStatusBar)
ON_COMMAND(ID_FORMAT_BOLD, OnFormatBold)
ON_COMMAND(ID_FORMAT_ITALIC, OnFormatItalic)
ON_COMMAND(ID_FORMAT_UNDERLINE, OnFormatUnderline)
ON_UPDATE_COMMAND_UI(ID_FORMAT_BOLD, OnUpdateFormatBold)
ON_UPDATE_COMMAND_UI(ID_FORMAT_ITALIC, OnUpdateFormatItalic)
ON_UPDATE_COMMAND_UI(ID_FORMAT_UNDERLINE, OnUpdateFormatUnderline)
ON_UPDATE_COMMAND_UI(IDC_FONT_FACE, OnUpdateFontBoxes)
ON_UPDATE_COMMAND_UI(IDC_FONT_SIZE, OnUpdateFontBoxes)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_OVR, OnUpdateOverwritePane)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_INPUT_MODE, OnUpdateInputModePane)
END_COMMAND_TABLE(CMDIFrameWnd)

CMainFrame::CMainFrame() : m_timeMenuExit(GetTickCount()) {}

// The status font is owned by the frame; it may still be null, which delete accepts.
CMainFrame::~CMainFrame() { delete m_pStatusFont; }

// Builds the window from the outside in: bars first, then the controls placed over their gaps,
// then the calculator, which needs this frame as its parent. A result of -1 makes the creation of
// the frame fail; a missing calculator does not.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    constexpr DWORD kBarStyle = 0x50002800; // child, visible, along the top with a bottom border
    constexpr DWORD kBarExtras = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

    // "File & Edit", with the places of the two mode buttons.
    if (!m_wndToolBar.Create(this, kBarStyle, IDW_TOOLBAR) || !m_wndToolBar.LoadToolBar(IDR_TOOLBAR))
        return -1;
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | kBarExtras);
    m_wndToolBar.SetWindowText("File & Edit");
    // For a separator the last argument is a width in pixels, not an image number. 58 is the width
    // of the mode button pictures. The widths must be set before the item rectangles are read
    // below.
    m_wndToolBar.SetButtonInfo(0, ID_CALCULATOR_MODE, TBBS_SEPARATOR, 58);
    m_wndToolBar.SetButtonInfo(1, ID_SEPARATOR, TBBS_SEPARATOR, 3);
    m_wndToolBar.SetButtonInfo(2, ID_EDITOR_MODE, TBBS_SEPARATOR, 58);

    struct ModeButtonPlace {
        CModeButton* pButton;
        int nIndex;
        UINT nID, nUp, nDown;
    };
    for (const ModeButtonPlace& b : {ModeButtonPlace{&m_btnCalculatorMode, 0, ID_CALCULATOR_MODE, IDB_CALCMODE_UP, IDB_CALCMODE_DOWN},
                                     ModeButtonPlace{&m_btnEditorMode, 2, ID_EDITOR_MODE, IDB_EDITMODE_UP, IDB_EDITMODE_DOWN}}) {
        CRect rc;
        m_wndToolBar.GetItemRect(b.nIndex, &rc);
        // The rectangle fixes the button's position; SizeToBitmap then replaces its width and
        // height with those of the picture.
        rc.top = 2;
        rc.bottom -= 3;
        b.pButton->m_pFrame = this;
        if (!b.pButton->Create(rc, &m_wndToolBar, b.nID) || !b.pButton->LoadBitmaps(b.nUp, b.nDown))
            return -1;
        b.pButton->SizeToBitmap();
        b.pButton->Invalidate(FALSE);
    }
    // Every run starts in calculator input mode.
    SetInputMode(INPUT_MODE_CALCULATOR);

    // "Format", with the places of the two font boxes.
    if (!m_wndFormatBar.Create(this, kBarStyle, IDW_FORMATBAR) || !m_wndFormatBar.LoadToolBar(IDR_FORMATBAR))
        return -1;
    // Items 4 and 5 become gaps as wide as the two boxes, and carry the boxes' ids.
    m_wndFormatBar.SetButtonInfo(4, IDC_FONT_FACE, TBBS_SEPARATOR, 120);
    m_wndFormatBar.SetButtonInfo(5, IDC_FONT_SIZE, TBBS_SEPARATOR, 43);

    CRect rc;
    m_wndFormatBar.GetItemRect(4, &rc);
    rc.top = 3;
    // The height of a drop-down box includes its opened list, hence 200 pixels here although the
    // closed box is far lower.
    rc.bottom = 203;
    if (!m_comboFace.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL,
                            rc, &m_wndFormatBar, IDC_FONT_FACE))
        return -1;
    {
        CClientDC dc(this);
        // The callback receives the box through the last argument and fills it. The DC is needed
        // for this call alone, and the block releases it.
        EnumFontFamilies(dc.GetSafeHdc(), nullptr, AddFaceToBox, reinterpret_cast<LPARAM>(&m_comboFace));
    }
    m_comboFace.SetCurSel(0);
    m_comboFace.SetDroppedWidth(180);
    // The boxes' own font (the program runs without double-byte character sets).
    if (m_fontCombo.CreateFont(15, 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial"))
        m_comboFace.SetFont(&m_fontCombo);
    // Index -1 addresses the closed part of the box, not the items of the list.
    m_comboFace.SetItemHeight(-1, 17);

    m_wndFormatBar.GetItemRect(5, &rc);
    rc.top = 3;
    rc.bottom = 203;
    if (!m_comboSize.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, rc, &m_wndFormatBar, IDC_FONT_SIZE))
        return -1;
    // 95 entries, 5 to 99, where the index is the size minus 5. OnCommand and ShowFormatFont rely
    // on this, so a changed range has to be changed there too.
    for (int n = 5; n <= 99; ++n) {
        char sz[8];
        std::snprintf(sz, sizeof sz, "%-i", n);
        m_comboSize.AddString(sz);
    }
    m_comboSize.SetCurSel(0);
    if (m_fontCombo.GetSafeHandle())
        m_comboSize.SetFont(&m_fontCombo);
    m_comboSize.SetItemHeight(-1, 17);
    m_wndFormatBar.m_pComboFace = &m_comboFace;
    m_wndFormatBar.m_pComboSize = &m_comboSize;
    m_wndFormatBar.SetBarStyle((m_wndFormatBar.GetBarStyle() & ~CBRS_FLOATING) | kBarExtras);
    m_wndFormatBar.SetWindowText("Format");

    // SizeStatusPanes addresses these by position: 0 the message text, 1 overwrite or insert, 2
    // the input mode.
    static const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_OVR, ID_INDICATOR_INPUT_MODE};
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, 3))
        return -1;
    // OnSize can arrive while the frame is still being built; the flag keeps it from sizing panes
    // that do not exist yet.
    m_bStatusBarReady = TRUE;
    m_bOverwrite = FALSE;
    m_bOverwriteKept = FALSE;

    // The calculator's window belongs to this frame; without it the program runs on alone.
    if (CTolvaApp* pApp = TolvaApp(); pApp && pApp->m_pCalculator) {
        if (!pApp->m_pCalculator->CreateCalculatorWindow(this)) {
            // Clearing the application's pointer makes the helpers above return null, so the rest
            // of the frame treats the calculator as absent.
            delete pApp->m_pCalculator;
            pApp->m_pCalculator = nullptr;
            AfxMessageBox(IDP_NO_CALCULATOR, MB_ICONEXCLAMATION);
        }
    }

    // The closed boxes take over the height that the list items really have, replacing the fixed
    // 17 pixels when it can be read.
    if (const int nItem = m_comboFace.GetItemHeight(0); nItem > 0) {
        m_comboFace.SetItemHeight(-1, UINT(nItem));
        m_comboSize.SetItemHeight(-1, UINT(nItem));
    }
    RecalcLayout();
    return 0;
}

BOOL CMainFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMANDHELP) {
        OnHelpFinder();
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CMDIFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
}

// ---- input mode and overwrite ----------------------------------------------------------------

void CMainFrame::SetInputMode(int nMode)
{
    // A value other than INPUT_MODE_CALCULATOR counts as editor mode. Both buttons are set from
    // the one value, so exactly one of them is pressed.
    nMode = nMode == INPUT_MODE_CALCULATOR ? INPUT_MODE_CALCULATOR : INPUT_MODE_EDITOR;
    m_btnCalculatorMode.SetPressed(nMode == INPUT_MODE_CALCULATOR);
    m_btnEditorMode.SetPressed(nMode == INPUT_MODE_EDITOR);
    if (CTolvaApp* pApp = TolvaApp())
        pApp->m_bCalculatorInput = nMode;
}

void CMainFrame::ToggleOverwrite() { m_bOverwrite = !m_bOverwrite; }

BOOL CMainFrame::CalculatorHasFocus() const
{
    CWnd* pCalc = CalculatorWindow();
    CWnd* pFocus = CWnd::GetFocus();
    // The focus usually lies on one of the calculator's own controls, so its child windows count
    // as well.
    return pCalc && pFocus && (pFocus == pCalc || pCalc->IsChild(pFocus));
}

void CMainFrame::OnCalculatorMode()
{
    CTolvaApp* pApp = TolvaApp();
    if (pApp && pApp->m_bCalculatorInput != INPUT_MODE_CALCULATOR)
        SetInputMode(INPUT_MODE_CALCULATOR);
}

void CMainFrame::OnEditorMode()
{
    CTolvaApp* pApp = TolvaApp();
    if (pApp && pApp->m_bCalculatorInput != INPUT_MODE_EDITOR)
        SetInputMode(INPUT_MODE_EDITOR);
}

void CMainFrame::OnToggleInputMode()
{
    // The calculator is always in calculator input mode while it has the focus.
    if (CalculatorHasFocus())
        return;
    if (CTolvaApp* pApp = TolvaApp())
        SetInputMode(pApp->m_bCalculatorInput == INPUT_MODE_CALCULATOR ? INPUT_MODE_EDITOR : INPUT_MODE_CALCULATOR);
}

void CMainFrame::OnUpdateModeButton(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CMainFrame::OnUpdateOverwritePane(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText(m_bOverwrite ? "OVR" : "INS");
}

void CMainFrame::OnUpdateInputModePane(CCmdUI* pCmdUI)
{
    CTolvaApp* pApp = TolvaApp();
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText(pApp && pApp->m_bCalculatorInput == INPUT_MODE_CALCULATOR ? "CALC" : "EDIT");
}

// ---- status bar ------------------------------------------------------------------------------

CFont* CMainFrame::SetStatusFont()
{
    // Creates the font on first use and returns the same one afterwards. The member is set only
    // after success, so a failed attempt can be repeated. The panes are not resized here; their
    // widths follow with SizeStatusPanes.
    if (m_pStatusFont)
        return m_pStatusFont;
    auto* pFont = new CFont;
    // Eight points converted to pixels: at 96 dpi, -8 * 96 / 72 rounds to -11. The negative sign
    // asks for character height without the internal leading.
    if (!pFont->CreateFont(MulDiv(-8, GetScreenDpi(), 72), 0, 0, 0, 400, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS,
                           CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, "MS Sans Serif")) {
        delete pFont;
        return nullptr;
    }
    m_pStatusFont = pFont;
    if (m_wndStatusBar.GetSafeHwnd())
        m_wndStatusBar.SetFont(m_pStatusFont);
    return m_pStatusFont;
}

void CMainFrame::SizeStatusPanes(int cx)
{
    if (!m_wndStatusBar.GetSafeHwnd() || m_wndStatusBar.GetCount() < 3)
        return;
    CClientDC dc(&m_wndStatusBar);
    // The texts are measured in the font the bar uses, since widths taken from the DC's default
    // font would not fit.
    CFont* pFont = m_pStatusFont ? m_pStatusFont : m_wndStatusBar.GetFont();
    CFont* pOld = pFont ? dc.SelectObject(pFont) : nullptr;
    // Each pane is as wide as the wider of its two texts, so neither is ever cut off.
    const int cxOvr = std::max(dc.GetTextExtent("OVR", 3).cx, dc.GetTextExtent("INS", 3).cx);
    const int cxMode = std::max(dc.GetTextExtent("CALC", 4).cx, dc.GetTextExtent("EDIT", 4).cx);
    if (pOld)
        dc.SelectObject(pOld);
    UINT nID, nStyle;
    int cxWidth;
    // The pane's id and style are read first because SetPaneInfo replaces them together with the
    // width.
    m_wndStatusBar.GetPaneInfo(1, nID, nStyle, cxWidth);
    m_wndStatusBar.SetPaneInfo(1, nID, nStyle, cxOvr);
    m_wndStatusBar.GetPaneInfo(2, nID, nStyle, cxWidth);
    m_wndStatusBar.SetPaneInfo(2, nID, nStyle, cxMode);
    m_wndStatusBar.GetPaneInfo(0, nID, nStyle, cxWidth);
    // The message pane gets what the other two leave over. With cx 800 and panes of 30 and 40 the
    // limit is 800 - 30 - 40 - 42 = 688. A narrow window gives 0, not a negative width, and a pane
    // already below the limit is left alone.
    const int cxMax = std::max(0, cx - cxOvr - cxMode - 42);
    if (cxWidth > cxMax)
        m_wndStatusBar.SetPaneInfo(0, nID, nStyle, cxMax);
}

void CMainFrame::UpdateCurrencyButton()
{
    CTolvaView* pView = ActiveSheetView();
    CTolvaDoc* pDoc = pView ? pView->GetSheet() : nullptr;
    if (!pDoc)
        return;
    const SHORT nCurrency = SHORT(pDoc->m_currencyStyle.m_nCurrency);
    // Nothing is redrawn while the currency stays the same, so frequent calls cost little.
    if (nCurrency == m_nCurrencyShown)
        return;
    int nImage;
    // The numbers are positions in the strip drawn by FileEditImage: 21 is the struck-through
    // sign, 3 the dollar, and 15 the general sign for currencies without a picture of their own.
    switch (nCurrency) {
    case 0: nImage = 21; break;
    case 1: nImage = 3; break;
    case 2: nImage = 17; break;
    case 3: nImage = 16; break;
    case 15: nImage = 18; break;
    case 17: nImage = 20; break;
    case 24: nImage = 19; break;
    default: nImage = 15; break;
    }
    if (m_wndToolBar.GetSafeHwnd()) {
        const int nIndex = m_wndToolBar.CommandToIndex(ID_STYLE_CURRENCY);
        if (nIndex >= 0) {
            m_wndToolBar.SetButtonInfo(nIndex, ID_STYLE_CURRENCY, TBBS_BUTTON, nImage);
            m_wndToolBar.Invalidate();
            m_wndToolBar.UpdateWindow();
        }
    }
    m_nCurrencyShown = nCurrency;
}

// ---- sizing, showing, minimizing -------------------------------------------------------------

void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    CMDIFrameWnd::OnSize(nType, cx, cy);
    // The calculator is first shown either here or in OnShowWindow, whichever comes first; the
    // shared flag m_bShownOnce keeps the other from repeating it.
    if (nType == SIZE_MAXIMIZED && !m_bShownOnce) {
        m_bShownOnce = TRUE;
        if (CCalculator* pCalc = Calculator(); pCalc && pCalc->GetSafeHwnd()) {
            pCalc->ShowWindow(pCalc->m_bVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
            if (pCalc->m_bVisible) {
                CTolvaApp* pApp = TolvaApp();
                // When the program was started for an embedded sheet, the keyboard belongs to the
                // frame and not to the calculator.
                if (pApp && pApp->m_bEmbeddedStart)
                    SetFocus();
                else
                    pCalc->SetFocus();
            }
        }
    }
    // A minimized window reports a size of 0 x 0; the panes keep their widths then.
    if (m_bStatusBarReady && cx > 0 && cy > 0)
        SizeStatusPanes(cx);
}

void CMainFrame::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CMDIFrameWnd::OnShowWindow(bShow, nStatus);
    if (!bShow || m_bShownOnce)
        return;
    // Unlike the maximized case in OnSize, the focus is left where it is.
    m_bShownOnce = TRUE;
    if (CCalculator* pCalc = Calculator(); pCalc && pCalc->GetSafeHwnd())
        pCalc->ShowWindow(pCalc->m_bVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
}

// Folds the frame into a strip behind the calculator, or brings it back. m_bCollapsed tells which
// state holds, while m_bWasMaximized and m_rectNormal keep what is needed to return. Folding needs
// a calculator and does nothing without one.
void CMainFrame::CollapseOrExpand(BOOL bExpand, BOOL bRepaint)
{
    CCalculator* pCalc = Calculator();
    CTolvaView* pFocusView = TolvaApp() ? TolvaApp()->m_pFocusView : nullptr;
    if (!bExpand) {
        if (!pCalc)
            return;
        // The scroll position is saved before the window shrinks, because the resizing would
        // change it.
        if (pFocusView)
            pFocusView->SaveScrollPosition();
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        GetWindowPlacement(&wp);
        // Folding a second time must not record the strip itself as the place to return to.
        if (!m_bCollapsed) {
            // Coming back restores the rectangle the frame had; a maximized frame's is its
            // restored one, so that a later restore still gives it.
            m_bWasMaximized = IsZoomed();
            m_rectNormal = CRect(wp.rcNormalPosition);
        }
        CRect rcCalc;
        if (pCalc->GetSafeHwnd())
            pCalc->GetWindowRect(&rcCalc);
        else
            rcCalc = CRect(pCalc->m_nLeft, pCalc->m_nTop, pCalc->m_nLeft + pCalc->m_nWidth, pCalc->m_nTop + pCalc->m_nHeight);
        // The strip lies inside the calculator's outline so that it is hidden behind it. A
        // calculator at (100, 50), 200 wide, gives left 108, top 58, right 288 and bottom 63.
        const CRect strip(rcCalc.left + 8, rcCalc.top + 8, rcCalc.left + 8 + rcCalc.Width() - 20, rcCalc.top + 8 + 5);
        wp.flags = 0;
        // Takes the frame out of the maximized state without activating it.
        wp.showCmd = SW_SHOWNOACTIVATE;
        wp.rcNormalPosition = strip;
        SetWindowPlacement(&wp);
        // The strip must stay behind the calculator, so Size and Move are greyed until the frame
        // is expanded again.
        if (CMenu* pSys = GetSystemMenu(FALSE)) {
            pSys->EnableMenuItem(SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
            pSys->EnableMenuItem(SC_MOVE, MF_BYCOMMAND | MF_GRAYED);
        }
        m_bCollapsed = TRUE;
        (void)bRepaint;
        return;
    }

    // Expanding a frame that is not folded has nothing to bring back: its own place stands.
    if (!m_bCollapsed)
        return;
    if (pFocusView)
        pFocusView->RestoreScrollPosition();
    // Cleared before the frame is resized and shown, so that messages sent meanwhile find an
    // unfolded frame.
    m_bCollapsed = FALSE;
    if (m_bWasMaximized) {
        // Showing the frame maximized takes the focus. The flag makes OnSetFocus hand it back to
        // the calculator.
        if (CalculatorHasFocus()) {
            m_bRefocusCalculator = TRUE;
            if (CTolvaView* pActive = ActiveSheetView())
                pActive->m_nScrollX = 0;
        }
        // Its restored rectangle first, so that a later restore gives it back.
        RestoreNormalRect();
        ShowWindow(SW_SHOWMAXIMIZED);
    } else {
        RestoreNormalRect();
        if (bRepaint)
            Invalidate();
    }
    // The view is fitted after the frame has its new size, and the field with the caret is then
    // entered again at the same character.
    if (pFocusView) {
        pFocusView->FitVisibleExtent(TRUE);
        if (pFocusView->CaretLine())
            pFocusView->ReenterField(FEM_KEEP, pFocusView->CaretChar());
    }
    // With TRUE the system menu goes back to its default, which undoes the greying of Size and
    // Move.
    GetSystemMenu(TRUE);
}

void CMainFrame::RestoreNormalRect()
{
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(&wp);
    wp.flags = 0;
    // SetWindowPlacement applies a show command along with the rectangle; a hidden frame therefore
    // has to be told to stay hidden.
    wp.showCmd = IsWindowVisible() ? SW_SHOWNOACTIVATE : SW_HIDE;
    wp.rcNormalPosition = m_rectNormal;
    SetWindowPlacement(&wp);
}

void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The system uses the low four bits of the command for itself, so they are masked off before
    // comparing.
    const UINT nCmd = nID & 0xFFF0;
    CCalculator* pCalc = Calculator();
    // Folding replaces minimizing only while the calculator is shown and the frame is not yet
    // folded; the first test also guarantees that pCalc is not null.
    if (nCmd == SC_MINIMIZE && CalculatorShown() && pCalc->GetSafeHwnd() && !m_bCollapsed) {
        // Stays FALSE for a request from elsewhere, which then falls through to the ordinary
        // minimizing. In the keyboard case the unsigned difference of tick counts stays right even
        // when the counter wraps to zero.
        BOOL bCollapse = FALSE;
        if (lParam == 0) {
            // From the keyboard or the window menu: only right after the frame's own menu.
            bCollapse = GetTickCount() - m_timeMenuExit <= 100;
        } else {
            // The point is in screen coordinates and can be negative on a monitor left of the main
            // one, so the signed macros are needed.
            const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            CRect rcWnd;
            GetWindowRect(&rcWnd);
            const int cyCaption = GetSystemMetrics(SM_CYCAPTION);
            // Both areas are estimates of where the click can have come from. For a window from 0
            // to 1000 with a caption of 23, the button area is x 800 to 1000 and y 5 to 28; the
            // menu area starts below the caption and is 200 pixels square.
            const CRect rcMinimizeButton(rcWnd.right - 200, rcWnd.top + 5, rcWnd.right, rcWnd.top + 5 + cyCaption);
            const CRect rcSystemMenu(rcWnd.left, rcWnd.top + cyCaption, rcWnd.left + 200, rcWnd.top + cyCaption + 200);
            bCollapse = rcMinimizeButton.PtInRect(pt) || rcSystemMenu.PtInRect(pt);
        }
        if (bCollapse) {
            CollapseOrExpand(FALSE, TRUE);
            pCalc->SetFocus();
            return;
        }
    }
    if (nCmd == SC_MAXIMIZE && m_bCollapsed && IsIconic()) {
        // A folded frame comes back to its strip, with the calculator in front of it.
        ShowWindow(SW_RESTORE);
        // The flag is set even when there is no window, so that CalculatorShown and the saved
        // settings agree with the request.
        if (pCalc) {
            pCalc->m_bVisible = 1;
            if (pCalc->GetSafeHwnd())
                pCalc->ShowWindow(SW_SHOW);
        }
        return;
    }
    CMDIFrameWnd::OnSysCommand(nID, lParam);
}

void CMainFrame::OnExitMenuLoop(BOOL bIsTrackPopupMenu)
{
    CMDIFrameWnd::OnExitMenuLoop(bIsTrackPopupMenu);
    // OnSysCommand compares this time with the present to tell a Minimize chosen from the menu
    // from one that came by another way.
    m_timeMenuExit = GetTickCount();
}

// ---- focus hand-over -------------------------------------------------------------------------

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_CLICKACTIVE) {
        // The user clicked into the frame: the focus is theirs to keep.
        KillTimer(IDT_REFOCUS);
        // OnSetFocus reads this mark and clears it, so one click protects one focus change.
        m_bClickActivated = TRUE;
    }
}

void CMainFrame::OnSetFocus(CWnd* pOldWnd)
{
    const BOOL bClicked = m_bClickActivated;
    m_bClickActivated = FALSE;
    // While the frame is folded, or has just been expanded from the calculator, the focus goes to
    // the calculator unless the user clicked into the frame.
    if ((m_bCollapsed || m_bRefocusCalculator) && !bClicked && CalculatorWindow()) {
        // The focus is moved from OnTimer 10 ms later, once this focus change has been completed.
        // OnActivate can cancel it until then.
        SetTimer(IDT_REFOCUS, 10, nullptr);
        return;
    }
    // Brings back the overwrite state that OnKillFocus kept when the frame last lost the focus.
    m_bOverwrite = m_bOverwriteKept;
    CMDIFrameWnd::OnSetFocus(pOldWnd);
}

void CMainFrame::OnKillFocus(CWnd* pNewWnd)
{
    m_bOverwriteKept = m_bOverwrite;
    CMDIFrameWnd::OnKillFocus(pNewWnd);
}

void CMainFrame::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != IDT_REFOCUS) {
        CMDIFrameWnd::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until it is killed; this one is meant to fire once.
    KillTimer(IDT_REFOCUS);
    if (CWnd* pCalc = CalculatorWindow())
        pCalc->SetFocus();
}

// ---- keep on top -----------------------------------------------------------------------------

BOOL CMainFrame::IsTopmost() const { return (GetExStyle() & WS_EX_TOPMOST) != 0; }

void CMainFrame::MakeTopmost() { ModifyStyleEx(0, WS_EX_TOPMOST); }

void CMainFrame::ToggleTopmost()
{
    if (IsTopmost())
        ModifyStyleEx(WS_EX_TOPMOST, 0);
    else
        ModifyStyleEx(0, WS_EX_TOPMOST);
}

void CMainFrame::OnKeepOnTop() { ToggleTopmost(); }

void CMainFrame::OnUpdateKeepOnTop(CCmdUI* pCmdUI) { pCmdUI->SetCheck(IsTopmost() ? 1 : 0); }

// ---- closing ---------------------------------------------------------------------------------

void CMainFrame::OnPromptOnClose() { m_bAlwaysCloseCalculator = !m_bAlwaysCloseCalculator; }

// The menu item asks the opposite of what the flag stores: a check mark means that the question is
// still put, so flag 0 shows as checked.
void CMainFrame::OnUpdatePromptOnClose(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bAlwaysCloseCalculator ? 0 : 1); }

namespace {

// Calls fn for the open documents of the application's templates. When fn returns false the whole
// walk ends, not just the current template. The position has already moved on when fn runs.
template <typename Fn> void ForEachDocument(Fn fn)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    for (POSITION posTemplate = pApp->GetFirstDocTemplatePosition(); posTemplate;) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(posTemplate);
        for (POSITION pos = pTemplate ? pTemplate->GetFirstDocPosition() : nullptr; pos;) {
            if (CDocument* pDoc = pTemplate->GetNextDoc(pos); pDoc && !fn(pDoc))
                return;
        }
    }
}

} // namespace

// OnClose passes the placement and the folded state it read before hiding the window; reading them
// here would be too late.
void CMainFrame::WriteSettings(const WINDOWPLACEMENT& wp, BOOL bCollapsed)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    if (CCalculator* pCalc = Calculator()) {
        CRect rc(pCalc->m_nLeft, pCalc->m_nTop, 0, 0);
        if (pCalc->GetSafeHwnd())
            pCalc->GetWindowRect(&rc);
        // The settings hold plain ints, so the 64 bits of the memory value are split in two, which
        // keeps it exact. For a double of 1.0, 0x3FF0000000000000, mem1 is 0 and mem2 is
        // 1072693248. A reader must join them in the same order.
        std::uint64_t bits = 0;
        static_assert(sizeof bits == sizeof pCalc->m_dMemory);
        std::memcpy(&bits, &pCalc->m_dMemory, sizeof bits);
        pApp->WriteProfileInt("Calculator", "left", rc.left);
        pApp->WriteProfileInt("Calculator", "top", rc.top);
        pApp->WriteProfileInt("Calculator", "size", pCalc->m_nSize);
        pApp->WriteProfileInt("Calculator", "color", pCalc->m_nColor);
        pApp->WriteProfileInt("Calculator", "config", pCalc->m_nMode);
        pApp->WriteProfileInt("Calculator", "show", pCalc->m_bVisible);
        pApp->WriteProfileInt("Calculator", "mem1", int(std::uint32_t(bits)));
        pApp->WriteProfileInt("Calculator", "mem2", int(std::uint32_t(bits >> 32)));
        // Sent after the position and the visible flag have been read, since closing may change
        // both.
        if (pCalc->GetSafeHwnd())
            pCalc->SendMessage(WM_CLOSE);
    }
    int nFlags = FRAME_FLAG_SAVED;
    if (wp.showCmd == SW_SHOWMAXIMIZED)
        nFlags |= FRAME_FLAG_MAXIMIZED;
    if (bCollapsed)
        nFlags |= FRAME_FLAG_COLLAPSED;
    if (m_bWasMaximized)
        nFlags |= FRAME_FLAG_WAS_MAXIMIZED;
    if (m_bAlwaysCloseCalculator)
        nFlags |= FRAME_FLAG_ALWAYS_CLOSE;
    if (IsTopmost())
        nFlags |= FRAME_FLAG_TOPMOST;
    // A folded frame's placement describes the strip, so the rectangle recorded at folding is
    // written in its place.
    const CRect rc = bCollapsed ? m_rectNormal : CRect(wp.rcNormalPosition);
    pApp->WriteProfileInt("Frame", "flags", nFlags);
    pApp->WriteProfileInt("Frame", "version", FRAME_SETTINGS_VERSION);
    pApp->WriteProfileInt("Frame", "left", rc.left);
    pApp->WriteProfileInt("Frame", "top", rc.top);
    pApp->WriteProfileInt("Frame", "right", rc.right);
    pApp->WriteProfileInt("Frame", "bottom", rc.bottom);
    SaveBarState("ToolBars");
}

namespace {
// A field being typed into is ended before the sheets are saved, so that what was typed is in
// them; the editing is taken up again when the user stays.
struct HeldFieldEditing {
    // Null means that no field was being edited, and ResumeFieldEditing then does nothing.
    CTolvaView* pView = nullptr;
    int nPos = 0;
};

HeldFieldEditing EndFieldEditing()
{
    HeldFieldEditing held;
    CTolvaApp* pApp = TolvaApp();
    CTolvaView* pView = pApp ? pApp->m_pFocusView : nullptr;
    if (!pView || !pView->CaretLine() || !pView->IsFieldInTextEditing())
        return held;
    held.pView = pView;
    // The caret position is read before the commit, which ends the editing it belongs to.
    held.nPos = pView->CaretChar();
    pView->CommitField();
    return held;
}

void ResumeFieldEditing(const HeldFieldEditing& held)
{
    CTolvaApp* pApp = TolvaApp();
    CTolvaView* pView = held.pView;
    // Covers both the empty record and a view that no longer has a window.
    if (!pApp || !pView || !pView->GetSafeHwnd())
        return;
    CSheetLine* pLine = pView->CaretLine();
    if (!pLine)
        return;
    pApp->m_pFocusView = pView;
    const int nField = pView->CaretField();
    // A number field whose references are still in encoded form is rendered first, so that editing
    // starts on the readable text.
    if (nField == FIELD_NUMBER && (pLine->m_nState & LSF_REFS_ENCODED))
        pLine->RenderReferences();
    pView->GoToField(pLine, nField, held.nPos, TRUE, TRUE, FEM_EDIT);
}
} // namespace

void CMainFrame::OnClose()
{
    CWinApp* pApp = AfxGetApp();
    // Only the program's main window asks the closing questions.
    if (!pApp || pApp->m_pMainWnd != this) {
        CMDIFrameWnd::OnClose();
        return;
    }

    // Every modified sheet is offered for saving, whichever is active; a cancel ends the close.
    const HeldFieldEditing held = EndFieldEditing();
    // Set while the closing questions are open and cleared on each way out of them.
    m_bClosing = TRUE;
    if (!pApp->SaveAllModified()) {
        m_bClosing = FALSE;
        ResumeFieldEditing(held);
        return;
    }

    // Read before the frame is folded or hidden, because WriteSettings needs the place the user
    // left it in.
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(&wp);
    const BOOL bCollapsed = m_bCollapsed;

    // Yes is the answer when no question is put: the calculator is hidden, the frame is folded, or
    // the user chose to close without asking.
    int nAnswer = IDYES;
    if (CalculatorShown() && !m_bCollapsed && !m_bAlwaysCloseCalculator) {
        CCloseCalculatorDlg dlg(this, &m_bAlwaysCloseCalculator);
        nAnswer = int(dlg.DoModal());
    }
    m_bClosing = FALSE;
    // Covers Cancel as well as a dialog that could not be opened.
    if (nAnswer != IDYES && nAnswer != IDNO) {
        // Dismissed: nothing closes and every sheet the user chose not to save keeps its
        // changes and its modified mark, so the next close asks about it again.
        ResumeFieldEditing(held);
        return;
    }

    // The sheets the user chose not to save are closed from here on without further questions.
    if (CTolvaApp* pTolva = TolvaApp())
        pTolva->MarkAllDocumentsClean();

    if (nAnswer == IDNO) {
        // The program goes on as a calculator, with one new sheet folded away behind it.
        CollapseOrExpand(FALSE, TRUE);
        // The documents were marked clean above, so closing them asks nothing. Folding comes
        // before this, while the view whose scroll position it saves still exists.
        pApp->CloseAllDocuments(FALSE);
        pApp->OnFileNew();
        if (CWnd* pCalc = CalculatorWindow())
            pCalc->SetFocus();
        return;
    }

    if (CTolvaView* pActive = ActiveSheetView())
        pActive->CommitField();
    // The window disappears first, so the user does not watch the calculator and the sheets being
    // taken down one after the other.
    ShowWindow(SW_HIDE);
    WriteSettings(wp, bCollapsed);
    CMDIFrameWnd::OnClose();
}

// ---- Save All --------------------------------------------------------------------------------

void CMainFrame::OnFileSaveAll()
{
    const HeldFieldEditing held = EndFieldEditing();
    ForEachDocument([](CDocument* pDoc) {
        if (pDoc->m_bEmbedded) {
            // A container's sheet goes back to its container without the usual question.
            if (auto* pSheet = dynamic_cast<CTolvaDoc*>(pDoc)) {
                pSheet->m_bUpdatingClient = TRUE;
                pSheet->SetModifiedFlag(TRUE);
                pSheet->m_bUpdatingClient = FALSE;
            }
            return true;
        }
        // A cancelled Save As stops the round: the user chose not to go on.
        return pDoc->DoFileSave() != FALSE;
    });
    // Runs after a cancelled round too, so the user returns to the field and character they were
    // typing at.
    ResumeFieldEditing(held);
}

void CMainFrame::OnUpdateFileSaveAll(CCmdUI* pCmdUI)
{
    CTolvaApp* pApp = TolvaApp();
    pCmdUI->Enable(pApp && pApp->m_pFocusView);
}

// ---- help, web and mail ----------------------------------------------------------------------

void CMainFrame::OnHelpFinder()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(0, HELP_FINDER);
}

void CMainFrame::OnHelp()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(0, HELP_FINDER);
}

void CMainFrame::OnHelpUsing()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !pApp->m_pszHelpFilePath)
        return;
    // The file's name is found whatever its case.
    const CString path = pApp->m_pszHelpFilePath;
    CString upper = path;
    upper.MakeUpper();
    // The help on help is opened only when the configured help file has the program's own file
    // name.
    const int nAt = upper.Find("TOLVA2.HLP");
    if (nAt < 0)
        return;
    // The help on help is a file of the system beside the program's own; neither exists on
    // Linux, and the application's help tells the user so.
    pApp->WinHelp(0, HELP_HELPONHELP);
}

void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CMainFrame::OnHelpWeb() { ShellExecute(GetSafeHwnd(), "open", kWebSite, nullptr, nullptr, SW_SHOWNORMAL); }

void CMainFrame::OnHelpReportBug() { ShellExecute(GetSafeHwnd(), "open", kBugMail, nullptr, nullptr, SW_SHOWNORMAL); }

void CMainFrame::OnHelpSuggestion()
{
    ShellExecute(GetSafeHwnd(), "open", kSuggestionMail, nullptr, nullptr, SW_SHOWNORMAL);
}

// ---- toolbars and status bar ------------------------------------------------------------------

void CMainFrame::OnViewToolbar1()
{
    // The bar's present state is the switch, so the command works whichever way the bar was shown
    // or hidden. The layout is recalculated so that the sheets take up or give back its space.
    ShowControlBar(&m_wndToolBar, !m_wndToolBar.IsWindowVisible(), FALSE);
    RecalcLayout();
}

void CMainFrame::OnViewToolbar2()
{
    ShowControlBar(&m_wndFormatBar, !m_wndFormatBar.IsWindowVisible(), FALSE);
    RecalcLayout();
}

void CMainFrame::OnUpdateViewToolbar1(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndToolBar.IsWindowVisible() ? 1 : 0); }

void CMainFrame::OnUpdateViewToolbar2(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndFormatBar.IsWindowVisible() ? 1 : 0); }

void CMainFrame::OnViewStatusBar()
{
    ShowControlBar(&m_wndStatusBar, !m_wndStatusBar.IsWindowVisible(), FALSE);
    RecalcLayout();
}

void CMainFrame::OnUpdateViewStatusBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndStatusBar.IsWindowVisible() ? 1 : 0); }

// ---- Bold, Italic, Underline and the font boxes ------------------------------------------------

void CMainFrame::ApplyFontChange(CFontChange& change)
{
    CTolvaView* pView = ActiveSheetView();
    CTolvaDoc* pDoc = pView ? pView->GetSheet() : nullptr;
    if (!pDoc)
        return;
    // A selection beyond one field (across fields, lines or columns, or whole lines) changes all
    // three fields of its lines; otherwise only the caret's field changes.
    const BOOL bBlock = pDoc->HasSelection() && !pDoc->IsSelectionInOneField();
    // The fields are numbered 0 to 2. Without a block selection there must be a caret in one of
    // them, or nothing is changed.
    const int nField = pView->CaretField();
    if (!bBlock && (nField < 0 || nField > 2 || !pView->CaretLine()))
        return;
    // The last three arguments say which fields to change: with the caret in field 1 and no block
    // they are FALSE, TRUE, FALSE.
    pDoc->ApplyFontToSelection(pView->CaretLine(), change, bBlock || nField == 0, bBlock || nField == 1,
                               bBlock || nField == 2);
    // The caret is placed again on its line, field and character, since the new font can shift the
    // text under it.
    if (CSheetLine* pCaret = pView->CaretLine())
        pView->GoToField(pCaret, pView->CaretField(), pView->CaretChar(), FALSE, TRUE, FEM_KEEP);
}

void CMainFrame::ToggleFontAttribute(int nAttribute)
{
    CTolvaView* pView = ActiveSheetView();
    CTolvaDoc* pDoc = pView ? pView->GetSheet() : nullptr;
    if (!pDoc)
        return;
    CurrentFontState& cur = pDoc->m_curFont;
    int& nState = nAttribute == 0 ? cur.m_nBold : nAttribute == 1 ? cur.m_nItalic : cur.m_nUnderline;
    // Off becomes on and on becomes off. The mixed state 2 becomes on, so the first press makes a
    // mixed selection uniform.
    nState = nState == 1 ? 0 : 1;
    // Only the toggled attribute is filled in; the other two are left as the constructor set them.
    CFontChange change;
    (nAttribute == 0 ? change.m_nBold : nAttribute == 1 ? change.m_nItalic : change.m_nUnderline) = nState;
    ApplyFontChange(change);
}

void CMainFrame::OnFormatBold() { ToggleFontAttribute(0); }
void CMainFrame::OnFormatItalic() { ToggleFontAttribute(1); }
void CMainFrame::OnFormatUnderline() { ToggleFontAttribute(2); }

namespace {
// The member pointer picks one of the three states, so the handlers share this code. State 2 shows
// as a half-set button.
void UpdateFontAttribute(CCmdUI* pCmdUI, int CurrentFontState::*pState)
{
    CTolvaView* pView = ActiveSheetView();
    CTolvaDoc* pDoc = pView ? pView->GetSheet() : nullptr;
    if (!pDoc) {
        pCmdUI->Enable(FALSE);
        return;
    }
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(pDoc->m_curFont.*pState);
}
} // namespace

void CMainFrame::OnUpdateFormatBold(CCmdUI* pCmdUI) { UpdateFontAttribute(pCmdUI, &CurrentFontState::m_nBold); }
void CMainFrame::OnUpdateFormatItalic(CCmdUI* pCmdUI) { UpdateFontAttribute(pCmdUI, &CurrentFontState::m_nItalic); }
void CMainFrame::OnUpdateFormatUnderline(CCmdUI* pCmdUI)
{
    UpdateFontAttribute(pCmdUI, &CurrentFontState::m_nUnderline);
}

void CMainFrame::ShowFormatFont(const CurrentFontState& font, BOOL bButtons)
{
    // An empty face name, or one that is not in the list, gives -1, which leaves the box blank.
    if (m_comboFace.GetSafeHwnd())
        m_comboFace.SetCurSel(font.m_szFace[0] ? m_comboFace.FindString(-1, font.m_szFace) : -1);
    // 12 points select item 7; a size outside 5 to 99 has no item and clears the box.
    if (m_comboSize.GetSafeHwnd())
        m_comboSize.SetCurSel(font.m_nPoints >= 5 && font.m_nPoints <= 99 ? font.m_nPoints - 5 : -1);
    if (!bButtons || !m_wndFormatBar.GetSafeHwnd())
        return;
    const std::pair<UINT, int> buttons[] = {
        {ID_FORMAT_BOLD, font.m_nBold}, {ID_FORMAT_ITALIC, font.m_nItalic}, {ID_FORMAT_UNDERLINE, font.m_nUnderline}};
    for (const auto& [nID, nState] : buttons) {
        const int nIndex = m_wndFormatBar.CommandToIndex(nID);
        if (nIndex < 0)
            continue;
        // The old check and disabled bits are removed first, because the new state is added with
        // OR and would otherwise mix with them. Other style bits are kept.
        UINT nStyle = m_wndFormatBar.GetButtonStyle(nIndex) & ~(TBBS_CHECKED | TBBS_INDETERMINATE | TBBS_DISABLED);
        if (nState == 1)
            nStyle |= TBBS_CHECKED;
        else if (nState == 2)
            nStyle |= TBBS_INDETERMINATE;
        m_wndFormatBar.SetButtonStyle(nIndex, nStyle);
    }
}

// A combo box can hold the focus in an inner window, so children of the controls count too.
// Controls not yet created are skipped.
BOOL CMainFrame::IsFormatOrModeControl(const CWnd* pWnd) const
{
    if (!pWnd)
        return FALSE;
    for (const CWnd* pControl : {static_cast<const CWnd*>(&m_btnCalculatorMode), static_cast<const CWnd*>(&m_btnEditorMode),
                                 static_cast<const CWnd*>(&m_comboFace), static_cast<const CWnd*>(&m_comboSize)})
        if (pControl->GetSafeHwnd() && (pWnd == pControl || pControl->IsChild(pWnd)))
            return TRUE;
    return FALSE;
}

// Reached through CFormatBar::OnUpdateCmdUI; without an active sheet there is nothing to format
// and the boxes are disabled.
void CMainFrame::OnUpdateFontBoxes(CCmdUI* pCmdUI) { pCmdUI->Enable(ActiveSheetView() != nullptr); }
