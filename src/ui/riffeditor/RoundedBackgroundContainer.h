#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A rounded dark box that holds one control (not owned) over its whole area. */
class RoundedBackgroundContainer : public juce::Component
{
public:
    RoundedBackgroundContainer() = default;

    /** Adds the control as the box's content and shows it. */
    void setContent (juce::Component* component);
    juce::Component* getContent() const noexcept { return content; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Colour backgroundColour{0xFF383B4F};

private:
    juce::Component* content = nullptr;

    JUCE_DECLARE_NON_COPYABLE (RoundedBackgroundContainer)
};
