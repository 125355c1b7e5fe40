#pragma once

#include <cstdint>

/** One key zone of the performance keyboard: the notes startNote <= note < startNote + length on
    the channel (0 for any channel, 1..16). */
struct ZLKeyZone
{
    uint8_t startNote = 0;
    uint8_t channel = 0;
    uint8_t length = 0;

    bool operator== (const ZLKeyZone& o) const noexcept
    {
        return startNote == o.startNote && channel == o.channel && length == o.length;
    }
    bool operator!= (const ZLKeyZone& o) const noexcept { return !(*this == o); }
};
