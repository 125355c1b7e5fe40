#pragma once

#include "engine/ZLListenerList.h"
#include "sequencer/ZLInfinityMode.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The compact infinity control: the mode icon (lit while active), the loop count (1 to 16, with
    fractions also 1/2 and 1/4) and, while active, the loops still to run. A click on the icon switches
    the setting, a drag or the wheel on the count steps it, optional arrows step it too. It keeps only a
    display copy of the model's values; the owner hears the user's changes through `Listener`.
    Message thread. */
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

    /** One count step up (+1) or down (-1); false when it changed nothing. */
    bool stepCount (int direction);
    /** "1/2" or "1/4" when a fraction is shown, else the count in decimal. */
    juce::String getCountText() const;
    /** The loops still to run as painted while active. */
    juce::String getRemainingText() const;

    /** The parts' rectangles for the current size. */
    struct Parts
    {
        juce::Rectangle<float> leftArrow, rightArrow, icon, count;
    };
    Parts getParts() const;
    /** 0 none, 1 left arrow, 2 right arrow, 3 icon, 4 count (only when the count is draggable). */
    int getPartAt (juce::Point<float> p) const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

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
    int pressedPart = 0;
    float lastDragY = 0.0f;
    float dragAccumulator = 0.0f;

private:
    void sendStateChanged();
    bool showsFraction() const noexcept { return allowFractions && loopCount == 1 && (rate == 2 || rate == 4); }

    ZLListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLInfinityController)
};
