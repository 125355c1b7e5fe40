/*
 * Creates fonts from embedded typeface data and hands them out at a requested size. Each getter
 * keeps one static font, built on its first call, and passes it to sized, which sets height and
 * kerning on a copy. The user's extra font height is applied there, so callers pass unscaled
 * heights.
 */
#include "ui/look/ZLFonts.h"

#include "app/ZLGlobalSettingsManager.h"

#include <FontData.h>

namespace
{
juce::Font makeFont (const char* data, int size)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
}

juce::Font sized (const juce::Font& font, float height, float extraKerning)
{
    // Copy the shared font; the copy's height and kerning never reach the static one.
    auto result = font;
    // Scaling happens here; a caller that runs its height through getScaledHeight first would
    // enlarge it twice.
    result.setHeight (ZLFonts::getScaledHeight (height));
    result.setExtraKerningFactor (extraKerning);
    return result;
}
} // namespace

float ZLFonts::getScaledHeight (float height)
{
    // The setting is a percentage read at each call: 25 turns a height of 20 into 25, and 0 leaves
    // it unchanged. Fonts obtained earlier keep their height until requested again.
    const auto extra = (float) ZLGlobalSettingsManager::getInstance().extraFontHeight.load();
    return height * (extra / 100.0f + 1.0f);
}

juce::Font ZLFonts::getMainFont (float height, float extraKerning)
{
    static const auto font = makeFont (FontData::InterBold_otf, FontData::InterBold_otfSize);
    return sized (font, height, extraKerning);
}

juce::Font ZLFonts::getDisplayFontSemiBold (float height, float extraKerning)
{
    static const auto font =
        makeFont (FontData::InterDisplaySemiBold_otf, FontData::InterDisplaySemiBold_otfSize);
    return sized (font, height, extraKerning);
}

juce::Font ZLFonts::getDisplayFontBold (float height, float extraKerning)
{
    static const auto font = makeFont (FontData::InterDisplayBold_otf, FontData::InterDisplayBold_otfSize);
    return sized (font, height, extraKerning);
}

juce::Font ZLFonts::getDisplayFontExtraBold (float height, float extraKerning)
{
    static const auto font =
        makeFont (FontData::InterDisplayExtraBold_otf, FontData::InterDisplayExtraBold_otfSize);
    return sized (font, height, extraKerning);
}
