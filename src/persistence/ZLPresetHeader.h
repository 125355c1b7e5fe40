#pragma once

#include <array>
#include <cstdint>

/** The header of a preset file: its genre tags, which riffs were empty when it was saved, and its
    complexity level. A default header has no tags, six empty riffs and level 0. */
struct ZLPresetHeader
{
    /** Genre tags 1..254; 0 is no tag. */
    std::array<uint8_t, 3> tags{0, 0, 0};
    /** 1 when the riff was empty when the preset was saved. */
    std::array<uint8_t, 6> riffEmpty{1, 1, 1, 1, 1, 1};
    /** Complexity level 0..3. */
    uint8_t kind = 0;
};
