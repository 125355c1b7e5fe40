#pragma once

#include <array>

/** One entry of the bend-shape table: a curve over 0..1 where 0.5 is no bend,
    1.0 up by the bend's depth and 0.0 down by it. */
struct ZLPitchShape
{
    float (*curve) (float t);
    float minValue;
    float maxValue;
    bool perStep; // true: evaluated at the phase inside each step, so it repeats per step
};

/** The 13 bend shapes, indexed by ZLBend::shape. Safe from any thread. */
extern const std::array<ZLPitchShape, 13> kPitchShapes;
