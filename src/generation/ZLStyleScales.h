#pragma once

#include <cstdint>
#include <vector>

/** Pitch-class lookups the style generators share. */
struct ZLStyleScales
{
    /** The pitch classes of the built-in scale with the id, ascending; the natural minor set
        (0 2 3 5 7 8 10) when no built-in scale has the id (custom scales). */
    static std::vector<int> builtInIntervals (uint16_t scaleType);
};
