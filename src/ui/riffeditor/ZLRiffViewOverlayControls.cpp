/*
 * Turns clicks and slider moves on the overlay into changes to the riffs, their dice and the
 * visible pitch range. Two dispatchers compare the sender with the overlay's controls and hand
 * over to a handler for each action. The pitch handlers share visibleRange, which includes both of
 * its end notes: they clamp it to 0 to 127, store it, then pass it to the piano roll and to each
 * riff's dice. The edit handlers loop over the riffs or go through the manager, and several wrap
 * their writes in an undo transaction that must be closed again.
 */
#include "ui/riffeditor/ZLRiffView.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"

#include <cmath>

void ZLRiffViewOverlay::sliderValueChanged (juce::Slider* slider)
{
    if (slider == pitchMinSlider->slider.get())
        pitchRangeSliderMoved (false);
    else if (slider == pitchMaxSlider->slider.get())
        pitchRangeSliderMoved (true);
    else if (slider == pitchScrollSlider.get())
        pitchScrollMoved();
    else if (slider == pitchInfinitySteps.get())
        setLaneInfinitySteps (InfinityLane::pitch, juce::roundToInt (slider->getValue()));
    else if (slider == volumeInfinitySteps.get())
        setLaneInfinitySteps (InfinityLane::volume, juce::roundToInt (slider->getValue()));
    else if (slider == bendInfinitySteps.get())
        setLaneInfinitySteps (InfinityLane::bend, juce::roundToInt (slider->getValue()));
}

// The bend shape buttons are searched last, by index, because they belong to the selector and are
// not members of the overlay.
void ZLRiffViewOverlay::buttonClicked (juce::Button* button)
{
    // JUCE flips a toggling button before it calls the listener, so this is the new state, not the
    // one before the click.
    const auto on = button->getToggleState();

    if (button == pitchRangeLock.get())
        setPitchRangeLocked (on);
    else if (button == pitchInfinityToggle.get())
        setLaneInfinityActive (InfinityLane::pitch, on);
    else if (button == volumeInfinityToggle.get())
        setLaneInfinityActive (InfinityLane::volume, on);
    else if (button == bendInfinityToggle.get())
        setLaneInfinityActive (InfinityLane::bend, on);
    else if (button == pitchInfinityDec.get())
        stepInfinityCount (InfinityLane::pitch, -1);
    else if (button == pitchInfinityInc.get())
        stepInfinityCount (InfinityLane::pitch, 1);
    else if (button == volumeInfinityDec.get())
        stepInfinityCount (InfinityLane::volume, -1);
    else if (button == volumeInfinityInc.get())
        stepInfinityCount (InfinityLane::volume, 1);
    else if (button == bendInfinityDec.get())
        stepInfinityCount (InfinityLane::bend, -1);
    else if (button == bendInfinityInc.get())
        stepInfinityCount (InfinityLane::bend, 1);
    else if (button == randomButton.get())
        triggerGlobalDice();
    else if (button == remixButton.get())
        triggerRemixDice();
    else if (button == zoomInButton.get())
        zoomPitchRange (-1);
    else if (button == zoomOutButton.get())
        zoomPitchRange (1);
    else if (button == foldButton.get())
        foldRiffs (on);
    else if (button == fitButton.get())
        fitRiffsToScale();
    else if (button == showScaleButton.get())
        showScaleInRiffs (on);
    else if (button == transposeUpButton.get())
        transposeRiffs (1);
    else if (button == transposeDownButton.get())
        transposeRiffs (-1);
    else if (button == shiftRightButton.get())
        shiftRiffs (1);
    else if (button == shiftLeftButton.get())
        shiftRiffs (-1);
    else
        for (int i = 0; i < SquareBendShapeSelector::numShapes; ++i)
            if (button == bendShapeSelector->getButton (i))
                toggleBendShape (i);
}

//==============================================================================
// The visible pitch range

void ZLRiffViewOverlay::pitchRangeSliderMoved (bool maximumMoved)
{
    auto low = juce::roundToInt (pitchMinSlider->slider->getValue());
    auto high = juce::roundToInt (pitchMaxSlider->slider->getValue());

    // The slider being moved wins and pushes the other along. With a minimum of 60, dragging the
    // maximum down to 55 sets both to 55.
    if (maximumMoved && high < low)
    {
        // Silent, because a notification would enter sliderValueChanged and run this method again
        // for the other slider.
        pitchMinSlider->slider->setValue (high, juce::dontSendNotification);
        low = high;
    }
    else if (!maximumMoved && low > high)
    {
        pitchMaxSlider->slider->setValue (low, juce::dontSendNotification);
        high = low;
    }

    const auto lo = juce::jlimit (0, 127, low);
    visibleRange = {lo, std::max (lo, juce::jlimit (0, 127, high))};
    showVisibleRange();
}

// Moves the window without changing its length. For 48 to 72 the length is 24, so the bottom can
// go up to 103; a scroll value of 110 gives 103 to 127. The scroll slider is the source here, so
// this does not go through showVisibleRange, which would set it again.
void ZLRiffViewOverlay::pitchScrollMoved()
{
    const auto span = visibleRange.getLength();
    const auto bottom = juce::jlimit (0, 127 - span, juce::roundToInt (pitchScrollSlider->getValue()));
    visibleRange = {bottom, std::max (bottom, bottom + span)};
    riffView->setVisiblePitchRange (visibleRange);
    applyVisiblePitchRangeToGeneration();
}

void ZLRiffViewOverlay::updatePitchScrollSlider()
{
    const auto low = juce::jlimit (0, 127, visibleRange.getStart());
    const auto high = std::max (low, juce::jlimit (0, 127, visibleRange.getEnd()));
    // The highest bottom note that keeps the window within 127: 48 to 72 gives 103, and the full 0
    // to 127 gives 0, which leaves nothing to scroll.
    const auto top = std::max (127 - (high - low), 0);

    pitchScrollSlider->setEnabled (top > 0);
    if (top > 0)
    {
        pitchScrollSlider->setRange (0.0, (double) top, 1.0);
        pitchScrollSlider->setValue (juce::jlimit (0, top, low), juce::dontSendNotification);
    }
    else
    {
        // A JUCE slider needs a range longer than zero, so the disabled slider gets a dummy one.
        pitchScrollSlider->setRange (0.0, 1.0);
        pitchScrollSlider->setValue (0.0, juce::dontSendNotification);
    }
}

void ZLRiffViewOverlay::showVisibleRange()
{
    updatePitchScrollSlider();
    riffView->setVisiblePitchRange (visibleRange);
    applyVisiblePitchRangeToGeneration();
}

// Direction -1 narrows and 1 widens the window by one semitone at each end. 48 to 72 counts 25
// notes; narrowing gives 23 around the same centre, so 49 to 71.
void ZLRiffViewOverlay::zoomPitchRange (int direction)
{
    auto low = juce::jlimit (0, 127, visibleRange.getStart());
    auto high = std::max (low, juce::jlimit (0, 127, visibleRange.getEnd()));
    const auto span = high - low + 1;
    // A single note cannot shrink and 128 notes cannot grow; the range then stays as it is.
    const auto newSpan = juce::jlimit (1, 128, span + 2 * direction);

    if (newSpan != span)
    {
        const auto centred = (double) (low + high) * 0.5 - (double) (newSpan - 1) * 0.5;
        // At an edge the window slides instead of losing notes: widening 100 to 127 would want 99
        // to 128, so low becomes 98 and high 127. A centre between two notes rounds to the even
        // one, so 60 to 61 shrinks to 60.
        low = juce::jlimit (0, 127 - (newSpan - 1), (int) std::nearbyint (centred));
        high = std::max (low, low + newSpan - 1);
    }

    visibleRange = {low, high};
    showVisibleRange();
}

// Also switches the custom range flag on, so scrolling or zooming sets the same flag that
// setPitchRangeLocked writes.
void ZLRiffViewOverlay::applyVisiblePitchRangeToGeneration()
{
    const auto low = juce::jlimit (0, 127, visibleRange.getStart());
    const juce::Range<int> range (low, std::max (low, juce::jlimit (0, 127, visibleRange.getEnd())));

    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& dice = manager.getRiff (r).getDice();
        dice.setCustomPitchRange (true);
        dice.setPitchRange (range);
    }
}

void ZLRiffViewOverlay::setPitchRangeLocked (bool locked)
{
    manager.beginUndoTransaction();
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        manager.getRiff (r).getDice().setCustomPitchRange (locked);
    manager.endUndoTransaction();
}

//==============================================================================
// Lane infinity, written into all six riffs

void ZLRiffViewOverlay::setLaneInfinityActive (InfinityLane lane, bool active)
{
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        switch (lane)
        {
            case InfinityLane::pitch:
                riff.setPitchInfinityActive (active);
                break;
            case InfinityLane::volume:
                riff.setVolumeInfinityActive (active);
                break;
            case InfinityLane::bend:
                riff.setBendInfinityActive (active);
                break;
        }
    }
}

void ZLRiffViewOverlay::setLaneInfinitySteps (InfinityLane lane, int steps)
{
    // Clamped before the cast, because an int outside 0 to 255 would wrap in uint8_t, with -1
    // becoming 255.
    const auto count = static_cast<uint8_t> (juce::jlimit (1, 16, steps));
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        switch (lane)
        {
            case InfinityLane::pitch:
                riff.setPitchInfinitySteps (count);
                break;
            case InfinityLane::volume:
                riff.setVolumeInfinitySteps (count);
                break;
            case InfinityLane::bend:
                riff.setBendInfinitySteps (count);
                break;
        }
    }
}

// Goes through the slider rather than straight to the riffs. The synchronous notification makes
// sliderValueChanged call setLaneInfinitySteps before this returns, so display and riffs change
// together. At either end the value stays the same and JUCE sends nothing.
void ZLRiffViewOverlay::stepInfinityCount (InfinityLane lane, int delta)
{
    auto* steps = controlsOf (lane).steps;
    steps->setValue (juce::jlimit (steps->getMinimum(), steps->getMaximum(), steps->getValue() + delta),
                     juce::sendNotificationSync);
}

//==============================================================================
// Edits of the riffs

void ZLRiffViewOverlay::incDecStepped (ZLIncDecButtons*, int delta)
{
    // Riff 0's volume lock decides for the shared lane as a whole.
    if (manager.getRiff (0).getDice().getVolumeLock())
        return;

    manager.beginUndoTransaction();
    for (int step = 0; step < ZLSequencerBase::numSteps; ++step)
    {
        // Computed as int, so 0 minus 1 is held at 0 before the cast. Steps that hit a limit lose
        // their distance to the others, and nudging back does not restore it.
        const auto value = juce::jlimit (0, 127, (int) manager.getSharedVolume ((uint8_t) step) + delta);
        manager.setVolumeStep ((uint8_t) step, (uint8_t) value, true, false);
    }
    manager.endUndoTransaction();
}

// Opens a transaction that incDecGestureEnded has to close, so the two callbacks must come in
// pairs.
void ZLRiffViewOverlay::incDecGestureStarted()
{
    manager.beginUndoTransaction();
}

void ZLRiffViewOverlay::incDecGestureEnded()
{
    manager.endUndoTransaction();
}

// Opens no undo transaction itself; both dice methods wrap the call, so riffs and lanes fall into
// the same one.
void ZLRiffViewOverlay::regenerateRiffsAndLanes()
{
    manager.forEachSelectedAndLinkedRiff (
        [] (ZLSequencer& riff)
        {
            riff.generateSequence (5);
            riff.notifyRiffRegenerated();
        });
    manager.randomizeVolumeLane();
    manager.randomizeStutterLane();
    manager.randomizeBendLane();
}

void ZLRiffViewOverlay::triggerGlobalDice()
{
    manager.beginUndoTransaction();
    regenerateRiffsAndLanes();
    manager.endUndoTransaction();
}

// Runs the same regeneration under dice mode 1. The earlier mode has to be read before it is
// overwritten, so that it can be put back afterwards.
void ZLRiffViewOverlay::triggerRemixDice()
{
    const auto mode = manager.getDiceMode();
    manager.beginUndoTransaction();
    manager.setDiceMode (1);
    regenerateRiffsAndLanes();
    manager.setDiceMode (mode);
    manager.endUndoTransaction();
}

// A selected note takes precedence: when the view returns true, the riffs as a whole are left
// alone.
void ZLRiffViewOverlay::transposeRiffs (int semitones)
{
    if (riffView->transposeSelectedNote (semitones))
        return;

    manager.beginUndoTransaction();
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        manager.getRiff (r).transpose (static_cast<int8_t> (semitones));
    riffView->refresh();
    manager.endUndoTransaction();
}

void ZLRiffViewOverlay::shiftRiffs (int direction)
{
    manager.beginUndoTransaction();
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        manager.getRiff (r).shiftSequence (static_cast<int8_t> (direction));
    riffView->refresh();
    manager.endUndoTransaction();
}

void ZLRiffViewOverlay::foldRiffs (bool folded)
{
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        manager.getRiff (r).setFold (folded);
}

void ZLRiffViewOverlay::fitRiffsToScale()
{
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        manager.getRiff (r).fitToScale();
    refreshControls();
}

void ZLRiffViewOverlay::showScaleInRiffs (bool show)
{
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        manager.getRiff (r).setShowScale (show);
}

// Copies one bit, the button's state after the click, into each riff. The other bits stay as that
// riff had them, and a riff that already matches is not written again.
void ZLRiffViewOverlay::toggleBendShape (int index)
{
    const auto* button = bendShapeSelector->getButton (index);
    if (button == nullptr)
        return;

    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& dice = manager.getRiff (r).getDice();
        auto shapes = dice.getBendShapes();
        shapes.set ((size_t) index, button->getToggleState());
        if (shapes != dice.getBendShapes())
            dice.setBendShapes (shapes);
    }
}

// Silent, so that showing the shapes does not set off toggleBendShape. numShapes must not exceed
// 13, as the bitset throws when tested beyond its size.
void ZLRiffViewOverlay::updateBendShapeButtons (std::bitset<13> shapes)
{
    for (int i = 0; i < SquareBendShapeSelector::numShapes; ++i)
        if (auto* button = bendShapeSelector->getButton (i))
            button->setToggleState (shapes.test ((size_t) i), juce::dontSendNotification);
}
