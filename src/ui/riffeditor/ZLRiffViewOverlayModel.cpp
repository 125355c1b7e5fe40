/*
 * Keeps the overlay's display in step with changes reported by the riffs. Toggles and sliders are
 * set without notification, so a change that came from a riff is not sent back to the riffs
 * through sliderValueChanged or buttonClicked. Callbacks about a lane's range, amount or bypass
 * ignore the value they are given and reload the lane from riff 0. The pitch range callbacks
 * follow editedRiff instead.
 */
#include "ui/riffeditor/ZLRiffView.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"
#include "ui/riffeditor/ZLUnitLane.h"

// Riff 1 stands for all six: the overlay writes the lane settings into every riff together.

void ZLRiffViewOverlay::stepsChanged()
{
    for (auto* lane : {volumeLane.get(), bendLane.get(), stutterLane.get()})
        lane->repaint();
}

void ZLRiffViewOverlay::gategridChanged (uint8_t)
{
    stepsChanged();
}

// The riff index is ignored: the overlay writes this flag into the riffs together, so their
// reports then carry the same state.
void ZLRiffViewOverlay::volumeInfinityActiveChanged (uint8_t, bool on)
{
    refreshInfinitySection (InfinityLane::volume);
    volumeInfinityToggle->setToggleState (on, juce::dontSendNotification);
}

void ZLRiffViewOverlay::volumeInfinityStepsChanged (uint8_t, uint8_t steps)
{
    volumeInfinitySteps->setValue (steps, juce::dontSendNotification);
    volumeInfinitySection->repaint();
}

void ZLRiffViewOverlay::volumeInfinityCounterChanged (uint8_t, uint8_t)
{
    refreshInfinitySection (InfinityLane::volume);
}

void ZLRiffViewOverlay::pitchInfinityActiveChanged (uint8_t, bool on)
{
    refreshInfinitySection (InfinityLane::pitch);
    pitchInfinityToggle->setToggleState (on, juce::dontSendNotification);
}

void ZLRiffViewOverlay::pitchInfinityStepsChanged (uint8_t, uint8_t steps)
{
    pitchInfinitySteps->setValue (steps, juce::dontSendNotification);
    pitchInfinitySection->repaint();
}

void ZLRiffViewOverlay::pitchInfinityCounterChanged (uint8_t, uint8_t)
{
    refreshInfinitySection (InfinityLane::pitch);
}

void ZLRiffViewOverlay::bendInfinityActiveChanged (uint8_t, bool on)
{
    refreshInfinitySection (InfinityLane::bend);
    bendInfinityToggle->setToggleState (on, juce::dontSendNotification);
}

void ZLRiffViewOverlay::bendInfinityStepsChanged (uint8_t, uint8_t steps)
{
    bendInfinitySteps->setValue (steps, juce::dontSendNotification);
    bendInfinitySection->repaint();
}

void ZLRiffViewOverlay::bendInfinityCounterChanged (uint8_t, uint8_t)
{
    refreshInfinitySection (InfinityLane::bend);
}

void ZLRiffViewOverlay::ownVelocitiesChanged (uint8_t, bool)
{
    volumeLane->refreshFromSequencer (&manager.getRiff (0));
}

void ZLRiffViewOverlay::densityBypassChanged (uint8_t, bool)
{
    stutterLane->refreshFromSequencer (&manager.getRiff (0));
}

void ZLRiffViewOverlay::bendBypassChanged (uint8_t, bool)
{
    bendLane->refreshFromSequencer (&manager.getRiff (0));
}

//==============================================================================
void ZLRiffViewOverlay::customPitchRangeChanged (uint8_t riff, bool on)
{
    // Reports from other riffs are dropped, because the lock button shows the edited riff's flag.
    if (riff == editedRiff)
        pitchRangeLock->setToggleState (on, juce::dontSendNotification);
}

// Takes over a range reported by the edited riff. It updates the sliders and the view itself
// instead of calling showVisibleRange, which would write the range back into each riff's dice.
void ZLRiffViewOverlay::pitchRangeChanged (uint8_t riff, const juce::Range<int>& range)
{
    if (riff != editedRiff)
        return;

    const auto low = juce::jlimit (0, 127, range.getStart());
    // A range of 36 to 200 becomes 36 to 127, and one wholly above 127 shrinks to the single note
    // 127.
    visibleRange = {low, std::max (low, juce::jlimit (0, 127, range.getEnd()))};
    pitchMinSlider->slider->setValue (visibleRange.getStart(), juce::dontSendNotification);
    pitchMaxSlider->slider->setValue (visibleRange.getEnd(), juce::dontSendNotification);
    // Works from visibleRange, so it has to come after the assignment above.
    updatePitchScrollSlider();
    riffView->setVisiblePitchRange (visibleRange);
}

void ZLRiffViewOverlay::volumeRangeChanged (uint8_t riff, const juce::Range<int>&)
{
    // The lane displays riff 0, so a report from another riff needs no reload. The density and
    // bend callbacks below use the same test.
    if (riff == 0)
        volumeLane->refreshFromSequencer (&manager.getRiff (0));
}

void ZLRiffViewOverlay::volumeFullRangeChanged (uint8_t riff, bool)
{
    if (riff == 0)
        volumeLane->refreshFromSequencer (&manager.getRiff (0));
}

void ZLRiffViewOverlay::densityRangeChanged (uint8_t riff, const juce::Range<int>&)
{
    if (riff == 0)
        stutterLane->refreshFromSequencer (&manager.getRiff (0));
}

void ZLRiffViewOverlay::densityNoteAmountChanged (uint8_t riff, uint8_t)
{
    if (riff == 0)
        stutterLane->refreshFromSequencer (&manager.getRiff (0));
}

void ZLRiffViewOverlay::bendRangeChanged (uint8_t riff, const juce::Range<int>&)
{
    if (riff == 0)
        bendLane->refreshFromSequencer (&manager.getRiff (0));
}

void ZLRiffViewOverlay::bendNoteAmountChanged (uint8_t riff, uint8_t)
{
    if (riff == 0)
        bendLane->refreshFromSequencer (&manager.getRiff (0));
}
