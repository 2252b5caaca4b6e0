// CToolBar: a row of command buttons under the menu. Its layout (image size and command ids,
// ID_SEPARATOR for gaps) is a registered toolbar resource and its images one strip bitmap that
// the program draws; a click sends the button's command to the frame, tool tips and status
// prompts are the second and first halves of the command's string ("prompt\ntip"), and at idle
// each button takes its enabled and checked state from the command's update handler.
#pragma once

#include <platform/controlbar.h>
#include <platform/gdi.h>

#include <cstddef>
#include <vector>

// A toolbar resource: the size of one image in the strip and the button ids in order.
struct ToolBarResource {
    int cxImage;
    int cyImage;
    const UINT* pIDs; // ID_SEPARATOR (0) for a gap
    std::size_t nCount;
};
// Makes pResource (kept by the caller for the program's life) toolbar resource nID.
void RegisterToolBar(UINT nID, const ToolBarResource* pResource);
// The registered resource, or null.
const ToolBarResource* FindToolBarResource(UINT nID);

// Button styles (low word) and states (high word) of GetButtonStyle / SetButtonInfo.
enum : UINT {
    TBBS_BUTTON = 0x0000,
    TBBS_SEPARATOR = 0x0001,
    TBBS_CHECKBOX = 0x0002,
    TBBS_GROUP = 0x0004,
    TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX,
    TBBS_CHECKED = 0x00010000,
    TBBS_PRESSED = 0x00020000,
    TBBS_DISABLED = 0x00040000,
    TBBS_INDETERMINATE = 0x00080000,
    TBBS_HIDDEN = 0x00100000,
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    // A child bar of the frame; dwStyle as CControlBar's (0x50002800: visible, top, bottom border).
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    // The layout of toolbar resource nID and its image strip, bitmap resource nID.
    BOOL LoadToolBar(UINT nIDResource);
    // The image strip alone.
    BOOL LoadBitmap(UINT nIDResource);
    // Buttons from ids: each non-zero id takes the next image, ID_SEPARATOR is a 6-pixel gap.
    // A null array makes nIDCount empty separators, to be set with SetButtonInfo.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    // Button size (image plus 7 x 6 by default) and image size.
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    CSize GetButtonSize() const { return m_sizeButton; }
    CSize GetImageSize() const { return m_sizeImage; }

    int GetCount() const override { return int(m_buttons.size()); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // The item's rectangle in the bar's client coordinates; a separator is as high as a button
    // and as wide as its gap, so a control put over it fits the row.
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    // For a separator iImage is its width in pixels; for a button, its image in the strip.
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    // The tool tip of a button (the second half of its command's string), empty for none.
    CString GetButtonTip(int nIndex) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    struct Button {
        UINT nID = 0;
        UINT nStyle = TBBS_BUTTON;
        int iImage = 0; // separator: width
    };

protected:
    LPCTSTR BarClassName() const override { return "ToolbarWindow32"; }
    void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;
    // Re-places the buttons and their faces after a change of layout, images or states.
    void Relayout();

    std::vector<Button> m_buttons;
    CSize m_sizeButton{23, 22};
    CSize m_sizeImage{16, 15};
    CBitmap m_bmpImages;
    BOOL m_bHaveImages = FALSE;
};
