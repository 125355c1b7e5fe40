#pragma once

#include <cstdint>

/** A controller value as the commands read it: raw, as a fraction and as button and toggle. */
struct ZLMidiCommandValue
{
    explicit ZLMidiCommandValue (uint8_t value) noexcept
        : v (value)
        , f (static_cast<float> (value) / 127.0f)
        , trigger (value == 127)
        , on (value >= 64)
    {
    }

    /** f × scale truncated toward zero, in single precision as the commands' boundaries need. */
    int scaled (float scale, float offset = 0.0f) const noexcept
    {
        return static_cast<int> (f * scale + offset);
    }

    uint8_t v;
    float f;
    bool trigger;
    bool on;
};
