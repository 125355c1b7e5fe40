/*
 * Paints the fill and the text of the panel's text buttons, using the colours set on each button
 * and built-in ones where the set colour is transparent. Both draw methods ask one helper whether
 * the button counts as on, so fill and text switch at the same moment. Corner choice and text size
 * are fixed at construction, while two component IDs select their own text placement.
 */
#include "ui/sequencer/SequencerTextButtonLAF.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"
#include "ui/sequencer/ZLRiffColours.h"

namespace
{
// A toggling button follows its toggle state, so holding it down changes nothing until that state
// flips; other buttons are on just while pressed.
bool isOn (const juce::Button& button, bool down)
{
    return button.getClickingTogglesState() ? button.getToggleState() : down;
}
} // namespace

void SequencerTextButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                                   bool down)
{
    auto fill = button.findColour (juce::TextButton::buttonOnColourId);
    // Without an on colour of its own the button keeps its off fill, and the on state then rests
    // on the text colour.
    if (! isOn (button, down) || fill.isTransparent())
        fill = button.findColour (juce::TextButton::buttonColourId);
    if (fill.isTransparent())
        fill = juce::Colour (0xFF252835u);
    // This colour marks a button that shows its text only.
    if (fill.getARGB() == 0xFF21232Du)
        return;

    const auto bounds = button.getLocalBounds().toFloat();
    const float corner = bounds.getHeight() * 0.1f;
    juce::Path path;
    path.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), corner, corner,
                              roundLeft, roundRight, roundLeft, roundRight);
    g.setColour (fill);
    g.fillPath (path);
}

void SequencerTextButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    const bool on = isOn (button, down);
    auto colour = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    if (colour.isTransparent())
        colour = juce::Colour (on ? 0xFFEEEEEEu : 0xFF787EA5u);
    g.setColour (colour);
    const auto width = static_cast<float> (button.getWidth());
    const auto height = static_cast<float> (button.getHeight());
    g.setFont (ZLFonts::getMainFont (height * fontPercent / 100.0f, 0.1f));

    const auto& id = button.getComponentID();
    if (id == "gategrid-octave-random")
    {
        // At 100 x 40 pixels m is 7, cw 86 and x0 13.5; the icon is 18.4 wide, limited by the
        // height, in a slot of 27.6, and the text starts at 47.1.
        const float m = width * 7.0f / 100.0f;
        const float cw = juce::jmax (0.0f, width - 2.0f * m);
        const float x0 = width * 6.5f / 100.0f + m;
        const float iconSize = juce::jmin (0.24f * cw, 0.46f * height);
        const float slot = juce::jmin (cw, 1.5f * iconSize);
        const float rest = cw - slot;
        if (const auto* dice = ZL::findCachedImage ("OCT_DICE"))
            fillDrawableOutline (g, *dice, {x0 + (slot - iconSize) / 2.0f, (height - iconSize) / 2.0f, iconSize, iconSize},
                                 colour, juce::RectanglePlacement::centred);
        const float gap = juce::jmin (rest, width * 6.0f / 100.0f);
        g.drawFittedText (button.getButtonText(),
                          juce::Rectangle<float> (x0 + slot + gap, 0.0f, rest - gap, height).toNearestInt(),
                          juce::Justification::centredLeft, 1, 1.0f);
        return;
    }
    if (id == "gategrid-octave-reset")
    {
        const auto* top = button.getTopLevelComponent();
        const float k = top == nullptr ? 1.0f
                                       : juce::jmin (static_cast<float> (top->getHeight()) / 1536.0f,
                                                     static_cast<float> (top->getWidth()) / 2048.0f);
        // A box shifted left by d but as wide as the button moves the text's centre left by d.
        // Under a 1024 x 768 top-level component k is 0.5, so a 100 pixel wide button gets 2.5 +
        // 7.9, rounded to 10.
        const int d = juce::roundToInt (5.0f * k + width * 7.9f / 100.0f);
        g.drawFittedText (button.getButtonText(), {-d, 0, button.getWidth(), button.getHeight()},
                          juce::Justification::centred, 1, 1.0f);
        return;
    }
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}
