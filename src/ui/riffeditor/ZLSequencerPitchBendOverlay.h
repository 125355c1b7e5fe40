#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class ZLManager;
class ZLRiffView;

/** Stand-in for the pitch-bend overlay over the BEND lane's steps until the bend editing lands: it follows
    the piano roll it works on, takes no clicks and draws nothing. */
class ZLSequencerPitchBendOverlay : public juce::Component
{
public:
    ZLSequencerPitchBendOverlay (ZLRiffView* riffView, ZLManager& manager, uint8_t riffIndex);

    /** Points the overlay at another piano roll (the overlay replaces the piano roll per edited riff). */
    void setRiffView (ZLRiffView* view) noexcept { riffView = view; }
    ZLRiffView* getRiffView() const noexcept { return riffView; }

private:
    ZLRiffView* riffView;

    JUCE_DECLARE_NON_COPYABLE (ZLSequencerPitchBendOverlay)
};
