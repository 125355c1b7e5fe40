#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One lane's infinity section: a rounded box with the on/off toggle and the loop count, plus two arrows that
    step the count. In its compact form, the only one the overlay uses, the arrows stay hidden and the count
    takes the drags itself. The controls are not owned. */
class InfinityContainer : public juce::Component
{
public:
    InfinityContainer() = default;

    void setToggle (juce::Component* component);
    void setDecButton (juce::Component* component);
    void setIncButton (juce::Component* component);
    void setStepsSlider (juce::Component* component);
    /** Switches to the compact form: arrows hidden, the count takes clicks. */
    void setCompact();
    bool isCompact() const noexcept { return compact; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Colour backgroundColour{0xFF383B4F};

private:
    void applyForm();

    juce::Component* toggle = nullptr;
    juce::Component* decButton = nullptr;
    juce::Component* incButton = nullptr;
    juce::Component* stepsSlider = nullptr;
    bool compact = false;

    JUCE_DECLARE_NON_COPYABLE (InfinityContainer)
};
