/*
 * Pins the 32-bit fnv1a hash to three known results.
 */
#include <gtest/gtest.h>

#include "vorn/Fnv1a.h"

TEST (Fnv1a, KnownVectors)
{
    EXPECT_EQ (vorn::fnv1a (""), 0x811C9DC5u);
    EXPECT_EQ (vorn::fnv1a ("a"), 0xE40C292Cu);
    EXPECT_EQ (vorn::fnv1a ("foobar"), 0xBF9CF968u);
}
