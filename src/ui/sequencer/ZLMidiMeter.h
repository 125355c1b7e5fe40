#pragma once

#include "engine/ZLManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The thin level bar at the right edge of a riff selector button. While the riff is enabled it reads
    the riff's meter level every 20 ms and shows it as a bar of that share of its height, smoothed over
    four paints. Ignores the mouse. Message thread. */
class ZLMidiMeter : public juce::Component, private juce::Timer
{
public:
    ZLMidiMeter (uint8_t riffIndex, ZLManager& manager);
    ~ZLMidiMeter() override;

    /** Starts (20 ms) or stops reading the level; repaints when the state changes. */
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    ZLManager& manager;
    uint8_t riff;
    bool active = false;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> level;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLMidiMeter)
};
