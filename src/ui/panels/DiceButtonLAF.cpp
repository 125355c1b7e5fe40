/*
 * Paints a round button in layers from back to front: outer disc, shadow, inner disc, rim. Sizes
 * are given for a 180-pixel button and scaled by its shorter side, so it stays round in an oblong
 * area. Being held changes just the inner disc and rim, through the factor passed to darken.
 */
#include "ui/panels/DiceButtonLAF.h"

#include <cmath>

juce::Colour DiceButtonLAF::darken (juce::uint8 r, juce::uint8 g, juce::uint8 b, float factor)
{
    const auto scale = [factor] (juce::uint8 c) { return (juce::uint8) (int) ((float) c * factor); };
    return juce::Colour (scale (r), scale (g), scale (b), (juce::uint8) 255);
}

void DiceButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                          bool down)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const auto s = juce::jmin (bounds.getWidth(), bounds.getHeight()) / 180.0f;
    const auto centre = bounds.getCentre();
    // Held gives 1 / 1.04, about 0.96, so a red of 99 becomes 95; otherwise the factor is 1 and
    // the colours stay as written.
    const auto f = 1.0f / (1.0f + (down ? 0.04f : 0.0f));

    const auto disc = [centre] (float diameter)
    { return juce::Rectangle<float> (diameter, diameter).withCentre (centre); };

    const auto outer = disc (174.16f * s);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xFF43485F), outer.getY(),
                                                       juce::Colour (0xFF3C4055), outer.getBottom()));
    g.fillEllipse (outer);

    const auto inner = disc (141.0f * s);
    juce::Path innerPath;
    innerPath.addEllipse (inner);
    // Drawn before the inner disc, which then covers the shadow's middle. The radius stays at
    // least 1 because DropShadow needs a positive one.
    juce::DropShadow (juce::Colour (0x66000000), juce::jmax (juce::roundToInt (13.0f * s), 1),
                      {0, juce::roundToInt (4.0f * s)})
        .drawForPath (g, innerPath);

    g.setGradientFill (juce::ColourGradient::vertical (darken (99, 105, 132, f), inner.getY(),
                                                       darken (76, 82, 107, f), inner.getBottom()));
    g.fillEllipse (inner);

    // The rim is 1 to 2 pixels thick: 1 up to a 90-pixel button, 2 from 180 on.
    const auto t = 2.0f * s < 1.0f ? 1.0f : juce::jmin (2.0f * s, 2.0f);
    // A stroke straddles its outline, so taking one thickness off the diameter keeps the rim
    // inside the inner disc.
    const auto rimSide = juce::jmax (inner.getWidth() - t, 0.0f);
    g.setGradientFill (juce::ColourGradient::vertical (darken (121, 129, 162, f), inner.getY(),
                                                       darken (85, 91, 118, f), inner.getBottom()));
    g.drawEllipse (juce::Rectangle<float> (rimSide, rimSide).withCentre (centre), t);
}
