/*
 * Turns mouse and key input on the step grid into edits of the riffs' notes. A press picks one
 * action from the lock mode and the spot under the pointer, drags carry it out, and the release
 * clears conflicting neighbours and ends the undo transaction. The gesture fields and
 * currentAction carry the state from press to drag to release. Move and resize drags copy the live
 * note under the riff lock, change the copy and write it back. Starts and lengths count hundredths
 * of a step, so 250 is 2.5 steps.
 */
#include "ui/riffeditor/ZLNoteEditRules.h"
#include "ui/riffeditor/ZLRiffView.h"

#include <cmath>

namespace
{
// Rounds down: a length of 250 gives 2 and 75 gives 0, so a note shorter than a step covers no
// step in the tests built on this.
int wholeSteps (const ZLNote& note) noexcept
{
    return note.length / 100;
}

int noteEnd (const ZLNote& note) noexcept
{
    return note.start + note.length;
}
} // namespace

// Takes the first note in riff order whose rectangle holds the point. The outputs are written on a
// hit alone, so callers must check the result before they use them.
bool ZLRiffView::hitTestNoteAtPosition (juce::Point<int> point, uint8_t& riff, uint8_t& noteIndex,
                                        juce::Rectangle<float>& noteRect, float& endX) const
{
    auto& seq = shown();
    if (!isAudible (seq))
        return false;

    const auto& notes = getRiffPicture (shownRiff).notes;

    const auto range = getVisiblePitchRange();
    const auto steps = stepCount();
    const auto minWidth = std::max (4.0f, 0.25f * getColumn (0).getWidth());

    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = notes[i];
        juce::Rectangle<float> rect;
        if (note.excluded != 0 || !computeNoteRect (seq, note, range, rect))
            continue;

        // The end is cut at the right edge of the last column. The rectangle may then be widened
        // to minWidth so that a tiny note can still be hit, while endX keeps the unwidened end for
        // the edge test in getProposedAction.
        const auto end = std::min (getColumn (steps - 1).getRight(), xForStep ((float) noteEnd (note) / 100.0f, 0));
        rect.setWidth (std::max (0.0f, std::max (end - rect.getX(), minWidth)));

        const auto x = (float) point.x, y = (float) point.y;
        if (x >= rect.getX() && y >= rect.getY() && x < rect.getRight() && y < rect.getBottom())
        {
            riff = shownRiff;
            noteIndex = static_cast<uint8_t> (i);
            noteRect = rect;
            endX = end;
            return true;
        }
    }
    return false;
}

ZLRiffView::MouseAction ZLRiffView::getProposedAction (int x, int y, bool forMouseDown) const
{
    // Comes before any hit test, so in this mode a press can't move, resize or draw.
    if (manager.getLockMode() == ZLLockMode::stepLocks)
        return MouseAction::toggleLock;

    uint8_t riff = 0, index = 0;
    juce::Rectangle<float> rect;
    float endX = 0.0f;
    if (hitTestNoteAtPosition ({x, y}, riff, index, rect, endX))
    {
        // The grab zone grows with the row height: 40 pixels give 8 on each side of an edge, while
        // 15 would give 3 and are raised to 4. The start edge is tested first and wins on a note
        // so narrow that both zones overlap.
        const auto tolerance = std::max (4.0f, 0.2f * rect.getHeight());
        if (std::abs (rect.getX() - (float) x) <= tolerance)
            return MouseAction::resizeStart;
        if (std::abs (endX - (float) x) > tolerance)
            return MouseAction::move;
        return MouseAction::resizeEnd;
    }

    // No rectangle was hit, so the choice now rests on the step and pitch of the cell under the
    // pointer.
    const auto steps = stepCount();
    const auto position = juce::jlimit (0.0f, (float) steps, xToStepPosition (x));
    const auto step = std::min (steps, (int) position);
    const auto pitch = pitchOfRow (yToPitch (y));

    bool found = false;
    ZLNote note;
    for (const auto& n : getRiffPicture (shownRiff).notes)
    {
        const auto first = n.start / 100;
        if (first <= step && step < first + wholeSteps (n))
        {
            note = n;
            found = true;
            break;
        }
    }

    // An excluded note counts as an empty cell here, so a press on it draws.
    if (!found || note.excluded != 0 || note.pitch != pitch)
        return MouseAction::draw;

    // The last quarter step of the note still resizes. With start 200 and length 200, e is 4:
    // position 3.5 erases on a press and gives none on hover, while 3.8 gives resizeEnd.
    const auto e = (float) (note.start / 100 + wholeSteps (note));
    if (position <= e - 0.25f)
        return forMouseDown ? MouseAction::erase : MouseAction::none;
    if (position <= e + 0.01f)
        return MouseAction::resizeEnd;
    return forMouseDown ? MouseAction::erase : MouseAction::none;
}

//==============================================================================
void ZLRiffView::beginTransaction()
{
    manager.getUndoHistory().push();
}

void ZLRiffView::endTransaction()
{
    manager.getUndoHistory().endTransaction();
}

// Copies the note out under the lock, so callers can work on it without holding the lock. Fails
// when the gesture has no note or when the riff has become too short for the stored index; callers
// then leave the note alone.
bool ZLRiffView::readGestureNote (ZLNote& note) const
{
    if (!gesture.hasNote || gesture.riff >= ZLManager::numRiffs)
        return false;

    auto& seq = manager.getRiff (gesture.riff);
    const ZLRiffLock::ScopedLockType sl (seq.getLock());
    if (gesture.note >= seq.notes.size())
        return false;
    note = seq.notes[gesture.note];
    return true;
}

void ZLRiffView::mouseMove (const juce::MouseEvent& e)
{
    auto cursor = juce::MouseCursor::NormalCursor;
    switch (getProposedAction (e.x, e.y, false))
    {
        case MouseAction::resizeStart:
            cursor = juce::MouseCursor::LeftEdgeResizeCursor;
            break;
        case MouseAction::resizeEnd:
            cursor = juce::MouseCursor::RightEdgeResizeCursor;
            break;
        case MouseAction::move:
            cursor = juce::MouseCursor::DraggingHandCursor;
            break;
        case MouseAction::none:
        case MouseAction::toggleLock:
        case MouseAction::draw:
        case MouseAction::erase:
            break;
    }

    setMouseCursor (cursor);
    if (isShowing())
        updateMouseCursor();
}

// Opens the transaction that mouseUp closes, then records what the drag needs. The action is fixed
// here for the whole gesture, and later pointer positions don't change it.
void ZLRiffView::mouseDown (const juce::MouseEvent& e)
{
    beginTransaction();
    if (isShowing())
        grabKeyboardFocus();

    // An edit starts from the riffs as they are now.
    followRiffs();
    uint8_t riff = 0, index = 0;
    juce::Rectangle<float> rect;
    float endX = 0.0f;
    const auto hit = hitTestNoteAtPosition (e.getPosition(), riff, index, rect, endX);

    if (e.mods.isRightButtonDown())
    {
        if (hit)
        {
            // The selection names a note by riff and index, so it is dropped before the removal
            // shifts the indices.
            clearSelection();
            beginTransaction();
            manager.getRiff (riff).removeNote (index);
            endTransaction();
        }
        // Leaves before currentAction is set. It keeps the none that mouseUp puts there, so
        // dragging and releasing the right button edits no notes.
        return;
    }

    gesture.lastMouse = e.getPosition();
    gesture.mouseDown = e.getPosition();
    gesture.hasNote = false;
    clickedSelected = false;
    currentAction = getProposedAction (e.x, e.y, true);

    switch (currentAction)
    {
        case MouseAction::toggleLock:
            gesture.step = xToStep (e.x);
            break;

        case MouseAction::draw:
        case MouseAction::erase:
            // 255 marks that no cell has been handled yet, so runDrawOrErase doesn't skip the
            // pressed cell as a repeat.
            gesture.cellStep = 255;
            gesture.cellPitch = 255;
            runDrawOrErase (e.getPosition());
            break;

        case MouseAction::move:
            if (hit)
            {
                uint8_t selectedRiff = 0, selectedIndex = 0;
                // Must be read before selectNote, which would make the clicked note the selected
                // one in every case.
                clickedSelected = getSelectedNote (selectedRiff, selectedIndex) && selectedRiff == riff &&
                                  selectedIndex == index;
                selectNote (riff, index);
                gesture.hasNote = true;
                gesture.riff = riff;
                gesture.note = index;
                ZLNote note;
                if (readGestureNote (note))
                    gesture.originStart = note.start;
                // Kept in the same hundredths as originStart: a press at step position 3.4 stores
                // 340. dragMove measures the travel from here.
                gesture.originPosition = static_cast<uint16_t> (xToStepPosition (e.x) * 100.0f);
            }
            break;

        case MouseAction::none:
        case MouseAction::resizeStart:
        case MouseAction::resizeEnd:
        {
            gesture.step = xToStep (e.x);
            if (hit)
            {
                selectNote (riff, index);
                gesture.hasNote = true;
                gesture.riff = riff;
                gesture.note = index;
                break;
            }

            // A resize can also come from the cell test, without a hit rectangle. The note is then
            // looked up in the live riff by the pressed step.
            clearSelection();
            auto& seq = shown();
            const ZLRiffLock::ScopedLockType sl (seq.getLock());
            for (size_t i = 0; i < seq.notes.size(); ++i)
            {
                const auto& n = seq.notes[i];
                const auto first = n.start / 100;
                // Matches the first or the last whole step: start 200 and length 300 match steps 2
                // and 4, since 2 + 3 - 1 is 4.
                if (first == gesture.step || first + wholeSteps (n) - 1 == gesture.step)
                {
                    gesture.hasNote = true;
                    gesture.riff = shownRiff;
                    gesture.note = static_cast<uint8_t> (i);
                    break;
                }
            }
            break;
        }
    }
}

void ZLRiffView::mouseDrag (const juce::MouseEvent& e)
{
    switch (currentAction)
    {
        case MouseAction::resizeStart:
            dragResizeStart (e.x);
            break;
        case MouseAction::resizeEnd:
            dragResizeEnd (e.x);
            break;
        case MouseAction::move:
            dragMove (e.getPosition());
            break;
        // none and toggleLock may share this path because runDrawOrErase changes notes for draw
        // and erase alone; for the others it just tracks the cell.
        case MouseAction::none:
        case MouseAction::toggleLock:
        case MouseAction::draw:
        case MouseAction::erase:
            runDrawOrErase (e.getPosition());
            break;
    }
}

// Walks the line from the last pointer position to the new one and edits each cell it enters, so a
// fast drag leaves no gaps between two mouse events.
void ZLRiffView::runDrawOrErase (juce::Point<int> to)
{
    const auto from = gesture.lastMouse;
    const auto distance = from.getDistanceFrom (to);

    // About one point per pixel: a distance of 30 gives 30 points, starting at from. The target
    // itself is the first point of the next call. The i == 0 test lets a press, where the distance
    // is zero, handle its own cell.
    for (int i = 0; i == 0 || (float) i < distance; ++i)
    {
        const auto point = distance > 0.0f ? from + ((to - from).toFloat() * ((float) i / distance)).toInt() : to;
        const auto step = xToStep (point.x);
        const auto pitch = static_cast<uint8_t> (pitchOfRow (yToPitch (point.y)));
        // Many points fall in one cell. Without this test the edit would be repeated for each of
        // them.
        if (step == gesture.cellStep && pitch == gesture.cellPitch)
            continue;

        gesture.cellStep = step;
        gesture.cellPitch = pitch;

        if (currentAction == MouseAction::draw)
        {
            shown().placeStepNote (step, pitch);
        }
        else if (currentAction == MouseAction::erase)
        {
            shown().removeNotesIf (
                [step, pitch] (ZLNote n)
                {
                    const auto first = n.start / 100;
                    return n.pitch == pitch && first <= step && step < first + wholeSteps (n);
                });
        }
    }

    gesture.lastMouse = to;
}

// Moves the start while the end stays put. The start can't pass the end of the nearest earlier
// note of the same pitch, nor come closer than 25 to the note's own end.
void ZLRiffView::dragResizeStart (int x)
{
    ZLNote note;
    if (!readGestureNote (note) || note.excluded != 0 || note.start / 100 >= stepCount())
        return;

    auto& seq = manager.getRiff (gesture.riff);
    const int end = noteEnd (note);
    // The lock is held for this scan and released before setNote. With a neighbour at 0 to 250 and
    // the note at 400 to 600, lowest becomes 250 and the start may lie between 250 and 575.
    int lowest = 0;
    {
        const ZLRiffLock::ScopedLockType sl (seq.getLock());
        for (size_t i = 0; i < seq.notes.size(); ++i)
        {
            const auto& other = seq.notes[i];
            if (i != gesture.note && other.excluded == 0 && other.pitch == note.pitch && noteEnd (other) <= note.start)
                lowest = std::max (lowest, noteEnd (other));
        }
    }

    const auto startStep = note.start / 100;
    const auto column = getColumn (startStep);
    // The floor keeps the division below valid when the column has no width.
    const auto columnWidth = std::max (0.001f, column.getWidth());
    const auto minX = xForStep ((float) lowest / 100.0f, 0);
    const auto maxX = xForStep ((float) end / 100.0f, 0) - 0.25f * columnWidth;
    const auto cx = juce::jlimit (minX, std::max (minX, maxX), (float) x);

    // The offset is measured from the left edge of the current start step and may be negative:
    // step 4 at x 80, width 20 and cx 70 give 400 - 50 = 350.
    auto raw = startStep * 100 + (int) ((cx - column.getX()) / columnWidth * 100.0f);
    raw = juce::jlimit (lowest, std::max (lowest, end - 25), raw);

    const auto snapped = ZLNoteEditRules::snapEdge (raw);
    // Snapping can leave the allowed range again, so both limits are applied once more: with
    // lowest 250, a snapped 240 becomes 250.
    const auto newStart = snapped >= lowest ? std::min (snapped, end - 25) : lowest;
    // A note ending before 25 would give a negative start, which must not reach the unsigned cast.
    if (newStart == note.start || newStart < 0)
        return;

    note.start = static_cast<uint16_t> (newStart);
    // Length follows from the fixed end: end 600 and new start 350 give 250.
    note.length = static_cast<uint16_t> (end - newStart);
    seq.setNote (gesture.note, note);
    selectNote (gesture.riff, gesture.note);
    ZLNoteEditRules::activateBlocksUnderNote (seq, note, false);
}

// Moves the end while the start stays put. The length stays between 25 and the steps left in the
// grid, or fewer when a later note of the same pitch is in the way.
void ZLRiffView::dragResizeEnd (int x)
{
    ZLNote note;
    if (!readGestureNote (note) || note.excluded != 0 || note.start / 100 >= stepCount())
        return;

    auto& seq = manager.getRiff (gesture.riff);
    const auto startStep = note.start / 100;
    int maxSteps = stepCount() - startStep;
    {
        const ZLRiffLock::ScopedLockType sl (seq.getLock());
        for (size_t i = 0; i < seq.notes.size(); ++i)
        {
            const auto& other = seq.notes[i];
            // The extra step lets the end run over the neighbour's first step: a note on step 2
            // with a neighbour on step 5 gets 4 steps. mouseUp then removes the notes that
            // conflict.
            if (i != gesture.note && other.excluded == 0 && other.pitch == note.pitch && other.start / 100 > startStep)
                maxSteps = std::min (maxSteps, other.start / 100 - startStep + 1);
        }
    }

    const auto column = getColumn (startStep);
    const auto columnWidth = std::max (0.001f, column.getWidth());
    const auto cx = juce::jlimit (column.getX(), column.getX() + columnWidth * (float) maxSteps, (float) x);

    const auto rawEnd = note.start + std::max (25, (int) ((cx - column.getX()) / columnWidth * 100.0f));
    const auto snappedEnd = ZLNoteEditRules::snapEdge (rawEnd);
    // With start 200 and maxSteps 4, a snapped end of 650 gives 450 and is cut to 400, while 210
    // gives 10 and is raised to 25.
    const auto length = std::min (std::max (25, snappedEnd - note.start), maxSteps * 100);
    if (length == note.length)
        return;

    note.length = static_cast<uint16_t> (length);
    seq.setNote (gesture.note, note);
    selectNote (gesture.riff, gesture.note);
    ZLNoteEditRules::activateBlocksUnderNote (seq, note, true);
}

// Works from the values stored at the press and not from the previous drag event, so snapping
// errors don't add up over a long drag.
void ZLRiffView::dragMove (juce::Point<int> position)
{
    ZLNote note;
    if (!readGestureNote (note) || note.excluded != 0)
        return;

    const auto steps = stepCount();
    // Keeps the grabbed spot under the pointer: a note at 300 pressed at 340 and dragged to 560
    // gives 560 - 340 + 300 = 520 before snapping.
    auto start = (int) (xToStepPosition (position.x) * 100.0f) - gesture.originPosition + gesture.originStart;
    start = ZLNoteEditRules::snapMoveStart (start);

    auto length = (int) note.length;
    // A note longer than the whole grid has no place to move to, so it is cut to one step.
    if (length > steps * 100)
        length = 100;
    // Keeps the whole note inside the grid: 16 steps and length 200 allow starts from 0 to 1400.
    start = juce::jlimit (0, std::max (0, steps * 100 - length), start);

    const auto range = getVisiblePitchRange();
    const auto row = juce::jlimit (range.getStart(), range.getEnd(), yToPitch (position.y));
    const auto pitch = pitchOfRow (row);

    // Most small pointer moves snap back to the same cell, and those write nothing.
    if (start == note.start && pitch == note.pitch && length == note.length)
        return;

    note.start = static_cast<uint16_t> (start);
    note.length = static_cast<uint16_t> (length);
    note.pitch = static_cast<uint8_t> (pitch);
    auto& seq = manager.getRiff (gesture.riff);
    seq.setNote (gesture.note, note);
    selectNote (gesture.riff, gesture.note);
    ZLNoteEditRules::activateBlocksUnderNote (seq, note, false);
    refreshAfterEdit (true);
}

void ZLRiffView::removeConflictingNotes()
{
    ZLNote moved;
    if (!readGestureNote (moved))
        return;

    // The predicate gets a note without its index, so the edited note is told apart by value.
    // Excluded notes stay as well.
    manager.getRiff (gesture.riff).removeNotesIf (
        [moved] (ZLNote other)
        { return other.excluded == 0 && other != moved && ZLNoteEditRules::notesConflict (moved, other); });
}

// Finishes the action chosen at the press. Lock changes happen here and not in mouseDown, on the
// step that was pressed, even if the pointer has moved since.
void ZLRiffView::mouseUp (const juce::MouseEvent& e)
{
    const auto action = currentAction;
    const auto moved = e.mouseWasDraggedSinceMouseDown();

    switch (action)
    {
        case MouseAction::toggleLock:
        {
            auto& seq = shown();
            const auto [found, index] = seq.findNoteAtStep (gesture.step);
            if (!found)
            {
                seq.addNoteAtStep (gesture.step, 1, 0, 1, 1, true);
                break;
            }

            ZLNote note;
            {
                const ZLRiffLock::ScopedLockType sl (seq.getLock());
                // The lock wasn't held between findNoteAtStep and this read, so the index is
                // checked again.
                if (index >= seq.notes.size())
                    break;
                note = seq.notes[index];
            }
            // An excluded note is removed from the step; another note has its lock flag flipped.
            if (note.excluded != 0)
            {
                seq.removeNote (index);
            }
            else
            {
                note.locked = note.locked != 0 ? 0 : 1;
                seq.setNote (index, note);
            }
            break;
        }

        case MouseAction::move:
            if (moved)
            {
                removeConflictingNotes();
                ZLNote note;
                if (readGestureNote (note))
                    ZLNoteEditRules::activateBlocksUnderNote (manager.getRiff (gesture.riff), note, false);
            }
            else if (clickedSelected)
            {
                refreshAfterEdit (false);
            }
            break;

        case MouseAction::resizeStart:
        case MouseAction::resizeEnd:
            // A plain click on an edge changes no length, so it must not remove neighbours either.
            if (moved)
                removeConflictingNotes();
            break;

        case MouseAction::erase:
            if (!moved)
            {
                const auto step = gesture.cellStep;
                const auto pitch = gesture.cellPitch;
                // The press has already erased this cell in the shown riff. A click without a drag
                // extends that to all riffs, while an erasing drag stays within the shown one.
                for (int r = 0; r < ZLManager::numRiffs; ++r)
                    manager.getRiff (r).removeNotesIf (
                        [step, pitch] (ZLNote n)
                        {
                            const auto first = n.start / 100;
                            return n.pitch == pitch && first <= step && step < first + wholeSteps (n);
                        });
            }
            break;

        case MouseAction::none:
        case MouseAction::draw:
            break;
    }

    // The dimmed neighbours of a moved or resized note come back.
    ZLNote note;
    if ((action == MouseAction::move || action == MouseAction::resizeStart || action == MouseAction::resizeEnd) &&
        readGestureNote (note))
        invalidateNote (note);

    // Reset after the last readGestureNote, which fails once hasNote is false.
    currentAction = MouseAction::none;
    gesture.hasNote = false;
    endTransaction();
    requestRepaint (false);
}

void ZLRiffView::mouseDoubleClick (const juce::MouseEvent& e)
{
    uint8_t riff = 0, index = 0;
    juce::Rectangle<float> rect;
    float endX = 0.0f;
    if (!hitTestNoteAtPosition (e.getPosition(), riff, index, rect, endX))
        return;

    clearSelection();
    beginTransaction();
    manager.getRiff (riff).removeNote (index);
    endTransaction();
}

void ZLRiffView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Without a target the wheel event is dropped.
    if (wheelTarget != nullptr)
        wheelTarget->mouseWheelMove (e, wheel);
}

bool ZLRiffView::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Returning false leaves the key unhandled, so JUCE can offer it to parent components.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    if (key.getKeyCode() == juce::KeyPress::upKey)
        return transposeSelectedNote (1);
    if (key.getKeyCode() == juce::KeyPress::downKey)
        return transposeSelectedNote (-1);
    return false;
}

bool ZLRiffView::transposeSelectedNote (int semitones)
{
    uint8_t riff = 0, index = 0;
    ZLNote note;
    if (!getSelectedNote (riff, index, &note))
        return false;

    const auto pitch = juce::jlimit (0, 127, (int) note.pitch + semitones);
    // At the limit, such as 127 plus 1, the key still counts as handled but no transaction is
    // opened, so no empty undo step is pushed.
    if (pitch == note.pitch)
        return true;

    beginTransaction();
    note.pitch = static_cast<uint8_t> (pitch);
    manager.getRiff (riff).setNote (index, note);
    selectNote (riff, index);
    endTransaction();
    return true;
}
