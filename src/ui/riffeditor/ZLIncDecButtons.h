#pragma once

#include "engine/ZLListenerList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A "-" and a "+" button side by side that step a value down or up, repeating while held; the widget is
    the look of its two buttons. Message thread. */
class ZLIncDecButtons : public juce::Component, public juce::SettableTooltipClient, public juce::LookAndFeel_V4
{
public:
    /** Told about every step; the gesture calls are part of the interface but the widget never sends them. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void incDecStepped (ZLIncDecButtons* buttons, int delta) = 0;
        virtual void incDecGestureStarted() {}
        virtual void incDecGestureEnded() {}
    };

    ZLIncDecButtons();
    ~ZLIncDecButtons() override;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** The same tooltip on both buttons. */
    void setTooltip (const juce::String& newTooltip) override;

    void resized() override;
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    std::unique_ptr<juce::TextButton> plusButton;
    std::unique_ptr<juce::TextButton> minusButton;

    static constexpr juce::uint32 fillColour = 0xFF383B4F;
    static constexpr juce::uint32 textColour = 0xFFA2A7C5;
    static constexpr juce::uint32 textDownColour = 0xFFC9CCDB;

private:
    ZLListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (ZLIncDecButtons)
};
