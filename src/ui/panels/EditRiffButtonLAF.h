#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the strip's edit button: the edit icon and the word "EDIT", blue while held. Stateless. */
class EditRiffButtonLAF : public juce::LookAndFeel_V4
{
public:
    EditRiffButtonLAF() = default;

    void drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE (EditRiffButtonLAF)
};
