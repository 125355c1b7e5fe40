#pragma once

#include <cstdint>

/** The binding of one command: a note or a controller number, 255 when unbound. */
struct ZLMidiMappingEntry
{
    /** Number of the unbound entry. */
    static constexpr uint8_t unmapped = 255;

    /** A note binding rather than a controller binding; kept while unbound. */
    bool isNote = false;
    /** The note or controller 0..127, or unmapped. */
    uint8_t number = unmapped;

    bool isMapped() const noexcept { return number < 128; }
    bool operator== (const ZLMidiMappingEntry& o) const noexcept
    {
        return isNote == o.isNote && number == o.number;
    }
};
