#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the round global dice: a dark outer disc, a raised inner disc with its shadow and rim,
    a little darker while the button is held. It draws no icon. Stateless.
*/
class DiceButtonLAF : public juce::LookAndFeel_V4
{
public:
    DiceButtonLAF() = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** A colour's red, green and blue multiplied by the factor (truncated), alpha 255. */
    static juce::Colour darken (juce::uint8 r, juce::uint8 g, juce::uint8 b, float factor);

private:
    JUCE_DECLARE_NON_COPYABLE (DiceButtonLAF)
};
