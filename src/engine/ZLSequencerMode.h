#pragma once

#include <cstdint>

/** The global trigger mode: riffs follow the transport, or wait for keys. */
enum class ZLSequencerMode : uint8_t
{
    Playback = 0,
    Keyboard = 1
};
