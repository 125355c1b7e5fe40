#pragma once

#include "ui/riffeditor/ZLPathRaster.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The notes of one riff gathered by row and colour, so that each row's shaded edges take one gradient fill
    instead of a path and a gradient per note. A note is a flat body under a shaded ring; notes of one riff
    never overlap on a row, so the rings share one even-odd path. Message thread. */
class ZLNoteBatch
{
public:
    /** Adds a note's rectangle with its corner size; the colour carries the note's opacity. */
    void add (juce::Rectangle<float> rect, float corner, juce::Colour colour);

    /** An image g draws into with nothing but a scale, and the device pixels g is clipped to. */
    struct Target
    {
        juce::Image* image = nullptr;
        juce::Rectangle<int> clip;
        float scale = 1.0f;
    };

    /** Draws every gathered row, then forgets them, keeping the storage for the next riff. Given the image
        g draws into, bodies and edges go straight into its pixels, the same pixels fills through g give. */
    void drawAndClear (juce::Graphics& g, const Target* target = nullptr);

    /** The edge around a note, light at the top to the note colour at 60 % and down to its dark tint. */
    static juce::ColourGradient edgeShade (juce::Colour colour, float top, float bottom);
    /** How far a note's edge and outline can reach beyond its rectangle. */
    static float reachOf (juce::Rectangle<float> rect) noexcept { return std::max (1.5f, 0.08f * rect.getHeight()) + 2.0f; }

private:
    struct Row
    {
        float top = 0.0f, height = 0.0f;
        juce::Colour colour;
        juce::Path rings;
        juce::Rectangle<float> area;
    };

    struct Body
    {
        juce::Rectangle<float> rect;
        juce::Colour colour;
    };

    Row& rowFor (juce::Rectangle<float> rect, juce::Colour colour);

    std::vector<Row> rows;
    std::vector<Body> bodies;
    size_t used = 0;
    ZLPathRaster raster;
};
