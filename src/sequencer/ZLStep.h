#pragma once

#include <cstdint>

/** One step of a riff's articulation lanes. */
struct ZLStep
{
    uint8_t volume = 80;      // 0..127, 0 silences the step
    uint8_t stutter = 1;      // repeats inside the step, 1..8
    bool volumeLock = false;
    bool stutterLock = false;

    bool operator== (const ZLStep& o) const noexcept
    {
        return volume == o.volume && stutter == o.stutter && volumeLock == o.volumeLock
               && stutterLock == o.stutterLock;
    }
    bool operator!= (const ZLStep& o) const noexcept { return ! (*this == o); }
};
