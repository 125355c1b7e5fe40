#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where a gate grid's blocks lie in a view of a given size: block count n, the gap between the blocks
    and at both ends, the vertical margin, the block size and the corner radius, all in float pixels. */
struct ZLGategridGeometry
{
    /** The geometry of n blocks in a w x h view; a negative gap means 0.2 % of the width. */
    static ZLGategridGeometry make (float w, float h, int n, float blockGap);

    /** The left edge of block i. */
    float blockX (int i) const noexcept { return gap + static_cast<float> (i) * (cellW + gap); }
    /** The block's plain rectangle. */
    juce::Rectangle<float> blockRect (int i) const noexcept { return {blockX (i), margin, cellW, cellH}; }
    /** The block's whole-pixel rectangle, the one clicks and drops hit. */
    juce::Rectangle<int> blockPixels (int i) const noexcept;
    /** The x of a fractional block position, or -1 for a negative one or blocks without width. */
    float xForPosition (float position) const noexcept;
    /** The block's step span in hundredths of a step over a riff of that many steps: [start, end). */
    std::pair<int, int> blockSpan (int block, int steps) const noexcept;

    float width = 0.0f, height = 0.0f;
    int count = 0;
    float gap = 0.0f;
    float margin = 0.0f;
    float cellW = 0.0f;
    float cellH = 0.0f;
    float radius = 0.0f;
};
