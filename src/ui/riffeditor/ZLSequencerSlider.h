#pragma once

#include "sequencer/ZLSequencer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>

class ZLManager;
class ZLRiffView;

/** The per-step value overlay that lies over one step column of the piano roll. While riff 1 edits its
    volume or density lane it shows the step's value as a lollipop with its number and the step's lane lock
    as two bars; in the other modes it draws nothing. It lets every click through to the note editing.
    Message thread. */
class ZLSequencerSlider : public juce::Component,
                         private ZLSequencer::Listener
{
public:
    /** What the overlay shows in one edit mode. */
    struct ModeSpec
    {
        uint8_t ZLStep::*value = nullptr;
        bool ZLStep::*lock = nullptr;
        bool (*diceLock) (ZLSequencer&) = nullptr;
        uint8_t defaultValue = 0;
        juce::NormalisableRange<float> range;
    };

    /** The overlay of one step of the riff (the view passes riff 1). */
    ZLSequencerSlider (ZLManager& manager, ZLRiffView& view, uint8_t step, uint8_t riff);
    ~ZLSequencerSlider() override;

    /** Whether the riff's edit mode is one whose step values the overlay shows (volume or density). */
    bool showsValues() const;
    /** Repaints when the step's value is shown. */
    void refresh();

    uint8_t getStep() const noexcept { return step; }
    /** The mode's entry, or null in a mode without step values. */
    const ModeSpec* specFor (ZLMode mode) const;

    void paint (juce::Graphics& g) override;

    static constexpr juce::uint32 lollipopColour = 0xFF59EDFD;
    static constexpr juce::uint32 lollipopOutsideColour = 0xFF7D8289;
    static constexpr juce::uint32 lockOutsideColour = 0xFF666666;
    static constexpr juce::uint32 lockSomeColour = 0xFF04A1FF;
    static constexpr juce::uint32 lockAllColour = 0xFF0068FF;
    static constexpr juce::uint32 numberColour = 0xFFEEEEEE;

private:
    /** What one paint needs of the riff, read from the view's copy of it. */
    struct StepPicture
    {
        bool covered = false;
        ZLStep record;
        ZLSequencerRange range;
    };

    void modeChanged (uint8_t riff, ZLMode mode) override;
    StepPicture takePicture() const;

    ZLSequencer& riff;
    ZLRiffView& view;
    uint8_t step;
    std::map<uint8_t, ModeSpec> modes;

    JUCE_DECLARE_NON_COPYABLE (ZLSequencerSlider)
};
