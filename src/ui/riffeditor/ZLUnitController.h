#pragma once

#include "sequencer/ZLMode.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class ZLManager;

/** Stand-in for an articulation lane's header until the lane controls land: it shows the lane's title and
    holds a plain placeholder, captioned and inert, where each of its controls will sit, laid out as the
    header lays them out, so that the overlay can already put the lane's MIDI-learn boxes in their places. */
class ZLUnitController : public juce::Component
{
public:
    /** An inert box with a caption, marking where a control of the header goes. */
    class Placeholder : public juce::Component
    {
    public:
        explicit Placeholder (const juce::String& caption);
        void paint (juce::Graphics& g) override;

    private:
        juce::String caption;
    };

    ZLUnitController (uint8_t riffIndex, ZLManager& manager, ZLMode type, const juce::String& title);

    void resized() override;

    ZLMode getType() const noexcept { return type; }

    juce::Label title;
    std::unique_ptr<juce::Component> enableToggle;
    /** VOLUME only. */
    std::unique_ptr<juce::Component> fullRangeButton;
    /** BEND and STUTTER only. */
    std::unique_ptr<juce::Component> amountSlider;
    std::unique_ptr<juce::Component> minimumSlider;
    std::unique_ptr<juce::Component> maximumSlider;
    std::unique_ptr<juce::Component> randomiseButton;
    std::unique_ptr<juce::Component> resetButton;

private:
    ZLMode type;

    JUCE_DECLARE_NON_COPYABLE (ZLUnitController)
};
