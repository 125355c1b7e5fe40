// The four font getters: their faces, heights scaled by the font-size setting, independent copies.

#include "FontsSettingsScope.h"

#include "ui/look/ZLFonts.h"

#include <gtest/gtest.h>

namespace
{
using Getter = juce::Font (*) (float, float);

// The name only labels failures; family and style must match what the typeface reports about
// itself.
struct FontCase
{
    const char* name;
    Getter getter;
    const char* family;
    const char* style;
};

// The tests that loop over this table cover a new getter once it has a row here.
const FontCase getters[] = {
    {"main", &ZLFonts::getMainFont, "Inter", "Bold"},
    {"display semibold", &ZLFonts::getDisplayFontSemiBold, "Inter Display", "Semi Bold"},
    {"display bold", &ZLFonts::getDisplayFontBold, "Inter Display", "Bold"},
    {"display extrabold", &ZLFonts::getDisplayFontExtraBold, "Inter Display", "Extra Bold"},
};
} // namespace

TEST (FontsGetters, EachUsesItsOwnEmbeddedFace)
{
    const kestro::test::FontsSettingsScope settings (0);

    for (const auto& c : getters)
    {
        const auto font = c.getter (14.0f, 0.1f);
        auto typeface = font.getTypefacePtr();
        // The typeface is used right below, so a missing one has to end the test here.
        ASSERT_NE (typeface, nullptr) << c.name;
        EXPECT_EQ (typeface->getName(), c.family) << c.name;
        EXPECT_EQ (typeface->getStyle(), c.style) << c.name;

        // Glyphs come from the embedded outlines, not from a fallback face.
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions ("K", glyphs, offsets);
        // One letter must give one glyph, which makes reading glyphs[0] below valid.
        ASSERT_EQ (glyphs.size(), 1) << c.name;
        juce::Path outline;
        typeface->getOutlineForGlyph (glyphs[0], outline);
        EXPECT_FALSE (outline.isEmpty()) << c.name;
    }
}

TEST (FontsGetters, HeightScalesWithTheFontEnlargement)
{
    struct Case
    {
        int extraPercent;
        float requested, expected;
    };

    // The height grows by the percentage: 10 x 1.2 = 12 and 40 x 1.2 = 48, while 0 percent leaves
    // it alone.
    const Case cases[] = {{0, 10.0f, 10.0f}, {20, 10.0f, 12.0f}, {10, 10.0f, 11.0f}, {20, 40.0f, 48.0f}};

    for (const auto& c : cases)
    {
        // Created inside the loop, so each case puts the old setting back before the next one sets
        // its own.
        const kestro::test::FontsSettingsScope settings (c.extraPercent);

        for (const auto& g : getters)
        {
            const auto font = g.getter (c.requested, 0.1f);
            EXPECT_FLOAT_EQ (font.getHeight(), c.expected) << g.name << " at +" << c.extraPercent << "%";
            EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.1f) << g.name;
        }
    }
}

TEST (FontsGetters, TheSettingIsReadAtEveryCall)
{
    {
        const kestro::test::FontsSettingsScope settings (20);
        EXPECT_FLOAT_EQ (ZLFonts::getMainFont (10.0f, 0.1f).getHeight(), 12.0f);
    }

    // The first scope has ended and restored its value by now. A getter that kept its first height
    // would still give 12 here.
    const kestro::test::FontsSettingsScope settings (0);
    EXPECT_FLOAT_EQ (ZLFonts::getMainFont (10.0f, 0.1f).getHeight(), 10.0f);
}

TEST (FontsGetters, CallsReturnIndependentFonts)
{
    const kestro::test::FontsSettingsScope settings (0);

    for (const auto& g : getters)
    {
        const auto first = g.getter (10.0f, 0.1f);
        // A second call with other values, then a change to its result, must leave the first font
        // at 10.
        auto second = g.getter (30.0f, 0.0f);
        second.setHeight (50.0f);

        EXPECT_FLOAT_EQ (first.getHeight(), 10.0f) << g.name;
        EXPECT_FLOAT_EQ (first.getExtraKerningFactor(), 0.1f) << g.name;
        EXPECT_FLOAT_EQ (g.getter (20.0f, 0.2f).getHeight(), 20.0f) << g.name;
        EXPECT_EQ (first.getTypefacePtr(), second.getTypefacePtr()) << g.name; // one typeface per getter
    }
}

TEST (FontsGetters, HeightsStayWithinTheFrameworkLimits)
{
    const kestro::test::FontsSettingsScope settings (0);
    // With no enlargement the limits show directly: 0 is raised to 0.1, and 20000 is cut to 10000.
    EXPECT_FLOAT_EQ (ZLFonts::getMainFont (0.0f, 0.1f).getHeight(), 0.1f);
    EXPECT_FLOAT_EQ (ZLFonts::getMainFont (20000.0f, 0.1f).getHeight(), 10000.0f);
}
