// CMainFrame: the program's MDI main window, with its two toolbars, the status bar and the
// calculator's window. It owns the input mode switch (F8 and the two mode buttons) and the
// overwrite flag of typing; it can fold into a thin strip behind the calculator and come back,
// hands the focus on to the calculator while folded, and decides on close whether the program
// ends or goes on as a calculator alone. The sheet's editing reads its overwrite, closing and
// refocus flags.
#pragma once

#include <platform/controls.h>
#include <platform/font.h>
#include <platform/mdi.h>
#include <platform/statusbar.h>
#include <platform/toolbar.h>

class CMainFrame;
class CTolvaView;
struct CFontChange;
struct CurrentFontState;

// Frame flag bits of the "Frame"\"flags" setting.
constexpr int FRAME_FLAG_MAXIMIZED = 0x1;
constexpr int FRAME_FLAG_COLLAPSED = 0x2;
constexpr int FRAME_FLAG_WAS_MAXIMIZED = 0x4;
constexpr int FRAME_FLAG_ALWAYS_CLOSE = 0x10;
constexpr int FRAME_FLAG_SAVED = 0x20;
constexpr int FRAME_FLAG_TOPMOST = 0x40;
constexpr int FRAME_SETTINGS_VERSION = 0x01020000;

// An input-mode button on the "File & Edit" toolbar: an owner-drawn button showing its down
// picture while its mode is in force. A press switches the mode at once and goes no further, so
// the button never sends a command of its own.
class CModeButton : public CButton {
public:
    using CButton::Create;
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL LoadBitmaps(UINT nIDUp, UINT nIDDown);
    // The window takes the size of the up picture, where it is.
    void SizeToBitmap();
    // Repaints only when the state changes.
    void SetPressed(BOOL bPressed);
    BOOL IsPressed() const { return m_bPressed; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;

    CBitmap m_bmpUp;
    CBitmap m_bmpDown;
    int m_bPressed = 0;
    CMainFrame* m_pFrame = nullptr;
};

// The "Format" toolbar: it hears its two font boxes and applies what is chosen in them.
class CFormatBar : public CToolBar {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The buttons as the toolbar updates them, and the two boxes, enabled while a sheet is.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    CComboBox* m_pComboSize = nullptr;
    CComboBox* m_pComboFace = nullptr;
};

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
    DECLARE_COMMAND_TABLE()
public:
    CMainFrame();
    ~CMainFrame() override;

    // Shows the mode's button pressed and the other up, and makes it the application's mode.
    void SetInputMode(int nMode);
    // Insert key: switches between inserting and overwriting typed characters.
    void ToggleOverwrite();
    // Folds the frame into the strip behind the calculator (bExpand FALSE) or brings it back.
    void CollapseOrExpand(BOOL bExpand, BOOL bRepaint);
    void ToggleTopmost();
    void MakeTopmost();
    BOOL IsTopmost() const;
    // The status bar's 8-point font, made on the first call; null while it cannot be made.
    CFont* SetStatusFont();
    // The currency button shows the currency of the active sheet's currency style.
    void UpdateCurrencyButton();
    // Applies a font change to the active view's selection, or its current field alone.
    void ApplyFontChange(CFontChange& change);
    // The Format bar shows a font: the face box selects the face's entry (none for an empty
    // face), the size box the entry of its size (none for 0); with bButtons Bold, Italic and
    // Underline show its states (0 up, 1 down, 2 mixed).
    void ShowFormatFont(const CurrentFontState& font, BOOL bButtons);
    // Whether pWnd is one of the two input-mode buttons or one of the two font boxes.
    BOOL IsFormatOrModeControl(const CWnd* pWnd) const;

    BOOL m_bOverwrite = FALSE;
    BOOL m_bOverwriteKept = FALSE;
    CFont* m_pStatusFont = nullptr;
    BOOL m_bStatusBarReady = FALSE;
    BOOL m_bShownOnce = FALSE;
    BOOL m_bCollapsed = FALSE;
    BOOL m_bRefocusCalculator = FALSE;
    BOOL m_bWasMaximized = FALSE;
    BOOL m_bAlwaysCloseCalculator = FALSE;
    BOOL m_bClosing = FALSE;
    CRect m_rectNormal{50, 5, 600, 450};
    // When a menu loop of the frame last ended, on the monotonic clock (ms).
    DWORD m_timeMenuExit = 0;
    // -1 until the first update, so that the first sheet's currency always reaches the button.
    SHORT m_nCurrencyShown = -1;
    CStatusBar m_wndStatusBar;
    CFormatBar m_wndFormatBar;
    CToolBar m_wndToolBar;
    CModeButton m_btnCalculatorMode;
    CModeButton m_btnEditorMode;
    CComboBox m_comboFace;
    CComboBox m_comboSize;
    CFont m_fontCombo;

    // Message handlers.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // WM_COMMANDHELP opens the help contents and is reported handled.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnClose() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    void OnTimer(UINT nIDEvent) override;
    void OnExitMenuLoop(BOOL bIsTrackPopupMenu) override;

    // Commands.
    void OnCalculatorMode();
    void OnEditorMode();
    void OnToggleInputMode();
    void OnUpdateModeButton(CCmdUI* pCmdUI);
    void OnFileSaveAll();
    void OnUpdateFileSaveAll(CCmdUI* pCmdUI);
    void OnPromptOnClose();
    void OnUpdatePromptOnClose(CCmdUI* pCmdUI);
    void OnKeepOnTop();
    void OnUpdateKeepOnTop(CCmdUI* pCmdUI);
    void OnHelpFinder();
    void OnHelp();
    void OnHelpUsing();
    void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    void OnHelpWeb();
    void OnHelpReportBug();
    void OnHelpSuggestion();
    void OnViewToolbar1();
    void OnViewToolbar2();
    void OnUpdateViewToolbar1(CCmdUI* pCmdUI);
    void OnUpdateViewToolbar2(CCmdUI* pCmdUI);
    void OnViewStatusBar();
    void OnUpdateViewStatusBar(CCmdUI* pCmdUI);
    void OnFormatBold();
    void OnFormatItalic();
    void OnFormatUnderline();
    void OnUpdateFormatBold(CCmdUI* pCmdUI);
    void OnUpdateFormatItalic(CCmdUI* pCmdUI);
    void OnUpdateFormatUnderline(CCmdUI* pCmdUI);
    void OnUpdateFontBoxes(CCmdUI* pCmdUI);
    void OnUpdateOverwritePane(CCmdUI* pCmdUI);
    void OnUpdateInputModePane(CCmdUI* pCmdUI);

    // The web and mail addresses of the product: fixed here, never read from settings.
    static const char* const kWebSite;
    static const char* const kBugMail;
    static const char* const kSuggestionMail;

protected:
    // Is the calculator window the one with the focus?
    BOOL CalculatorHasFocus() const;
    void SizeStatusPanes(int cx);
    // The frame shown normally in m_rectNormal (its placement's normal rectangle).
    void RestoreNormalRect();
    void ToggleFontAttribute(int nAttribute); // 0 bold, 1 italic, 2 underline
    void WriteSettings(const WINDOWPLACEMENT& wp, BOOL bCollapsed);
    // Set by a click that activates the frame: the focus that follows it is the user's own.
    BOOL m_bClickActivated = FALSE;
};

// The program's main frame, or nullptr when there is none (headless tests, early start-up).
CMainFrame* MainFrame();
// The sheet view that has or last had the focus, or nullptr.
CTolvaView* ActiveSheetView();
