#pragma once

#include <cstdint>

/** One note of a riff. Positions are hundredths of a step (100 = one step);
    the grid ends at 3200. */
struct ZLNote
{
    uint16_t start = 3200;
    uint16_t length = 100;
    uint8_t pitch = 0;
    uint8_t excluded = 0; // left out of export, pitch range and block checks
    uint8_t locked = 0;   // keeps place and pitch under shift and randomising
    uint8_t split = 0;    // one of the two pieces a shift carried across the grid end

    bool operator== (const ZLNote& o) const noexcept
    {
        return start == o.start && length == o.length && pitch == o.pitch && excluded == o.excluded
               && locked == o.locked && split == o.split;
    }
    bool operator!= (const ZLNote& o) const noexcept { return ! (*this == o); }
};
