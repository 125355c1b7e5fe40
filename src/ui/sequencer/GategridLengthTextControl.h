#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Stand-in for the gate grid's playback range control until the panel's remaining controls are
    built: it keeps the range in blocks (first block, end block exclusive) within the block count and
    reports a changed range to the owner. Message thread. */
class GategridLengthTextControl : public juce::Component, public juce::SettableTooltipClient
{
public:
    GategridLengthTextControl() { setWantsKeyboardFocus (false); }

    /** At least 1; the range is clamped into it without a callback. */
    void setBlockCount (int n)
    {
        blockCount = juce::jmax (1, n);
        store (startBlock, endBlock, false);
    }

    /** Clamps and stores the range; reports it when it changed and notify is set. */
    void setRange (int start, int end, bool notify) { store (start, end, notify); }

    int blockCount = 8;
    int startBlock = 0;
    int endBlock = 8;
    std::function<void (int, int)> onRangeChanged;

private:
    void store (int start, int end, bool notify)
    {
        const int limit = end < 1 ? 1 : juce::jmin (end, blockCount);
        const int first = start < 0 ? 0 : juce::jmin (limit - 1, start);
        const int last = juce::jmax (first + 1, juce::jmin (blockCount, limit));
        if (first == startBlock && last == endBlock)
            return;
        startBlock = first;
        endBlock = last;
        repaint();
        if (notify && onRangeChanged != nullptr)
            onRangeChanged (startBlock, endBlock);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GategridLengthTextControl)
};
