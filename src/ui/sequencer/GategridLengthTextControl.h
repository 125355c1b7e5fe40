#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The gate grid's playback range in blocks, shown as "first <> last": drag or scroll either number,
    double-click for the full range. Message thread. */
class GategridLengthTextControl : public juce::Component, public juce::SettableTooltipClient
{
public:
    GategridLengthTextControl();

    /** At least 1; the range is clamped into it without a callback. */
    void setBlockCount (int n);

    /** Clamps and stores the range; reports it when it changed and notify is set. */
    void setRange (int start, int end, bool notify);

    /** 1 over the first number, 2 over the last one (with a margin), else 0. */
    int getPartAt (juce::Point<float> p) const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    int blockCount = 8;
    int startBlock = 0;
    int endBlock = 8;
    std::function<void (int, int)> onRangeChanged;

private:
    /** True when the range changed. */
    bool store (int start, int end);
    void storeAndReport (int start, int end, bool notify);

    int draggedPart = 0;
    float mouseDownY = 0.0f;
    int startAtMouseDown = 0;
    int endAtMouseDown = 8;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GategridLengthTextControl)
};
