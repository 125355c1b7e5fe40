#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a path given in the unit square into an area: centred in the area's middle, at 65 % of what is left
    after a margin of 15 % of the area's height. */
class ZLEnvelopePainter
{
public:
    /** Strokes (or fills) the path in the graphics context's current colour. */
    static void drawShape (juce::Graphics& g, juce::Rectangle<float> area, const juce::Path& path, bool filled);

    /** The square the unit path is scaled into. */
    static juce::Rectangle<float> shapeSquare (juce::Rectangle<float> area);
};
