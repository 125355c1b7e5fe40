/*
 * Shows a riff's level as a bar rising from the bottom. levelRaised starts the timer, which feeds
 * meterLevel into a smoothed value and asks for repaints. The timer stops once that value has
 * settled at zero or the meter goes inactive.
 */
#include "ui/sequencer/ZLMidiMeter.h"

#include "ui/sequencer/ZLRiffColours.h"

ZLMidiMeter::ZLMidiMeter (uint8_t riffIndex, ZLManager& m) : manager (m), riff (riffIndex)
{
    setInterceptsMouseClicks (false, false);
    setActive (manager.getRiff (riff).isEnabled());
    level.reset (4);
    level.setCurrentAndTargetValue (0.0f);
}

ZLMidiMeter::~ZLMidiMeter()
{
    stopTimer();
}

void ZLMidiMeter::setActive (bool shouldBeActive)
{
    if (active == shouldBeActive)
        return;

    // The flag must be set before levelRaised runs, as that tests it.
    active = shouldBeActive;
    if (active)
        levelRaised();
    else
        stopTimer();
    repaint();
}

void ZLMidiMeter::levelRaised()
{
    if (active && !isTimerRunning() && manager.getRiff (riff).meterLevel.load() > 0)
        startTimer (readIntervalMs);
}

void ZLMidiMeter::timerCallback()
{
    level.setTargetValue (static_cast<float> (manager.getRiff (riff).meterLevel.load()) / 127.0f);
    if (level.isSmoothing())
        repaint();
    else if (level.getTargetValue() <= 0.0f)
        stopTimer(); // dark: the next rise of the level wakes it
}

void ZLMidiMeter::paint (juce::Graphics& g)
{
    if (!active)
        return;

    // Each paint takes one of the ramp's four steps, so a jump from 0 to 127 passes 0.25, 0.5,
    // 0.75 and 1.
    const auto v = level.getNextValue();
    const auto h = static_cast<float> (getHeight());
    const auto top = (1.0f - v) * h;
    if (top >= h)
        return; // an empty bar
    g.setColour (ZL::getRiffPaletteColour (riff));
    g.fillRect (juce::Rectangle<float> (0.0f, top, static_cast<float> (getWidth()), juce::jmax (0.0f, h - top)));
}
