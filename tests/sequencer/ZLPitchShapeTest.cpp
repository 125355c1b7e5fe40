/*
 * Pins the curves in kPitchShapes at chosen phases from 0 to 1. A curve value of 0.5 means no
 * bend, and 0 and 1 are the extremes. Point checks come first, then the table's range and per-step
 * fields, and last a sweep that holds each curve to its own declared range.
 */
#include <gtest/gtest.h>

#include "sequencer/ZLPitchShape.h"

#include <cmath>

TEST (ZLPitchShape, EveryCurveStartsWithoutBend)
{
    for (size_t i = 0; i < kPitchShapes.size(); ++i)
        EXPECT_FLOAT_EQ (kPitchShapes[i].curve (0.0f), 0.5f) << i;
}

TEST (ZLPitchShape, CurvesMatchTheShapeTable)
{
    struct Case
    {
        int shape;
        float t;
        float value;
    };
    const Case cases[] = {
        {0, 1.0f, 0.0f},   {1, 1.0f, 1.0f},   {2, 1.0f, 0.0f},  {3, 1.0f, 1.0f},    {4, 1.0f, 0.5f},
        {5, 1.0f, 0.5f},   {10, 1.0f, 0.5f},  {11, 1.0f, 0.5f}, {12, 1.0f, 0.0f},   {4, 0.5f, 0.0f},
        {5, 0.5f, 1.0f},   {6, 0.25f, 1.0f},  {6, 0.75f, 0.0f}, {10, 0.34f, 0.5f},  {11, 0.34f, 0.5f},
        {12, 0.5f, 0.25f}, {7, 0.125f, 1.0f}, {8, 0.25f, 0.0f}, {9, 0.0625f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (kPitchShapes[(size_t) c.shape].curve (c.t), c.value, 1.0e-6f)
            << "shape " << c.shape << " t " << c.t;

    // Values the emission relies on exactly.
    EXPECT_EQ (kPitchShapes[4].curve (0.5f), 0.0f);
    // 0.34 and 0.33333334 lie just past one third, where the curve must already be back at exactly
    // 0.5. The extremes sit at one sixth, up for shape 10 and down for shape 11.
    EXPECT_EQ (kPitchShapes[10].curve (0.34f), 0.5f);
    EXPECT_EQ (kPitchShapes[10].curve (0.33333334f), 0.5f);
    EXPECT_NEAR (kPitchShapes[10].curve (1.0f / 6.0f), 1.0f, 1.0e-6f);
    EXPECT_NEAR (kPitchShapes[11].curve (1.0f / 6.0f), 0.0f, 1.0e-6f);
    for (int i = 6; i <= 9; ++i)
        EXPECT_NEAR (kPitchShapes[(size_t) i].curve (1.0f), 0.5f, 1.0e-5f) << i;
}

TEST (ZLPitchShape, RangesAndPerStepFlagsMatchTheTable)
{
    // Indexed by shape number. A range of 0 to 0.5 bends one way only, 0.5 to 1 the other way, and
    // 0 to 1 both ways.
    const float mins[] = {0, 0.5f, 0, 0.5f, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0};
    const float maxs[] = {0.5f, 1, 0.5f, 1, 0.5f, 1, 1, 1, 1, 1, 1, 0.5f, 0.5f};
    for (size_t i = 0; i < 13; ++i)
    {
        EXPECT_EQ (kPitchShapes[i].minValue, mins[i]) << i;
        EXPECT_EQ (kPitchShapes[i].maxValue, maxs[i]) << i;
        EXPECT_EQ (kPitchShapes[i].perStep, i >= 7 && i <= 9) << i;
    }
}

TEST (ZLPitchShape, CurvesStayInsideTheirRangeAndFinite)
{
    for (size_t i = 0; i < kPitchShapes.size(); ++i)
    {
        // Takes 1001 phases, both ends included. The 1.0e-5 margin allows for float rounding at
        // the limits, and the ASSERT stops at the first non-finite value.
        for (int k = 0; k <= 1000; ++k)
        {
            const float v = kPitchShapes[i].curve ((float) k / 1000.0f);
            ASSERT_TRUE (std::isfinite (v)) << i;
            EXPECT_GE (v, kPitchShapes[i].minValue - 1.0e-5f) << i << " at " << k;
            EXPECT_LE (v, kPitchShapes[i].maxValue + 1.0e-5f) << i << " at " << k;
        }
        // A phase a hair past the end must not produce NaN.
        EXPECT_TRUE (std::isfinite (kPitchShapes[i].curve (1.0000001f))) << i;
    }
}
