#pragma once

#include <cstddef>
#include <cstdint>

/** Looks up a per-riff parameter: the same id exists once for every riff. */
struct ZLRiffParameterKey
{
    uint32_t id = 0;
    uint8_t riff = 0; // 0..5

    bool operator== (const ZLRiffParameterKey& o) const noexcept { return id == o.id && riff == o.riff; }
};

/** Hash of a ZLRiffParameterKey: id in the high word, riff in the low. */
struct ZLRiffParameterKeyHash
{
    size_t operator() (const ZLRiffParameterKey& k) const noexcept
    {
        return (size_t) (((uint64_t) k.id << 32) | k.riff);
    }
};
