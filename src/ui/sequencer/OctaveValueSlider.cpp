/*
 * Turns each vertical wheel event into one whole interval, clamped to the slider's range and
 * reported synchronously; the size of the delta is ignored.
 */
#include "ui/sequencer/OctaveValueSlider.h"

#include <cmath>

juce::String OctaveValueSlider::getTextFromValue (double value)
{
    return formatSignedInt (static_cast<int> (std::nearbyint (value)));
}

void OctaveValueSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f)
    {
        juce::Slider::mouseWheelMove (e, wheel);
        return;
    }
    const double interval = getInterval();
    // An interval of 0 means continuous values, so 12 is used instead.
    const double step = interval > 0.0 ? interval : 12.0;
    const double next = getValue() + (wheel.deltaY > 0.0f ? step : -step);
    setValue (juce::jlimit (getMinimum(), getMaximum(), next), juce::sendNotificationSync);
}
