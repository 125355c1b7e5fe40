/*
 * Computes the bend curves as stateless functions of a phase t and gathers them in one constant
 * table. A caller picks an entry by index, passes the phase to its curve and reads the limits the
 * curve stays within. The entry also tells whether that phase runs inside each step or over the
 * whole bend.
 */
#include "sequencer/ZLPitchShape.h"

#include <algorithm>
#include <cmath>

namespace
{
// Single precision throughout, with the constants spelled out so the audio
// thread and the editor draw exactly the same values.
constexpr float twoPi = 6.2831855f;
constexpr float fourPi = 12.566371f;
constexpr float sixPi = 18.849556f;
constexpr float eightPi = 25.132742f;
constexpr float threePi = 9.424778f;
// One third, where sin (3 pi t) is back at zero, so a kick meets its flat part at 0.5 without a
// jump.
constexpr float kickEnd = 0.33333334f;

// A phase a hair outside 0..1 must not turn into NaN on the pitch wheel.
float arc (float u)
{
    return std::sqrt (std::max (0.0f, 1.0f - u * u));
}

float bendShapeArcDownLate (float t)
{
    return 0.5f * arc (t);
}
float bendShapeArcUpLate (float t)
{
    return 1.0f - 0.5f * arc (t);
}
float bendShapeArcDownEarly (float t)
{
    // Shifting the phase by one puts the steep side first: t = 0 gives arc (-1) = 0 and so 0.5, t
    // = 1 gives arc (0) = 1 and so 0.
    return 0.5f * (1.0f - arc (t - 1.0f));
}
float bendShapeArcUpEarly (float t)
{
    return 0.5f * (1.0f + arc (t - 1.0f));
}
float bendShapeCosineDip (float t)
{
    return (std::cos (twoPi * t) + 1.0f) / 4.0f;
}
float bendShapeCosineBump (float t)
{
    return 1.0f - (std::cos (twoPi * t) + 1.0f) / 4.0f;
}
float bendShapeSine1 (float t)
{
    return (std::sin (twoPi * t) + 1.0f) / 2.0f;
}
float bendShapeSine2 (float t)
{
    return (std::sin (fourPi * t) + 1.0f) / 2.0f;
}
float bendShapeSine3 (float t)
{
    return (std::sin (sixPi * t) + 1.0f) / 2.0f;
}
float bendShapeSine4 (float t)
{
    return (std::sin (eightPi * t) + 1.0f) / 2.0f;
}
float bendShapeKickUp (float t)
{
    // Half a sine wave, highest at t = 1/6 with 1.0.
    return t < kickEnd ? 0.5f + 0.5f * std::sin (threePi * t) : 0.5f;
}
float bendShapeKickDown (float t)
{
    return t < kickEnd ? 0.5f - 0.5f * std::sin (threePi * t) : 0.5f;
}
float bendShapeRampDown (float t)
{
    return (1.0f - t) / 2.0f;
}
} // namespace

// The position is the shape's index, so reordering entries changes which curve an existing bend
// gets.
const std::array<ZLPitchShape, 13> kPitchShapes{{
    {bendShapeArcDownLate, 0.0f, 0.5f, false},
    {bendShapeArcUpLate, 0.5f, 1.0f, false},
    {bendShapeArcDownEarly, 0.0f, 0.5f, false},
    {bendShapeArcUpEarly, 0.5f, 1.0f, false},
    {bendShapeCosineDip, 0.0f, 0.5f, false},
    {bendShapeCosineBump, 0.5f, 1.0f, false},
    {bendShapeSine1, 0.0f, 1.0f, false},
    {bendShapeSine2, 0.0f, 1.0f, true},
    {bendShapeSine3, 0.0f, 1.0f, true},
    {bendShapeSine4, 0.0f, 1.0f, true},
    {bendShapeKickUp, 0.5f, 1.0f, false},
    {bendShapeKickDown, 0.0f, 0.5f, false},
    {bendShapeRampDown, 0.0f, 0.5f, false},
}};
