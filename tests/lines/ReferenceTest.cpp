/*
 * Follows references between sheet lines from entry to recalculation. A committed text is encoded,
 * the line is listed among the dependents of each line it reads, and a later commit of such a line
 * recalculates its readers. Long chains, circles, errors, borrowed comments and cut or pasted
 * blocks all run over these same lists. The document's m_recalc and the flags in m_nRecalc are
 * working state shared by a whole recalculation, so several tests check that nothing of it is left
 * afterwards. In the cut tests the order of calls matters, because the line referred to is freed.
 */
#include "document/TapeSheet.h"

#include <lines/LineRecalc.h>
#include <platform/archive.h>
#include <platform/file.h>
#include <platform/msgbox.h>
#include <view/TolvaView.h>

#include <string>

namespace {

using tapetest::TapeSheet;

class ReferenceTest : public TapeSheet {
protected:
    // Counts nodes, not distinct lines, so a node left over from an earlier text shows up as a
    // surplus.
    static int Count(const LineRefNode* p)
    {
        int n = 0;
        for (; p; p = p->m_pNext)
            ++n;
        return n;
    }
    static BOOL Lists(const LineRefNode* p, const CSheetLine* pLine)
    {
        for (; p; p = p->m_pNext)
            if (p->m_pLine == pLine)
                return TRUE;
        return FALSE;
    }
    // m_strNumber holds tokens once the references are encoded, so texts are compared in their
    // rendered form.
    std::string Text(CSheetLine* p) { return p->RenderedNumberText().str(); }
};

TEST_F(ReferenceTest, ReferencesAcrossColumnsFollowTheirLines)
{
    Enter(1, 1, "5");
    Enter(3, 4, "2");
    ASSERT_EQ(Enter(2, 1, "a1*2+C4"), -1);
    CSheetLine* b1 = At(2, 1);
    EXPECT_DOUBLE_EQ(b1->m_dValue, 12);
    EXPECT_TRUE(b1->m_nState & LSF_REFS_ENCODED);
    EXPECT_EQ(Text(b1), "A1*2+C4");
    // No pointer and no letter of the reference is left in the encoded text.
    EXPECT_EQ(b1->m_strNumber.Find('A'), -1);
    // A1 and C4 become one token each, and the 3 stands for the plain characters "*2+".
    EXPECT_EQ(b1->m_strNumber.GetLength(), 2 * LINE_REF_TOKEN_LENGTH + 3);
    EXPECT_TRUE(Lists(At(1, 1)->m_pDependents, b1));
    EXPECT_TRUE(Lists(At(3, 4)->m_pDependents, b1));
    EXPECT_EQ(Count(b1->m_pReferences), 2);

    SetNumberText(At(1, 1), "7");
    Commit(At(1, 1));
    // Only A1 was committed; B1 is reached through A1's dependents: 7*2+2 = 16.
    EXPECT_DOUBLE_EQ(b1->m_dValue, 16);

    // Editing the formula rebuilds the lists: the old line loses its dependent and its use.
    CSheetLine* c4 = At(3, 4);
    // Read before the edit, because a reference holds a use of the line it points to and the edit
    // gives up exactly one.
    const int nUses = c4->m_nUseCount;
    SetNumberText(b1, "A1+1");
    Commit(b1);
    EXPECT_DOUBLE_EQ(b1->m_dValue, 8);
    EXPECT_FALSE(Lists(c4->m_pDependents, b1));
    EXPECT_EQ(c4->m_nUseCount, nUses - 1);
    EXPECT_EQ(Count(b1->m_pReferences), 1);
}

TEST_F(ReferenceTest, FanOutAndChainsRecalculateEveryDependent)
{
    Enter(1, 1, "1");
    // Two hundred lines read A1 directly and C1 reads the last of them, so one commit has to go
    // both wide and a step further: 4*2 = 8, then 8+1 = 9.
    for (int i = 1; i <= 200; ++i)
        Enter(2, i, "A1*2");
    Enter(3, 1, "B200+1");
    SetNumberText(At(1, 1), "4");
    Commit(At(1, 1));
    for (int i = 1; i <= 200; ++i)
        ASSERT_DOUBLE_EQ(At(2, i)->m_dValue, 8) << i;
    EXPECT_DOUBLE_EQ(At(3, 1)->m_dValue, 9);
}

TEST_F(ReferenceTest, AChainAsLongAsTheSheetRecalculatesWithoutDeepRecursion)
{
    Enter(1, 1, "1");
    char sz[16];
    // Each line adds 1 to the one above, so the last value equals its line number. Raising A1 from
    // 1 to 101 must lift it by exactly 100.
    for (int i = 2; i <= SHEET_LINES; ++i) {
        std::snprintf(sz, sizeof sz, "A%d+1", i - 1);
        Enter(1, i, sz);
    }
    ASSERT_DOUBLE_EQ(At(1, SHEET_LINES)->m_dValue, SHEET_LINES);
    SetNumberText(At(1, 1), "101");
    Commit(At(1, 1));
    EXPECT_DOUBLE_EQ(At(1, SHEET_LINES)->m_dValue, SHEET_LINES + 100);
    // Samples along the chain are enough to show that no visiting, dirty or marking flag is left
    // behind.
    for (int i = 1; i <= SHEET_LINES; i += 997)
        EXPECT_EQ(At(1, i)->m_nRecalc & (LRF_VISITING | LRF_DIRTY | LRF_MARKING), 0u) << i;
    EXPECT_TRUE(doc->m_recalc.m_deferred.empty());
    EXPECT_EQ(doc->m_recalc.m_nDepth, 0);
}

TEST_F(ReferenceTest, DependentsThatReadEachOtherAreRecalculatedInTheirOrder)
{
    // Every line reads the line below it and Z1: editing Z1 must not recalculate the whole
    // chain from inside the first dependent's evaluation.
    Enter(26, 1, "1");
    char sz[32];
    Enter(1, SHEET_LINES, "Z1");
    // Entered from the bottom up, so that each line finds the one it reads already evaluated.
    for (int i = SHEET_LINES - 1; i >= 1; --i) {
        std::snprintf(sz, sizeof sz, "A%d+Z1", i + 1);
        Enter(1, i, sz);
    }
    ASSERT_DOUBLE_EQ(At(1, 1)->m_dValue, SHEET_LINES);
    SetNumberText(At(26, 1), "2");
    Commit(At(26, 1));
    EXPECT_DOUBLE_EQ(At(1, 1)->m_dValue, 2 * SHEET_LINES);
    // A line's value is Z1 times the number of lines from it to the end of the sheet. From 5000 to
    // 9999 that is 5000 lines, so Z1 = 2 gives 10000.
    EXPECT_DOUBLE_EQ(At(1, 5000)->m_dValue, 2 * 5000);
}

TEST_F(ReferenceTest, CircularReferenceWarnsOnceWithItsChainAndTheCircleKeepsItsValues)
{
    Enter(1, 1, "B1+1");
    // B1 is still empty and reads as 0, so there is no circle yet.
    ASSERT_DOUBLE_EQ(At(1, 1)->m_dValue, 1);
    CSheetLine* b1 = Type(2, 1, "", "A1+1");
    // A circle is reported by the warning and not as an evaluation error, so the commit still
    // returns -1.
    EXPECT_EQ(Commit(b1), -1);
    EXPECT_EQ(BeepCount(), 1);
    ASSERT_EQ(MessageBoxTexts().size(), 1u);
    const std::string box = MessageBoxTexts()[0];
    // Searching backwards from position 0 can match only at the start, which makes this a test of
    // the prefix.
    EXPECT_EQ(box.rfind("WARNING: You have a circular reference chain.\nCalculation results will be unreliable.\n\n"
                        "The circular reference chain is:\n",
                        0),
              0u);
    // 15 is the length of the expected ending, full stop included.
    EXPECT_EQ(box.substr(box.size() - 15), "B1 -> A1 -> B1.");
    EXPECT_DOUBLE_EQ(At(1, 1)->m_dValue, 1);
    EXPECT_DOUBLE_EQ(b1->m_dValue, 0);
    EXPECT_EQ(b1->m_nRecalc & LRF_VISITING, 0u);
    EXPECT_EQ(At(1, 1)->m_nRecalc & LRF_VISITING, 0u);
    // The edit's lists were built, so the circle is still seen at the next edit.
    EXPECT_TRUE(Lists(At(1, 1)->m_pDependents, b1));
    SetNumberText(At(1, 1), "B1+2");
    Commit(At(1, 1));
    EXPECT_EQ(MessageBoxTexts().size(), 2u);
}

TEST_F(ReferenceTest, TheWarningListsOnlyTheCircleNotTheLinesThatLedToIt)
{
    // B1 reads A1 and C1 reads B1; entering A1 then closes the circle between A1 and B1 and brings
    // the first warning.
    Enter(2, 1, "A1+1");
    Enter(3, 1, "B1*1");
    Enter(1, 1, "B1+1");
    ASSERT_EQ(MessageBoxTexts().size(), 1u);
    // B1 holds an edit not yet recalculated; C1's commit reads it, and it meets itself via A1.
    Type(2, 1, "", "A1+2");
    // Without the mark, C1's commit could take B1's old value and never walk into the circle.
    At(2, 1)->MarkDirty();
    SetNumberText(At(3, 1), "B1*2");
    Commit(At(3, 1));
    ASSERT_EQ(MessageBoxTexts().size(), 2u);
    const std::string box = MessageBoxTexts()[1];
    // Takes everything after the heading, so a leading C1 would fail the comparison. The path
    // walked is C1, B1, A1, B1, but C1 is not part of the circle.
    EXPECT_EQ(box.substr(box.rfind(":\n") + 2), "B1 -> A1 -> B1.");
}

TEST_F(ReferenceTest, ACircleAsLongAsTheSheetWarnsOnceAndEnds)
{
    Enter(1, 1, "1");
    char sz[16];
    for (int i = 2; i <= SHEET_LINES; ++i) {
        std::snprintf(sz, sizeof sz, "A%d+1", i - 1);
        Enter(1, i, sz);
    }
    // A1 now reads the last line, which closes the whole column into one circle. It must bring a
    // single warning, not one for each line.
    SetNumberText(At(1, 1), "A9999+1");
    Commit(At(1, 1));
    EXPECT_EQ(MessageBoxTexts().size(), 1u);
    EXPECT_EQ(doc->m_recalc.m_nDepth, 0);
    EXPECT_TRUE(doc->m_recalc.m_deferred.empty());
    for (int i = 1; i <= SHEET_LINES; i += 1111)
        EXPECT_EQ(At(1, i)->m_nRecalc & LRF_VISITING, 0u) << i;
}

TEST_F(ReferenceTest, ACircleLongerThanTheChainBufferCanGrowStillWarnsWithWhatItHeld)
{
    Enter(1, 1, "1");
    char sz[16];
    for (int i = 2; i <= 20; ++i) {
        std::snprintf(sz, sizeof sz, "A%d+1", i - 1);
        Enter(1, i, sz);
    }
    // The buffer holds 16 entries; the 17th line on the path finds no room.
    memory.FailAll();
    SetNumberText(At(1, 1), "A20+1");
    Commit(At(1, 1));
    // Memory is given back before the checks, which build strings of their own.
    memory.Reset();
    EXPECT_EQ(BeepCount(), 1);
    ASSERT_EQ(MessageBoxTexts().size(), 1u);
    const std::string box = MessageBoxTexts()[0];
    EXPECT_NE(box.find(":\nA1 -> A20 -> A19 -> "), std::string::npos) << box;
    // Sixteen entries hold A1 and then A20 down to A6. A5 to A2 found no room, so the chain is
    // closed with A1 straight after A6.
    EXPECT_EQ(box.substr(box.size() - 15), "A7 -> A6 -> A1.");
    EXPECT_DOUBLE_EQ(At(1, 20)->m_dValue, 20);
    EXPECT_EQ(doc->m_recalc.m_nChainEntries, 0);
}

TEST_F(ReferenceTest, TheWarningNamesTheFocusedViewsModalBoxWhileItIsUp)
{
    // The box is shown once the recalculation has unwound: no line is on a path any more.
    struct Box final : MessageBoxService {
        CTolvaView* pView = nullptr;
        CTolvaDoc* pDoc = nullptr;
        std::vector<CSheetLine*> lines;
        int nShown = 0;
        BOOL bModal = FALSE, bUnwound = TRUE;
        // Looks at the view and the lines during the call, since the modal flag is set only while
        // the box is up.
        int MessageBox(LPCTSTR, LPCTSTR, UINT nType, UINT) override
        {
            ++nShown;
            bModal = pView->m_bModalBox;
            bUnwound = pDoc->m_recalc.m_nDepth == 0 && pDoc->m_recalc.m_nChainEntries == 0;
            for (CSheetLine* p : lines)
                bUnwound = bUnwound && !(p->m_nRecalc & LRF_VISITING) && !(p->m_nState & LSF_EVALUATING);
            EXPECT_EQ(nType & MB_ICONEXCLAMATION, UINT(MB_ICONEXCLAMATION));
            return IDOK;
        }
    } box;
    CTolvaView view;
    // Set beforehand, so that finding it cleared at the end shows that the warning ended the
    // selection.
    view.m_bSelecting = TRUE;
    app->m_pFocusView = &view;
    box.pView = &view;
    box.pDoc = doc.get();
    // The records are looked up before the entries, so the box can examine the very lines that
    // form the circle.
    box.lines = {At(1, 1), At(2, 1)};
    SetMessageBoxService(&box);
    Enter(1, 1, "B1+1");
    Enter(2, 1, "A1+1");
    // The box and the view are locals, so the service and the focus pointer are put back before
    // they go out of scope.
    ResetServices();
    app->m_pFocusView = nullptr;
    EXPECT_EQ(box.nShown, 1);
    EXPECT_TRUE(box.bModal);
    EXPECT_TRUE(box.bUnwound);
    EXPECT_FALSE(view.m_bModalBox);
    EXPECT_FALSE(view.m_bSelecting);
}

TEST_F(ReferenceTest, ALoneReferenceShowsTheReferredCommentFromTheFirstCommit)
{
    Type(1, 5, "", "3", "rent");
    Commit(At(1, 5));
    CSheetLine* b1 = Type(2, 1, "", "A5");
    Commit(b1);
    EXPECT_TRUE(b1->m_nState & LSF_SHOWS_REF_COMMENT);
    EXPECT_EQ(b1->m_strCommentDisplay, "rent");

    b1->m_strComment = "mine";
    b1->Recalculate(FIELD_COMMENT, FALSE, TRUE);
    // The line's own comment comes before the borrowed one, and emptying it brings "rent" back
    // without a new commit of the number.
    EXPECT_EQ(b1->m_strCommentDisplay, "mine");
    b1->m_strComment.Empty();
    b1->Recalculate(FIELD_COMMENT, FALSE, TRUE);
    EXPECT_EQ(b1->m_strCommentDisplay, "rent");

    // A new comment on the referred line reaches the line that shows it.
    At(1, 5)->m_strComment = "lease";
    At(1, 5)->Recalculate(FIELD_COMMENT, FALSE, TRUE);
    EXPECT_EQ(b1->m_strCommentDisplay, "lease");

    // A formula is no lone reference: its comment stays its own (empty).
    SetNumberText(b1, "A5*2");
    Commit(b1);
    EXPECT_EQ(b1->m_strCommentDisplay, "");
}

TEST_F(ReferenceTest, ErrorsPropagateAndALineCommittedOverAnErrorFollowsItsMend)
{
    Enter(1, 1, "1/0");
    ASSERT_EQ(At(1, 1)->m_strNumberDisplay, "ERR");
    Enter(2, 1, "A1*2");
    Enter(3, 1, "B1+1");
    EXPECT_EQ(At(2, 1)->m_strNumberDisplay, "ERR");
    EXPECT_EQ(At(3, 1)->m_strNumberDisplay, "ERR");
    // The link exists although the evaluation failed. Without it, mending A1 could not reach B1
    // and, through it, C1.
    EXPECT_TRUE(Lists(At(1, 1)->m_pDependents, At(2, 1)));

    SetNumberText(At(1, 1), "4");
    Commit(At(1, 1));
    EXPECT_DOUBLE_EQ(At(2, 1)->m_dValue, 8);
    EXPECT_DOUBLE_EQ(At(3, 1)->m_dValue, 9);
    EXPECT_NE(At(3, 1)->m_strNumberDisplay, "ERR");
}

TEST_F(ReferenceTest, AnErasedLineIsWrittenErrefAndItsErrorReachesTheDependents)
{
    Enter(1, 5, "3");
    CSheetLine* b1 = At(2, 1);
    Enter(2, 1, "A5*2");
    Enter(3, 1, "B1+1");
    ASSERT_DOUBLE_EQ(At(3, 1)->m_dValue, 7);
    b1->DetachReference(At(1, 5), DETACH_PLAIN, TRUE, FALSE, FALSE);
    EXPECT_EQ(Text(b1), "ERREF*2");
    EXPECT_EQ(b1->m_strNumberDisplay, "ERR");
    // C1 was not committed, so the detaching itself carries the error on to the dependents.
    EXPECT_EQ(At(3, 1)->m_strNumberDisplay, "ERR");
    EXPECT_EQ(b1->m_pReferences, nullptr);
    // Evaluating the erased reference is an error at its term.
    SetNumberText(b1, b1->RenderedNumberText());
    // The result is the position of the error, and ERREF stands at the very start of the text.
    EXPECT_EQ(Commit(b1), 0);
}

TEST_F(ReferenceTest, CutAndPasteRelinksThroughTheLinesRecordWrittenBetween)
{
    Enter(1, 5, "3");
    CSheetLine* a5 = doc->GetLineAt(1, 5); // the cut takes it; the fixture holds no use of it
    // The uses held by the fixture are dropped, so that the one just taken is the last and its
    // release really frees the line.
    held.clear();
    CSheetLine* b1 = At(2, 1);
    Enter(2, 1, "A5*2");
    Enter(4, 1, "B1+1");
    ASSERT_DOUBLE_EQ(b1->m_dValue, 6);

    // The cut: the block writer marks the outside reference, the removal detaches and frees.
    b1->MarkReferenceCut(a5);
    // B1's reference was marked while A5 was still alive and linked. Then both directions of the
    // link are undone and A5 is emptied, since a line that holds a number stays in the grid when
    // released.
    b1->DetachReference(a5, DETACH_CUT, TRUE, FALSE, FALSE);
    a5->RemoveDependent(b1);
    SetNumberText(a5, "");
    a5->m_strNumberDisplay.Empty();
    doc->ReleaseLine(a5); // the last use: freed
    EXPECT_EQ(doc->FindColumn(1)->FindAtOrAfter(5), nullptr);

    // Until the paste the reference reads as the place it was cut from, also in its record.
    EXPECT_EQ(Text(b1), "A5*2");
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        b1->Serialize(ar);
        ar.Close();
    }
    f.SeekToBegin();
    {
        CArchive ar(&f, CArchive::load);
        WORD nLine = 0;
        // The stored record begins with the line number, which the reader takes off itself before
        // it lets the line load the rest.
        ar >> nLine;
        // The copy is a loose line outside the grid, so loading it cannot disturb B1.
        std::unique_ptr<CSheetLine> copy(new (doc.get()) CSheetLine(doc.get()));
        copy->Serialize(ar);
        EXPECT_EQ(nLine, 1);
        EXPECT_EQ(copy->m_strNumber, "A5*2");
    }
    // Evaluating it reaches no record.
    b1->MarkDirty();
    b1->Recalculate(FIELD_NUMBER, FALSE, FALSE);

    // The paste at C9 relinks it.
    CSheetLine* c9 = Type(3, 9, "", "3");
    Commit(c9);
    RememberedText* undo = nullptr;
    // 5 and 1 are the line and column of the old place, A5. References waiting for it now point to
    // C9, and their former texts are added to the undo list, which the caller must free.
    c9->RelinkCutReferences(5, 1, undo);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->strText, "A5*2");
    CTolvaDoc::FreeRememberedTexts(undo);
    EXPECT_EQ(Text(b1), "C9*2");
    EXPECT_TRUE(Lists(c9->m_pDependents, b1));
    EXPECT_TRUE(c9->m_nRecalc & LRF_FORCE_DEPENDENTS);
    c9->MarkDirty();
    c9->Recalculate(FIELD_NUMBER, FALSE, TRUE);
    // The flag, set by the relinking, is taken off once the dependents have been recalculated. C9
    // holds 3 just as A5 did, so B1 is 6 again and D1 is 7.
    c9->m_nRecalc &= ~LRF_FORCE_DEPENDENTS;
    doc->ClearRelinkList();
    EXPECT_DOUBLE_EQ(b1->m_dValue, 6);
    EXPECT_DOUBLE_EQ(At(4, 1)->m_dValue, 7);
    SetNumberText(c9, "5");
    Commit(c9);
    EXPECT_DOUBLE_EQ(b1->m_dValue, 10);
}

TEST_F(ReferenceTest, ACutNeverPastedReadsErrefOnceTheRelinkListIsCleared)
{
    Enter(1, 5, "3");
    CSheetLine* a5 = doc->GetLineAt(1, 5);
    held.clear();
    CSheetLine* b1 = At(2, 1);
    Enter(2, 1, "A5*2");
    b1->MarkReferenceCut(a5);
    b1->DetachReference(a5, DETACH_CUT, TRUE, FALSE, FALSE);
    a5->RemoveDependent(b1);
    SetNumberText(a5, "");
    doc->ReleaseLine(a5);
    // A new line at the old place is another line: the token does not reach it.
    Enter(1, 5, "40");
    doc->ClearRelinkList();
    // Until the list was cleared the reference still stood for its old place; now no paste can
    // claim it any more.
    EXPECT_EQ(Text(b1), "ERREF*2");
    // Editing the referring line drops the waiting node without touching the freed record.
    SetNumberText(b1, "A5+1");
    Commit(b1);
    EXPECT_DOUBLE_EQ(b1->m_dValue, 41);
    // The new text reads the new A5, so 40+1 = 41, and the single node shows that the waiting one
    // is gone.
    EXPECT_EQ(Count(b1->m_pReferences), 1);
}

TEST_F(ReferenceTest, PastedReferencesMoveWithTheirBlockAndAreHeldToTheSheet)
{
    Enter(2, 7, "1");
    // The first four numbers are the columns and lines of the copied block, and the last two its
    // new top left corner. A1 moves to D11 while B7, outside the block, stays. In the last case B1
    // would land one column past Z and is held at Z5.
    struct Case {
        const char* text;
        int c1, c2, l1, l2, tc, tl;
        const char* expected;
    } cases[] = {
        {"A1+B7", 1, 1, 1, 3, 4, 11, "D11+B7"},
        {"A2*2", 1, 1, 1, 3, 26, 9998, "Z9999*2"},
        {"B1", 1, 2, 1, 1, 26, 5, "Z5"},
    };
    int n = 20;
    for (const Case& c : cases) {
        CSheetLine* p = Type(5, n++, "", c.text);
        p->m_nState &= ~LSF_TEXT_CHANGED;
        p->EncodePastedReferences(c.c1, c.c2, c.l1, c.l2, c.tc, c.tl, TRUE);
        EXPECT_EQ(Text(p), c.expected) << c.text;
        EXPECT_TRUE(p->m_nState & LSF_REFS_ENCODED);
        EXPECT_TRUE(p->m_nState & LSF_HAS_REFS);
    }
    // The reference that did not move is linked as well: E20, the first case's line, is listed
    // under B7.
    EXPECT_TRUE(Lists(At(2, 7)->m_pDependents, At(5, 20)));
}

TEST_F(ReferenceTest, MarkDirtyReachesEveryDependentThroughCircles)
{
    Enter(1, 1, "1");
    Enter(1, 2, "A1+A3");
    Enter(1, 3, "A2+1");
    // A2 and A3 read each other. The dirty flags are cleared first, so that those found later can
    // come only from marking A1.
    for (int i = 1; i <= 3; ++i)
        At(1, i)->m_nRecalc &= ~LRF_DIRTY;
    At(1, 1)->MarkDirty();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(At(1, i)->m_nRecalc & LRF_DIRTY) << i;
        // The marking flag stops the walk inside the circle and must be gone once the walk is
        // over.
        EXPECT_FALSE(At(1, i)->m_nRecalc & LRF_MARKING) << i;
    }
}

} // namespace
