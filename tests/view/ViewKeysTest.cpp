// Keys and characters through the real event path into the view and its field editors, and the
// caret bar's blink on the layer's clock, read back from the view's pixels.
#include "ViewFixture.h"

#include <shell/MainFrame.h>
#include <view/FieldEditor.h>

#include <platform/keys.h>
#include <platform/message.h>

namespace {

using namespace platform_testing;
using viewtest::ViewTest;

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;

class ViewKeysTest : public ViewTest {
protected:
    // A view with the caret in the number field of A1, which holds the text given.
    void OpenAtNumber(const char* pszNumber)
    {
        CSheetLine* p = Enter(1, 1, "", pszNumber);
        ASSERT_NE(OpenView(), nullptr);
        ASSERT_TRUE(view->GoToField(p, FIELD_NUMBER, p->m_strNumber.GetLength(), FALSE, TRUE, FEM_EDIT));
        DrainMessages();
    }
    CSheetLine* A1() { return At(1, 1); }
    // The middle of the caret bar, in client pixels.
    CPoint CaretProbe(int dx = 1)
    {
        return Client(view->m_ptCaret.x + dx, view->m_ptCaret.y + 1 + view->m_sizeCaret.cy / 2);
    }
    COLORREF CaretPixel(int dx = 1)
    {
        CPoint pt = CaretProbe(dx);
        return Pixel(pt.x, pt.y);
    }
};

// Characters reach the caret field's editor in both input modes; the keypad's decimal key
// types the sheet's separator, the main keys' '.' and ',' stay what they are.
TEST_F(ViewKeysTest, CharactersReachTheEditorAndTheKeypadDecimalTypesTheSheetsSeparator)
{
    struct Case {
        int nMode;
        char chDecimal;
        UINT nKey;
        UINT nMods;
        const char* pszExpected;
    } cases[] = {
        {INPUT_MODE_EDITOR, ',', VK_DECIMAL, kKeypad, "1,"},
        {INPUT_MODE_CALCULATOR, ',', VK_DECIMAL, kKeypad, "1,"},
        {INPUT_MODE_EDITOR, '.', VK_DECIMAL, kKeypad, "1."},
        {INPUT_MODE_EDITOR, ',', VK_OEM_PERIOD, kNoModifier, "1."},
        {INPUT_MODE_EDITOR, '.', VK_OEM_COMMA, kNoModifier, "1,"},
        {INPUT_MODE_CALCULATOR, ',', '7', kNoModifier, "17"},
    };
    OpenAtNumber("1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszExpected);
        A1()->m_strNumber = "1";
        view->GoToField(A1(), FIELD_NUMBER, 1, FALSE, TRUE, FEM_EDIT);
        app->m_bCalculatorInput = c.nMode;
        doc->m_chDecimal = c.chDecimal;
        Press(view, c.nKey, c.nMods);
        DrainMessages();
        EXPECT_STREQ(A1()->m_strNumber.c_str(), c.pszExpected);
        EXPECT_FALSE(view->m_bKeypadDecimal);
    }
}

// A keypad decimal key-down that made no character leaves no mark on the next character.
TEST_F(ViewKeysTest, AKeypadDecimalWithoutItsCharacterDoesNotChangeTheNextOne)
{
    OpenAtNumber("1");
    doc->m_chDecimal = ',';
    view->SendMessage(WM_KEYDOWN, VK_DECIMAL, 1);
    EXPECT_TRUE(view->m_bKeypadDecimal);
    Press(view, '5');
    DrainMessages();
    EXPECT_STREQ(A1()->m_strNumber.c_str(), "15");
}

// Shift and Ctrl alone leave the last key; other keys set it, a mouse press clears it.
TEST_F(ViewKeysTest, ModifierKeysAloneKeepTheLastKeyAndAPressClearsIt)
{
    OpenAtNumber("12");
    Press(view, VK_LEFT);
    DrainMessages();
    EXPECT_EQ(view->m_nLastKey, UINT(VK_LEFT));
    KeyDown(view, VK_SHIFT);
    KeyUp(view, VK_SHIFT);
    KeyDown(view, VK_CONTROL);
    KeyUp(view, VK_CONTROL);
    DrainMessages();
    EXPECT_EQ(view->m_nLastKey, UINT(VK_LEFT));
    Click(view, Client(2, 2));
    DrainMessages();
    EXPECT_EQ(view->m_nLastKey, 0u);
}

// Ctrl+'-' is the sign command and never types; Ctrl+'/' in the number field is the remainder
// operator, which the number editor makes of a '/' with Ctrl held.
TEST_F(ViewKeysTest, CtrlMinusNeverTypesAndCtrlSlashGivesTheRemainderOperator)
{
    OpenAtNumber("7");
    for (UINT nKey : {UINT(VK_OEM_MINUS), UINT(VK_SUBTRACT)}) {
        Press(view, nKey, nKey == VK_SUBTRACT ? kCtrl | kKeypad : kCtrl);
        DrainMessages();
        EXPECT_STREQ(A1()->m_strNumber.c_str(), "7");
    }
    Press(view, VK_OEM_2, kCtrl);
    DrainMessages();
    EXPECT_NE(std::string(A1()->m_strNumber.c_str()).find("//"), std::string::npos) << A1()->m_strNumber.c_str();
    EXPECT_FALSE(view->m_pEditor && view->m_pEditor->m_bCtrlDown);
}

// Shift with the arrows selects through the keys' real path: the characters between anchor and
// caret, with the caret bar on the side the selection grows towards.
TEST_F(ViewKeysTest, ShiftArrowsSelectCharactersFromTheCaret)
{
    OpenAtNumber("12345");
    Press(view, VK_LEFT, kShift);
    Press(view, VK_LEFT, kShift);
    DrainMessages();
    EXPECT_EQ(doc->m_selAnchor, MakeLinePos(1, 1));
    EXPECT_EQ(doc->m_nSelAnchorChar, 5);
    EXPECT_EQ(doc->m_nSelEndChar, 3);
    EXPECT_EQ(view->CaretChar(), 3);
    EXPECT_TRUE(view->SelectionHasText());
    EXPECT_TRUE(view->m_bCaretOn);
    EXPECT_EQ(view->m_nLastKey, UINT(VK_LEFT));
}

// Insert switches the main frame's overwrite mode when the view's frame sits in the main frame,
// and the caret takes its new form at once; a view in a frame of its own has no such mode.
TEST_F(ViewKeysTest, InsertTogglesTheMainFramesOverwriteModeFromANestedFrame)
{
    OpenAtNumber("88");
    Press(view, VK_INSERT);
    DrainMessages();
    EXPECT_EQ(view->m_nLastKey, UINT(VK_INSERT)); // no main frame: nothing else happens

    auto* pMain = new CMainFrame;
    ASSERT_TRUE(pMain->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 500)));
    app->m_pMainWnd = pMain;
    CCreateContext ctx;
    ctx.m_pNewViewClass = RUNTIME_CLASS(CTolvaView);
    ctx.m_pCurrentDoc = doc.get();
    auto* pChild = new CFrameWnd;
    ASSERT_TRUE(pChild->Create(nullptr, "Sheet", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 400), pMain, nullptr, 0, &ctx));
    pChild->InitialUpdateFrame(doc.get(), TRUE);
    auto* pView = dynamic_cast<CTolvaView*>(pChild->GetActiveView());
    ASSERT_NE(pView, nullptr);
    pView->SetFocus();
    DrainMessages();
    pView->GoToField(A1(), FIELD_NUMBER, 0, FALSE, TRUE, FEM_EDIT);
    ASSERT_TRUE(pView->m_bCaretOn);
    ASSERT_FALSE(pMain->m_bOverwrite);

    Press(pView, VK_INSERT);
    DrainMessages();
    EXPECT_TRUE(pMain->m_bOverwrite);
    EXPECT_TRUE(pView->m_bCaretOn);
    // The bar now covers the whole first '8', beyond the insert bar's width.
    CClientDC dc(pView);
    const int nCharWidth = A1()->GetStringWidth(&dc, FIELD_NUMBER, "8", 1);
    const CPoint far = Client(pView->m_ptCaret.x + nCharWidth - 1, pView->m_ptCaret.y + 1 + pView->m_sizeCaret.cy / 2, pView);
    const COLORREF shown = Pixel(far.x, far.y, pView);
    pView->HideFieldCaret();
    EXPECT_EQ(Pixel(far.x, far.y, pView), shown ^ 0xFFFFFF);
    pView->ShowFieldCaret();
    Press(pView, VK_INSERT);
    DrainMessages();
    EXPECT_FALSE(pMain->m_bOverwrite);

    app->m_pMainWnd = nullptr;
    pMain->DestroyWindow();
    DrainMessages();
}

// With the caret parked there is no editor: keys and characters change nothing and break
// nothing, and the page keys still scroll.
TEST_F(ViewKeysTest, KeysWhileTheCaretIsParkedDoNothingHarmful)
{
    OpenAtNumber("12");
    view->SaveCaret();
    ASSERT_EQ(view->m_pEditor, nullptr);
    TypeText(view, "34+");
    Press(view, VK_OEM_2, kCtrl);
    Press(view, VK_DECIMAL, kKeypad);
    Press(view, VK_DELETE);
    Press(view, VK_NEXT);
    DrainMessages();
    EXPECT_STREQ(A1()->m_strNumber.c_str(), "12");
    EXPECT_GT(view->m_nTopLine, 1);
    EXPECT_FALSE(view->m_bCaretOn);
    view->RestoreCaret(TRUE);
}

// At the end of the text the bar is black, then white, every 500 ms on the layer's clock, and
// hiding it puts the pixels back.
TEST_F(ViewKeysTest, TheCaretBarAtTheTextsEndBlinksBlackAndWhite)
{
    OpenAtNumber("12");
    ASSERT_TRUE(view->m_bCaretOn);
    EXPECT_EQ(CaretPixel(), kBlack);
    AdvanceClock(499);
    EXPECT_EQ(CaretPixel(), kBlack);
    AdvanceClock(1);
    EXPECT_EQ(CaretPixel(), kWhite);
    AdvanceClock(500);
    EXPECT_EQ(CaretPixel(), kBlack);
    view->HideFieldCaret();
    EXPECT_FALSE(view->m_bCaretOn);
    EXPECT_EQ(CaretPixel(), kWhite);
    AdvanceClock(1000);
    EXPECT_EQ(CaretPixel(), kWhite);
}

// Inside the text the bar inverts what is under it; in overwrite mode it is as wide as the
// character it stands on.
TEST_F(ViewKeysTest, InsideTheTextTheBarInvertsAndOverwriteInvertsTheWholeCharacter)
{
    OpenAtNumber("88");
    view->HideFieldCaret();
    view->GoToField(A1(), FIELD_NUMBER, 0, FALSE, TRUE, FEM_EDIT);
    ASSERT_TRUE(view->m_bCaretOn);
    const CPoint at = CaretProbe(0);
    view->HideFieldCaret();
    const COLORREF before = Pixel(at.x, at.y);
    view->ShowFieldCaret();
    EXPECT_EQ(Pixel(at.x, at.y), before ^ 0xFFFFFF);
    view->HideFieldCaret();
    EXPECT_EQ(Pixel(at.x, at.y), before);

    // Overwrite: the main frame's flag; the bar covers the first '8', whose width the font gives.
    auto pMain = std::make_unique<CMainFrame>();
    pMain->m_bOverwrite = TRUE;
    app->m_pMainWnd = pMain.get();
    CClientDC dc(view);
    const int nCharWidth = A1()->GetStringWidth(&dc, FIELD_NUMBER, "8", 1);
    ASSERT_GT(nCharWidth, view->m_sizeCaret.cx + 1);
    const CPoint far = CaretProbe(nCharWidth - 1);
    const COLORREF farBefore = Pixel(far.x, far.y);
    view->ShowFieldCaret();
    EXPECT_EQ(Pixel(far.x, far.y), farBefore ^ 0xFFFFFF);
    view->HideFieldCaret();
    EXPECT_EQ(Pixel(far.x, far.y), farBefore);
    app->m_pMainWnd = nullptr;
}

// Only the focused view blinks, and not in display mode, on a calculation's result, or while
// whole lines are selected.
TEST_F(ViewKeysTest, NoCaretBlinksWhereTheFieldIsNotEditedAsTextOrTheViewHasNoFocus)
{
    OpenAtNumber("12");
    CTolvaView* pFirst = view;
    CTolvaView* pSecond = OpenView();
    ASSERT_NE(pSecond, nullptr);
    ASSERT_EQ(app->m_pFocusView, pSecond);
    pFirst->GoToField(A1(), FIELD_NUMBER, 2, FALSE, TRUE, FEM_EDIT);
    EXPECT_FALSE(pFirst->m_bCaretOn);
    const CPoint at = Client(pFirst->m_ptCaret.x + 1, pFirst->m_ptCaret.y + 2, pFirst);
    const COLORREF still = Pixel(at.x, at.y, pFirst);
    AdvanceClock(1500);
    EXPECT_EQ(Pixel(at.x, at.y, pFirst), still);
    EXPECT_FALSE(pFirst->m_bCaretOn);

    pSecond->GoToField(A1(), FIELD_NUMBER, 2, FALSE, TRUE, FEM_EDIT);
    EXPECT_TRUE(pSecond->m_bCaretOn);
    pSecond->HideFieldCaret();

    pSecond->GoToField(A1(), FIELD_NUMBER, 2, FALSE, TRUE, FEM_DISPLAY);
    EXPECT_FALSE(pSecond->m_bCaretOn);
    pSecond->GoToField(A1(), FIELD_NUMBER, 2, FALSE, TRUE, FEM_EDIT);
    EXPECT_TRUE(pSecond->m_bCaretOn);

    pSecond->HideFieldCaret();
    A1()->m_nOverrides.Set(LINE_CALC_RESULT, true);
    pSecond->ShowFieldCaret();
    EXPECT_FALSE(pSecond->m_bCaretOn);
    A1()->m_nOverrides.Set(LINE_CALC_RESULT, false);

    doc->SetSelectionAnchor(A1(), FIELD_NUMBER, 0);
    doc->ExtendSelection(A1(), FIELD_NUMBER, -1, FALSE, nullptr);
    pSecond->ShowFieldCaret();
    EXPECT_FALSE(pSecond->m_bCaretOn);
    doc->ClearSelection(FALSE);
    pSecond->ShowFieldCaret();
    EXPECT_TRUE(pSecond->m_bCaretOn);
}

} // namespace
