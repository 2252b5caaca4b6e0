// The field editors: typing in both input modes, inserting and overwriting, selections and
// display forms replaced, refused input, and the undo record of every change.
#include "ViewFixture.h"

#include <shell/MainFrame.h>
#include <support/UndoRecordDecoder.h>
#include <view/EditorSupport.h>
#include <view/FieldEditor.h>

#include <platform/keys.h>

#include <regex>

namespace {

class FieldEditorTest : public viewtest::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        OpenView(640, 400);
        app->m_bCalculatorInput = INPUT_MODE_EDITOR;
    }

    // The caret into a field, edited as text.
    void Place(int nColumn, int nLine, int nField, int nPos = 0, int nMode = FEM_EDIT)
    {
        LineRef line(doc->GetLineAt(nColumn, nLine));
        ASSERT_TRUE(view->GoToField(line.get(), nField, nPos, TRUE, TRUE, nMode));
        ASSERT_NE(view->m_pEditor, nullptr);
    }

    // Characters straight to the current editor, as the view hands them on.
    void Type(const char* psz, UINT nFlags = 0)
    {
        for (; *psz; ++psz) {
            ASSERT_NE(view->m_pEditor, nullptr);
            view->m_pEditor->OnChar(BYTE(*psz), 1, nFlags);
        }
    }
    void KeypadEnter() { view->m_pEditor->OnChar(13, 1, KF_EXTENDED); }
    void Key(UINT nKey) { view->m_pEditor->OnKeyDown(nKey, 1, 0); }

    // Every record written since the mark, oldest first, without their ring offsets.
    struct Mark {
        DWORD nNext;
    };
    Mark LogMark() const { return {doc->m_nUndoNext}; }
    std::vector<std::string> RecordsSince(Mark m) const
    {
        std::vector<std::string> out;
        std::vector<std::pair<DWORD, DWORD>> spans;
        DWORD nEnd = doc->m_nUndoNext;
        for (DWORD nAt = doc->m_nUndoLast; nAt != UNDO_NO_RECORD && nEnd != m.nNext;) {
            spans.emplace_back(nAt, nEnd);
            DWORD nPrev;
            std::memcpy(&nPrev, doc->m_pUndoBuffer + nAt, sizeof nPrev);
            nEnd = nAt;
            nAt = nPrev;
        }
        for (auto it = spans.rbegin(); it != spans.rend(); ++it)
            out.push_back(std::regex_replace(undotest::DecodeUndoRecord(*doc, it->first, it->second),
                                             std::regex(" prev=\\S+"), ""));
        return out;
    }
    CSheetLine* Find(int nColumn, int nLine) const
    {
        CSheetColumn* pColumn = doc->FindColumn(nColumn);
        CSheetLine* p = pColumn ? pColumn->FindAtOrAfter(nLine) : nullptr;
        return p && p->m_nLineNo == nLine ? p : nullptr;
    }
    std::string Number(int nColumn, int nLine) const
    {
        CSheetLine* p = Find(nColumn, nLine);
        return p ? std::string(p->RenderedNumberText()) : "<none>";
    }
    std::string Shown(int nColumn, int nLine) const
    {
        CSheetLine* p = Find(nColumn, nLine);
        return p ? std::string(p->m_strNumberDisplay) : "<none>";
    }
    int CaretLineNo() const { return view->CaretLine() ? view->CaretLine()->m_nLineNo : 0; }
    size_t Beeps() const { return m_pFakes->beep.m_types.size(); }
    size_t Boxes() const { return m_pFakes->boxes.m_shown.size(); }
};

// The adding machine: in calculator input mode an operator closes the line and opens the next
// one with it, and keypad Enter closes the tape with a total. Each step is one record, and the
// records that open a line name the new line, so that Undo takes that line away.
TEST_F(FieldEditorTest, CalculatorInputTypesATapeWithItsTotalAndRecordsEachStep)
{
    app->m_bCalculatorInput = INPUT_MODE_CALCULATOR;
    Place(1, 1, FIELD_NUMBER);
    const Mark m = LogMark();
    Type("12");
    Type("+");
    EXPECT_EQ(CaretLineNo(), 2);
    EXPECT_EQ(view->CaretField(), FIELD_NUMBER);
    Type("3");
    KeypadEnter();

    EXPECT_EQ(Number(1, 1), "12");
    EXPECT_EQ(std::string(Find(1, 2)->m_strOp), "+");
    EXPECT_EQ(Number(1, 2), "3");
    ASSERT_NE(Find(1, 3), nullptr);
    EXPECT_TRUE(Find(1, 3)->IsResultLine());
    EXPECT_EQ(Shown(1, 3), "15.00");
    EXPECT_EQ(CaretLineNo(), 3);
    EXPECT_EQ(view->CaretField(), FIELD_NUMBER);

    const std::vector<std::string> expected = {
        "UNDO_TYPE_NUMBER place(1,1,1,0,0) text'' text'1' byte(0) word(0) word(1)",
        "UNDO_TYPE_NUMBER place(1,1,1,1,1) text'' text'2' byte(0) word(1) word(2)",
        "UNDO_LINE_CHANGE caret(1,1,1,2) caret(1,2,1,0) text'+' text''",
        "UNDO_TYPE_NUMBER place(1,2,1,0,0) text'' text'3' byte(0) word(0) word(1)",
        "UNDO_LINE_CHANGE caret(1,2,1,1) caret(1,3,1,5) text'=' text''",
    };
    EXPECT_EQ(RecordsSince(m), expected);
}

// Ctrl+Enter closes a tape as keypad Enter does; the main Enter only switches the field between
// its text and its display form.
TEST_F(FieldEditorTest, CtrlEnterTotalsButTheMainEnterTogglesTheEntryMode)
{
    app->m_bCalculatorInput = INPUT_MODE_CALCULATOR;
    Place(1, 1, FIELD_NUMBER);
    Type("5+2");
    Type("\r");
    EXPECT_EQ(view->m_nEntryMode, FEM_DISPLAY);
    EXPECT_EQ(Find(1, 3), nullptr);
    Type("\r");
    EXPECT_EQ(view->m_nEntryMode, FEM_EDIT);
    view->m_pEditor->OnChar(10, 1, 0);
    ASSERT_NE(Find(1, 3), nullptr);
    EXPECT_EQ(Shown(1, 3), "7.00");
}

// The operator that would open a line past 9999 is refused: no line, no record, nothing changed.
TEST_F(FieldEditorTest, AnOperatorAtTheLastLineLeavesTheSheetAndTheLogAsTheyWere)
{
    app->m_bCalculatorInput = INPUT_MODE_CALCULATOR;
    Enter(1, SHEET_LINES, "", "4");
    Place(1, SHEET_LINES, FIELD_NUMBER, 1);
    const DWORD nLast = doc->m_nUndoLast, nNext = doc->m_nUndoNext;
    const size_t nBeeps = Beeps();
    Type("+");
    EXPECT_EQ(doc->m_nUndoLast, nLast);
    EXPECT_EQ(doc->m_nUndoNext, nNext);
    EXPECT_GT(Beeps(), nBeeps);
    EXPECT_EQ(Number(1, SHEET_LINES), "4");
    EXPECT_EQ(CaretLineNo(), SHEET_LINES);
}

// A run of one line has nothing to total: keypad Enter changes nothing and writes nothing.
TEST_F(FieldEditorTest, EnterOperatorOnALoneLineChangesNothing)
{
    app->m_bCalculatorInput = INPUT_MODE_CALCULATOR;
    Enter(1, 1, "", "8");
    Place(1, 1, FIELD_NUMBER, 1);
    const DWORD nNext = doc->m_nUndoNext;
    KeypadEnter();
    EXPECT_EQ(doc->m_nUndoNext, nNext);
    EXPECT_EQ(Find(1, 2), nullptr);
}

// The number editor's decision table: what one character does on a plain line, a total line
// and a calculation's result, in both input modes.
TEST_F(FieldEditorTest, TheNumberEditorDecidesByModeTotalAndLock)
{
    enum Outcome { INSERTED, NEW_LINE, BOX, BEEP };
    struct Case {
        bool bCalc, bTotal, bLocked;
        char ch;
        Outcome outcome;
    } cases[] = {
        {false, false, true, '5', BOX},     {false, true, false, '5', BOX},    {false, true, false, ')', INSERTED},
        {true, true, false, '5', NEW_LINE}, {true, true, false, ')', INSERTED}, {false, false, false, '+', INSERTED},
        {true, false, false, 'a', INSERTED}, {true, true, false, 'a', NEW_LINE},
        // A result is never typed over, in calculator input mode either.
        {true, false, true, '5', NEW_LINE}, {true, false, true, ')', BEEP},
    };
    WORD nColumn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "calc " << c.bCalc << " total " << c.bTotal << " locked " << c.bLocked
                                        << " '" << c.ch << "'");
        // Each case in a column of its own, entered from a column far away.
        ++nColumn;
        app->m_bCalculatorInput = INPUT_MODE_EDITOR;
        {
            LineRef away(doc->GetLineAt(SHEET_COLUMNS, 1));
            view->GoToField(away.get(), FIELD_NUMBER, 0, TRUE, TRUE, FEM_EDIT);
        }
        Enter(nColumn, 1, c.bTotal ? "=" : "", "7");
        CSheetLine* p = Find(nColumn, 1);
        p->m_nOverrides.Set(LINE_CALC_RESULT, c.bLocked);
        app->m_bCalculatorInput = c.bCalc ? INPUT_MODE_CALCULATOR : INPUT_MODE_EDITOR;
        {
            LineRef line(doc->GetLineAt(nColumn, 1));
            view->GoToField(line.get(), FIELD_NUMBER, line->m_strNumber.GetLength(), TRUE, TRUE, FEM_EDIT);
        }
        const std::string before(p->m_strNumber);
        const size_t nBoxes = Boxes(), nBeeps = Beeps();
        view->m_pEditor->OnChar(BYTE(c.ch), 1, 0);
        switch (c.outcome) {
        case INSERTED: EXPECT_EQ(std::string(p->m_strNumber), before + c.ch); break;
        case NEW_LINE:
            EXPECT_EQ(std::string(p->m_strNumber), before);
            EXPECT_EQ(Number(nColumn, 2), std::string(1, c.ch));
            EXPECT_EQ(CaretLineNo(), 2);
            break;
        case BOX:
            EXPECT_EQ(Boxes(), nBoxes + 1);
            EXPECT_EQ(std::string(p->m_strNumber), before);
            break;
        case BEEP:
            EXPECT_EQ(Beeps(), nBeeps + 1);
            EXPECT_EQ(std::string(p->m_strNumber), before);
            break;
        }
        p->m_nOverrides.Set(LINE_CALC_RESULT, false);
    }
}

// Typing into a total's number field in editor input mode explains itself; a ")" closes a
// parenthesis of the tape and recalculates at once.
TEST_F(FieldEditorTest, ATotalTakesOnlyClosingParentheses)
{
    Enter(1, 1, "", "(2");
    Enter(1, 2, "+", "3");
    Enter(1, 3, "=", "");
    Place(1, 3, FIELD_NUMBER);
    Type("4");
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(std::string(m_pFakes->boxes.m_shown[0].text),
              "You can't directly modify the result of a calculation.   \nTo change a calculation result, change "
              "the numbers   \nor operators in the calculation.");
    EXPECT_EQ(m_pFakes->boxes.m_shown[0].type & MB_ICONINFORMATION, UINT(MB_ICONINFORMATION));
    EXPECT_FALSE(view->m_bModalBox);
    // A total's number text is its value as shown; the ")" goes after it.
    Type(")");
    EXPECT_EQ(Number(1, 3), "5.00)");
    EXPECT_EQ(Find(1, 3)->m_nParenBalance, -1);
    EXPECT_EQ(Shown(1, 3), "5.00)");
}

// Editor input mode takes operators as text; Ctrl+'/' makes "//".
TEST_F(FieldEditorTest, EditorInputModeTypesFormulasAsText)
{
    Place(1, 1, FIELD_NUMBER);
    Type("7+2");
    view->m_pEditor->m_bCtrlDown = TRUE;
    Type("/");
    view->m_pEditor->m_bCtrlDown = FALSE;
    Type("3");
    EXPECT_EQ(Number(1, 1), "7+2//3");
    EXPECT_EQ(Find(1, 2), nullptr);
    EXPECT_EQ(view->CaretChar(), 6);
    // Editing inside the formula: the caret moves left and the digit goes in there.
    Key(VK_LEFT);
    Key(VK_LEFT);
    Type("1");
    EXPECT_EQ(Number(1, 1), "7+2/1/3");
}

// Overwrite mode replaces the characters from the caret and keeps each one it replaced in the
// record, two for "//".
TEST_F(FieldEditorTest, OverwriteRecordsEveryCharacterItReplaces)
{
    CMainFrame frame;
    frame.m_bOverwrite = TRUE;
    struct FrameScope {
        CMainFrame* p;
        FrameScope(CMainFrame* f) : p(f) { AfxGetApp()->m_pMainWnd = f; }
        ~FrameScope() { AfxGetApp()->m_pMainWnd = nullptr; }
    } scope(&frame);
    ASSERT_EQ(MainFrame(), &frame);

    Enter(1, 1, "", "12345");
    Place(1, 1, FIELD_NUMBER, 1);
    Mark m = LogMark();
    Type("x");
    EXPECT_EQ(Number(1, 1), "1x345");
    view->m_pEditor->m_bCtrlDown = TRUE;
    Type("/");
    view->m_pEditor->m_bCtrlDown = FALSE;
    EXPECT_EQ(Number(1, 1), "1x//5");
    Place(1, 1, FIELD_NUMBER, 5);
    Type("6");
    EXPECT_EQ(Number(1, 1), "1x//56");
    const std::vector<std::string> expected = {
        "UNDO_TYPE_NUMBER place(1,1,1,1,1) text'2' text'x' byte(1) word(1) word(2)",
        "UNDO_TYPE_NUMBER place(1,1,1,2,2) text'34' text'//' byte(1) word(2) word(4)",
        "UNDO_TYPE_NUMBER place(1,1,1,5,5) text'' text'6' byte(1) word(5) word(6)",
    };
    EXPECT_EQ(RecordsSince(m), expected);
}

// A number shown in its display form goes whole: the first character typed replaces it, and
// Delete clears the field; both records hold the old text.
TEST_F(FieldEditorTest, TheDisplayFormIsReplacedWhole)
{
    Enter(1, 1, "", "12.5");
    Place(1, 1, FIELD_NUMBER, 0, FEM_DISPLAY);
    Mark m = LogMark();
    Type("7");
    EXPECT_EQ(Number(1, 1), "7");
    EXPECT_EQ(view->m_nEntryMode, FEM_EDIT);
    EXPECT_EQ(RecordsSince(m),
              std::vector<std::string>{"UNDO_TYPE_NUMBER_MARKED place(1,1,1,0,4) text'12.5' text'7' byte(0) word(0) word(1)"});

    Enter(1, 2, "", "99");
    Place(1, 2, FIELD_NUMBER, 0, FEM_DISPLAY);
    m = LogMark();
    view->m_pEditor->OnKeyDown(VK_DELETE, 1, 0);
    EXPECT_EQ(Number(1, 2), "");
    EXPECT_EQ(RecordsSince(m), std::vector<std::string>{"UNDO_TYPE_TEXT_MARKED place(1,2,1,0,2) text'99' text'' byte(0)"});
}

// Backspace and Delete take one character each with a record that puts it back where it
// stood; at the text's ends they do nothing and write nothing.
TEST_F(FieldEditorTest, BackspaceAndDeleteTakeOneCharacterAndNothingAtTheEnds)
{
    Enter(1, 1, "", "123");
    Place(1, 1, FIELD_NUMBER, 0);
    const DWORD nNext = doc->m_nUndoNext;
    Type("\b");
    Place(1, 1, FIELD_NUMBER, 3);
    view->m_pEditor->OnKeyDown(VK_DELETE, 1, 0);
    EXPECT_EQ(doc->m_nUndoNext, nNext);
    EXPECT_EQ(Number(1, 1), "123");

    Mark m = LogMark();
    Type("\b");
    EXPECT_EQ(Number(1, 1), "12");
    EXPECT_EQ(view->CaretChar(), 2);
    Place(1, 1, FIELD_NUMBER, 0);
    view->m_pEditor->OnKeyDown(VK_DELETE, 1, 0);
    EXPECT_EQ(Number(1, 1), "2");
    const std::vector<std::string> expected = {
        "UNDO_TYPE_TEXT place(1,1,1,2,2) text'3' text'' byte(0)",
        "UNDO_TYPE_TEXT place(1,1,1,0,0) text'1' text'' byte(1)",
    };
    EXPECT_EQ(RecordsSince(m), expected);
}

// In overwrite mode Backspace inside the text takes the character at the caret and steps back
// after it, never before the text's start.
TEST_F(FieldEditorTest, OverwriteBackspaceTakesTheCharacterAtTheCaret)
{
    CMainFrame frame;
    frame.m_bOverwrite = TRUE;
    AfxGetApp()->m_pMainWnd = &frame;
    Enter(1, 1, "", "", "abc");
    Place(1, 1, FIELD_COMMENT, 1);
    Mark m = LogMark();
    Type("\b");
    EXPECT_EQ(std::string(Find(1, 1)->m_strComment), "ac");
    EXPECT_EQ(view->CaretChar(), 0);
    Type("\b");
    EXPECT_EQ(std::string(Find(1, 1)->m_strComment), "c");
    EXPECT_EQ(view->CaretChar(), 0);
    AfxGetApp()->m_pMainWnd = nullptr;
    const std::vector<std::string> expected = {
        "UNDO_TYPE_TEXT place(1,1,2,1,1) text'b' text'' byte(1)",
        "UNDO_TYPE_TEXT place(1,1,2,0,0) text'a' text'' byte(1)",
    };
    EXPECT_EQ(RecordsSince(m), expected);
}

// Typing while a block is selected replaces only the caret field's text; the record keeps the
// block's selection first, so that Undo selects it again.
TEST_F(FieldEditorTest, TypingOverABlockReplacesTheCaretFieldAndKeepsTheSelection)
{
    Enter(1, 1, "", "12", "one");
    Enter(1, 2, "+", "34", "two");
    Place(1, 1, FIELD_NUMBER, 2);
    doc->SetSelectionAnchor(Find(1, 1), FIELD_NUMBER, 0);
    doc->ExtendSelection(Find(1, 2), FIELD_NUMBER, 0, FALSE, nullptr);
    Mark m = LogMark();
    Type("9");
    EXPECT_EQ(Number(1, 1), "9");
    EXPECT_EQ(Number(1, 2), "34");

    Place(1, 1, FIELD_COMMENT, 3);
    doc->SetSelectionAnchor(Find(1, 1), FIELD_COMMENT, 0);
    doc->ExtendSelection(Find(1, 2), FIELD_COMMENT, 1, FALSE, nullptr);
    Type("x");
    EXPECT_EQ(std::string(Find(1, 1)->m_strComment), "x");
    EXPECT_EQ(std::string(Find(1, 2)->m_strComment), "two");
    const std::vector<std::string> expected = {
        "UNDO_TYPE_NUMBER_OVER_LINES sel(1,1,1,0,1,2,1,0) place(1,1,1,0,2) text'12' text'9' byte(0) word(0) word(1)",
        "UNDO_TYPE_OVER_LINES sel(1,1,2,0,1,2,2,1) place(1,1,2,0,3) text'one' text'x' byte(0)",
    };
    EXPECT_EQ(RecordsSince(m), expected);
}

// A selected range inside the field is what typing replaces and what Delete removes.
TEST_F(FieldEditorTest, ASelectedRangeIsReplacedOrDeleted)
{
    Enter(1, 1, "", "1234");
    Place(1, 1, FIELD_NUMBER, 1);
    doc->SetSelectionAnchor(Find(1, 1), FIELD_NUMBER, 1);
    doc->ExtendSelection(Find(1, 1), FIELD_NUMBER, 3, FALSE, nullptr);
    Mark m = LogMark();
    Type("9");
    EXPECT_EQ(Number(1, 1), "194");
    EXPECT_FALSE(doc->HasSelection());

    doc->SetSelectionAnchor(Find(1, 1), FIELD_NUMBER, 0);
    doc->ExtendSelection(Find(1, 1), FIELD_NUMBER, 2, FALSE, nullptr);
    Type("\b");
    EXPECT_EQ(Number(1, 1), "4");
    const std::vector<std::string> expected = {
        "UNDO_TYPE_NUMBER place(1,1,1,1,3) text'23' text'9' byte(0) word(1) word(2)",
        "UNDO_TYPE_TEXT place(1,1,1,0,2) text'19' text'' byte(0)",
    };
    EXPECT_EQ(RecordsSince(m), expected);
}

// An edited number text is the text from then on: its saved token form is dropped and the line
// is marked changed, so that no later encoding brings the old text back.
TEST_F(FieldEditorTest, EditingANumberDropsItsSavedTokenForm)
{
    Enter(1, 1, "", "5");
    Enter(1, 2, "", "A1*2");
    ASSERT_FALSE(Find(1, 2)->m_strTokens.IsEmpty());
    Place(1, 2, FIELD_NUMBER, 4);
    Type("0");
    CSheetLine* p = Find(1, 2);
    EXPECT_TRUE(p->m_strTokens.IsEmpty());
    EXPECT_TRUE(p->m_nState & LSF_TEXT_CHANGED);
    Place(1, 3, FIELD_NUMBER); // commits
    EXPECT_EQ(Number(1, 2), "A1*20");
    EXPECT_EQ(Shown(1, 2), "100.00");
}

// The operator field parses what is typed; taking the second "/" of "//" makes a division.
TEST_F(FieldEditorTest, TheOperatorFieldParsesWhatIsTypedAndDeleted)
{
    Enter(1, 1, "", "7");
    Place(1, 2, FIELD_OPERATOR);
    view->m_pEditor->m_bCtrlDown = TRUE;
    Type("/");
    view->m_pEditor->m_bCtrlDown = FALSE;
    CSheetLine* p = Find(1, 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nOp, LINEOP_REMAINDER);
    Mark m = LogMark();
    Type("\b");
    EXPECT_EQ(std::string(p->m_strOp), "/");
    EXPECT_EQ(p->m_nOp, LINEOP_DIVIDE);
    EXPECT_EQ(RecordsSince(m), std::vector<std::string>{"UNDO_TYPE_TEXT place(1,2,0,1,1) text'/' text'' byte(0)"});

    // Typing "=" makes a total line; the record keeps the number text it had before.
    Enter(1, 3, "", "4");
    Place(1, 3, FIELD_OPERATOR);
    m = LogMark();
    Type("=");
    EXPECT_TRUE(Find(1, 3)->IsResultLine());
    EXPECT_EQ(RecordsSince(m), std::vector<std::string>{"UNDO_TYPE_TEXT place(1,3,0,0,0) text'' text'=' byte(0) text'4'"});
}

// In calculator input mode a digit typed in the operator field of a line with a number opens a
// new line with it; on an empty line it goes on to the number field.
TEST_F(FieldEditorTest, CalculatorInputDigitsInTheOperatorField)
{
    app->m_bCalculatorInput = INPUT_MODE_CALCULATOR;
    Place(1, 1, FIELD_OPERATOR);
    Type("4");
    platform_testing::DrainMessages(); // the character comes again, to the number editor
    EXPECT_EQ(view->CaretField(), FIELD_NUMBER);
    EXPECT_EQ(Number(1, 1), "4");
    Place(1, 1, FIELD_OPERATOR);
    Mark m = LogMark();
    Type("6");
    EXPECT_EQ(Number(1, 2), "6");
    EXPECT_EQ(CaretLineNo(), 2);
    EXPECT_EQ(RecordsSince(m), std::vector<std::string>{"UNDO_LINE_CHANGE caret(1,1,0,0) caret(1,2,1,1) text'' text'6'"});
}

// The comment editor: text goes in at the caret; overwrite replaces a character but never a
// line break; in calculator input mode an operator opens a new line.
TEST_F(FieldEditorTest, TheCommentEditorInsertsOverwritesAndOpensLines)
{
    Enter(1, 1, "", "5", "ab\ncd");
    Place(1, 1, FIELD_COMMENT, 1);
    Type("X");
    EXPECT_EQ(std::string(Find(1, 1)->m_strComment), "aXb\ncd");

    CMainFrame frame;
    frame.m_bOverwrite = TRUE;
    AfxGetApp()->m_pMainWnd = &frame;
    Mark m = LogMark();
    Type("Y");  // over "b"
    Type("Z");  // before the line break
    AfxGetApp()->m_pMainWnd = nullptr;
    EXPECT_EQ(std::string(Find(1, 1)->m_strComment), "aXYZ\ncd");
    const std::vector<std::string> expected = {
        "UNDO_TYPE_TEXT place(1,1,2,2,2) text'b' text'Y' byte(1)",
        "UNDO_TYPE_TEXT place(1,1,2,3,3) text'' text'Z' byte(1)",
    };
    EXPECT_EQ(RecordsSince(m), expected);

    app->m_bCalculatorInput = INPUT_MODE_CALCULATOR;
    Type("-");
    ASSERT_NE(Find(1, 2), nullptr);
    EXPECT_EQ(std::string(Find(1, 2)->m_strOp), "-");
    EXPECT_EQ(CaretLineNo(), 2);
    EXPECT_EQ(view->CaretField(), FIELD_NUMBER);

    // "=" in a comment closes the tape with a total, the caret after its operator.
    Place(1, 2, FIELD_NUMBER);
    Type("4");
    Place(1, 2, FIELD_COMMENT);
    Type("=");
    ASSERT_NE(Find(1, 3), nullptr);
    EXPECT_TRUE(Find(1, 3)->IsResultLine());
    EXPECT_EQ(Shown(1, 3), "1.00");
    EXPECT_EQ(CaretLineNo(), 3);
    EXPECT_EQ(view->CaretField(), FIELD_OPERATOR);
    EXPECT_EQ(view->CaretChar(), 1);
}

// Left from the column right of a long comment line enters the comment where the column's
// right edge cuts it, not at its far end.
TEST_F(FieldEditorTest, LeftIntoALongCommentLineStopsAtItsColumnsEdge)
{
    CSheetLine* c = EnterCommentLine(1, 3, "a comment line long enough to run on over the next two columns");
    Place(2, 3, FIELD_OPERATOR);
    Key(VK_LEFT);
    ASSERT_EQ(view->CaretLine(), c);
    EXPECT_EQ(view->CaretField(), FIELD_COMMENT);
    EXPECT_GT(view->CaretChar(), 0);
    EXPECT_LT(view->CaretChar(), c->m_strComment.GetLength());
    const int xAt = c->GetPrefixWidth(nullptr, FIELD_COMMENT, c->m_strComment, view->CaretChar());
    EXPECT_LE(xAt, view->ColumnWidth(1));
}

// While the caret is parked no editor is current: a character for the editor that was current
// changes nothing.
TEST_F(FieldEditorTest, AKeyWhileTheCaretIsParkedDoesNothing)
{
    Enter(1, 1, "", "5");
    Place(1, 1, FIELD_NUMBER, 1);
    CFieldEditor* pEditor = view->m_pEditor;
    view->SaveCaret();
    const DWORD nNext = doc->m_nUndoNext;
    pEditor->OnChar('7', 1, 0);
    pEditor->OnChar(8, 1, 0);
    pEditor->OnKeyDown(VK_DELETE, 1, 0);
    pEditor->OnKeyDown(VK_RIGHT, 1, 0);
    EXPECT_EQ(doc->m_nUndoNext, nNext);
    EXPECT_EQ(Number(1, 1), "5");
    view->RestoreCaret(TRUE);
    EXPECT_EQ(view->m_pEditor, pEditor);
}

// Moving by keys: Right steps through the text and on to the next field, Up on line 1 and
// Right past column Z beep.
TEST_F(FieldEditorTest, ArrowKeysMoveThroughTextAndFieldsAndBeepAtTheEdges)
{
    Enter(1, 1, "", "12");
    Place(1, 1, FIELD_NUMBER, 1);
    Key(VK_RIGHT);
    EXPECT_EQ(view->CaretChar(), 2);
    Key(VK_RIGHT);
    EXPECT_EQ(view->CaretField(), FIELD_COMMENT);
    Key(VK_LEFT);
    EXPECT_EQ(view->CaretField(), FIELD_NUMBER);
    EXPECT_EQ(view->CaretChar(), 2);

    const size_t nBeeps = Beeps();
    Key(VK_UP);
    EXPECT_EQ(Beeps(), nBeeps + 1);
    EXPECT_EQ(CaretLineNo(), 1);
    Key(VK_DOWN);
    EXPECT_EQ(CaretLineNo(), 2);

    Place(SHEET_COLUMNS, 1, FIELD_COMMENT);
    Key(VK_RIGHT);
    EXPECT_EQ(Beeps(), nBeeps + 2);
    EXPECT_EQ(view->CaretLine()->m_nColumn, SHEET_COLUMNS);
}

// Delete on a block of whole lines empties them in one record that holds the lines; the tape
// below them is totalled again, and a line elsewhere that referred to one of them keeps its
// place and reads it as empty.
TEST_F(FieldEditorTest, DeleteOnABlockEmptiesItsLinesInOneRecord)
{
    Enter(1, 1, "", "5");
    Enter(1, 2, "+", "3");
    Enter(1, 3, "+", "2");
    Enter(1, 4, "=", "");
    Enter(2, 1, "", "A2*2");
    ASSERT_EQ(Shown(1, 4), "10.00");
    ASSERT_EQ(Shown(2, 1), "6.00");
    Place(1, 2, FIELD_NUMBER);
    doc->SetSelectionAnchor(Find(1, 2), FIELD_OPERATOR, 0);
    doc->ExtendSelection(Find(1, 3), FIELD_COMMENT, -1, FALSE, nullptr);
    held.clear(); // only the sheet and the caret hold lines now
    Mark m = LogMark();
    view->m_pEditor->OnKeyDown(VK_DELETE, 1, 0);

    ASSERT_NE(Find(1, 2), nullptr); // still referred to
    EXPECT_EQ(Number(1, 2), "");
    EXPECT_EQ(Find(1, 3), nullptr);
    EXPECT_EQ(Shown(1, 4), "0.00");
    EXPECT_EQ(Shown(2, 1), "0.00");
    EXPECT_EQ(Number(2, 1), "A2*2");
    const std::vector<std::string> records = RecordsSince(m);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find("UNDO_DELETE_BLOCK sel(1,2,0,0,1,3,2,65535)"), std::string::npos) << records[0];
    EXPECT_NE(records[0].find("A2[op'+' num'3'"), std::string::npos) << records[0];
    EXPECT_NE(records[0].find("A3[op'+' num'2'"), std::string::npos) << records[0];
    EXPECT_EQ(records[0].find("<"), std::string::npos) << records[0];
}

// The same adding machine through the real keyboard: characters and keypad Enter come from key
// presses, the way a person types them.
TEST_F(FieldEditorTest, KeysThroughTheEventPathTypeATapeAndEditAFormula)
{
    app->m_bCalculatorInput = INPUT_MODE_CALCULATOR;
    Place(1, 1, FIELD_NUMBER);
    const Mark m = LogMark();
    platform_testing::TypeText(view, "12+3");
    platform_testing::Press(view, VK_RETURN, platform_testing::kKeypad);
    platform_testing::DrainMessages();
    EXPECT_EQ(Number(1, 1), "12");
    EXPECT_EQ(std::string(Find(1, 2)->m_strOp), "+");
    EXPECT_EQ(Number(1, 2), "3");
    ASSERT_NE(Find(1, 3), nullptr);
    EXPECT_TRUE(Find(1, 3)->IsResultLine());
    EXPECT_EQ(Shown(1, 3), "15.00");
    EXPECT_EQ(CaretLineNo(), 3);
    const std::vector<std::string> expected = {
        "UNDO_TYPE_NUMBER place(1,1,1,0,0) text'' text'1' byte(0) word(0) word(1)",
        "UNDO_TYPE_NUMBER place(1,1,1,1,1) text'' text'2' byte(0) word(1) word(2)",
        "UNDO_LINE_CHANGE caret(1,1,1,2) caret(1,2,1,0) text'+' text''",
        "UNDO_TYPE_NUMBER place(1,2,1,0,0) text'' text'3' byte(0) word(0) word(1)",
        "UNDO_LINE_CHANGE caret(1,2,1,1) caret(1,3,1,5) text'=' text''",
    };
    EXPECT_EQ(RecordsSince(m), expected);

    // Editor input mode: a formula typed, then edited inside with the arrows, Backspace and Delete.
    app->m_bCalculatorInput = INPUT_MODE_EDITOR;
    Place(2, 1, FIELD_NUMBER);
    platform_testing::TypeText(view, "1+2*3");
    platform_testing::Press(view, VK_LEFT);
    platform_testing::Press(view, VK_LEFT);
    platform_testing::Press(view, VK_BACK);
    platform_testing::TypeText(view, "-");
    platform_testing::Press(view, VK_DELETE);
    platform_testing::TypeText(view, "/");
    platform_testing::DrainMessages();
    EXPECT_EQ(Number(2, 1), "1+-/3");
    platform_testing::Press(view, VK_HOME);
    platform_testing::Press(view, VK_DELETE);
    platform_testing::Press(view, VK_END);
    platform_testing::TypeText(view, "0");
    platform_testing::DrainMessages();
    EXPECT_EQ(Number(2, 1), "+-/30");
    EXPECT_EQ(view->CaretChar(), 5);
}

// A tape closed on a line that does not evaluate: the new total line is made and recorded under
// its own place, the caret goes back to the fault, and Undo would take away the new line.
TEST_F(FieldEditorTest, AFaultyLineKeepsTheCaretAndTheRecordNamesTheNewLine)
{
    app->m_bCalculatorInput = INPUT_MODE_CALCULATOR;
    Enter(1, 1, "", "5");
    Enter(1, 2, "+", "2*");
    Place(1, 2, FIELD_NUMBER, 2);
    Mark m = LogMark();
    const size_t nBeeps = Beeps();
    KeypadEnter();
    EXPECT_EQ(Beeps(), nBeeps + 1);
    EXPECT_EQ(CaretLineNo(), 2);
    ASSERT_NE(Find(1, 3), nullptr);
    EXPECT_TRUE(Find(1, 3)->IsResultLine());
    const std::vector<std::string> records = RecordsSince(m);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].substr(0, records[0].find(" text")),
              "UNDO_LINE_CHANGE caret(1,2,1,2) caret(1,3,1," + std::to_string(Find(1, 3)->m_strNumber.GetLength()) + ")");
}

// Shift+Right at the end of the line's last field selects the whole line; Esc shows a field's
// display form and Enter brings its text back.
TEST_F(FieldEditorTest, ShiftRightAtTheEndSelectsTheLineAndEscShowsTheDisplay)
{
    Enter(1, 1, "", "4", "ab");
    Place(1, 1, FIELD_COMMENT, 2);
    view->m_pEditor->MoveNext(FIELD_COMMENT, VK_RIGHT, TRUE);
    EXPECT_TRUE(doc->HasSelection());
    EXPECT_EQ(doc->m_nSelEndChar, -1);
    doc->ClearSelection(FALSE);

    // A further Shift+Right takes the block on to the next column.
    Place(1, 1, FIELD_COMMENT, 2);
    platform_testing::Press(view, VK_RIGHT, platform_testing::kShift);
    platform_testing::Press(view, VK_RIGHT, platform_testing::kShift);
    platform_testing::DrainMessages();
    ASSERT_TRUE(doc->HasSelection());
    EXPECT_EQ(doc->m_nSelFirstColumn, 1);
    EXPECT_EQ(doc->m_nSelLastColumn, 2);
    doc->ClearSelection(FALSE);

    Place(1, 1, FIELD_NUMBER, 1);
    Key(VK_ESCAPE);
    EXPECT_EQ(view->m_nEntryMode, FEM_DISPLAY);
    Type("\r");
    EXPECT_EQ(view->m_nEntryMode, FEM_EDIT);
}

// The Insert Line commands put the caret on the new line, whose place their record names, and
// typing goes on there.
TEST_F(FieldEditorTest, InsertLineCommandsRecordTheNewLineAndTypingGoesThere)
{
    Enter(1, 1, "", "5");
    Enter(1, 2, "+", "6");
    Place(1, 1, FIELD_NUMBER, 1);
    Mark m = LogMark();
    view->OnLineInsertAfter();
    EXPECT_EQ(CaretLineNo(), 2);
    Type("7");
    EXPECT_EQ(Number(1, 2), "7");
    EXPECT_EQ(Number(1, 3), "6");
    view->OnLineInsertBefore();
    EXPECT_EQ(CaretLineNo(), 2);
    EXPECT_EQ(Number(1, 3), "7");
    const std::vector<std::string> records = RecordsSince(m);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].substr(0, records[0].find(" text")), "UNDO_LINE_CHANGE caret(1,1,1,1) caret(1,2,1,0)");
    EXPECT_EQ(records[1], "UNDO_TYPE_NUMBER place(1,2,1,0,0) text'' text'7' byte(0) word(0) word(1)");
    EXPECT_EQ(records[2].substr(0, records[2].find(" text")), "UNDO_INSERT_LINE_BEFORE caret(1,2,1,1) caret(1,2,1,0)");
}

// The caret's field is scrolled into view: a line below the last whole one becomes the last,
// one above the top becomes the top, and a column right of the visible ones comes in from the
// right.
TEST_F(FieldEditorTest, TheCaretFieldIsScrolledIntoView)
{
    Place(1, 60, FIELD_NUMBER);
    EXPECT_GT(view->m_nTopLine, 1);
    int nSum = 0;
    for (int n = view->m_nTopLine; n <= 60; ++n)
        nSum += doc->GetLineHeight(n);
    EXPECT_LE(nSum, view->m_nAreaHeight);
    EXPECT_GT(nSum + doc->GetLineHeight(view->m_nTopLine - 1), view->m_nAreaHeight);

    Place(1, 3, FIELD_NUMBER);
    EXPECT_EQ(view->m_nTopLine, 3);

    Place(12, 3, FIELD_COMMENT);
    EXPECT_GT(view->m_nLeftColumn, 1);
    CRect rect;
    view->GetViewFieldRect(view->CaretLine(), FIELD_COMMENT, rect);
    EXPECT_GE(rect.left, 0);
    EXPECT_LE(rect.right, view->m_nAreaWidth);
    Place(2, 3, FIELD_OPERATOR);
    EXPECT_EQ(view->m_nLeftColumn, 2);
    EXPECT_EQ(view->m_nLeftField, FIELD_OPERATOR);
}

// Ctrl+Home goes to A1, Ctrl+End to line 9999 of the column; Shift+Down selects down the
// column and Shift+Up back to the start ends the selection.
TEST_F(FieldEditorTest, HomeEndAndShiftDownMoveAndSelect)
{
    Enter(2, 5, "", "123");
    Place(2, 5, FIELD_NUMBER, 1);
    Key(VK_END);
    EXPECT_EQ(view->CaretChar(), 3);
    Key(VK_HOME);
    EXPECT_EQ(view->CaretChar(), 0);
    platform_testing::Press(view, VK_END, platform_testing::kCtrl);
    platform_testing::DrainMessages();
    EXPECT_EQ(CaretLineNo(), SHEET_LINES);
    EXPECT_EQ(view->CaretLine()->m_nColumn, 2);
    platform_testing::Press(view, VK_HOME, platform_testing::kCtrl);
    platform_testing::DrainMessages();
    EXPECT_EQ(CaretLineNo(), 1);
    EXPECT_EQ(view->CaretLine()->m_nColumn, 1);

    Place(2, 5, FIELD_NUMBER, 0);
    platform_testing::Press(view, VK_DOWN, platform_testing::kShift);
    platform_testing::Press(view, VK_DOWN, platform_testing::kShift);
    platform_testing::DrainMessages();
    ASSERT_TRUE(doc->HasSelection());
    EXPECT_EQ(doc->m_nSelFirstLine, 5);
    EXPECT_EQ(doc->m_nSelLastLine, 7);
    platform_testing::Press(view, VK_UP, platform_testing::kShift);
    platform_testing::Press(view, VK_UP, platform_testing::kShift);
    platform_testing::DrainMessages();
    EXPECT_FALSE(doc->HasSelection());
    EXPECT_EQ(CaretLineNo(), 5);
}

// What is typed shows at once: the number field's pixels change with every character, and the
// text grows leftwards from the field's right edge.
TEST_F(FieldEditorTest, TypedTextIsPaintedInTheField)
{
    Place(1, 2, FIELD_NUMBER);
    Repaint();
    auto inked = [this]() {
        CRect rect;
        view->GetViewFieldRect(view->CaretLine(), FIELD_NUMBER, rect);
        int nDark = 0, nLeftmost = rect.right;
        // Inside the caret frame.
        for (int y = rect.top + 3; y < rect.bottom - 3; ++y)
            for (int x = rect.left + 3; x < rect.right - 3; ++x)
                if ((SheetPixel(x, y) & 0xFF) < 0x80) {
                    ++nDark;
                    nLeftmost = std::min(nLeftmost, x);
                }
        return std::pair<int, int>(nDark, nLeftmost);
    };
    const auto empty = inked();
    Type("8");
    platform_testing::DrainMessages();
    const auto one = inked();
    Type("8");
    platform_testing::DrainMessages();
    const auto two = inked();
    EXPECT_GT(one.first, empty.first);
    EXPECT_GT(two.first, one.first);
    EXPECT_LT(two.second, one.second);
}

} // namespace

// Past 32767 characters of a very long comment the caret cannot say where it stands: an edit
// there is refused with a beep, rather than made at the text's start and recorded elsewhere.
TEST_F(FieldEditorTest, AnEditWhereTheCaretCannotStandIsRefused)
{
    const std::string strLong(40000, 'a');
    Enter(1, 1, "", "1", strLong.c_str());
    Place(1, 1, FIELD_COMMENT, 40000);
    const DWORD nNext = doc->m_nUndoNext;
    const size_t nBeeps = Beeps();
    Key(VK_DELETE);
    Type("\b");
    Type("x");
    EXPECT_EQ(std::string(Find(1, 1)->m_strComment), strLong);
    EXPECT_EQ(doc->m_nUndoNext, nNext);
    EXPECT_EQ(Beeps(), nBeeps + 3);
}
