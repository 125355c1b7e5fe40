#pragma once

#include "sequencer/ZLMode.h"
#include "ui/riffeditor/ZLSequencerPitchBendOverlay.h"
#include "ui/riffeditor/ZLUnitController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class ZLManager;
class ZLRiffView;
class ZLSequencer;

/** Stand-in for one articulation lane under the piano roll (VOLUME, BEND or STUTTER) until the lanes land: a
    header at the left with the stand-in controller and the lane's step area to the right, empty for now. The
    BEND lane carries the stand-in of its pitch-bend overlay, which follows the piano roll. */
class ZLUnitLane : public juce::Component
{
public:
    ZLUnitLane (ZLManager& manager, uint8_t riffIndex, ZLMode type, ZLRiffView* riffView);

    /** Re-reads the lane's settings from the riff; null does nothing. */
    void refreshFromSequencer (ZLSequencer* sequencer);

    ZLMode getType() const noexcept { return type; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Set on the bottom lane: its header's bottom-left corner is rounded. */
    bool bottomLane = false;
    std::unique_ptr<ZLUnitController> controller;
    /** BEND lanes only. */
    std::unique_ptr<ZLSequencerPitchBendOverlay> pitchBendOverlay;

    static constexpr juce::uint32 headerColour = 0xFF383B4F;
    static constexpr juce::uint32 stepAreaColour = 0xFF2B2E3D;

private:
    ZLManager& manager;
    uint8_t riffIndex;
    ZLMode type;

    JUCE_DECLARE_NON_COPYABLE (ZLUnitLane)
};
