#pragma once

#include <cstdint>

/** One pitch-bend shape placed on a riff; a riff keeps its bends sorted by start. */
struct ZLBend
{
    uint8_t start = 0;  // first step the bend covers
    uint8_t length = 1; // steps it spans; the emission treats 0 as 1
    uint8_t shape = 0;  // index into kPitchShapes
    uint8_t depth = 1;  // semitones; the wheel spans +-12

    bool operator== (const ZLBend& o) const noexcept
    {
        return start == o.start && length == o.length && shape == o.shape && depth == o.depth;
    }
    bool operator!= (const ZLBend& o) const noexcept { return !(*this == o); }
};
