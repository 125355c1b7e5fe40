/*
 * Drives the piano roll through its mouse and key handlers and checks which notes the riff is left
 * with; the snapping and conflict rules are also tested directly, without a view. A test places
 * notes with setNotes, aims with xAt and yOf, sends a press, moves and a release through gesture,
 * and reads a copy back with notesOf. Positions and lengths are hundredths of a step, so note
 * (500, 200, 60) fills steps 5 and 6. Undo counts start from the history the fixture has just
 * cleared.
 */
#include "RiffViewFixture.h"
#include "ui/riffeditor/ZLNoteEditRules.h"

using kestro::test::RiffViewFixture;
using Action = ZLRiffView::MouseAction;

namespace
{
// Takes plain ints and casts them, because the braces would refuse the narrowing; this keeps the
// tables below readable.
ZLNote note (int start, int length, int pitch, int excluded = 0, int locked = 0)
{
    return {(uint16_t) start, (uint16_t) length, (uint8_t) pitch, (uint8_t) excluded, (uint8_t) locked, 0};
}

/** Counts the riff's note notifications. */
struct NotesCounter : ZLSequencer::Listener
{
    void notesChanged() override { ++count; }
    int count = 0;
};
} // namespace

class RiffViewEditing : public RiffViewFixture
{
};

TEST (NoteEditRules, EdgesSnapToWholeStepsWithin12AndToQuarterStepsWithin5)
{
    // The whole step is the stronger catch: 612 is 12 from 600 and snaps, 613 is 13 away and
    // stays. 530 is 5 from the quarter at 525 and snaps, 556 is 6 from 550 and stays. 494 is also
    // 6 away, but from the whole step 500, so it snaps.
    const struct
    {
        int raw, snapped;
    } table[] = {{612, 600}, {588, 600}, {613, 613}, {530, 525}, {520, 525}, {540, 540},
                 {550, 550}, {556, 556}, {450, 450}, {494, 500}, {25, 25},   {8, 0}};
    for (const auto& row : table)
        EXPECT_EQ (ZLNoteEditRules::snapEdge (row.raw), row.snapped) << row.raw;

    // A move catches the half step from further off than an edge does: 657 and 643 are both 7 from
    // 650 and would stay put under snapEdge. 638 is 12 away and is left alone.
    EXPECT_EQ (ZLNoteEditRules::snapMoveStart (657), 650);
    EXPECT_EQ (ZLNoteEditRules::snapMoveStart (643), 650);
    EXPECT_EQ (ZLNoteEditRules::snapMoveStart (638), 638);
}

TEST (NoteEditRules, ConflictsNeedAnOverlapAndThenAPitchAStepALongOverlapOrCover)
{
    // A note runs from start to start + length, so {0, 200} and {170, 100} share 30, more than the
    // 25 that is tolerated between different pitches in different steps. {190, 20} shares only 20
    // with {150, 100} yet conflicts: it lies wholly inside and starts in step 1 as well. {275, 25}
    // shares exactly 25 and starts a step later than its partner, so it passes.
    const struct
    {
        ZLNote a, b;
        bool conflict;
        const char* why;
    } table[] = {
        {note (0, 100, 60), note (100, 100, 60), false, "touching is no overlap"},
        {note (0, 200, 60), note (150, 100, 60), true, "same pitch"},
        {note (0, 200, 60), note (50, 100, 64), true, "same start step"},
        {note (0, 200, 60), note (170, 100, 64), true, "covers the other's end by 30"},
        {note (0, 120, 60), note (100, 100, 64), false, "20 of overlap at another step"},
        {note (0, 125, 60), note (100, 100, 64), false, "exactly 25 of overlap"},
        {note (100, 300, 60), note (200, 100, 64), true, "covers the other"},
        {note (190, 20, 60), note (150, 100, 64), true, "a very short note inside a longer one"},
        {note (275, 25, 60), note (150, 150, 64), false, "short, but ends with the other"},
    };
    for (const auto& row : table)
        EXPECT_EQ (ZLNoteEditRules::notesConflict (row.a, row.b), row.conflict) << row.why;
}

TEST_F (RiffViewEditing, ProposedActionFollowsThePointerOverNotesAndCells)
{
    // The first note lies on the grid from 500 to 700. The second runs from 1050 to 1250 and
    // leaves the first half of step 10 free, which makes a cell that is occupied although the
    // pointer misses the note.
    setNotes (0, {note (500, 200, 60), note (1050, 200, 62)});
    const struct
    {
        int hundredths, pitch;
        Action action;
        const char* where;
    } table[] = {
        {502, 60, Action::resizeStart, "on the note's left edge"},
        {600, 60, Action::move, "inside the note"},
        {697, 60, Action::resizeEnd, "on its right edge"},
        {600, 61, Action::draw, "the row above"},
        {1020, 62, Action::erase, "left of a note that starts inside the step"},
        {1080, 62, Action::move, "on that note"},
        {2000, 70, Action::draw, "an empty cell"},
    };
    for (const auto& row : table)
        EXPECT_EQ (view->getProposedAction ((int) xAt (row.hundredths), (int) yOf (row.pitch), true), row.action)
            << row.where;

    // The last quarter step of a covering note's whole steps resizes it even off its rectangle.
    riff (0).setRiffMute (true);
    // The muted note no longer takes hits, so only the cells it covers decide. 1180 is in the last
    // quarter of step 11, which begins at 1175; 1100 is at the start of that step and erases
    // instead. With the last argument false, that same spot proposes nothing.
    EXPECT_EQ (view->getProposedAction ((int) xAt (1180), (int) yOf (62), true), Action::resizeEnd);
    EXPECT_EQ (view->getProposedAction ((int) xAt (1100), (int) yOf (62), true), Action::erase);
    EXPECT_EQ (view->getProposedAction ((int) xAt (1100), (int) yOf (62), false), Action::none);

    // The lock mode takes precedence over the note and cell rules: the position proposed a move at
    // the start.
    manager().setLockMode (ZLLockMode::stepLocks);
    EXPECT_EQ (view->getProposedAction ((int) xAt (600), (int) yOf (60), true), Action::toggleLock);
}

TEST_F (RiffViewEditing, ADrawDragOverFiveCellsAddsFiveOneStepNotesThatOneUndoRemoves)
{
    NotesCounter counter;
    riff (0).addListener (&counter);

    // The first two points share step 2, and the later jumps to 420 and 660 pass over steps 3 and
    // 5. The view has to fill in the skipped cells and must not add step 2 twice, which gives
    // starts of 200 to 600.
    gesture ({{xAt (250), yOf (60)}, {xAt (280), yOf (60)}, {xAt (420), yOf (60)}, {xAt (660), yOf (60)}});
    // The counter is a local object, so it must leave the riff's listeners before it is destroyed.
    riff (0).removeListener (&counter);

    const auto notes = notesOf (0);
    ASSERT_EQ (notes.size(), 5u);
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (notes[i].start, 200 + 100 * i);
        EXPECT_EQ (notes[i].length, 100);
        EXPECT_EQ (notes[i].pitch, 60);
    }
    EXPECT_EQ (counter.count, 5) << "each cell once, however many points the path crosses it at";
    EXPECT_EQ (undoSteps(), 1u);

    manager().undo();
    EXPECT_TRUE (notesOf (0).empty());
}

TEST_F (RiffViewEditing, AnEraseClickClearsTheCellInAllSixRiffsAndAnEraseDragOnlyInTheShownRiff)
{
    // The shown riff's note starts inside step 4, so a press at its left is no hit but erases the cell.
    const auto fill = [this]
    {
        setNotes (0, {note (450, 200, 60)});
        for (int r = 1; r < 6; ++r)
            setNotes (r, {note (400, 100, 60), note (400, 100, 62)});
    };

    fill();
    // 410 is in step 4 but left of the note's start at 450, so the whole cell is cleared rather
    // than the note moved. The other riffs lose their pitch 60 note in that step and keep pitch
    // 62.
    click ({xAt (410), yOf (60)});
    for (int r = 0; r < 6; ++r)
    {
        const auto notes = notesOf (r);
        EXPECT_EQ (std::count_if (notes.begin(), notes.end(), [] (const ZLNote& n) { return n.pitch == 60; }), 0)
            << "riff " << r;
        EXPECT_EQ (notes.size(), r == 0 ? 0u : 1u) << "the other pitch stays";
    }

    // The notes are put back, and the press is the same as the click's. Only the movement after it
    // differs, and that spares the other five riffs.
    fill();
    gesture ({{xAt (410), yOf (60)}, {xAt (430), yOf (60)}, {xAt (520), yOf (60)}});
    EXPECT_TRUE (notesOf (0).empty());
    for (int r = 1; r < 6; ++r)
        EXPECT_EQ (notesOf (r).size(), 2u) << "riff " << r;
}

TEST_F (RiffViewEditing, InLockModeAClickTogglesTheStepsLockOrItsExcludedPlaceholder)
{
    manager().setLockMode (ZLLockMode::stepLocks);
    setNotes (0, {note (300, 200, 64)});

    // Only the step counts, not the row: the clicks at pitches 70 and 50 both address step 7, and
    // the placeholder is stored at pitch 0 whichever row was clicked.
    click ({xAt (750), yOf (70)});
    auto notes = notesOf (0);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[1], note (700, 100, 0, 1, 1)) << "one step at pitch 0, excluded and locked";

    click ({xAt (750), yOf (50)});
    EXPECT_EQ (notesOf (0).size(), 1u) << "a second click removes the placeholder";

    // Step 4 belongs to the note that starts at 300 and ends at 500, so a step the note merely
    // extends over reaches its lock too.
    click ({xAt (420), yOf (50)});
    EXPECT_EQ (notesOf (0).front().locked, 1) << "a step with a note flips the note's lock";
    click ({xAt (320), yOf (80)});
    EXPECT_EQ (notesOf (0).front().locked, 0);
    EXPECT_EQ (undoSteps(), 4u);
}

TEST_F (RiffViewEditing, ResizingAStartSnapsAndStopsAtThePreviousNoteAndAQuarterBeforeTheEnd)
{
    // A drag 30 % into step 5 gives a raw start of 530, which snaps to 525.
    setNotes (0, {note (560, 200, 60)});
    // xAt (531) is pixel 629, and the columns start at 98.2, so the pointer is at 530.8 and the
    // raw start is 530. The end stays at 760, hence the length of 760 - 525 = 235.
    gesture ({{xAt (562), yOf (60)}, {xAt (531), yOf (60)}});
    EXPECT_EQ (notesOf (0).front().start, 525);
    EXPECT_EQ (notesOf (0).front().length, 235) << "the end stays";

    setNotes (0, {note (560, 200, 60)});
    gesture ({{xAt (562), yOf (60)}, {xAt (541), yOf (60)}});
    EXPECT_EQ (notesOf (0).front().start, 540) << "540 is near no grid line";

    setNotes (0, {note (200, 200, 60), note (500, 200, 60)});
    // The previous note ends at 200 + 200 = 400, which stops the drag although the pointer goes on
    // to 150.
    gesture ({{xAt (502), yOf (60)}, {xAt (150), yOf (60)}});
    EXPECT_EQ (notesOf (0)[1].start, 400) << "not past the previous same-pitch note's end";

    setNotes (0, {note (500, 200, 60)});
    // The pointer passes the note's end at 700, so the start stops at 700 - 25 = 675.
    gesture ({{xAt (502), yOf (60)}, {xAt (1500), yOf (60)}});
    EXPECT_EQ (notesOf (0).front().start, 675);
    EXPECT_EQ (notesOf (0).front().length, 25) << "no length below a quarter step";
}

TEST_F (RiffViewEditing, ResizingAnEndAcrossTheNextSamePitchNoteStopsOneStepIntoItAndReleaseRemovesIt)
{
    setNotes (0, {note (200, 100, 60), note (500, 100, 60), note (1500, 100, 60)});
    // The end may reach one step past the start of the next note, 500 + 100 = 600, so the length
    // becomes 600 - 200 = 400 although the pointer goes on to 1000. The note at 500 is then
    // covered and goes.
    gesture ({{xAt (298), yOf (60)}, {xAt (1000), yOf (60)}});
    const auto notes = notesOf (0);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0], note (200, 400, 60));
    EXPECT_EQ (notes[1], note (1500, 100, 60)) << "a note it never reached stays";

    setNotes (0, {note (200, 100, 60)});
    // Dragged left past the note's own start, the end stops at the smallest length, a quarter
    // step.
    gesture ({{xAt (298), yOf (60)}, {xAt (100), yOf (60)}});
    EXPECT_EQ (notesOf (0).front().length, 25);
}

TEST_F (RiffViewEditing, AMoveRemovesWhatItLandsOnButKeepsAShortOverlapOfAnotherPitch)
{
    setNotes (0, {note (0, 100, 60), note (600, 200, 60), note (725, 100, 64)});
    // The note is held 50 behind its start, so a release at 700 puts the start at 650. It then
    // covers 650 to 750 and conflicts with the same-pitch note at 600. With the note at 725 it
    // shares 25, in another step and at another pitch, which is still allowed.
    gesture ({{xAt (50), yOf (60)}, {xAt (300), yOf (60)}, {xAt (700), yOf (60)}});

    const auto notes = notesOf (0);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0], note (650, 100, 60)) << "moved half a step past the other note's start";
    EXPECT_EQ (notes[1], note (725, 100, 64)) << "25 of overlap at another pitch and step is kept";
    EXPECT_EQ (undoSteps(), 1u);
}

TEST_F (RiffViewEditing, AMoveFollowsThePitchWithinTheVisibleRange)
{
    setNotes (0, {note (0, 100, 60)});
    gesture ({{xAt (50), yOf (60)}, {xAt (50), yOf (70)}});
    EXPECT_EQ (notesOf (0).front().pitch, 70);

    // With 60..70 visible the top row (70) is y 0..33.
    view->setVisiblePitchRange ({60, 70});
    // y = 500 lies below the 370 px high view, so the pitch is held at the bottom row instead of
    // running past it.
    gesture ({{xAt (50), 10.0f}, {xAt (50), 500.0f}});
    EXPECT_EQ (notesOf (0).front().pitch, 60) << "not below the lowest visible pitch";
}

TEST_F (RiffViewEditing, MovingANoteIntoASwitchedOffBlockSwitchesItOnUnlessTheBlockWasSetByHand)
{
    setNotes (0, {note (0, 100, 60)});
    auto& r = riff (0);
    // The block is looked up from the step, so the test does not depend on how many steps a block
    // has.
    const auto target = r.blockIndexForStep (20);
    r.setGategridBlockActive (target, false, true, false, true);

    gesture ({{xAt (50), yOf (60)}, {xAt (2050), yOf (60)}});
    EXPECT_TRUE (r.isGategridBlockActive (target));

    // The note goes back to step 0 and the block is switched off again; the lock is then the only
    // difference from the first half.
    setNotes (0, {note (0, 100, 60)});
    r.setGategridBlockActive (target, false, true, false, true);
    r.setGategridBlockLocked (target, true);
    gesture ({{xAt (50), yOf (60)}, {xAt (2050), yOf (60)}});
    EXPECT_FALSE (r.isGategridBlockActive (target));
}

TEST_F (RiffViewEditing, RightClickAndDoubleClickDeleteANoteInOneUndoStep)
{
    setNotes (0, {note (200, 100, 60), note (800, 100, 62)});

    rightClick ({xAt (2000), yOf (60)});
    EXPECT_EQ (notesOf (0).size(), 2u) << "a right click on empty grid changes nothing";

    rightClick ({xAt (250), yOf (60)});
    ASSERT_EQ (notesOf (0).size(), 1u);

    const juce::Point<float> at (xAt (850), yOf (62));
    // The handler is called directly with a click count of 2 and no press before it, so only the
    // double click can have deleted the note.
    view->mouseDoubleClick (event (*view, at, at, juce::ModifierKeys(), false, 2));
    EXPECT_TRUE (notesOf (0).empty());

    // Two undos bring the notes back one at a time, which shows that each deletion made its own
    // entry.
    manager().undo();
    EXPECT_EQ (notesOf (0).size(), 1u);
    manager().undo();
    EXPECT_EQ (notesOf (0).size(), 2u);
}

TEST_F (RiffViewEditing, UpAndDownMoveOnlyTheSelectedNote)
{
    setNotes (0, {note (200, 100, 60), note (800, 100, 62)});
    EXPECT_FALSE (view->keyPressed (juce::KeyPress (juce::KeyPress::upKey))) << "nothing is selected";

    // A plain click selects the note without moving it: two up keys from 60 then give 62.
    click ({xAt (250), yOf (60)});
    EXPECT_TRUE (view->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (view->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (notesOf (0)[0].pitch, 62);
    EXPECT_EQ (notesOf (0)[1].pitch, 62);
    manager().undo();
    EXPECT_EQ (notesOf (0)[0].pitch, 61) << "one undo step per key";
    // Selected again after the undo, because the keys that follow need a selection.
    view->selectNote (0, 0);

    // With shift held the key is not consumed and the pitch stays at 61, so the down key after it
    // gives 60.
    EXPECT_FALSE (view->keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (view->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (notesOf (0)[0].pitch, 60);

    // The selection follows its note when another note before it goes.
    riff (0).removeNote (1);
    riff (0).addNote (1200, 100, 50, 0, 0);
    // Removes the selected note itself. The one added at 1200 slides into index 0, and it must not
    // be taken for the selection just because the index matches.
    riff (0).removeNote (0);
    uint8_t r = 9, index = 9;
    EXPECT_FALSE (view->getSelectedNote (r, index)) << "the selected note itself is gone";
}

TEST_F (RiffViewEditing, TheSelectionIsFoundAgainByValueWhenItsIndexMoves)
{
    setNotes (0, {note (200, 100, 60), note (800, 100, 62)});
    view->selectNote (0, 1);
    riff (0).removeNote (0);

    // 9 is neither the riff nor the index expected, so finding index 0 proves that the call wrote
    // it.
    uint8_t r = 9, index = 9;
    ZLNote selected;
    ASSERT_TRUE (view->getSelectedNote (r, index, &selected));
    EXPECT_EQ (index, 0);
    EXPECT_EQ (selected, note (800, 100, 62));
}

TEST_F (RiffViewEditing, NotesOfAMutedShownRiffCannotBeHitButTheirCellsStillErase)
{
    setNotes (0, {note (500, 100, 60)});
    riff (0).setRiffMute (true);

    uint8_t r = 0, index = 0;
    juce::Rectangle<float> rect;
    float endX = 0.0f;
    EXPECT_FALSE (view->hitTestNoteAtPosition ({(int) xAt (550), (int) yOf (60)}, r, index, rect, endX));
    // Step 5 is still covered by the muted note. The click therefore erases that cell, where a
    // click on an audible note would select it.
    click ({xAt (550), yOf (60)});
    EXPECT_TRUE (notesOf (0).empty());
}
