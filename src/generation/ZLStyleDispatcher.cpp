/*
 * Turns a style id into a concrete style and a style into a pitch window. Ids 0..4 pass straight
 * through without touching the random source, so only a hybrid pick advances it.
 */
#include "generation/ZLStyleDispatcher.h"

#include "generation/ZLGenerationRandom.h"
#include "generation/ZLStyleParams.h"

#include <algorithm>

namespace
{
constexpr std::array<int, ZLStyleDispatcher::numStyles> hybridPicks{zlStylePulse, zlStyleHook, zlStyleGuitar,
                                                                    zlStyleLeadArps, zlStyleBassHooks};

struct Window
{
    int low;
    int high;
};

// One line per style index, four rows each; the line order must follow ZLStyleIndex.
constexpr std::array<std::array<Window, 4>, ZLStyleDispatcher::numStyles> styleWindows{{
    {{{36, 60}, {50, 68}, {48, 84}, {43, 91}}}, // Pulse
    {{{60, 84}, {55, 83}, {57, 88}, {64, 91}}}, // Hook
    {{{40, 76}, {43, 79}, {45, 81}, {52, 88}}}, // Guitar
    {{{55, 88}, {60, 96}, {52, 84}, {57, 91}}}, // Lead Arps
    {{{28, 60}, {31, 62}, {24, 55}, {36, 64}}}, // Bass Hooks
}};
} // namespace

int ZLStyleDispatcher::resolveStyle (int styleId, std::mt19937& random)
{
    if (styleId >= 0 && styleId < numStyles)
        return styleId;
    return hybridPicks[(size_t) ZLGenerationRandom::uniformIndex (random, numStyles)];
}

int ZLStyleDispatcher::resolveStyleFromSeed (int styleId, uint32_t seed)
{
    // A concrete id returns before the engine is built and seeded.
    if (styleId >= 0 && styleId < numStyles)
        return styleId;
    std::mt19937 random (seed);
    return resolveStyle (styleId, random);
}

juce::Range<int> ZLStyleDispatcher::styleNoteRange (int style, int row)
{
    const auto& w =
        styleWindows[(size_t) std::clamp (style, 0, numStyles - 1)][(size_t) std::clamp (row, 0, 3)];
    return {w.low, w.high};
}

juce::Range<int> ZLStyleDispatcher::drawStyleWindow (int style, juce::Random& random)
{
    // The row is drawn first and Pulse skips the second draw, so it advances the source once where
    // the others advance it twice. Bass Hooks row 2 with a shift of -2 gives 22..53.
    const auto window = styleNoteRange (style, random.nextInt (4));
    const int shift = style == zlStylePulse ? 0 : random.nextInt (5) - 2;
    const int a = std::clamp (window.getStart() + shift, 0, 127);
    const int b = std::clamp (window.getEnd() + shift, 0, 127);
    return {std::min (a, b), std::max (a, b)};
}
