#pragma once

#include <cstdint>

/** The Guitar style's random source: a 32-bit xorshift (13, 17, 5) that never yields 0. */
class ZLXorShiftRandom
{
public:
    /** Starts from the seed; a seed of 0 becomes the replacement state. */
    explicit ZLXorShiftRandom (uint32_t seed) noexcept;

    /** Advances the state and returns it. */
    uint32_t next() noexcept;

    /** One draw: its low 24 bits as a value in [0, 1). */
    double unit() noexcept;

    /** One draw: unit() < p clamped to 0..1. */
    bool chance (double p) noexcept;

    /** One draw: the draw modulo n (n >= 1). */
    uint32_t choice (uint32_t n) noexcept;

    /** The current state. */
    uint32_t getState() const noexcept { return state; }

    /** The state that replaces a zero seed or a zero result. */
    static constexpr uint32_t zeroReplacement = 0xA341316Cu;

private:
    uint32_t state;
};
