#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Receives the piano roll's wheel events and lets them go: the wheel over the piano roll does nothing. Never
    shown. */
class WheelPassthrough : public juce::Component
{
public:
    WheelPassthrough() = default;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

private:
    JUCE_DECLARE_NON_COPYABLE (WheelPassthrough)
};
