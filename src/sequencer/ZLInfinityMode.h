#pragma once

#include <cstdint>

/** What an infinity pass does: regenerate, remove notes, or add them. */
enum class ZLInfinityMode : uint8_t
{
    infinity = 0,
    disintegration = 1,
    grow = 2
};
