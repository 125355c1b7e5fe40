#pragma once

#include <cstdint>

/** The playing step range of a riff; both ends inclusive, start <= end. */
struct ZLSequencerRange
{
    uint8_t start = 0;
    uint8_t end = 31;

    bool operator== (const ZLSequencerRange& o) const noexcept { return start == o.start && end == o.end; }
    bool operator!= (const ZLSequencerRange& o) const noexcept { return !(*this == o); }
};
