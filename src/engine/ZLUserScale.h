#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <set>

/** One custom scale: its name, its pitch classes above the root and its scale type id. */
struct ZLUserScale
{
    juce::String name;
    std::set<uint8_t> degrees; // pitch classes 0..11, ascending and unique
    uint16_t id = 0;           // 68 or more: the ids below belong to the built-in scales

    bool operator== (const ZLUserScale& other) const
    {
        return name == other.name && degrees == other.degrees && id == other.id;
    }
    bool operator!= (const ZLUserScale& other) const { return !(*this == other); }
};
