#pragma once

#include <cstdint>

/** A riff's playing direction. */
enum class ZLMotion : uint8_t
{
    forward = 0,
    backwards = 1,
    pingPong = 2
};
