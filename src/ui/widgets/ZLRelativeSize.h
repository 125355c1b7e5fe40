#pragma once

#include <juce_graphics/juce_graphics.h>

/** A length relative to a rectangle: a percentage of one of its sides.
    The shared widgets give their corner sizes, insets and font heights this way so that they scale with
    the component they belong to.
*/
struct ZLRelativeSize
{
    /** Which side of the rectangle the percentage applies to. */
    enum Basis : int
    {
        width = 0,
        height = 1,
        smallerSide = 2,
        largerSide = 3
    };

    /** The side: one of `Basis`; any other value resolves to 0. */
    int basis = height;
    /** The percentage of that side. */
    float percent = 0.0f;

    /** The length for this rectangle, in float arithmetic; 0 for an unknown basis. */
    float resolve (juce::Rectangle<float> area) const noexcept;
};
