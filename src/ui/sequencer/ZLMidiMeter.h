#pragma once

#include "engine/ZLManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The thin level bar at the right edge of a riff selector button. While the riff is enabled and its
    meter level is above 0, it reads the level every 20 ms and shows it as a bar of that share of its
    height, smoothed over four paints. A dark meter reads nothing until the level rises again
    (`levelRaised`), so an idle window runs no meter timers. Ignores the mouse. Message thread. */
class ZLMidiMeter : public juce::Component, private juce::Timer
{
public:
    ZLMidiMeter (uint8_t riffIndex, ZLManager& manager);
    ~ZLMidiMeter() override;

    /** Shows or hides the level; repaints when the state changes. */
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }

    /** The riff's level rose from 0: an active meter starts reading it. */
    void levelRaised();
    /** Whether the meter reads the level now (its timer runs). */
    bool isReading() const noexcept { return isTimerRunning(); }

    void paint (juce::Graphics& g) override;

private:
    static constexpr int readIntervalMs = 20;

    void timerCallback() override;

    ZLManager& manager;
    uint8_t riff;
    bool active = false;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> level;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLMidiMeter)
};
