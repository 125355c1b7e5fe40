#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZLMultiToggle;

/** The strip above a performance keyboard: its label, and the HOLD switch and buttons of the headers
    built on it. Message thread. */
class KeyboardHeader : public juce::Component
{
public:
    KeyboardHeader (const juce::String& label, const juce::String& iconName);

    void paint (juce::Graphics& g) override;
    /** Called when the editor closes its open panel; nothing to do here. */
    virtual void editorPanelClosed() {}

    /** Sets up a one-option HOLD switch that can be switched off again. */
    static void setUpHoldToggle (ZLMultiToggle& toggle, bool on);

    static constexpr const char* holdTooltip = "When enabled, releasing a key does not stop the corresponding sequencer.";

    /** Reserves a square in the remixes header's layout; never painted. */
    const juce::Drawable* icon = nullptr;
    const juce::String label;
    const juce::Colour labelColour{0xFFA2A7C5};

    JUCE_DECLARE_NON_COPYABLE (KeyboardHeader)
};
