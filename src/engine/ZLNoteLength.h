#pragma once

#include <cstdint>

/** A riff's note length: the duration of one of its steps. */
enum class ZLNoteLength : uint8_t
{
    whole4 = 0, // "4/1"
    whole2,     // "2/1"
    whole,      // "1/1"
    half,       // "1/2"
    halfTriplet,
    quarter, // "1/4": one beat
    quarterTriplet,
    eighth,
    eighthTriplet,
    sixteenth, // "1/16"
    sixteenthTriplet,
    thirtySecond,
    thirtySecondTriplet,
    sixtyFourth // "1/64"
};

/** Number of ZLNoteLength values. */
constexpr int kNumNoteLengths = 14;
