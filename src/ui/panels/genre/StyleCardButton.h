#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One style card: its cover clipped to a rounded card with a shadow, outlined while selected. A
    release far from the press is a scroll, not a click. Message thread. */
class StyleCardButton : public juce::TextButton
{
public:
    /** The cover is the image cache's; null draws no cover. */
    StyleCardButton (const juce::String& label, const juce::Drawable* cover);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void mouseUp (const juce::MouseEvent& e) override;

    const juce::String label;
    const juce::Drawable* const cover;
};
