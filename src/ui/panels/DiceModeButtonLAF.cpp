/*
 * Paints a button as an optional pill, a tinted icon and its name, placed by numbers read from the
 * button's properties. isActive picks the pill and the colour, and fitFont sizes the text; both
 * are static, and the edit button's look uses fitFont too.
 */
#include "ui/panels/DiceModeButtonLAF.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

namespace
{
double readDouble (const juce::Button& button, const char* key, double fallback)
{
    const auto* value = button.getProperties().getVarPointer (key);
    return value != nullptr ? (double) *value : fallback;
}
} // namespace

bool DiceModeButtonLAF::isActive (const juce::Button& button)
{
    // A toggling button lights up by its toggle state alone, so pressing it changes nothing until
    // the state flips.
    return button.getToggleState() || (!button.getClickingTogglesState() && button.isDown());
}

juce::Font DiceModeButtonLAF::fitFont (juce::Font font, const juce::String& text, float maxWidth,
                                        float buttonHeight)
{
    const auto limit = (float) juce::jmax (0, juce::roundToInt (maxWidth));
    // Stops as soon as the text fits or the height reaches the floor, so very long text can stay
    // too wide. On a 50-pixel button the floor is 14: a height of 15.2 goes to 14.7, 14.2 and
    // 13.7, ending slightly below it.
    while (font.getHeight() > 0.28f * buttonHeight && font.getStringWidthFloat (text) > limit)
        font = font.withHeight (juce::jlimit (0.1f, 10000.0f, font.getHeight() - 0.5f));
    return font;
}

void DiceModeButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                              bool)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const bool active = isActive (button);

    // A button with this property set gets no pill of its own; the icon and text still turn blue.
    if (active && !(bool) button.getProperties().getWithDefault ("usesSharedDiceToggleBackground", false))
    {
        g.setColour (juce::Colour (0xFF2E3142));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, h / 2.0f);
    }

    // Without these properties the icon has no size and is skipped, and the text starts at the
    // left edge, may use the full width and is 38 % of the height.
    const auto iconX = (float) readDouble (button, "ctrlIconX", 0.0);
    const auto iconY = (float) readDouble (button, "ctrlIconY", 0.0);
    const auto iconW = (float) readDouble (button, "ctrlIconW", 0.0);
    const auto iconH = (float) readDouble (button, "ctrlIconH", 0.0);
    const auto textX = readDouble (button, "ctrlTextStartX", 0.0);
    const auto textWidth = (float) readDouble (button, "ctrlTextWidth", (double) w);
    const auto fontPercent = (float) readDouble (button, "ctrlFontPOH", 38.0);
    const auto textY = readDouble (button, "ctrlTextYOffset", 0.0);

    const auto colour = active ? juce::Colour (0xFFA1D6FF) : juce::Colour (0xFFC9CCDB);

    const auto iconName = button.getProperties().getWithDefault ("ctrlIconName", juce::String()).toString();
    if (iconName.isNotEmpty() && iconW > 0.0f && iconH > 0.0f)
        if (const auto* icon = ZLImageCache::getInstance().getDrawable (iconName))
            fillDrawableOutline (g, *icon, {iconX, iconY, iconW, iconH}, colour,
                                 juce::RectanglePlacement::centred);

    const auto text = button.getName();
    const auto font = fitFont (ZLFonts::getMainFont (h * fontPercent / 100.0f, 0.1f), text, textWidth, h);
    g.setColour (colour);
    g.setFont (font);
    // Text that is still too wide after fitting is cut off without an ellipsis.
    g.drawText (text,
                juce::Rectangle<float> ((float) juce::roundToInt (textX), (float) juce::roundToInt (textY),
                                        textWidth, h),
                juce::Justification::centredLeft, false);
}
