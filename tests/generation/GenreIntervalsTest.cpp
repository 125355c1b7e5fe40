/*
 * Checks the two stages that give a hit its pitch: chooseGenreInterval picks an offset in
 * semitones from the anchor, and intervalToPitch turns such an offset into one of the allowed
 * pitches. The generator state is a local integer passed by reference, so each test can seed it,
 * replay it and see whether a call took a draw. Loops over fixed seeds stand in for randomness,
 * which keeps every run identical.
 */
#include "generation/ZLGenreIntervals.h"
#include "generation/ZLGenreRandom.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Sets only the root, scale type and note range; tests that depend on energy or variation set
// those on the returned copy.
ZLGenreParams rangeParams (int32_t root, int32_t scaleType, int32_t low, int32_t high)
{
    ZLGenreParams p;
    p.root = root;
    p.scaleType = scaleType;
    p.lowNote = low;
    p.highNote = high;
    return p;
}

ZLGenreOptions options (float response, float octave, float anchor)
{
    ZLGenreOptions o;
    o.responseAmount = response;
    o.octaveAmount = octave;
    o.anchorAmount = anchor;
    return o;
}
} // namespace

TEST (GenreIntervals, IntervalsBecomeScalePitchesAroundTheAnchor)
{
    // Nearest pitch alone cannot explain these rows. Interval 3 from 60 gives 63, midway between
    // 62 and 64 in C major, and with preferHigher false a tie goes down; yet 64 is expected,
    // because a third is first mapped to the scale's own third. Likewise -9 is a third above the
    // octave below: 48 + 4 = 52.
    const struct
    {
        int32_t root, scaleType, low, high, interval;
        bool preferHigher;
        int32_t expected;
    } cases[] = {
        // Anchor 36 in C minor over 28..60.
        { 36, 4, 28, 60, 7, false, 43 },
        { 36, 4, 28, 60, 4, false, 39 }, // a third becomes the minor third
        { 36, 4, 28, 60, 15, false, 51 },
        { 36, 4, 28, 60, 19, false, 55 },
        { 36, 4, 28, 60, 14, false, 50 },
        { 36, 4, 28, 60, -5, false, 31 },
        { 36, 4, 28, 60, 0, true, 36 },
        // Anchor 60 in C major over 48..84: third, seventh and second are the scale's own.
        { 60, 3, 48, 84, 3, false, 64 },
        { 60, 3, 48, 84, 10, false, 71 },
        { 60, 3, 48, 84, 1, false, 62 },
        { 60, 3, 48, 84, -9, false, 52 },
        // Minor pentatonic {0, 3, 5, 7, 10}: the nearest member to a second is 3.
        { 60, 13, 48, 84, 2, false, 63 },
        // Beyond the allowed pitches: the nearest end.
        { 60, 3, 48, 84, 40, false, 84 },
        { 60, 3, 55, 84, -12, false, 55 },
    };

    for (const auto& c : cases)
    {
        const auto p = rangeParams (c.root, c.scaleType, c.low, c.high);
        const auto allowed = buildAllowedPitches (p);
        EXPECT_EQ (intervalToPitch (c.interval, c.preferHigher, allowed, p), c.expected)
            << "root " << c.root << " type " << c.scaleType << " interval " << c.interval;
    }
}

TEST (GenreIntervals, EqualDistancesGoUpInOddBarsAndDownInEvenBars)
{
    const auto p = rangeParams (0, 1, 0, 127);
    ZLAllowedPitches allowed;
    // The pitches are filled in by hand so that interval 0 from anchor 42 lies exactly one
    // semitone from both, leaving preferHigher as the only thing that can decide.
    allowed.pitches = { 41, 43 };
    allowed.scaleSet = &scaleSetForType (1);
    allowed.anchor = 42;
    EXPECT_EQ (intervalToPitch (0, true, allowed, p), 43);
    EXPECT_EQ (intervalToPitch (0, false, allowed, p), 41);
}

TEST (GenreIntervals, LastAndFirstHitsReturnToTheAnchorWithoutDraws)
{
    const auto p = rangeParams (36, 4, 28, 60);
    const auto o = options (0.82f, 0.7f, 0.84f);
    // Holds no 0, so a result of 0 cannot have been copied from an earlier bar.
    const std::vector<int32_t> history { 7, 12, 19, 3 };

    for (int genre = 1; genre <= 13; ++genre)
    {
        uint64_t state = 12345;
        const auto& profile = genreProfile (genre);
        // The leading flags stand for odd bar, first hit, hit on a bar half and last hit; the two
        // numbers are the hit and bar indexes.
        const auto atEnd =
            chooseGenreInterval (true, false, true, true, 3, 5, history, history, profile, p, o, state);
        EXPECT_EQ (atEnd, 0);
        EXPECT_EQ (state, 12345u);

        // The first hit of an even bar before the repetitions start takes no draw either.
        EXPECT_EQ (chooseGenreInterval (false, true, true, false, 0, 0, {}, {}, profile, p, o, state), 0);
        EXPECT_EQ (state, 12345u);
    }
}

TEST (GenreIntervals, LowEnergyKeepsRootFifthAndOctave)
{
    auto p = rangeParams (36, 4, 28, 60);
    p.energy = 0.2f;
    p.variation = 1.0f;
    const auto o = options (0.5f, 1.0f, 0.84f);
    // None of these is 0, 7 or 12, so a repeated interval that skips the low-energy restriction
    // would fail. Hits 6 to 11 also run past the end of this six-entry history.
    const std::vector<int32_t> history { 3, 10, 15, 2, 5, 19 };

    for (int genre = 1; genre <= 13; ++genre)
    {
        for (uint32_t seed = 0; seed < 30; ++seed)
        {
            // Seeded once per bar, so the twelve hits draw from one continuing sequence as they
            // would in a real bar.
            uint64_t state = splitMixSeedState (seed);
            for (uint64_t hit = 0; hit < 12; ++hit)
            {
                const int32_t bar = int32_t (seed % 4) * 2; // even bars, with and without repetition
                const auto iv = chooseGenreInterval (false, hit == 0, hit % 4 == 0, false, hit, bar, history,
                                                     history, genreProfile (genre), p, o, state);
                EXPECT_TRUE (iv == 0 || iv == 7 || iv == 12) << "genre " << genre << " interval " << iv;
            }
        }
    }
}

TEST (GenreIntervals, NegativeMotifIntervalIsKeptOrLiftedAnOctave)
{
    // 808's even motif has -5 at hit 5; without an anchor pull it stays -5 or becomes 7.
    auto p = rangeParams (36, 4, 28, 60);
    p.energy = 0.5f;
    const auto o = options (0.82f, 1.0f, 0.0f);
    std::set<int32_t> seen;
    for (uint32_t seed = 0; seed < 200; ++seed)
    {
        uint64_t state = splitMixSeedState (seed);
        const auto& profile = genreProfile (13);
        // Bar 0 with empty histories leaves nothing to repeat, so the motif is the only source.
        // Comparing whole sets requires both outcomes to occur within the 200 seeds: -5 itself and
        // -5 + 12 = 7.
        seen.insert (chooseGenreInterval (false, false, false, false, 5, 0, {}, {}, profile, p, o, state));
    }
    EXPECT_EQ (seen, (std::set<int32_t> { -5, 7 }));
}

TEST (GenreIntervals, ResponseAmountDecidesWhetherOddBarsCopyTheEvenBar)
{
    auto p = rangeParams (36, 4, 28, 60);
    p.energy = 0.5f;
    // Filled with 5 so that it differs from the motif's 7 and the result shows which source was
    // used.
    const std::vector<int32_t> lastEven { 5, 5, 5, 5, 5, 5, 5, 5 };

    for (uint32_t seed = 0; seed < 100; ++seed)
    {
        // Hit 3 of an odd bar: not first, not on a half, not the octave-jump hit. Techno's motifB[3] is 7.
        uint64_t state = splitMixSeedState (seed);
        EXPECT_EQ (chooseGenreInterval (true, false, false, false, 3, 1, lastEven, {}, genreProfile (3), p,
                                        options (1.0f, 0.7f, 0.84f), state),
                   7);
        // Rewinding to the same seed makes the response amount the only difference between the two
        // calls.
        state = splitMixSeedState (seed);
        EXPECT_EQ (chooseGenreInterval (true, false, false, false, 3, 1, lastEven, {}, genreProfile (3), p,
                                        options (0.0f, 0.7f, 0.84f), state),
                   5);
    }
}
