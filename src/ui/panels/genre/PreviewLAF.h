#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace genre
{
/** The Styles tab's preview toggle: a play or stop image and "PREVIEW" on a field rounded on the left. */
class PreviewLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
};
} // namespace genre
