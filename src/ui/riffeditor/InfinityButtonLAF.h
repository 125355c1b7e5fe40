#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of a lane's infinity toggle: its icon recoloured in the active colour while on or pressed and in
    grey-lavender otherwise. */
class InfinityButtonLAF : public juce::LookAndFeel_V4
{
public:
    explicit InfinityButtonLAF (juce::Colour active) : activeColour (active) {}

    void drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool highlighted, bool down) override;

    juce::Colour activeColour;
    juce::Colour inactiveColour{0xFFA2A7C5};
};
