#pragma once

#include "engine/ZLManager.h"
#include "sequencer/ZLMode.h"
#include "ui/riffeditor/ZLSequencerPitchBendOverlay.h"
#include "ui/riffeditor/ZLUnitController.h"
#include "ui/riffeditor/ZLUnitStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class ZLRiffView;
class ZLSequencer;

/** One articulation lane under the piano roll (VOLUME, BEND or STUTTER): the lane's header at the left and
    its step area to the right, the per-step bars for VOLUME and STUTTER, the pitch-bend overlay for BEND.
    Message thread. */
class ZLUnitLane : public juce::Component,
                   private ZLManager::Listener
{
public:
    /** The riff view is used only by the BEND lane. */
    ZLUnitLane (ZLManager& manager, uint8_t riffIndex, ZLMode type, ZLRiffView* riffView);
    ~ZLUnitLane() override;

    /** Re-reads the lane's settings and step count from the riff; null does nothing. */
    void refreshFromSequencer (ZLSequencer* sequencer);

    ZLMode getType() const noexcept { return type; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** Set on the bottom lane: its header's bottom-left corner is rounded. */
    bool bottomLane = false;
    std::unique_ptr<ZLUnitController> controller;
    /** VOLUME and STUTTER lanes only. */
    std::unique_ptr<ZLUnitStrip> strip;
    /** BEND lanes only. */
    std::unique_ptr<ZLSequencerPitchBendOverlay> pitchBendOverlay;

    static constexpr juce::uint32 headerColour = 0xFF383B4F;
    static constexpr juce::uint32 separatorColour = 0xFF242734;

private:
    void volumeLaneChanged() override;
    void stutterLaneChanged() override;
    void bendLaneChanged() override;

    ZLManager& manager;
    uint8_t riffIndex;
    ZLMode type;

    JUCE_DECLARE_NON_COPYABLE (ZLUnitLane)
};
