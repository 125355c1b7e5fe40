#pragma once

#include <cstdint>

/** The aspect a riff operation works on; wholeRiff only when generating. */
enum class ZLMode : uint8_t
{
    pitch = 0,
    duration = 1,
    volume = 2,
    density = 3,
    bend = 4,
    wholeRiff = 5
};
