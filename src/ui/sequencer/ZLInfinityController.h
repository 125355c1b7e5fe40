#pragma once

#include "engine/ZLListenerList.h"
#include "sequencer/ZLInfinityMode.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Stand-in for the infinity control (mode icon, loop count, progress) until the panel's remaining
    controls are built: it keeps the display copy of the model's values and the listener interface
    through which the panel hears the user's changes, and draws nothing. Message thread. */
class ZLInfinityController : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** What the panel hears of the user's changes. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void infinityGestureStarted (ZLInfinityController*) {}
        virtual void infinityStateChanged (ZLInfinityController*, ZLInfinityMode, int, bool) {}
        virtual void infinityGestureEnded (ZLInfinityController*) {}
    };

    ZLInfinityController() = default;

    void setMode (ZLInfinityMode m) { mode = m; repaint(); }
    void setLoopCount (int count) { loopCount = count; repaint(); }
    void setActive (bool a) { active = a; repaint(); }
    void setProgress (int p) { progress = p; repaint(); }
    void setRate (uint8_t r) { rate = r; repaint(); }
    uint8_t getRate() const noexcept { return rate; }

    void hideArrows() { showArrows = false; repaint(); }
    void enableCounterDrag() { counterDraggable = true; repaint(); }
    void setArrowInset (float inset) { arrowInset = inset; repaint(); }
    void setArrowGap (float gap) { arrowGap = gap; repaint(); }
    void setTintColour (juce::Colour c) { tintColour = c; repaint(); }
    void setAllowFractions (bool allow) { allowFractions = allow; repaint(); }
    void setLayout (int l)
    {
        if (l != layout)
        {
            layout = l;
            repaint();
        }
    }
    void setArrowStyle (float widthRatio, float inset, float verticalMargin, float horizontalMargin)
    {
        arrowWidthRatio = widthRatio;
        arrowInset = inset;
        verticalMarginPercent = verticalMargin;
        horizontalMarginPercent = horizontalMargin;
        repaint();
    }

    void setTooltip (const juce::String& text) override
    {
        defaultTooltip = text;
        juce::SettableTooltipClient::setTooltip (text);
    }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }
    /** Tells the listeners what the user did, in their registration order. */
    ZLListenerList<Listener>& getListeners() noexcept { return listeners; }

    ZLInfinityMode mode = ZLInfinityMode::infinity;
    int loopCount = 4;
    uint8_t rate = 1;
    bool active = false;
    bool allowFractions = false;
    bool showArrows = true;
    bool counterDraggable = false;
    juce::Colour tintColour{0x00000000};
    int progress = 0;
    int layout = 0;
    float arrowWidthRatio = 0.18f;
    float arrowInset = 0.3f;
    float arrowGap = 0.0f;
    float verticalMarginPercent = 6.0f;
    float horizontalMarginPercent = 0.0f;
    juce::String defaultTooltip;

private:
    ZLListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLInfinityController)
};
