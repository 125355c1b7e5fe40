#pragma once

#include "sequencer/ZLBend.h"

#include <cstdint>

/** The pitch-bend state of a riff's emission. */
struct ZLBendState
{
    bool active = false;
    int32_t countdown = 0; // samples until the next bend message
    ZLBend bend{0, 1, 0, 1};

    bool operator== (const ZLBendState& o) const noexcept
    {
        return active == o.active && countdown == o.countdown && bend == o.bend;
    }
};
