/*
 * Supplies the riff rows' colours and tinted icons. Both colour lookups send the index through the
 * same clamp, so they read the palette without a range check of their own, and both image
 * functions draw on the one image cache.
 */
#include "ui/sequencer/ZLRiffColours.h"

#include "ui/look/ZLImageCache.h"

#include <array>

namespace
{
constexpr std::array<juce::uint32, 6> paletteColours{0xFF59EDFD, 0xFF84F5B3, 0xFFD5F2A3,
                                                     0xFFFF9AC1, 0xFFC1A7ED, 0xFF92ABFF};
constexpr juce::uint32 accentColour = 0xFF94CDFA;

// The greys the interface images are drawn in, so that one colour can replace them.
constexpr std::array<juce::uint32, 3> imageGreys{0xFF9398B7, 0xFF9397B7, 0xFF9499B8};

size_t clampRiff (int riff)
{
    return static_cast<size_t> (juce::jlimit (0, static_cast<int> (paletteColours.size()) - 1, riff));
}
} // namespace

namespace ZL
{
juce::Colour getRiffRowColour (int riff)
{
    // Index 0 takes the accent in place of palette entry 0. An index of -3 clamps to 0 and gets
    // the accent too, while 9 clamps to 5.
    const auto i = clampRiff (riff);
    return juce::Colour (i == 0 ? accentColour : paletteColours[i]);
}

juce::Colour getRiffPaletteColour (int riff)
{
    return juce::Colour (paletteColours[clampRiff (riff)]);
}

juce::Drawable* findCachedImage (const juce::String& name)
{
    return ZLImageCache::getInstance().getDrawable (name);
}

std::unique_ptr<juce::Drawable> makeRecolouredImage (const juce::String& name, juce::Colour colour)
{
    // The cached drawable is shared, so the greys are replaced in a copy, which the caller owns.
    auto copy = findCachedImage (name)->createCopy();
    for (const auto grey : imageGreys)
        copy->replaceColour (juce::Colour (grey), colour);
    return copy;
}
} // namespace ZL
