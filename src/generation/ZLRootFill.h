#pragma once

#include "generation/ZLGeneratedNote.h"
#include "generation/ZLStyleParams.h"

#include <vector>

/** Short notes on the scale's root in uncovered steps of the playing range, each step with a chance
    given by the riff's root/ghost fill amount. Two sources seeded from the style's seed keep the
    step pattern independent of the octave choices. */
struct ZLRootFill
{
    /** What the fill needs of the riff. */
    struct Frame
    {
        uint8_t amount = 0; // 0..100
        uint8_t rangeFirst = 0;
        uint8_t rangeLast = 31;
        int scaleRoot = 0;         // pitch class 0..11
        int32_t fallbackRoot = 60; // the in-scale pitch nearest to the style's root inside its window
    };

    /** The riff's notes with the fill added, sorted by start, pitch and length and cut to 128 records;
        the captured list unchanged when the amount is 0 or there are no notes. */
    static std::vector<ZLGeneratedNote> build (const std::vector<ZLGeneratedNote>& captured,
                                               const Frame& frame, const ZLStyleParams& params,
                                               const std::vector<int>& pitches);
};
