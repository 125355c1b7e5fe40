/*
 * Lays a clickable box over each control that a MIDI command can drive, and uses the boxes to
 * choose which command is being learned. The boxes are built hidden from tables of command ids and
 * controls, then shown and placed when learning starts. ownedMappingBoxes keeps them alive while
 * mappingBoxes finds them by id through plain pointers, so an entry must not outlive its box. The
 * learn target itself is held by the manager's MIDI mapping.
 */
#include "ui/editor/ZLMidiMappingBox.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"
#include "ui/riffeditor/ZLUnitLane.h"

// The controls and the three lanes must be built before this is called, because the tables read
// their pointers on the spot.
void ZLRiffViewOverlay::setupMidiMappingBoxes()
{
    // A second call would otherwise lay a duplicate box over each control.
    if (!ownedMappingBoxes.empty())
        return;

    using Id = ZLMidiCommandId;
    const std::pair<Id, juce::Component*> overlayCommands[] = {
        {Id::overlayPitchInfinity, pitchInfinityToggle.get()},
        {Id::overlayPitchInfinitySteps, pitchInfinitySteps.get()},
        {Id::overlayVolumeInfinity, volumeInfinityToggle.get()},
        {Id::overlayVolumeInfinitySteps, volumeInfinitySteps.get()},
        {Id::overlayBendInfinity, bendInfinityToggle.get()},
        {Id::overlayBendInfinitySteps, bendInfinitySteps.get()},
        {Id::overlayVolumeInc, volumeNudge->plusButton.get()},
        {Id::overlayVolumeDec, volumeNudge->minusButton.get()},
        {Id::overlayFold, foldButton.get()},
        {Id::overlayFitScale, fitButton.get()},
        {Id::overlayPitchRangeMin, pitchMinContainer.get()},
        {Id::overlayPitchRangeMax, pitchMaxContainer.get()},
        {Id::overlayPitchScroll, pitchScrollSlider.get()},
        {Id::overlayPitchZoomIn, zoomInButton.get()},
        {Id::overlayPitchZoomOut, zoomOutButton.get()},
        {Id::overlayRandom, randomButton.get()},
        {Id::overlayRemix, remixButton.get()},
        {Id::overlayPitchInfinityDec, pitchInfinityDec.get()},
        {Id::overlayPitchInfinityInc, pitchInfinityInc.get()},
        {Id::overlayVolumeInfinityDec, volumeInfinityDec.get()},
        {Id::overlayVolumeInfinityInc, volumeInfinityInc.get()},
        {Id::overlayBendInfinityDec, bendInfinityDec.get()},
        {Id::overlayBendInfinityInc, bendInfinityInc.get()},
        {Id::overlayTransposeUp, transposeUpButton.get()},
        {Id::overlayShiftRight, shiftRightButton.get()},
        {Id::overlayShiftLeft, shiftLeftButton.get()},
        {Id::overlayTransposeDown, transposeDownButton.get()}};
    for (const auto& [id, control] : overlayCommands)
        addMappingBox (id, control);

    auto& volume = *volumeLane->controller;
    auto& bend = *bendLane->controller;
    auto& stutter = *stutterLane->controller;
    const std::pair<Id, juce::Component*> laneCommands[] = {
        {Id::laneVolumeFullRange, volume.fullRangeButton.get()},
        {Id::laneVolumeMin, volume.minimumSlider.get()},
        {Id::laneVolumeMax, volume.maximumSlider.get()},
        {Id::laneVolumeRandom, volume.randomiseButton.get()},
        {Id::laneVolumeReset, volume.resetButton.get()},
        {Id::laneBendEnable, bend.enableToggle.get()},
        {Id::laneBendAmount, bend.amountSlider.get()},
        {Id::laneBendMin, bend.minimumSlider.get()},
        {Id::laneBendMax, bend.maximumSlider.get()},
        {Id::laneBendRandom, bend.randomiseButton.get()},
        {Id::laneBendReset, bend.resetButton.get()},
        {Id::laneStutterEnable, stutter.enableToggle.get()},
        {Id::laneStutterAmount, stutter.amountSlider.get()},
        {Id::laneStutterMin, stutter.minimumSlider.get()},
        {Id::laneStutterMax, stutter.maximumSlider.get()},
        {Id::laneStutterRandom, stutter.randomiseButton.get()},
        {Id::laneStutterReset, stutter.resetButton.get()}};
    // A lane may lack one of these controls; its command then gets no box.
    for (const auto& [id, control] : laneCommands)
        if (control != nullptr)
            addMappingBox (id, control);
}

void ZLRiffViewOverlay::addMappingBox (ZLMidiCommandId id, juce::Component* control)
{
    // Ids without a table entry get no box and do not reach findMidiCommand.
    if (!isMidiCommandInTable (id))
        return;

    auto& mapping = manager.getMidiManager().getMapping();
    auto box = std::make_unique<ZLMidiMappingBox> (findMidiCommand (id), control, mapping);
    auto* raw = box.get();
    // The plain pointer stays valid here because the box owns this callback.
    raw->onClick = [this, raw]
    {
        auto& learn = manager.getMidiManager().getMapping();
        // Clears the clicked box too, so it lights up again only if it becomes the target below.
        for (auto& [command, other] : mappingBoxes)
            other->setToggleState (false, juce::dontSendNotification);

        // Clicking another box moves the target to it, while clicking the current target again
        // cancels learning.
        if (learn.getLearnTarget() != raw->commandId)
        {
            learn.setLearnTarget (raw->commandId);
            raw->setToggleState (true, juce::dontSendNotification);
        }
        else
        {
            learn.setLearnTarget (ZLMidiCommandId::none);
        }
    };

    // addChildComponent, unlike addAndMakeVisible, leaves the box hidden until setMidiLearnActive
    // shows it.
    addChildComponent (*raw);
    mappingBoxes.emplace (id, raw);
    ownedMappingBoxes.push_back (std::move (box));
}

void ZLRiffViewOverlay::setMidiLearnActive (bool active)
{
    midiLearnActive = active;
    for (auto& [id, box] : mappingBoxes)
    {
        // Shown boxes also move in front of the controls they cover; passing false to toFront
        // leaves the keyboard focus where it is.
        box->setVisible (active);
        if (active)
            box->toFront (false);
    }

    if (active)
    {
        // resized skips the boxes while learning is off, so their positions may be stale by now.
        layoutMappingBoxes();
    }
    else
    {
        // Without this, the last chosen command would stay the learn target after its box has
        // gone.
        manager.getMidiManager().getMapping().setLearnTarget (ZLMidiCommandId::none);
        for (auto& [id, box] : mappingBoxes)
            box->setToggleState (false, juce::dontSendNotification);
    }
    repaint();
}

void ZLRiffViewOverlay::layoutMappingBoxes()
{
    for (auto& [id, box] : mappingBoxes)
    {
        // A control's bounds are relative to its parent, which can be a section or lane inside the
        // overlay, so they have to be converted.
        const auto* control = box->target;
        const auto* parent = control->getParentComponent();
        // A control kept off the overlay (FOLD) has its place in the overlay's own coordinates.
        box->setBounds (parent == nullptr ? control->getBounds() : getLocalArea (parent, control->getBounds()));
    }
}

void ZLRiffViewOverlay::mappingChanged (ZLMidiCommandId id)
{
    // Handles several boxes under the same id, and does nothing when the id has none.
    const auto [first, last] = mappingBoxes.equal_range (id);
    for (auto it = first; it != last; ++it)
        it->second->updateMappingState();
}

void ZLRiffViewOverlay::midiMapUpdated()
{
    for (auto& [id, box] : mappingBoxes)
    {
        box->updateMappingState();
        box->setToggleState (false, juce::dontSendNotification);
    }
}
