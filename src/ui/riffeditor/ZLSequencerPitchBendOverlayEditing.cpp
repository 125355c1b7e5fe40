// The pitch-bend overlay's mouse edit of a bend and the drop of a bend shape.
#include "ui/riffeditor/ZLBendShapeEditor.h"
#include "ui/riffeditor/ZLSequencerPitchBendOverlay.h"

#include <algorithm>
#include <cmath>

namespace
{
// The width of the zone at either end that resizes a bend. A quarter of the width at most leaves
// half of a narrow editor for moving: 40 by 100 px gives 10, while 200 by 100 px is held to 15 by
// the height.
float edgeOf (const juce::Component& editor)
{
    return std::min (0.25f * (float) editor.getWidth(), 0.15f * (float) editor.getHeight());
}
} // namespace

void ZLSequencerPitchBendOverlay::mouseMove (const juce::MouseEvent& e)
{
    // Events come from the overlay itself and, through the listener, from the shape editors; x is
    // then relative to the editor.
    auto* editor = dynamic_cast<BendShapeEditor*> (e.eventComponent);
    if (editor == nullptr)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }
    const float edge = edgeOf (*editor);
    const float x = e.position.x;
    editor->setMouseCursor (x < edge                                      ? juce::MouseCursor::LeftEdgeResizeCursor
                            : x > (float) editor->getWidth() - edge ? juce::MouseCursor::RightEdgeResizeCursor
                                                                       : juce::MouseCursor::NormalCursor);
}

void ZLSequencerPitchBendOverlay::mouseDrag (const juce::MouseEvent& e)
{
    auto* editor = dynamic_cast<BendShapeEditor*> (e.eventComponent);
    if (editor == nullptr || getWidth() <= 0)
        return;

    // The first drag event starts the edit, so a plain click leaves the bend and the undo history
    // alone.
    if (editMode == noEdit)
    {
        const auto bends = manager.getSharedBends();
        if (editor->bendIndex >= bends.size())
            return;

        // The point the user took the bend by decides what the drag does.
        const float edge = edgeOf (*editor);
        const float x = e.mouseDownPosition.x;
        // Copied before the removal below, because candidateFor() and endEdit() build on the
        // original bend.
        editedBend = bends[editor->bendIndex];
        editMode = x < edge ? moveStart : (x <= (float) editor->getWidth() - edge ? moveWhole : moveEnd);
        editDelta = 0;
        // Opened before the removal and closed in endEdit() after the bend is added again, so that
        // both belong to one transaction.
        manager.beginUndoTransaction();
        editTransactionOpen = true;
        // From here the spare pair shows the bend while it is off the list.
        manager.removePitchBend (editor->bendIndex);
    }

    const float stepWidth = (float) getWidth() / (float) std::max (1, stepCount);
    // Rounds to the nearest step: with steps 20 px wide, 29 px gives 1 and 31 px gives 2.
    const int delta = juce::roundToInt ((float) juce::roundToInt (e.position.x - e.mouseDownPosition.x) / stepWidth);
    // A refused position keeps the last allowed shift, so the bend waits there. Only the landing
    // place is checked, so a drag far enough can carry it past a neighbour.
    if (delta != editDelta && candidateFor (delta).has_value())
    {
        editDelta = (int8_t) juce::jlimit (-128, 127, delta);
        resized();
    }
}

void ZLSequencerPitchBendOverlay::mouseUp (const juce::MouseEvent&)
{
    if (editMode == noEdit)
        return;
    endEdit();
}

void ZLSequencerPitchBendOverlay::endEdit()
{
    // Has to come before the mode is cleared, since candidateFor() reads it to know which end
    // moves.
    const auto placed = candidateFor (editDelta);
    // Should the place be taken by now, the original bend goes back rather than being lost.
    const auto bend = placed.value_or (editedBend);
    // Cleared before the add, so that a layout run during it does not show the bend in the spare
    // pair as well.
    editMode = noEdit;
    editDelta = 0;
    manager.addPitchBend (bend);
    if (editTransactionOpen && manager.getUndoHistory().getDepth() > 0)
        manager.endUndoTransaction();
    editTransactionOpen = false;
    resized();
}

//==============================================================================
bool ZLSequencerPitchBendOverlay::isInterestedInDragSource (const SourceDetails& details)
{
    return details.description.isString() && details.description.toString().startsWith ("bend shape");
}

void ZLSequencerPitchBendOverlay::itemDragEnter (const SourceDetails& details)
{
    if (details.description.isString())
    {
        // Shape and range are read once on entry; later moves change only the position.
        droppedShape = trailingNumber (details.description.toString());
        dropRange = dropRangeFor();
        dragOver = true;
    }
    dragPosition = details.localPosition;
    resized();
}

void ZLSequencerPitchBendOverlay::itemDragMove (const SourceDetails& details)
{
    dragPosition = details.localPosition;
    resized();
}

void ZLSequencerPitchBendOverlay::itemDragExit (const SourceDetails&)
{
    // Cleared first, or the layout would draw the preview again.
    dragOver = false;
    resized();
}

void ZLSequencerPitchBendOverlay::itemDropped (const SourceDetails& details)
{
    dragOver = false;
    const auto at = details.localPosition;
    if (!details.description.isString() || sequencer == nullptr || !getLocalBounds().contains (at))
    {
        // A refused drop still needs a layout to take the preview away.
        resized();
        return;
    }

    const auto shape = (uint8_t) trailingNumber (details.description.toString());
    const auto range = (uint8_t) dropRangeFor();
    // stepAt() and bendForDropAt() scale by the cached count, so it is refreshed before they run.
    stepCount = std::max (1, (int) sequencer->stepsCount);
    const auto bend = bendForDropAt (stepAt ((float) at.x), shape, range);

    manager.beginUndoTransaction();
    const auto bends = manager.getSharedBends();
    // A drop on an existing bend keeps its start and length and changes only shape and depth.
    // bendForDropAt() falls back to one step when a bend touches the note, so the hit is the bend
    // right under the drop.
    if (const auto hit = firstOverlap (bends, bend.start, bend.length))
    {
        auto changed = bends[*hit];
        changed.shape = shape;
        changed.depth = range;
        manager.replacePitchBend ((uint8_t) *hit, changed);
    }
    else
    {
        manager.addPitchBend (bend);
    }
    manager.endUndoTransaction();
    resized();
}
