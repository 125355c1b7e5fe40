// The panel's answers to model notifications: each writes control values without notification, so a
// refresh never calls back into the model.
#include "ui/sequencer/ZLSequencerPanel.h"

#include "engine/ZLScaleDefinition.h"
#include "ui/sequencer/ZLSequencerPanelHelpers.h"

namespace
{
// Folds the rate onto the three values handed to the infinity control: 1 and below, zero and
// negatives included, give 1, 2 stays 2, and 3 upwards gives 4.
uint8_t quantiseRate (int rate)
{
    return rate <= 1 ? 1 : (rate == 2 ? 2 : 4);
}

// Index 2 is the neutral point: 0 gives -24, 2 gives 0 and 4 gives 24. Higher indices are held at
// 4, so the slider is never asked for more than two octaves up.
int octaveShiftToSemitones (uint8_t index)
{
    return (juce::jmin<int> (index, 4) - 2) * 12;
}
} // namespace

// Gives null when the manager's selected index is not a riff index, so callers must test the
// result before using it.
ZLSequencer* ZLSequencerPanel::getSelectedSequencer() const noexcept
{
    const auto selected = manager.getSelectedRiff();
    return selected < ZLManager::numRiffs ? &manager.getRiff (selected) : nullptr;
}

// A null riff leaves the controls showing what they last held rather than clearing them.
void ZLSequencerPanel::showRiff (ZLSequencer* riff)
{
    if (riff == nullptr)
        return;

    // Combo box ids start at 1 because JUCE keeps 0 for "nothing selected", so root 0 is item 1.
    rootBox->setSelectedId (riff->getScale().getRoot() + 1, juce::dontSendNotification);
    refreshScaleName (riff->getScale().getTypeId());
    refreshPitchRangeDisplay();
    pitchLockButton->setToggleState (riff->getDice().getCustomPitchRange(), juce::dontSendNotification);
    swingSlider->setValue (riff->getShuffle(), juce::dontSendNotification);
    riffInfinity->setMode (manager.getRiffInfinityMode());
    riffInfinity->setLoopCount (manager.getRiffInfinityCounter());
    riffInfinity->setActive (manager.isRiffInfinityActive());
    riffInfinity->setProgress (manager.getRiffInfinityProgress());
    showOctaveShift (manager.getOctaveShift());
    showDiceValues (riff);
}

void ZLSequencerPanel::showDiceValues (ZLSequencer* riff)
{
    if (riff == nullptr)
        return;

    auto& dice = riff->getDice();
    fillSlider->setValue (dice.getRootGhostFill(), juce::dontSendNotification);
    // The silent setValue tells no listener about the change, so the repaint is asked for here.
    fillControl->repaint();
    // The articulation bypass is kept off for the riff the panel shows.
    if (dice.getBypassArticulation())
        dice.setBypassArticulation (false);
}

// Shows the span that covers the pitch ranges of the masked riffs, not just the selected one:
// ranges 36 to 60 and 48 to 72 show as 36 to 72.
void ZLSequencerPanel::refreshPitchRangeDisplay()
{
    const auto mask = manager.getSelectionMask();
    int lo = 0, hi = 0;
    bool any = false;
    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        // Bit i stands for riff i, so a mask of 5 takes riffs 0 and 2. An empty mask lets every
        // riff through.
        if (mask != 0 && (mask & (1 << i)) == 0)
            continue;
        const auto range = manager.getRiff (i).getDice().getPitchRange();
        // The first riff taken sets both ends outright. Without that, the starting zeros would
        // take part in the comparison and pull the low end down to 0.
        lo = any ? juce::jmin (lo, range.getStart()) : range.getStart();
        hi = any ? juce::jmax (hi, range.getEnd()) : range.getEnd();
        any = true;
    }
    // Reached when the mask is not empty but none of its bits belongs to an existing riff; the
    // sliders then get a fixed span.
    if (!any)
    {
        lo = 48;
        hi = 84;
    }
    pitchStartSlider->setValue (lo, juce::dontSendNotification);
    pitchEndSlider->setValue (juce::jmax (lo, hi), juce::dontSendNotification);
    pitchRange->repaint();
}

// Ids from 1 to the size of the built-in table index it directly, less one. Other ids, 0 included,
// are searched for among the user scales, where the first match wins. An id found in neither
// leaves the name empty, which blanks the button.
void ZLSequencerPanel::refreshScaleName (uint16_t scaleType)
{
    juce::String name;
    if (scaleType >= 1 && scaleType <= kBuiltInScales.size())
    {
        name = kBuiltInScales[static_cast<size_t> (scaleType - 1)].name;
    }
    else
    {
        for (const auto& scale : ZLManager::getUserScales())
            if (scale.id == scaleType)
            {
                name = scale.name;
                break;
            }
    }

    // Comparing first spares a repaint when the name is the one already shown.
    if (scaleButton->getButtonText() != name)
    {
        scaleButton->setButtonText (name);
        scaleButton->repaint();
    }
}

void ZLSequencerPanel::showOctaveShift (uint8_t octaveIndex)
{
    octaveSlider->setValue (octaveShiftToSemitones (octaveIndex), juce::dontSendNotification);
}

void ZLSequencerPanel::refreshGategridControls()
{
    // Picks the nearest of 4, 8 and 16 blocks as division 0, 1 or 2. The strict comparisons send
    // ties to the smaller count: 12 is four away from both 8 and 16 and gives 1, and 6 gives 0.
    const int n = manager.getGategridBlockCount();
    int division = 0;
    if (std::abs (16 - n) < juce::jmin (std::abs (4 - n), std::abs (8 - n)))
        division = 2;
    else if (std::abs (8 - n) < std::abs (4 - n))
        division = 1;
    divisionSlider->setValue (division, juce::dontSendNotification);

    const bool mono = manager.getGategridMode() == ZLManager::GategridMode::mono;
    // The button's "on" state means poly, hence the negation.
    monoPolyButton->setToggleState (!mono, juce::dontSendNotification);
    const juce::String modeText (mono ? "MONO" : "POLY");
    if (monoPolyButton->getButtonText() != modeText)
        monoPolyButton->setButtonText (modeText);

    complexityButton->setButtonText (ZL::complexityName (static_cast<int> (manager.getGategridComplexity())));
    gategridInfinity->setRate (quantiseRate (manager.getGategridInfinityRate()));

    auto* riff = getSelectedSequencer();
    if (riff != nullptr)
    {
        const int index = ZL::indexOfRateNoteLength (static_cast<uint8_t> (riff->getNoteLength()));
        // A note length that is not in the rate table gives a negative index, and id 0 then leaves
        // the box with no selection.
        rateBox->setSelectedId (index >= 0 ? index + 1 : 0, juce::dontSendNotification);
    }

    // Without a riff, steps or blocks to convert, the range covers the whole grid.
    int first = 0, last = n;
    if (riff != nullptr && riff->stepsCount > 0 && n > 0)
    {
        // f is the number of steps per block, and range.end is inclusive. The start is rounded
        // down and the end up, so a partly covered block counts: with 16 steps in 4 blocks, steps
        // 5 to 9 give first 1 and last 3, which is blocks 1 and 2.
        const double f = static_cast<double> (riff->stepsCount) / n;
        const auto range = riff->getStepRange();
        first = juce::jlimit (0, n - 1, static_cast<int> (std::floor (range.start / f)));
        const int e = static_cast<int> (std::ceil ((range.end + 1) / f));
        // Keeps at least one block in the range; last is one past the final block.
        last = e < first + 1 ? first + 1 : juce::jmin (n, e);
    }
    // A block count of zero is shown as one block. Limiting first to count - 1 also keeps first +
    // 1 within count, which the next jlimit needs for its bounds to be in order.
    const int count = juce::jmax (1, n);
    rangeText->setBlockCount (count);
    first = juce::jlimit (0, count - 1, first);
    last = juce::jlimit (first + 1, count, last);
    rangeText->setRange (first, last, false);
}

//==============================================================================
void ZLSequencerPanel::selectedRiffChanged (uint8_t riff)
{
    for (auto* controller : riffControllers)
        controller->selectorButton->setToggleState (controller->riff == riff, juce::dontSendNotification);
    // An index past the last riff becomes null, which showRiff ignores. The gategrid refresh still
    // runs, since most of its values come from the manager and not from a riff.
    showRiff (riff < ZLManager::numRiffs ? &manager.getRiff (riff) : nullptr);
    refreshGategridControls();
}

// The argument is ignored: the refresh reads the mask back from the manager, which must already
// hold the new one.
void ZLSequencerPanel::selectionMaskChanged (uint8_t)
{
    refreshPitchRangeDisplay();
}

// The selected riff's id may now belong to a renamed or removed user scale, so its name is looked
// up again even though the id did not change.
void ZLSequencerPanel::scalesChanged()
{
    scalePopup->getScaleGrid().refresh();
    if (auto* riff = getSelectedSequencer())
        refreshScaleName (riff->getScale().getTypeId());
}

// The block count decides both the division and how steps map to blocks, so the whole group is
// refreshed.
void ZLSequencerPanel::gategridBlockCountChanged (uint8_t)
{
    refreshGategridControls();
}

void ZLSequencerPanel::gategridModeChanged (ZLManager::GategridMode)
{
    refreshGategridControls();
}

void ZLSequencerPanel::gategridComplexityChanged (ZLManager::GategridComplexity complexity)
{
    complexityButton->setButtonText (ZL::complexityName (static_cast<int> (complexity)));
}

void ZLSequencerPanel::gategridInfinityStateChanged (ZLInfinityMode mode, uint8_t counter, bool active)
{
    gategridInfinity->setMode (mode);
    gategridInfinity->setLoopCount (counter);
    gategridInfinity->setActive (active);
    // The rate is not part of this notification and is read from the manager.
    gategridInfinity->setRate (quantiseRate (manager.getGategridInfinityRate()));
}

void ZLSequencerPanel::gategridInfinityProgressChanged (uint8_t progress)
{
    gategridInfinity->setProgress (progress);
}

void ZLSequencerPanel::gategridInfinityRateChanged (uint8_t rate)
{
    gategridInfinity->setRate (quantiseRate (rate));
}

void ZLSequencerPanel::riffInfinityStateChanged (ZLInfinityMode mode, uint8_t counter, bool active)
{
    riffInfinity->setMode (mode);
    riffInfinity->setLoopCount (counter);
    riffInfinity->setActive (active);
}

void ZLSequencerPanel::riffInfinityProgressChanged (uint8_t progress)
{
    riffInfinity->setProgress (progress);
}

void ZLSequencerPanel::octaveShiftChanged (uint8_t index)
{
    showOctaveShift (index);
}

void ZLSequencerPanel::randomLinkChanged (bool on)
{
    randomLinkButton->setToggleState (on, juce::dontSendNotification);
}

// This overload drives the link button; the one taking a riff and an amount drives the fill
// slider.
void ZLSequencerPanel::rootGhostFillChanged (bool on)
{
    fillLinkButton->setToggleState (on, juce::dontSendNotification);
}

// Placing the range needs the block count too, so the passed range is ignored and the refresh
// reads it from the riff.
void ZLSequencerPanel::stepRangeChanged (uint8_t riff, const ZLSequencerRange&)
{
    if (isSelected (riff))
        refreshGategridControls();
}

void ZLSequencerPanel::noteLengthChanged (uint8_t riff, ZLNoteLength length)
{
    if (!isSelected (riff))
        return;
    const int index = ZL::indexOfRateNoteLength (static_cast<uint8_t> (length));
    rateBox->setSelectedId (index >= 0 ? index + 1 : 0, juce::dontSendNotification);
}

void ZLSequencerPanel::shuffleChanged (uint8_t riff, uint8_t amount)
{
    if (isSelected (riff))
        swingSlider->setValue (amount, juce::dontSendNotification);
}

// The four per-riff infinity notifications all end here. Each rereads all four values instead of
// using its own argument, so the control shows the riff's current state whatever order they arrive
// in.
void ZLSequencerPanel::showRiffInfinity (ZLSequencer& riff)
{
    riffInfinity->setMode (riff.getInfinityMode());
    riffInfinity->setLoopCount (riff.getInfinityCounter());
    riffInfinity->setActive (riff.isInfinityActive());
    riffInfinity->setProgress (riff.getInfinityPass());
}

void ZLSequencerPanel::infinityModeChanged (uint8_t riff, ZLInfinityMode)
{
    if (isSelected (riff))
        showRiffInfinity (manager.getRiff (riff));
}

void ZLSequencerPanel::infinityCounterChanged (uint8_t riff, uint8_t)
{
    if (isSelected (riff))
        showRiffInfinity (manager.getRiff (riff));
}

void ZLSequencerPanel::infinityActiveChanged (uint8_t riff, bool)
{
    if (isSelected (riff))
        showRiffInfinity (manager.getRiff (riff));
}

void ZLSequencerPanel::infinityPassChanged (uint8_t riff, uint8_t)
{
    if (isSelected (riff))
        showRiffInfinity (manager.getRiff (riff));
}

void ZLSequencerPanel::customPitchRangeChanged (uint8_t riff, bool custom)
{
    if (isSelected (riff))
        pitchLockButton->setToggleState (custom, juce::dontSendNotification);
}

// There is no selection test, because the display can span several riffs and a change in any of
// them may move its ends.
void ZLSequencerPanel::pitchRangeChanged (uint8_t, const juce::Range<int>&)
{
    refreshPitchRangeDisplay();
}

void ZLSequencerPanel::rootGhostFillChanged (uint8_t riff, uint8_t amount)
{
    if (!isSelected (riff))
        return;
    fillSlider->setValue (amount, juce::dontSendNotification);
    fillControl->repaint();
}

// Only a switch to true is answered. If clearing the flag notifies again, that call carries false
// and ends here, so there is no loop.
void ZLSequencerPanel::bypassArticulationChanged (uint8_t riff, bool bypass)
{
    if (isSelected (riff) && bypass)
        manager.getRiff (riff).getDice().setBypassArticulation (false);
}

void ZLSequencerPanel::scaleRootChanged (uint8_t riff, uint8_t root)
{
    if (isSelected (riff))
        rootBox->setSelectedId (root + 1, juce::dontSendNotification);
}

// An id of 300 would arrive as 44 and could match another scale, so the argument is left unused.
void ZLSequencerPanel::scaleTypeChanged (uint8_t riff, uint8_t)
{
    // The notification carries only the type's low byte; custom ids need all of it.
    if (isSelected (riff))
        refreshScaleName (manager.getRiff (riff).getScale().getTypeId());
}
