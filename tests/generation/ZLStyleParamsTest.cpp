/*
 * Pins what styleParams and getStyleId hand to the generator for each named style. A name is first
 * resolved to an id, with one fallback id for names that match nothing, and styleParams then fills
 * a ZLStyleParams record from that style, the root, the pitch window and the step range. The tests
 * check the untouched record, the placing of the root note, the step length and the fixed values
 * of some styles.
 */
#include "GenerationTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::test;

TEST (StyleParams, StyleIdsByName)
{
    // Case is ignored for "pulse" and "BASS", and Lead Arps needs its space: "LeadArps" falls to
    // 5, the id that unmatched names and the empty name get.
    const std::pair<const char*, int> cases[] = {
        {"Pulse", 0},     {"pulse", 0}, {"Hook", 1},      {"Guitar", 2}, {"Lead Arps", 3}, {"Bass Hooks", 4},
        {"BassHooks", 4}, {"BASS", 4},  {"Bass Hook", 5}, {"Hybrid", 5}, {"", 5},          {"LeadArps", 5},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ (getStyleId (name), id) << name;
}

TEST (StyleParams, DefaultsOfTheRecord)
{
    const ZLStyleParams p;
    EXPECT_EQ (p.rootNote, 60);
    EXPECT_EQ (p.scaleType, 4);
    EXPECT_EQ (p.pitchLow, 48);
    EXPECT_EQ (p.pitchHigh, 84);
    EXPECT_DOUBLE_EQ (p.stepBeats, 0.25);
    EXPECT_EQ (p.velocitySpread, 12);
    EXPECT_FALSE (p.allowGhosts);
    EXPECT_EQ (p.seed, 1u);
}

struct RootCase
{
    // The expected note keeps the pitch class of the root (71 % 12 = 11), even where the window
    // has no such note: root 5 in window 0..3 gives 5, above the window.
    const char* style;
    int root, low, high;
    int expectedRoot;
};

TEST (StyleParams, RootNoteInsideTheWindow)
{
    const RootCase cases[] = {
        {"Pulse", 0, 48, 84, 60},  {"Pulse", 7, 48, 84, 67},
        {"Pulse", 0, 61, 65, 60}, // no C in the window: stays below it
        {"Hook", 11, 48, 84, 71},  {"Pulse", 0, 40, 80, 60},
        {"Guitar", 0, 40, 80, 48}, // Guitar moves the root to the lowest of its class
        {"Hybrid", 0, 40, 80, 48}, {"Pulse", 5, 0, 3, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ (styleParams (c.style, c.root, 4, c.low, c.high, 1).rootNote, c.expectedRoot)
            << c.style << " root " << c.root << " window " << c.low << ".." << c.high;
}

TEST (StyleParams, StepLengthFollowsThePlayingRange)
{
    // The expected length is 8 beats divided by the number of steps in the range, both ends
    // included: 0..31 is 32 steps and 8 / 32 = 0.25, while 4..4 is one step of 8 beats.
    EXPECT_DOUBLE_EQ (styleParams ("Pulse", 0, 3, 48, 84, 1, 0, 31).stepBeats, 0.25);
    EXPECT_DOUBLE_EQ (styleParams ("Pulse", 0, 3, 48, 84, 1, 0, 15).stepBeats, 0.5);
    EXPECT_DOUBLE_EQ (styleParams ("Pulse", 0, 3, 48, 84, 1, 4, 4).stepBeats, 8.0);
    EXPECT_DOUBLE_EQ (styleParams ("Pulse", 0, 3, 48, 84, 1, 0, 6).stepBeats, 8.0 / 7.0);
    // An inverted range wraps modulo 256: 1 - 31 + 1 = 227.
    EXPECT_DOUBLE_EQ (styleParams ("Pulse", 0, 3, 48, 84, 1, 31, 1).stepBeats, 8.0 / 227.0);
}

TEST (StyleParams, PerStyleValues)
{
    const auto pulse = styleParams ("pulse", 0, 3, 48, 84, 1);
    // The record carries the style's own spelling, not the one passed in.
    EXPECT_EQ (pulse.styleName, "Pulse");
    EXPECT_FLOAT_EQ (pulse.energy, 0.6f);
    EXPECT_FLOAT_EQ (pulse.stability, 0.82f);
    EXPECT_EQ (pulse.velocitySpread, 8);
    EXPECT_FALSE (pulse.allowRatchets);
    EXPECT_FALSE (pulse.extraVariation);

    const auto arps = styleParams ("Lead Arps", 0, 3, 48, 84, 1);
    EXPECT_FLOAT_EQ (arps.energy, 0.78f);
    EXPECT_FLOAT_EQ (arps.variation, 0.45f);
    EXPECT_EQ (arps.baseVelocity, 94);

    const auto guitar = styleParams ("Guitar", 0, 3, 48, 84, 1);
    // An unmatched name yields Hybrid, which has to agree with Guitar in the fields compared below
    // when the other arguments are equal.
    auto hybrid = styleParams ("something else", 0, 3, 48, 84, 1);
    EXPECT_EQ (hybrid.styleName, "Hybrid");
    hybrid.styleName = guitar.styleName;
    EXPECT_EQ (hybrid.rootNote, guitar.rootNote);
    EXPECT_FLOAT_EQ (hybrid.energy, guitar.energy);
    EXPECT_FLOAT_EQ (hybrid.syncopation, guitar.syncopation);
    EXPECT_FLOAT_EQ (hybrid.gate, guitar.gate);
    EXPECT_EQ (hybrid.velocitySpread, guitar.velocitySpread);
}
} // namespace
