// What the panel's controls do: each gesture becomes a manager or riff operation, with the undo step
// the control calls for. The model's notifications then bring the controls along.
#include "ui/sequencer/ZLSequencerPanel.h"

#include "ui/sequencer/ZLSequencerPanelHelpers.h"
#include "ui/sequencer/ZLUndoScope.h"
#include "ui/widgets/ZLFade.h"

namespace
{
// Indexed by the division slider's position, so position 1 asks for 8 blocks.
constexpr std::array<uint8_t, 3> divisionCounts{4, 8, 16};

// Brings a rate to 1, 2 or 4: zero and negatives become 1, while 3 and everything above become 4.
uint8_t quantiseRate (int rate)
{
    return rate <= 1 ? 1 : (rate == 2 ? 2 : 4);
}

// Seeded once per thread, so that repeated presses do not repeat the same octaves.
juce::Random& octaveRandom()
{
    thread_local juce::Random random = []
    {
        juce::Random r;
        r.setSeedRandomly();
        return r;
    }();
    return random;
}
} // namespace

void ZLSequencerPanel::comboBoxChanged (juce::ComboBox* box)
{
    if (box == rootBox.get())
    {
        const int id = rootBox->getSelectedId();
        // Item ids are the root plus one, because a combo box reports 0 when nothing is selected.
        // Id 1 is therefore root 0, and an empty selection changes nothing.
        if (id < 1)
            return;
        ZLUndoScope undo (manager);
        manager.forEachSelectedAndLinkedRiff ([id] (ZLSequencer& riff) { riff.setScaleRoot (static_cast<uint8_t> (id - 1)); });
    }
    else if (box == rateBox.get())
    {
        const auto& rates = ZL::getRateNoteLengths();
        // With no selection the index is -1, which the limit turns into the first entry. The row
        // then goes through the rate list, since triplets are left out of it: row 4 is note length
        // 5, not 4.
        const int i = juce::jlimit (0, static_cast<int> (rates.size()) - 1, rateBox->getSelectedItemIndex());
        manager.setNoteLengthForAllRiffs (static_cast<ZLNoteLength> (rates[static_cast<size_t> (i)]));
    }
}

void ZLSequencerPanel::sliderValueChanged (juce::Slider* slider)
{
    const int v = juce::roundToInt (slider->getValue());

    if (slider == swingSlider.get())
    {
        manager.forEachSelectedAndLinkedRiff ([v] (ZLSequencer& riff) { riff.setShuffle (static_cast<uint8_t> (v)); });
    }
    else if (slider == pitchStartSlider || slider == pitchEndSlider)
    {
        pitchRangeMoved (slider);
    }
    else if (slider == fillSlider)
    {
        fillMoved (v);
    }
    else if (slider == divisionSlider.get())
    {
        const auto i = static_cast<size_t> (juce::jlimit (0, 2, v));
        manager.setGategridBlockCount (divisionCounts[i]);
    }
    else if (slider == octaveSlider.get())
    {
        octaveMoved (v);
    }
}

void ZLSequencerPanel::sliderDragStarted (juce::Slider*)
{
    // Brackets the whole drag, so the many value changes in between belong to one transaction. The
    // swing and pitch range handlers open no scope of their own and rely on this pair.
    manager.beginUndoTransaction();
}

void ZLSequencerPanel::sliderDragEnded (juce::Slider*)
{
    manager.endUndoTransaction();
}

// Writes one range to all riffs, whatever the selection. Dragging the start to 70 while the end is
// at 64 pulls the end to 70, giving 70 to 70. The follower is set without notification, so it does
// not come back through sliderValueChanged.
void ZLSequencerPanel::pitchRangeMoved (juce::Slider* moved)
{
    // The two ends never cross: the one not moved follows the one that was.
    if (moved == pitchStartSlider && pitchStartSlider->getValue() > pitchEndSlider->getValue())
        pitchEndSlider->setValue (pitchStartSlider->getValue(), juce::dontSendNotification);
    else if (moved == pitchEndSlider && pitchEndSlider->getValue() < pitchStartSlider->getValue())
        pitchStartSlider->setValue (pitchEndSlider->getValue(), juce::dontSendNotification);

    const int start = juce::roundToInt (pitchStartSlider->getValue());
    const int end = juce::jmax (start, juce::roundToInt (pitchEndSlider->getValue()));
    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        auto& dice = manager.getRiff (i).getDice();
        // Moving either end also switches the custom range on, the same flag that the pitch lock
        // button sets and clears.
        dice.setCustomPitchRange (true);
        dice.setPitchRange (start, end);
    }
}

void ZLSequencerPanel::fillMoved (int value)
{
    ZLUndoScope undo (manager);
    // Setting an amount by hand ends the linked fill, inside the same undo scope as the new
    // amount.
    if (manager.getRootGhostFill())
        manager.setRootGhostFill (false);
    const auto amount = static_cast<uint8_t> (juce::jlimit (0, 100, value));
    manager.forEachSelectedAndLinkedRiff (
        [amount] (ZLSequencer& riff)
        {
            // The amount goes into the dice before applyRootNotes runs on the same riff.
            riff.getDice().setRootGhostFill (amount);
            riff.applyRootNotes();
        });
}

void ZLSequencerPanel::octaveMoved (int value)
{
    // Semitones become an index from 0 to 4: -24 gives 0, 0 gives 2 and 24 gives 4. Values between
    // octaves are cut downwards, so 7 gives 31 / 12 = 2.
    const auto index = static_cast<uint8_t> (juce::jlimit (0, 4, (value + 24) / 12));
    ZLUndoScope undo (manager);
    manager.forEachSelectedAndLinkedRiff ([index] (ZLSequencer& riff) { riff.setOctave (index, true); });
    manager.setOctaveShift (index);
}

void ZLSequencerPanel::buttonClicked (juce::Button* button)
{
    if (button == scaleButton.get())
    {
        scaleButtonClicked();
    }
    else if (button == pitchLockButton.get())
    {
        const bool on = pitchLockButton->getToggleState();
        ZLUndoScope undo (manager);
        // Only the flag changes here; the range held by each riff's dice is not passed again.
        for (int i = 0; i < ZLManager::numRiffs; ++i)
            manager.getRiff (i).getDice().setCustomPitchRange (on);
    }
    else if (button == lockButton.get())
    {
        lockModeClicked();
    }
    else if (button == lockResetButton.get())
    {
        resetBlockLocks();
    }
    else if (button == randomLinkButton.get())
    {
        manager.setRandomLink (randomLinkButton->getToggleState());
    }
    else if (button == fillLinkButton)
    {
        manager.setRootGhostFill (fillLinkButton->getToggleState());
    }
    else if (button == octaveRandomButton.get())
    {
        randomizeOctaves();
    }
    else if (button == octaveResetButton.get())
    {
        resetOctaves();
    }
}

void ZLSequencerPanel::scaleButtonClicked()
{
    // Runs before the popup fades in as well as before it fades out.
    scalePopup->stashScaleTargets();
    if (scaleButton->getToggleState())
        ZL::fadeIn (scalePopup.get(), 100, false);
    else
        ZL::fadeOut (scalePopup.get(), 100, false);
}

void ZLSequencerPanel::lockModeClicked()
{
    // The mode lives in the panel and is copied to the views, with no riff touched, hence no undo
    // scope. Each view is repainted because its lockMode is a plain field that announces no
    // change.
    blockLockMode = lockButton->getToggleState();
    lockButton->setToggleState (blockLockMode, juce::dontSendNotification);
    for (auto* view : gategridViews)
    {
        view->lockMode = blockLockMode;
        view->repaint();
    }
}

void ZLSequencerPanel::resetBlockLocks()
{
    ZLUndoScope undo (manager);
    for (int i = 0; i < ZLManager::numRiffs; ++i)
        manager.getRiff (i).clearGategridBlockLocks();
}

void ZLSequencerPanel::randomizeOctaves()
{
    ZLUndoScope undo (manager);
    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        auto& riff = manager.getRiff (i);
        // Each riff draws its own octave index from 0 to 4, so neighbours may differ or agree. A
        // riff that draws its present octave is left alone.
        const auto octave = static_cast<uint8_t> (octaveRandom().nextInt (5));
        if (octave != riff.getOctave())
            riff.setOctave (octave, true);
    }
    // The riffs may now differ, so the control shows the selected one's octave; without a
    // selection it stays as it was.
    if (auto* selected = getSelectedSequencer())
        showOctaveShift (selected->getOctave());
}

void ZLSequencerPanel::resetOctaves()
{
    ZLUndoScope undo (manager);
    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        auto& riff = manager.getRiff (i);
        // Index 2 is the middle of the five and means no shift, as octaveMoved maps 0 semitones to
        // it.
        if (riff.getOctave() != 2)
            riff.setOctave (2, true);
    }
    manager.setOctaveShift (2);
}

void ZLSequencerPanel::shiftSequence (int direction)
{
    ZLUndoScope undo (manager);
    manager.forEachSelectedAndLinkedRiff ([direction] (ZLSequencer& riff)
                                          { riff.shiftSequence (static_cast<int8_t> (direction)); });
}

void ZLSequencerPanel::randomizeBlocks()
{
    ZLUndoScope undo (manager);
    manager.randomizeGategridBlocksForSelected();
}

void ZLSequencerPanel::switchGategridMode()
{
    manager.setGategridMode (monoPolyButton->getToggleState() ? ZLManager::GategridMode::poly
                                                              : ZLManager::GategridMode::mono);
    refreshGategridControls();
}

void ZLSequencerPanel::cycleComplexity()
{
    // Steps through 0, 1, 2 and back to 0. The new complexity is set before the blocks are drawn
    // again.
    const auto next = (static_cast<int> (manager.getGategridComplexity()) + 1) % 3;
    manager.setGategridComplexity (static_cast<ZLManager::GategridComplexity> (next));
    manager.randomizeGategridBlocksForSelected();
    refreshGategridControls();
}

void ZLSequencerPanel::shiftBlocks (int direction)
{
    ZLUndoScope undo (manager);
    manager.shiftGategridBlocksForSelected (direction);
}

// Turns a range of blocks, with endBlock exclusive, into a step range for each riff. Riffs may
// differ in length, so the same blocks can mean different steps in each.
void ZLSequencerPanel::applyGategridBlockPlaybackRange (int firstBlock, int endBlock)
{
    const int n = manager.getGategridBlockCount();
    if (n == 0)
        return;

    // Keeps at least one block inside the grid. With 8 blocks, a request for 9 to 3 becomes first
    // 7 and end 8, the last block alone.
    const int first = firstBlock < 0 ? 0 : juce::jmin (n - 1, firstBlock);
    int end = endBlock < 1 ? 1 : juce::jmin (n, endBlock);
    if (end <= first)
        end = first + 1;

    ZLUndoScope undo (manager);
    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        auto& riff = manager.getRiff (i);
        const int s = riff.stepsCount;
        const double f = static_cast<double> (s) / n;
        // A riff without steps is skipped, as there would be no valid step to limit the range to.
        if (f <= 0.0)
            continue;
        // The start is rounded down and the end up, so partly covered steps are included. With 12
        // steps in 8 blocks a block is 1.5 steps long: block 1 alone runs from 1.5 to 3, giving
        // steps 1 to 2. The last step is inclusive, hence the -1.
        const int a = juce::jlimit (0, s - 1, static_cast<int> (std::floor (first * f)));
        const int b = static_cast<int> (std::ceil (end * f));
        const int last = (b < a + 1 ? a + 1 : juce::jmin (s, b)) - 1;
        riff.setStepRange ({static_cast<uint8_t> (a), static_cast<uint8_t> (last)});
    }
}

void ZLSequencerPanel::infinityGestureStarted (ZLInfinityController* controller)
{
    // Only the riff control brackets its gesture; this condition has to match the one in
    // infinityGestureEnded, or a transaction would be left unpaired.
    if (controller == riffInfinity.get())
        manager.beginUndoTransaction();
}

void ZLSequencerPanel::infinityStateChanged (ZLInfinityController* controller, ZLInfinityMode mode, int loopCount,
                                             bool active)
{
    // Limited before the cast, so that 300 becomes 255 instead of wrapping round to 44.
    const auto count = static_cast<uint8_t> (juce::jlimit (0, 255, loopCount));
    ZLUndoScope undo (manager);
    if (controller == riffInfinity.get())
    {
        manager.setRiffInfinityState (mode, count, active);
    }
    else if (controller == gategridInfinity.get())
    {
        const auto rate = quantiseRate (gategridInfinity->getRate());
        // The rounded rate is written back, so the control holds the same value the manager
        // receives.
        gategridInfinity->setRate (rate);
        manager.setGategridInfinityRate (rate);
        manager.setGategridInfinityState (mode, count, active);
    }
}

void ZLSequencerPanel::infinityGestureEnded (ZLInfinityController* controller)
{
    if (controller == riffInfinity.get())
        manager.endUndoTransaction();
}

// Closes the open scale popup on a press elsewhere. Presses on the scale button are left out
// because its own click already toggles the popup.
void ZLSequencerPanel::mouseDown (const juce::MouseEvent& e)
{
    if (!scaleButton->getToggleState() || scalePopup == nullptr)
        return;

    // A press on a nested child may reach this listener through a parent, so the component first
    // hit is preferred. The test below accepts descendants at any depth.
    auto* clicked = e.originalComponent != nullptr ? e.originalComponent : e.eventComponent;
    auto isWithin = [clicked] (juce::Component& c) { return clicked == &c || c.isParentOf (clicked); };
    if (clicked != nullptr && (isWithin (*scaleButton) || isWithin (*scalePopup)))
        return;

    // Goes through the close button, so this way out runs the same handling as a click on it.
    scalePopup->closeButton.triggerClick();
}
