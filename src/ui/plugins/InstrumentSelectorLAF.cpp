/*
 * Combines a fixed V4 colour scheme with its own rotary knob, and hands out one shared object
 * through getShared. The knob maps the slider position to an angle between minus pi and 0, and
 * paints ticks, disc and pointer in that order.
 */
#include "ui/plugins/InstrumentSelectorLAF.h"

#include <cmath>

InstrumentSelectorLAF::InstrumentSelectorLAF()
{
    setColourScheme (getSelectorColourScheme());
}

InstrumentSelectorLAF::~InstrumentSelectorLAF() = default;

InstrumentSelectorLAF& InstrumentSelectorLAF::getShared()
{
    // Built on first use rather than with the other constants: a look needs the framework running.
    static InstrumentSelectorLAF shared;
    return shared;
}

juce::LookAndFeel_V4::ColourScheme InstrumentSelectorLAF::getSelectorColourScheme()
{
    return {0xFF323E44, 0xFF263238, 0xFF323E44, 0xFF8E989B, 0xFFFFFFFF,
            0xFF42A2C8, 0xFFFFFFFF, 0xFF181F22, 0xFFFFFFFF};
}

void InstrumentSelectorLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPos, float, float, juce::Slider&)
{
    const float w = (float) std::max (width - 4, 0);
    const float h = (float) std::max (height - 4, 0);
    // The ticks end at 1.45 times this radius, about 0.46 of the smaller side, so they stay inside
    // the area.
    const float r = 0.32f * std::min (w, h);
    const juce::Point<float> centre ((float) x + 2.0f + w / 2.0f, (float) y + 2.0f + h / 2.0f);
    // Screen y grows downwards, so negative angles lie above the centre.
    const auto at = [centre] (float angle, float distance)
    { return centre + juce::Point<float> (std::cos (angle), std::sin (angle)) * distance; };

    // The sweep runs over the upper half-circle, from the left (0) over the top to the right (1).
    g.setColour (juce::Colour (knobColour));
    for (int k = 0; k <= 6; ++k)
    {
        // Seven ticks stand 30 degrees apart: k = 0 points left, 3 up and 6 right.
        const float angle =
            (float) k * juce::MathConstants<float>::pi / 6.0f - juce::MathConstants<float>::pi;
        g.drawLine ({at (angle, 1.25f * r), at (angle, 1.45f * r)}, 1.0f);
    }
    g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre));

    g.setColour (juce::Colour (pointerColour));
    // Position 0.5 gives minus half pi, which points straight up.
    const float angle = sliderPos * juce::MathConstants<float>::pi - juce::MathConstants<float>::pi;
    g.drawLine ({centre, at (angle, 0.7f * r)}, 0.22f * r);
}
