#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace kestro::test
{
/** A component whose paint runs a given function, for recording what a look draws for it. */
struct PaintProbe : juce::Component
{
    std::function<void (juce::Graphics&)> onPaint;
    void paint (juce::Graphics& g) override
    {
        if (onPaint)
            onPaint (g);
    }
};
} // namespace kestro::test
