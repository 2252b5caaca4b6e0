// Standard controls: what their user actions tell the parent, the owner-drawn button's painting
// and clicks, check boxes that check themselves or leave it to the program, and a combo box's
// list (sorted places, searches, selection).
#include "WindowTestSupport.h"

#include <platform/controls.h>
#include <platform_testing/fake_dialogs.h>

#include <platform/src/window_impl.h>

#include <QLineEdit>

using namespace platform_testing;

namespace {

// A parent that writes down the notifications of its controls.
class NotifyWnd : public CWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Writes the control's id from the low word and the notification code from the high word:
        // "77 0" is a click (BN_CLICKED) from control 77. A missing control handle in lParam is
        // marked as well.
        m_log.push_back(std::to_string(LOWORD(DWORD(wParam))) + " " + std::to_string(HIWORD(DWORD(wParam))) +
                        (lParam ? "" : " (no control)"));
        return TRUE;
    }
    std::vector<std::string> m_log;
};

class PaintedButton : public CButton {
public:
    // Black while pressed and green otherwise, so a test can read the button's state from one
    // pixel.
    void DrawItem(LPDRAWITEMSTRUCT p) override
    {
        m_states.push_back(p->itemState & ODS_SELECTED);
        CDC* pDC = CDC::FromHandle(p->hDC);
        pDC->FillSolidRect(&p->rcItem, (p->itemState & ODS_SELECTED) ? RGB(0, 0, 0) : RGB(0, 200, 0));
    }
    std::vector<UINT> m_states;
};

class ControlsTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "Controls", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr));
        DrainMessages();
    }
    void TearDown() override
    {
        // A test may have destroyed the parent already, in which case the handle is null.
        if (m_parent.m_hWnd)
            m_parent.DestroyWindow();
        WindowFixture::TearDown();
    }
    NotifyWnd m_parent;
};

TEST_F(ControlsTest, AnOwnerDrawnButtonPaintsItsStateAndClicksOnlyWhenReleasedOverIt)
{
    PaintedButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 68, 34), &m_parent, 77));
    DrainMessages();
    EXPECT_EQ(ReadPixel(&button, 5, 5), RGB(0, 200, 0));

    MouseDown(&button, CPoint(5, 5));
    DrainMessages();
    EXPECT_EQ(ReadPixel(&button, 5, 5), RGB(0, 0, 0));
    EXPECT_TRUE(button.GetState() & BST_PUSHED);
    MouseUp(&button, CPoint(5, 5));
    DrainMessages();
    EXPECT_EQ(ReadPixel(&button, 5, 5), RGB(0, 200, 0));
    // A single entry for press and release together: the click is reported once.
    EXPECT_EQ(m_parent.m_log, (std::vector<std::string>{"77 0"}));

    // Pressed, then released away from it: no click, and it comes up again.
    m_parent.m_log.clear();
    MouseDown(&button, CPoint(5, 5));
    // The button is 58 pixels wide (10 to 68), so x = 100 in its own coordinates lies well to the
    // right of it. The release is still delivered to the button, which must come up without
    // reporting a click.
    MouseMove(&button, CPoint(100, 5));
    MouseUp(&button, CPoint(100, 5));
    DrainMessages();
    EXPECT_TRUE(m_parent.m_log.empty());
    EXPECT_FALSE(button.GetState() & BST_PUSHED);
    EXPECT_EQ(ReadPixel(&button, 5, 5), RGB(0, 200, 0));
}

TEST_F(ControlsTest, OnlyAnAutomaticCheckBoxChecksItselfBothTellTheParent)
{
    CButton autoBox, manualBox;
    ASSERT_TRUE(autoBox.Create("Auto", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 110, 30), &m_parent, 5));
    ASSERT_TRUE(manualBox.Create("Manual", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, CRect(10, 40, 110, 60), &m_parent, 6));
    Click(&autoBox, CPoint(8, 10));
    Click(&manualBox, CPoint(8, 10));
    DrainMessages();
    EXPECT_EQ(autoBox.GetCheck(), BST_CHECKED);
    // A manual box reports the click but leaves its mark alone; it is up to the program to call
    // SetCheck in response.
    EXPECT_EQ(manualBox.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(m_parent.m_log, (std::vector<std::string>{"5 0", "6 0"}));
    manualBox.SetCheck(BST_CHECKED);
    EXPECT_EQ(manualBox.GetCheck(), BST_CHECKED);
}

TEST_F(ControlsTest, AnEditKeepsItsWindowTextInStepWithWhatItShows)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 200, 30), &m_parent, 9));
    // The byte 0xE9 is é in Windows-1252; the Qt widget underneath must show it as the Unicode
    // character.
    edit.SetWindowText("caf\xe9");
    auto* le = qobject_cast<QLineEdit*>(edit.GetImpl()->qwidget());
    ASSERT_NE(le, nullptr);
    EXPECT_EQ(le->text(), QString::fromUtf8("café"));
    // Setting the text from the program notifies the parent too, unlike the combo box's changes
    // further down.
    EXPECT_EQ(m_parent.m_log, (std::vector<std::string>{"9 768"})); // EN_CHANGE

    edit.SetFocus();
    // From 0 to -1 selects the whole text, so the typing replaces "café" instead of adding to it;
    // the caret then stands behind the two new characters as an empty selection at 2.
    edit.SetSel(0, -1);
    TypeText(&edit, "ab");
    DrainMessages();
    CString s;
    edit.GetWindowText(s);
    EXPECT_EQ(s, CString("ab"));
    int nStart, nEnd;
    edit.GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, 2);
    EXPECT_EQ(nEnd, 2);
}

TEST_F(ControlsTest, ASortedComboPutsEachTextInItsPlaceAndSearchesWrapRound)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | CBS_DROPDOWNLIST | CBS_SORT,
                             CRect(10, 10, 150, 200), &m_parent, 3));
    // The scroll bar styles are the list's: the box itself carries no bars.
    EXPECT_TRUE(combo.GetImpl()->qwidget()->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    for (const char* s : {"Times", "arial", "Courier", "Arial Black"})
        combo.AddString(s);
    // Adding entries selects none of them.
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    std::vector<std::string> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString s;
        combo.GetLBText(i, s);
        items.push_back(s.c_str());
    }
    // The order ignores case, and a text comes before a longer one that begins with it.
    EXPECT_EQ(items, (std::vector<std::string>{"arial", "Arial Black", "Courier", "Times"}));

    // A search begins at the entry after nStartAfter, with -1 meaning from the top, and goes on
    // from the top when it reaches the end. After 0, "arial" finds entry 1 by its beginning; after
    // 1 it passes Courier and Times and wraps round to 0. Case is ignored, even in an exact
    // search.
    struct {
        int nStartAfter;
        const char* text;
        bool exact;
        int expected;
    } const searches[] = {
        {-1, "ARIAL", true, 0},  {-1, "arial b", false, 1}, {0, "arial", false, 1},
        {1, "arial", false, 0},  {-1, "cou", false, 2},     {-1, "Helvetica", true, CB_ERR},
    };
    for (const auto& c : searches)
        EXPECT_EQ(c.exact ? combo.FindStringExact(c.nStartAfter, c.text) : combo.FindString(c.nStartAfter, c.text),
                  c.expected)
            << c.text << " after " << c.nStartAfter;

    EXPECT_EQ(combo.SetCurSel(7), CB_ERR);
    // Selects by the beginning of the text: "tim" finds Times, the last of the four entries.
    EXPECT_EQ(combo.SelectString(-1, "tim"), 3);
    EXPECT_EQ(combo.GetCurSel(), 3);
    EXPECT_TRUE(m_parent.m_log.empty()); // the program's changes tell nothing

    combo.SetDroppedWidth(180);
    EXPECT_EQ(combo.GetDroppedWidth(), 180);
    // Index -1 means the closed box itself, not an entry of the list.
    combo.SetItemHeight(-1, 17);
    EXPECT_EQ(combo.GetItemHeight(-1), 17);

    PickComboItem(&combo, 1);
    // A pick by the user does tell the parent, in this order: list dropped down (7), selection
    // changed (1), choice accepted (9), list closed (8).
    EXPECT_EQ(m_parent.m_log, (std::vector<std::string>{"3 7", "3 1", "3 9", "3 8"}));
}

} // namespace
