/*
 * Paints a dark rounded button with its caption in the left 65 % and a dice picture in a lighter
 * box on the right. The caption is a literal in the paint code, so changing the button's text does
 * not alter it.
 */
#include "ui/library/RemixAllButton.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

RemixAllButton::RemixAllButton() : juce::Button ("Remix All") {}

void RemixAllButton::paintButton (juce::Graphics& g, bool, bool down)
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());

    g.setColour (juce::Colour (0xff1c1d25));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.1f * H);

    g.setColour (juce::Colour (down ? 0xffeeeeee : 0xff9398b7));
    g.setFont (ZLFonts::getMainFont (0.3f * H, 0.1f));
    g.drawText ("Remix All", juce::Rectangle<float> (0.0f, 0.0f, 0.65f * W, H), juce::Justification::centred, false);

    auto box = juce::Colour (0xff4e506c);
    if (down)
        box = juce::Colour::fromFloatRGBA (box.getFloatRed() / 1.2f, box.getFloatGreen() / 1.2f,
                                           box.getFloatBlue() / 1.2f, box.getFloatAlpha());
    // At 200 by 40 the box starts as 70 by 40 and shrinks by 2 on each side to 66 by 36.
    const auto boxBounds = juce::Rectangle<float> (0.65f * W, 0.0f, 0.35f * W, H).reduced (0.05f * H);
    g.setColour (box);
    g.fillRoundedRectangle (boxBounds, 0.1f * H);

    // Without the drawable the box stays empty.
    if (auto* dice = ZLImageCache::getInstance().getDrawable ("diceInactive"))
        dice->drawWithin (g, boxBounds.reduced (0.3f * H), juce::RectanglePlacement::centred, 1.0f);
}
