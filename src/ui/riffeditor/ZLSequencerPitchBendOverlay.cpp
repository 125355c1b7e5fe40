/*
 * Lays the manager's shared bends over the riff's steps as pairs of editors, paints the step
 * columns behind them and works out which steps a drop or a drag would give a bend. Control meets
 * in resized(): the listener callbacks and the mouse and drag handlers change some state and call
 * it, and it rereads the bend list and hands out the pooled pairs again from index 0. A pair thus
 * has no lasting tie to a bend, and its bendIndex holds only until the next layout. The layout
 * also caches stepCount, which the geometry and the edit checks measure against.
 */
#include "ui/riffeditor/ZLSequencerPitchBendOverlay.h"

#include "ui/riffeditor/ZLBendRangeEditor.h"
#include "ui/riffeditor/ZLBendShapeEditor.h"
#include "ui/riffeditor/ZLBendStepBackground.h"
#include "ui/riffeditor/ZLRiffView.h"

#include <algorithm>
#include <cmath>

namespace
{
// Left and top rounded up, right and bottom down: an editor never pokes into its neighbour's step.
juce::Rectangle<int> inward (juce::Rectangle<float> r)
{
    const int left = (int) std::ceil (r.getX());
    const int top = (int) std::ceil (r.getY());
    const int right = (int) std::floor (r.getRight());
    const int bottom = (int) std::floor (r.getBottom());
    // A span from 10.3 to 20.8 becomes 11 to 20, 9 px wide. One with no whole pixel inside, such
    // as 10.2 to 10.7, gives 11 and 10, so the size is held at 0 instead of turning negative.
    return {left, top, std::max (0, right - left), std::max (0, bottom - top)};
}

// Cuts the rectangle to a band of rows and keeps its x and width; a rectangle outside the band
// gets height 0.
juce::Rectangle<float> withinRows (juce::Rectangle<float> r, float top, float bottom)
{
    const float y0 = std::max (r.getY(), top);
    const float y1 = std::min (r.getBottom(), bottom);
    return r.withY (y0).withHeight (std::max (0.0f, y1 - y0));
}
} // namespace

ZLSequencerPitchBendOverlay::ZLSequencerPitchBendOverlay (ZLRiffView* view, ZLManager& m, uint8_t riff)
    : riffView (view), manager (m), riffIndex (riff)
{
    // An index past the last riff leaves the sequencer null. Layout, painting and drops then do
    // nothing, while the manager is still listened to.
    if (riffIndex < ZLManager::numRiffs)
        sequencer = &manager.getRiff (riffIndex);

    // All pairs are created here and stay hidden until a layout fills them, so no editor is
    // created or destroyed while one of its own callbacks runs.
    for (size_t i = 0; i < numPairs; ++i)
    {
        auto& range = *rangeEditors.emplace_back (std::make_unique<BendRangeEditor> (juce::Colour (tintColour)));
        addChildComponent (range);
        auto& shape = *shapeEditors.emplace_back (std::make_unique<BendShapeEditor> (juce::Colour (tintColour)));
        addChildComponent (shape);
        // Sends the shape editor's mouse events to this overlay's mouse methods too, where
        // eventComponent tells which editor was hit. False leaves out the events of the editor's
        // children.
        shape.addMouseListener (this, false);

        // Both read the bend index of the last layout when they fire; the spare pair's index is past the
        // list's end, which the manager ignores.
        range.slider.onValueChange = [this, editor = &range]
        {
            const auto bends = manager.getSharedBends();
            if (editor->bendIndex >= bends.size())
                return;
            // The bend is read afresh and written back whole with only its depth changed, so
            // start, length and shape stay as the manager has them.
            auto bend = bends[editor->bendIndex];
            bend.depth = (uint8_t) juce::roundToInt (editor->slider.getValue());
            manager.replacePitchBend (editor->bendIndex, bend);
        };
        shape.deleteButton.onClick = [this, editor = &shape] { manager.removePitchBend (editor->bendIndex); };
    }

    if (sequencer != nullptr)
        sequencer->addListener (this);
    manager.addListener (this);
}

ZLSequencerPitchBendOverlay::~ZLSequencerPitchBendOverlay()
{
    // Destroyed in the middle of a drag, the overlay still has the transaction open that
    // mouseDrag() began, and no mouseUp() will come to close it.
    if (editTransactionOpen)
        manager.endUndoTransaction();
    manager.removeListener (this);
    if (sequencer != nullptr)
        sequencer->removeListener (this);
    for (auto& shape : shapeEditors)
        shape->removeMouseListener (this);
}

void ZLSequencerPitchBendOverlay::setRiffView (ZLRiffView* view)
{
    riffView = view;
    resized();
    repaint();
}

void ZLSequencerPitchBendOverlay::pitchShapesChanged()
{
    // Only the editors depend on the bends. The painted columns do not, so no repaint of the
    // overlay is asked for.
    resized();
}

void ZLSequencerPitchBendOverlay::bendLaneChanged()
{
    resized();
}

void ZLSequencerPitchBendOverlay::stepCountChanged (uint8_t, uint8_t)
{
    resized();
    // The painted columns follow the step count and their beat groups follow the note length, so
    // the background is redrawn as well as the editors.
    repaint();
}

void ZLSequencerPitchBendOverlay::noteLengthChanged (uint8_t, ZLNoteLength)
{
    resized();
    repaint();
}

int ZLSequencerPitchBendOverlay::noteLengthIndex() const
{
    return sequencer != nullptr ? (int) sequencer->getNoteLength() : 4;
}

int ZLSequencerPitchBendOverlay::dropRangeFor() const
{
    if (sequencer == nullptr)
        return 1;
    const auto range = sequencer->getDice().getBendRange();
    // A dice range of 2 to 5 gives 3; a range of 2 to 2 gives 2.
    return range.getEnd() - range.getStart() > 0 ? range.getStart() + 1 : range.getStart();
}

int ZLSequencerPitchBendOverlay::trailingNumber (const juce::String& description)
{
    // Walks back from the end over digits, so numbers earlier in the text do not count: "a3 shape
    // 12" stops at the space and gives 12.
    int end = description.length();
    int start = end;
    while (start > 0 && juce::CharacterFunctions::isDigit (description[start - 1]))
        --start;
    if (start == end)
        return 0;
    const int value = description.substring (start, end).getIntValue();
    return start > 0 && description[start - 1] == '-' ? -value : value;
}

//==============================================================================
// Geometry

juce::Rectangle<float> ZLSequencerPitchBendOverlay::columnRect (int column) const
{
    if (riffView == nullptr || column < 0)
        return {};
    const auto c = riffView->getColumn (column);
    if (c.isEmpty())
        return {};
    // The piano roll counts x from its own left edge, margin included, while this overlay begins
    // at the first step.
    return c.translated (-(float) riffView->getLeftMargin(), 0.0f);
}

juce::Rectangle<float> ZLSequencerPitchBendOverlay::spanOf (int start, int length) const
{
    // Only the two end columns are looked up and their union covers those between: start 4 with
    // length 3 joins columns 4 and 6.
    int last = start + length - 1;
    if (last >= stepCount)
        last = stepCount; // no such column: the span ends with the first one
    juce::Rectangle<float> span;
    for (const auto r : {columnRect (start), columnRect (last)})
        if (!r.isEmpty())
            span = span.isEmpty() ? r : span.getUnion (r);

    // Clips left, top and right to the overlay but leaves the bottom alone; the callers cut the
    // rows with withinRows().
    const float left = std::max (0.0f, span.getX());
    const float top = std::max (0.0f, span.getY());
    const float right = std::min ((float) getWidth(), span.getRight());
    return {left, top, std::max (0.0f, right - left), std::max (0.0f, span.getBottom() - top)};
}

int ZLSequencerPitchBendOverlay::stepAt (float x) const
{
    const auto w = (float) getWidth();
    // Takes all steps as equally wide: at 640 px and 32 steps, x 50 gives 2.5 and so step 2. The
    // result is not clamped, and an x at or past the right edge gives stepCount or more, so
    // callers check the range.
    return w > 0.0f ? (int) (x * (float) stepCount / w) : 0;
}

std::optional<size_t> ZLSequencerPitchBendOverlay::firstOverlap (const std::vector<ZLBend>& bends, int start,
                                                                 int length) const
{
    // Both spans exclude their end, so neighbours may touch: a bend at 4 with length 2 does not
    // overlap one starting at 6.
    for (size_t i = 0; i < bends.size(); ++i)
        if (start < bends[i].start + bends[i].length && bends[i].start < start + length)
            return i;
    return std::nullopt;
}

ZLBend ZLSequencerPitchBendOverlay::bendForDropAt (int step, uint8_t shape, uint8_t range) const
{
    ZLBend bend{(uint8_t) step, 1, shape, range};
    // The lookup below takes a byte, so a step outside 0 to 255 has to stop before the cast.
    if (sequencer == nullptr || step < 0 || step >= 256)
        return bend;

    const auto [found, note] = sequencer->getNoteAtStep ((uint8_t) step);
    if (!found)
        return bend;

    // Notes are measured in hundredths of a step. The start rounds down and the length up: start
    // 450 and length 230 give first step 4 and 3 steps.
    const int first = note.start / 100;
    const int steps = (note.length + 99) / 100;
    // A note that some bend touches takes a one-step bend at the drop step.
    if (firstOverlap (manager.getSharedBends(), first, std::max (1, steps)).has_value())
        return bend;

    bend.start = (uint8_t) first;
    // Cuts the bend at the riff's end: a note of 5 steps at step 30 of 32 gives length 2.
    bend.length = (uint8_t) std::clamp (steps, 1, std::max (1, stepCount - first));
    return bend;
}

std::optional<ZLBend> ZLSequencerPitchBendOverlay::candidateFor (int delta) const
{
    // Works on a copy of the bend as it was when the drag began, so delta is the whole shift since
    // then and not an increment.
    auto bend = editedBend;
    if (editMode == moveStart)
    {
        // The length gives way to the start so that the end stays put: start 4, length 3 and delta
        // 1 become start 5, length 2.
        bend.start = (uint8_t) (bend.start + delta);
        bend.length = (uint8_t) (bend.length - delta);
    }
    else if (editMode == moveEnd)
    {
        bend.length = (uint8_t) (bend.length + delta);
    }
    else
    {
        bend.start = (uint8_t) (bend.start + delta); // steps are bytes: a start below 0 wraps past the end
    }

    // Catches moves past either end, since a value below 0 has wrapped to a large byte: start 2
    // moved by -3 becomes 255 and fails in a 32-step riff.
    if (std::max<int> (bend.start, bend.start + bend.length) > stepCount)
        return std::nullopt;
    if (editMode != moveWhole && bend.length == 0)
        return std::nullopt;
    // The dragged bend is off the list during the edit, so it cannot collide with its own old
    // place.
    if (firstOverlap (manager.getSharedBends(), bend.start, bend.length).has_value())
        return std::nullopt;
    return bend;
}

//==============================================================================
// Layout

void ZLSequencerPitchBendOverlay::showPair (size_t pair, const ZLBend& bend, size_t bendIndex,
                                            juce::Rectangle<float> rangeArea, juce::Rectangle<float> shapeArea)
{
    auto& range = *rangeEditors[pair];
    auto& shape = *shapeEditors[pair];
    const int lengthIndex = noteLengthIndex();

    range.setSteps (bend.start, lengthIndex, bend.length);
    // With a notification the slider would call onValueChange and write to the manager from inside
    // a layout.
    range.slider.setValue (bend.depth, juce::dontSendNotification);
    range.bendIndex = (uint8_t) bendIndex;
    range.setBounds (inward (rangeArea));
    range.setVisible (true);
    range.repaint();

    shape.setSteps (bend.start, lengthIndex, bend.length, bend.shape);
    shape.bendIndex = (uint8_t) bendIndex;
    shape.setBounds (inward (shapeArea));
    shape.setVisible (true);
    shape.repaint();
}

void ZLSequencerPitchBendOverlay::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    if (riffView == nullptr || sequencer == nullptr || w <= 0.0f || h <= 0.0f)
        return;

    stepCount = std::max (1, (int) sequencer->stepsCount);
    const auto bends = manager.getSharedBends();
    // One pair is held back as the spare, so at most 128 listed bends are shown.
    const size_t n = std::min (bends.size(), numPairs - 1);
    const float band = std::min (h * 40.0f / 100.0f, h);

    // Pairs are handed out anew, so each is hidden first, and the alpha a drop preview left behind
    // is reset.
    for (size_t i = 0; i < numPairs; ++i)
    {
        rangeEditors[i]->setVisible (false);
        rangeEditors[i]->setAlpha (1.0f);
        shapeEditors[i]->setVisible (false);
        shapeEditors[i]->setAlpha (1.0f);
    }

    const auto mouse = dragOver ? dragPosition : getMouseXYRelative();
    const int m = stepAt ((float) mouse.x);
    bool overBend = false;

    // During an edit the pair after the listed bends shows the bend that mouseDrag() took off the
    // list.
    const size_t shown = editMode != noEdit ? n + 1 : n;
    for (size_t i = 0; i < shown; ++i)
    {
        ZLBend bend = i < n ? bends[i] : editedBend;
        if (i == n)
        {
            // If the place has been taken meanwhile, the bend is shown where the drag began.
            if (const auto moved = candidateFor (editDelta))
                bend = *moved;
        }
        if (bend.start >= stepCount)
            continue;

        const auto span = spanOf (bend.start, bend.length);
        // At 200 px height the range editor gets rows 0 to 80 and the shape editor 78 to 200, a 2
        // px overlap.
        showPair (i, bend, i, withinRows (span, 0.0f, band), withinRows (span, band - 2.0f, h));

        if (m >= bend.start && m < bend.start + bend.length)
        {
            overBend = true;
            if (dragOver)
            {
                // Dropping here would give this bend the dragged shape and range: show that.
                rangeEditors[i]->slider.setValue (dropRange, juce::dontSendNotification);
                shapeEditors[i]->setSteps (bend.start, noteLengthIndex(), bend.length, droppedShape);
            }
        }
    }

    // A preview appears only over a free step and while there are fewer bends than steps; it
    // borrows the spare pair.
    if (dragOver && (int) n < stepCount && !overBend && m >= 0 && m < stepCount)
    {
        const auto preview = bendForDropAt (m, (uint8_t) droppedShape, (uint8_t) dropRange);
        const auto span = spanOf (preview.start, preview.length);
        showPair (n, preview, n, withinRows (span, 0.0f, 0.6f * h), withinRows (span, 0.4f * h, h));
        // 0xab is the transparency, so the preview is drawn at 1 - 171/255, about a third opaque.
        const float alpha = 1.0f - (float) 0xab / 255.0f;
        rangeEditors[n]->setAlpha (alpha);
        shapeEditors[n]->setAlpha (alpha);
    }
}

//==============================================================================
// Painting

void ZLSequencerPitchBendOverlay::paint (juce::Graphics& g)
{
    if (riffView == nullptr || sequencer == nullptr)
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const float t = std::min (h, 1.0f);
    g.setColour (juce::Colour (evenStepColour));
    g.fillRect (0.0f, 0.0f, w, t);

    const int group = ZL::beatGroupFor (noteLengthIndex());
    const float a = w * 0.0842f / 100.0f;
    const int steps = std::max (1, (int) sequencer->stepsCount);
    for (int c = 0; c < steps; ++c)
    {
        const auto column = columnRect (c);
        // Steps change colour by beat group: with a group of 4, steps 0 to 3 take the even colour
        // and 4 to 7 the odd one.
        g.setColour (juce::Colour ((c / group) % 2 != 0 ? oddStepColour : evenStepColour));
        g.fillRect (column.getX() + a, t, column.getWidth(), h - t);
    }
    g.setColour (juce::Colour (separatorColour));
    // Drawn after all the fills so that no column covers a line, and from step 1, since the first
    // column has no left neighbour.
    for (int c = 1; c < steps; ++c)
        g.fillRect (columnRect (c).getX() + a - 0.5f, t, 1.0f, h - t);
}
