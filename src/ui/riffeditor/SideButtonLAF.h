#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The flat look of the overlay's side buttons (dice, lock, FIT and the arrows): a rounded fill in the
    button's own colour and an icon recoloured lighter while on or pressed. A locked pitch-range lock gets a
    fill and outline of its own. */
class SideButtonLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    static constexpr juce::uint32 lockedFill = 0xFF745C74;
    static constexpr juce::uint32 lockedOutline = 0x4CEEEEEE;
    static constexpr juce::uint32 iconOn = 0xFFC9CCDB;
    static constexpr juce::uint32 iconOff = 0xFFA2A7C5;
};
