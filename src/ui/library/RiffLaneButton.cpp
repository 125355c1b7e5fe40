/*
 * Paints a small rounded button that shows either a text or one of two images, depending on which
 * constructor made it. The images are looked up once, at construction, and painting then chooses
 * between them. Being pressed and being toggled on look the same.
 */
#include "ui/library/RiffLaneButton.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

RiffLaneButton::RiffLaneButton (const juce::String& t) : juce::Button ({}), text (t) {}

RiffLaneButton::RiffLaneButton (const juce::String& normalImageName, const juce::String& activeImageName,
                                int insetPercent)
    : juce::Button ({}),
      normalImage (ZLImageCache::getInstance().getDrawable (normalImageName)),
      activeImage (ZLImageCache::getInstance().getDrawable (activeImageName)),
      imageInsetPercent (insetPercent)
{
}

void RiffLaneButton::paintButton (juce::Graphics& g, bool, bool down)
{
    const auto H = static_cast<float> (getHeight());
    const bool active = down || getToggleState();

    auto background = juce::Colour (0xff36394c);
    if (active)
    {
        // Darkens the colour channels and keeps alpha: red 54 becomes about 39.
        constexpr float f = 5.0f / 7.0f;
        background = juce::Colour::fromFloatRGBA (background.getFloatRed() * f, background.getFloatGreen() * f,
                                                  background.getFloatBlue() * f, background.getFloatAlpha());
    }
    g.setColour (background);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.1f * H);

    // Text takes precedence; the images are considered only when it is empty.
    if (text.isNotEmpty())
    {
        g.setColour (active ? activeTextColour : textColour);
        g.setFont (ZLFonts::getMainFont (0.5f * H, 0.1f));
        g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
        return;
    }

    // Both images must exist, even though one paint uses just one of them.
    if (normalImage == nullptr || activeImage == nullptr)
        return;
    // The percentage refers to the height: 20 at a height of 40 insets each side by 8.
    const auto inset = H * static_cast<float> (imageInsetPercent) / 100.0f;
    (active ? activeImage : normalImage)
        ->drawWithin (g, getLocalBounds().toFloat().reduced (inset), juce::RectanglePlacement::centred, 1.0f);
}
