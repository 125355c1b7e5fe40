/*
 * Draws a button as the largest circle that fits in its bounds, then places the label over it. The
 * label is laid out as glyphs first and moved afterwards, because its size is known only once the
 * font from getTextButtonFont has been applied.
 */
#include "ui/riffeditor/RoundButtonLAF.h"

#include "ui/look/ZLFonts.h"

void RoundButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                           bool highlighted, bool down)
{
    // Pressed takes precedence over hovered. A channel of 200 becomes 181 on hover and 153 when
    // pressed, fractions being dropped; alpha is left as it was.
    const auto divisor = down ? 1.3f : (highlighted ? 1.1f : 1.0f);
    const auto scaled = [divisor] (juce::uint8 v) { return (juce::uint8) ((float) v / divisor); };
    const auto colour = juce::Colour (scaled (backgroundColour.getRed()), scaled (backgroundColour.getGreen()),
                                      scaled (backgroundColour.getBlue()), backgroundColour.getAlpha());

    const auto bounds = button.getLocalBounds().toFloat();
    const auto diameter = std::min (bounds.getWidth(), bounds.getHeight());
    g.setColour (colour);
    g.fillEllipse (bounds.withSizeKeepingCentre (diameter, diameter));
}

juce::Font RoundButtonLAF::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return ZLFonts::getMainFont (0.5f * (float) buttonHeight, 0.1f);
}

void RoundButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (getTextButtonFont (button, button.getHeight()), button.getButtonText(), 0.0f, 0.0f);
    const auto box = glyphs.getBoundingBox (0, -1, true);
    const auto centre = button.getLocalBounds().toFloat().getCentre();
    // The line was laid out at the origin, so the move is the difference of centres: a box centred
    // at (6, -5) in a button centred at (20, 20) shifts by (14, 25).
    glyphs.moveRangeOfGlyphs (0, -1, centre.x - box.getCentreX(), centre.y - box.getCentreY());

    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    glyphs.draw (g);
}
