/*
 * Splits a view into equal blocks and converts block positions to pixels and riff steps. The other
 * methods read what make() stored, so a new size or block count needs a fresh make().
 */
#include "ui/sequencer/ZLGategridGeometry.h"

#include <cmath>

ZLGategridGeometry ZLGategridGeometry::make (float w, float h, int n, float blockGap)
{
    ZLGategridGeometry g;
    g.width = w;
    g.height = h;
    g.count = n;
    g.gap = blockGap >= 0.0f ? blockGap : w * 0.2f / 100.0f;
    g.margin = juce::jmax (juce::jmin (juce::jmax (h * 0.03f, 1.0f), h * 0.1f) - 0.5f, 0.0f);
    // The blocks share the width left by n + 1 gaps: 1000 pixels, 16 blocks and a gap of 2 give
    // (1000 - 4 - 30) / 16 = 60.375.
    if (n > 0)
        g.cellW = (w - 2.0f * g.gap - static_cast<float> (n - 1) * g.gap) / static_cast<float> (n);
    g.cellH = h - 2.0f * g.margin;
    g.radius = h * 2.92941f / 100.0f * 1.65f;
    return g;
}

juce::Rectangle<int> ZLGategridGeometry::blockPixels (int i) const noexcept
{
    return {juce::roundToInt (blockX (i)), juce::roundToInt (margin), juce::roundToInt (cellW), juce::roundToInt (cellH)};
}

float ZLGategridGeometry::xForPosition (float position) const noexcept
{
    if (position < 0.0f || count <= 0 || cellW <= 0.0f)
        return -1.0f;

    const float t = juce::jmin (static_cast<float> (count), position);
    // A position equal to count falls in the last block with f = 1, its right edge.
    const int i = juce::jlimit (0, count - 1, static_cast<int> (std::floor (t)));
    const float f = juce::jlimit (0.0f, 1.0f, t - static_cast<float> (i));
    return (gap + cellW) * static_cast<float> (i) + gap + f * cellW;
}

std::pair<int, int> ZLGategridGeometry::blockSpan (int block, int steps) const noexcept
{
    const auto n = static_cast<double> (juce::jmax (1, count));
    // Each edge is rounded to a whole step first: with 8 blocks over 12 steps, block 1 runs from
    // 200 to 300, and block 2 starts at that same 300.
    return {juce::roundToInt (block * steps / n) * 100, juce::roundToInt ((block + 1) * steps / n) * 100};
}
