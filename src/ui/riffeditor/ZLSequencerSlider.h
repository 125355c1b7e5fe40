#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class ZLManager;
class ZLRiffView;
class ZLSequencer;

/** Stand-in for the per-step value overlay that lies over one step column of the piano roll. Like the
    overlay it replaces, it lets every click through to the note editing and has something to show only
    while riff 1 edits its volume or density lane; this stand-in draws nothing itself. */
class ZLSequencerSlider : public juce::Component
{
public:
    /** The overlay of one step of the riff (the view passes riff 1). */
    ZLSequencerSlider (ZLManager& manager, ZLRiffView& view, uint8_t step, uint8_t riff);

    /** Whether the riff's edit mode is one whose step values the overlay shows (volume or density). */
    bool showsValues() const;
    /** Repaints when the step's value is shown. */
    void refresh();

    uint8_t getStep() const noexcept { return step; }

private:
    ZLSequencer& riff;
    uint8_t step;

    JUCE_DECLARE_NON_COPYABLE (ZLSequencerSlider)
};
