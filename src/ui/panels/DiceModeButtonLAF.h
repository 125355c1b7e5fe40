#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of "CREATE", "REMIX" and "INSTANT": an icon silhouette and the button's name, blue while the
    button is active, laid out by the properties its `ControlDrawableButton` publishes. Stateless.
*/
class DiceModeButtonLAF : public juce::LookAndFeel_V4
{
public:
    DiceModeButtonLAF() = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** On: toggled on, or held down when the button does not toggle. */
    static bool isActive (const juce::Button& button);

    /** The font, shrunk by half points while it is taller than 28 % of the button's
        height and the text does not fit `maxWidth`. */
    static juce::Font fitFont (juce::Font font, const juce::String& text, float maxWidth, float buttonHeight);

private:
    JUCE_DECLARE_NON_COPYABLE (DiceModeButtonLAF)
};
