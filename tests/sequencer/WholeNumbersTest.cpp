#include "sequencer/ZLWholeNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// The timing's floor and ceil must give exactly what the library gives, sign of zero included, or
// a note would move by a sample.
TEST (WholeNumbers, FloorAndCeilAreTheLibrarysOwn)
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values{0.0,   -0.0,  0.25, -0.25, 1.0,    -1.0,  0.999999999, -0.999999999,
                               2.5,   -2.5,  1e15, -1e15, 4.5e15, 9e15,  -9e15,       1e300,
                               -1e300, inf,  -inf, std::numeric_limits<double>::min(),
                               -std::numeric_limits<double>::denorm_min()};
    for (int i = 0; i < 2000; ++i)
        values.push_back ((i - 1000) * 0.0137);

    for (const double x : values)
    {
        EXPECT_EQ (ZL::floorOf (x), std::floor (x)) << x;
        EXPECT_EQ (std::signbit (ZL::floorOf (x)), std::signbit (std::floor (x))) << x;
        EXPECT_EQ (ZL::ceilOf (x), std::ceil (x)) << x;
        EXPECT_EQ (std::signbit (ZL::ceilOf (x)), std::signbit (std::ceil (x))) << x;
    }
    EXPECT_TRUE (std::isnan (ZL::floorOf (std::nan (""))));
    EXPECT_TRUE (std::isnan (ZL::ceilOf (std::nan (""))));
}
