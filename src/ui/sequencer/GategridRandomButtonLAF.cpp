/*
 * Paints the button from back to front: outer disc, drop shadow, inner disc, then a thin rim.
 * Sizes are fractions of the shorter side over 180, so at 180 pixels the inner disc is 141 wide,
 * and the drawing stays round and centred in an oblong button.
 */
#include "ui/sequencer/GategridRandomButtonLAF.h"

namespace
{
juce::Colour scaled (int r, int g, int b, float f)
{
    const auto c = [f] (int v) { return static_cast<juce::uint8> (static_cast<float> (v) * f); };
    return juce::Colour (c (r), c (g), c (b));
}
} // namespace

void GategridRandomButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                                    bool down)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const float s = juce::jmin (bounds.getWidth(), bounds.getHeight());
    const float u = s / 180.0f;
    const auto centre = bounds.getCentre();

    const auto outer = juce::Rectangle<float> (174.16f * u, 174.16f * u).withCentre (centre);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xFF383C4Fu), outer.getY(),
                                                       juce::Colour (0xFF333647u), outer.getBottom()));
    g.fillEllipse (outer);

    const auto inner = juce::Rectangle<float> (141.0f * u, 141.0f * u).withCentre (centre);
    // Pressed, the inner disc's and rim's channels are divided by 1.04 and truncated, so 84
    // becomes 80; the outer disc keeps its colours.
    const float f = down ? 1.0f / 1.04f : 1.0f;

    juce::Path disc;
    disc.addEllipse (inner);
    juce::DropShadow (juce::Colour (0x66000000u), juce::jmax (1, juce::roundToInt (13.0f * u)),
                      {0, juce::roundToInt (4.0f * u)})
        .drawForPath (g, disc);

    g.setGradientFill (juce::ColourGradient::vertical (scaled (84, 90, 116, f), inner.getY(), scaled (64, 69, 91, f),
                                                       inner.getBottom()));
    g.fillEllipse (inner);

    // The rim is 1 to 2 pixels thick. A stroke straddles its outline, so the ellipse shrinks by
    // half the thickness to keep the rim inside the disc.
    const float t = 2.0f * u < 1.0f ? 1.0f : juce::jmin (2.0f, 2.0f * u);
    const auto rim = inner.reduced (t / 2.0f);
    g.setGradientFill (juce::ColourGradient::vertical (scaled (98, 104, 131, f), rim.getY(), scaled (69, 75, 98, f),
                                                       rim.getBottom()));
    g.drawEllipse (rim, t);
}
