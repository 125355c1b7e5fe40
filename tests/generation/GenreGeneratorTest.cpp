/*
 * Checks the whole genre riff generator, from clamping the parameters through the choice of genre
 * and groove to the finished notes. Most tests start from plain parameters, under which a groove
 * pattern comes through unthinned, and then turn on the one rule they examine. Others sweep seeds
 * or random inputs and check rules that must hold for any result, and one compares a full riff
 * note by note. The generator clamps its own copy of the parameters, so tests that need the ranges
 * in force call clampGenreParams themselves.
 */
#include "generation/ZLGenreGenerator.h"
#include "generation/ZLGenreRandom.h"
#include "generation/ZLGrooveRhythm.h"
#include "generation/ZLGrooveTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <set>

namespace
{
// One bar on a sixteenth grid whose density target keeps every hit of the pattern
// (n × 1.0008 rounds to n), with every optional rule off.
ZLGenreParams plainParams()
{
    ZLGenreParams p;
    p.root = 36;
    p.scaleType = 4;
    p.lowNote = 28;
    p.highNote = 60;
    p.lengthBeats = 4.0;
    p.gridBeats = 0.25;
    p.energy = 0.5f;
    p.density = 0.64f;
    p.variation = 0.0f;
    p.syncopation = 0.0f;
    p.accentAmount = 0.0f;
    p.gate = 1.0f;
    p.velocity = 100;
    p.velocitySpread = 0;
    p.seed = 11;
    return p;
}

ZLGenreOptions genreOptions (int32_t genre, int32_t grooveIndex)
{
    ZLGenreOptions o;
    o.genre = genre;
    o.grooveIndex = grooveIndex;
    return o;
}

std::vector<double> startsOf (const ZLGenreResult& r)
{
    std::vector<double> starts;
    for (const auto& n : r.notes)
        starts.push_back (n.start);
    return starts;
}

std::vector<double> patternPositions (std::string_view pattern)
{
    std::vector<double> positions;
    // Each character of a pattern is one grid step of 0.25 beats and a dash is a rest.
    // "Hh-h-h-hh-Hh-h-h" gives ten hits, the first at 0.0, the ninth character at 2.0 and the
    // eleventh at 2.5.
    for (const auto& h : parseGroovePattern (pattern, 0.25))
        positions.push_back (h.pos);
    return positions;
}

bool onSixteenth (double beats)
{
    return std::fmod (beats * 16.0, 1.0) == 0.0;
}
} // namespace

TEST (GenreGenerator, ClampsEveryParameterIntoItsRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // Zero, negative and non-finite lengths fall back to 8 beats, while a positive one is rounded
    // to sixteenths and kept within the limits. For 6.03 that is 96.48 sixteenths, so 96, or 6.0
    // beats. Values below one sixteenth are raised to it.
    const struct
    {
        double in, out;
    } lengths[] = {
        { 0.0, 8.0 },     { nan, 8.0 },  { -3.0, 8.0 }, { inf, 8.0 },
        { 0.01, 0.0625 }, { 6.03, 6.0 }, { 6.0, 6.0 },  { 1.0 / 32, 0.0625 },
        { 1e300, kGenreMaxLengthBeats },
    };
    for (const auto& c : lengths)
    {
        ZLGenreParams p;
        p.lengthBeats = c.in;
        // The function changes its argument and also returns the parameters, so both are checked.
        EXPECT_EQ (clampGenreParams (p).lengthBeats, c.out) << c.in;
        EXPECT_EQ (p.lengthBeats, c.out) << c.in;
    }

    // The grid goes to the nearest of 0.125, 0.25, 0.5 and 1. Halfway values go up: 0.1875 to
    // 0.25, 0.375 to 0.5 and 0.75 to 1. Zero, negative and undefined values give 0.25.
    const struct
    {
        double in, out;
    } grids[] = { { 0.3, 0.25 }, { 0.75, 1.0 }, { 0.375, 0.5 }, { -1.0, 0.25 }, { nan, 0.25 }, { 0.0, 0.25 },
                  { 10.0, 1.0 }, { 0.1, 0.125 }, { 0.1875, 0.25 }, { 0.5, 0.5 } };
    for (const auto& c : grids)
    {
        ZLGenreParams p;
        p.gridBeats = c.in;
        EXPECT_EQ (clampGenreParams (p).gridBeats, c.out) << c.in;
    }

    // Swapped limits are put in order as well as clamped: 200 and -5 become 0 and 127. A range
    // wholly outside shrinks to the nearest single pitch, as 130 to 140 does to 127.
    const struct
    {
        int32_t low, high, outLow, outHigh;
    } ranges[] = { { 80, 40, 40, 80 }, { 200, -5, 0, 127 }, { -20, -10, 0, 0 }, { 130, 140, 127, 127 } };
    for (const auto& c : ranges)
    {
        ZLGenreParams p;
        p.lowNote = c.low;
        p.highNote = c.high;
        clampGenreParams (p);
        EXPECT_EQ (p.lowNote, c.outLow);
        EXPECT_EQ (p.highNote, c.outHigh);
    }

    ZLGenreParams p;
    p.root = 300;
    p.scaleType = 999;
    p.energy = 2.0f;
    p.density = -1.0f;
    p.variation = std::numeric_limits<float>::quiet_NaN();
    p.velocity = 0;
    p.velocitySpread = 500;
    p.channel = 17;
    clampGenreParams (p);
    EXPECT_EQ (p.root, 127);
    // An unknown scale type passes through unchanged, so later code must cope with a number that
    // has no scale.
    EXPECT_EQ (p.scaleType, 999);
    EXPECT_EQ (p.energy, 1.0f);
    EXPECT_EQ (p.density, 0.0f);
    EXPECT_EQ (p.variation, 0.0f);
    EXPECT_EQ (p.velocity, 1);
    // The largest spread is 126, the distance between the lowest velocity 1 and the highest 127.
    EXPECT_EQ (p.velocitySpread, 126);
    EXPECT_EQ (p.channel, 16);
    // A second pass on the same object tests the opposite ends.
    p.velocity = 300;
    p.channel = 0;
    p.velocitySpread = -2;
    clampGenreParams (p);
    EXPECT_EQ (p.velocity, 127);
    EXPECT_EQ (p.channel, 1);
    EXPECT_EQ (p.velocitySpread, 0);
}

TEST (GenreGenerator, ResultCarriesTheClampedParameters)
{
    ZLGenreParams p;
    p.lengthBeats = std::numeric_limits<double>::quiet_NaN();
    p.gridBeats = 0.3;
    p.seed = 4242;
    // The riff is generated from unusable values, and the result must report those actually used,
    // so a caller can read the true length and grid from it.
    const auto r = generateGenreRiff (p, {});
    EXPECT_EQ (r.lengthBeats, 8.0);
    EXPECT_EQ (r.params.lengthBeats, 8.0);
    EXPECT_EQ (r.params.gridBeats, 0.25);
    EXPECT_EQ (r.seed, 4242u);

    p.lengthBeats = 0.01;
    const auto tiny = generateGenreRiff (p, {});
    EXPECT_EQ (tiny.lengthBeats, 0.0625);
    ASSERT_FALSE (tiny.notes.empty());
    // The riff is one sixteenth long, so beat 0 is the only position inside it.
    for (const auto& n : tiny.notes)
        EXPECT_EQ (n.start, 0.0);
}

TEST (GenreGenerator, EqualInputsGiveEqualNotesAndTheSeedMatters)
{
    ZLGenreParams p;
    p.energy = 0.8f;
    p.density = 0.7f;
    p.variation = 0.6f;
    // With all the options on, every optional stage takes part and has to repeat exactly for the
    // same seed.
    p.slides = p.bends = p.ghostNotes = p.ratchets = true;
    p.velocitySpread = 10;
    p.lengthBeats = 16.0;
    ZLGenreOptions o;
    o.zoneStrength = 0.5f;
    o.zones = { { 4.0, 4.0, 48 } };

    int differing = 0;
    for (uint32_t seed = 0; seed < 50; ++seed)
    {
        p.seed = seed;
        const auto a = generateGenreRiff (p, o);
        const auto b = generateGenreRiff (p, o);
        EXPECT_EQ (a.notes, b.notes) << seed;
        // The second entry point has to produce the same notes from the same inputs.
        EXPECT_EQ (generateGenreGroove (p, o).notes, a.notes);

        p.seed = seed + 1000;
        differing += generateGenreRiff (p, o).notes != a.notes;
    }
    // Two different seeds may happen to give the same riff, so 5 of the 50 pairs are allowed to
    // match.
    EXPECT_GE (differing, 45);
}

TEST (GenreGenerator, GrooveIndexWrapsAndUnknownGenresPlayTechno)
{
    const auto p = plainParams();

    // Genre 1, index 5: the second house groove.
    const auto house = generateGenreRiff (p, genreOptions (1, 5));
    EXPECT_EQ (startsOf (house), patternPositions (groovesOfGenre (1)[1]->patternA));
    // The literal positions are needed as well, because the line above reads both sides from the
    // same groove table and would not notice a changed pattern.
    EXPECT_EQ (startsOf (house), (std::vector<double> { 0.5, 1.5, 2.0, 2.5, 3.5 }));
    EXPECT_EQ (house.notes, generateGenreRiff (p, genreOptions (1, 1)).notes);

    // Genre 20 has no grooves: "techno_01" with techno's profile, exactly as genre 3 groove 0.
    const auto unknown = generateGenreRiff (p, genreOptions (20, -1));
    EXPECT_EQ (startsOf (unknown),
               (std::vector<double> { 0.0, 0.5, 1.0, 1.25, 1.75, 2.0, 2.5, 3.0, 3.5, 3.75 }));
    EXPECT_EQ (unknown.notes, generateGenreRiff (p, genreOptions (3, 0)).notes);
    // Index 4 wraps back to groove 0, as 5 wrapped to 1 for genre 1.
    EXPECT_EQ (unknown.notes, generateGenreRiff (p, genreOptions (3, 4)).notes);
    // Shows that the grooves do differ, without which the equalities above would say little.
    EXPECT_NE (startsOf (unknown), startsOf (generateGenreRiff (p, genreOptions (3, 1))));
}

TEST (GenreGenerator, GenreChoiceFollowsEnergy)
{
    // Each energy level has its own pool of genres. Some genres, such as 3, 7 and 11, belong to
    // two pools.
    const struct
    {
        float energy;
        std::set<int32_t> allowed;
    } cases[] = {
        { 0.2f, { 1, 5, 10, 9, 13 } },
        { 0.5f, { 2, 3, 7, 8, 11, 12 } },
        { 0.9f, { 3, 4, 6, 7, 11 } },
    };

    for (const auto& c : cases)
    {
        ZLGenreParams p;
        p.energy = c.energy;
        std::set<int32_t> seen;
        for (uint32_t seed = 0; seed < 300; ++seed)
        {
            uint64_t state = splitMixSeedState (seed);
            const int32_t picked = pickGenre (nullptr, p, state);
            seen.insert (picked);

            // A requested 0 means "choose" too.
            const int32_t none = 0;
            // The second call gets its own state from the same seed. Sharing one state would
            // compare two successive draws.
            uint64_t other = splitMixSeedState (seed);
            EXPECT_EQ (pickGenre (&none, p, other), picked);
        }
        // Comparing whole sets checks both directions: no genre from outside the pool, and none of
        // the pool left out over 300 seeds.
        EXPECT_EQ (seen, c.allowed) << c.energy;

        const int32_t requested = 12;
        uint64_t state = 5;
        EXPECT_EQ (pickGenre (&requested, p, state), 12);
        // A requested genre takes no draw, so the state is unchanged.
        EXPECT_EQ (state, 5u);
    }
}

// A hit on beat 2 that the pattern does not accent still counts as a bar half: it takes the
// accent draw (always won at accentAmount 1) and so the accent velocity.
TEST (GenreGenerator, HitsOnBarHalvesTakeTheAccentDraw)
{
    auto p = plainParams();
    p.accentAmount = 1.0f;
    for (uint32_t seed = 0; seed < 20; ++seed)
    {
        p.seed = seed;
        const auto r = generateGenreRiff (p, genreOptions (8, 3)); // italo_04: "Hh-h-h-hh-Hh-h-h"
        ASSERT_EQ (r.notes.size(), 10u);
        for (const auto& n : r.notes)
        {
            // The pattern itself accents 0.0 and 2.5 with its capital letters; 2.0 is a small
            // letter and is accented only as the bar's half.
            const bool expectAccent = n.start == 0.0 || n.start == 2.0 || n.start == 2.5;
            EXPECT_EQ (n.accent, expectAccent) << "start " << n.start;
            // A full accent amount adds 20 to the base velocity of 100.
            EXPECT_EQ (n.velocity, expectAccent ? 120 : 100) << "start " << n.start;
        }
    }
}

TEST (GenreGenerator, VelocityFollowsAccentAndSyncopation)
{
    for (float syncopation : { 0.0f, 1.0f })
    {
        auto p = plainParams();
        p.syncopation = syncopation;
        for (uint32_t seed = 0; seed < 20; ++seed)
        {
            p.seed = seed;
            const auto r = generateGenreRiff (p, genreOptions (3, 0));
            for (const auto& n : r.notes)
            {
                const bool offBeat = std::fmod (n.start, 1.0) != 0.0;
                // Full syncopation takes 5 off, so an unaccented note off the beat has 95.
                // Accented notes stay at 100, because the accent amount is 0 here and adds
                // nothing.
                const int expected = (offBeat && ! n.accent) ? 100 - int (syncopation * 5) : 100;
                EXPECT_EQ (n.velocity, expected) << "start " << n.start << " syncopation " << syncopation;
            }
        }
    }
}

TEST (GenreGenerator, TheRiffEndsOnTheAnchor)
{
    ZLGenreParams p;
    p.root = 40;
    p.scaleType = 5;
    p.lowNote = 30;
    p.highNote = 70;
    // The anchor is taken from clamped parameters, as the generator sees them. It depends on root,
    // scale and range, none of which change in the loops, so it is worked out once.
    const auto anchor = buildAllowedPitches (clampGenreParams (p)).anchor;

    for (double length : { 4.0, 8.0, 16.0 })
    {
        for (uint32_t seed = 0; seed < 100; ++seed)
        {
            p.seed = seed;
            p.lengthBeats = length;
            // Energy runs through ten values from 0 to 1 and density through seven. As 10 and 7
            // have no common factor, the 100 seeds reach all 70 combinations.
            p.energy = float (seed % 10) / 9.0f;
            p.density = float (seed % 7) / 6.0f;
            p.variation = 1.0f;
            const auto r = generateGenreRiff (p, {});
            ASSERT_FALSE (r.notes.empty());
            EXPECT_EQ (r.notes.back().pitch, anchor) << "seed " << seed << " length " << length;
        }
    }
}

TEST (GenreGenerator, ShortRiffsKeepOnlyWhatFits)
{
    // 6 beats: two bars, the second cut at beat 6.
    auto p = plainParams();
    p.lengthBeats = 6.0;
    bool secondBar = false;
    for (uint32_t seed = 0; seed < 20; ++seed)
    {
        p.seed = seed;
        const auto r = generateGenreRiff (p, genreOptions (3, -1));
        for (const auto& n : r.notes)
        {
            EXPECT_LT (n.start, 6.0);
            EXPECT_LE (n.start + n.length, 6.0);
            // Remembers whether a note fell into the cut second bar. A generator that stopped
            // after the first bar would pass the other checks.
            secondBar = secondBar || n.start >= 4.0;
        }
    }
    EXPECT_TRUE (secondBar);

    // No hit of "house_01" thinned to three lands before 1/16 beat: the single fallback note.
    p = plainParams();
    p.lengthBeats = 0.0625;
    p.density = 0.2f;
    p.energy = 0.2f;
    p.gate = 0.5f;
    const auto r = generateGenreRiff (p, genreOptions (1, 0));
    // A riff is never empty: when no hit fits, one main note is placed at the start, on the root
    // 36 here.
    ASSERT_EQ (r.notes.size(), 1u);
    EXPECT_EQ (r.notes[0].start, 0.0);
    EXPECT_EQ (r.notes[0].length, 0.0625);
    EXPECT_EQ (r.notes[0].pitch, 36);
    EXPECT_TRUE (r.notes[0].main);
}

TEST (GenreGenerator, ATechnoNoteLastsThreeSixteenths)
{
    auto p = plainParams();
    // At full gate a quarter beat times techno's factor comes to 2.688 sixteenths and is rounded
    // to 3. That fits even between the closest hits, which are 4 sixteenths apart.
    const auto r = generateGenreRiff (p, genreOptions (3, 0));
    ASSERT_FALSE (r.notes.empty());
    for (const auto& n : r.notes)
        EXPECT_EQ (n.length, 3.0 / 16) << n.start;
}

TEST (GenreGenerator, ZonesThinTheLineAndKeepItLow)
{
    ZLGenreParams p;
    p.root = 36;
    p.scaleType = 4;
    p.lowNote = 36;
    p.highNote = 72;
    p.lengthBeats = 16.0;
    p.energy = 0.8f;
    p.density = 0.8f;

    ZLGenreOptions zoned;
    zoned.zoneStrength = 1.0f;
    // A single zone covers the whole riff, so every note has to follow the zone's rules.
    zoned.zones = { { 0.0, 16.0, 50 } };

    size_t withZones = 0, withoutZones = 0;
    for (uint32_t seed = 0; seed < 100; ++seed)
    {
        p.seed = seed;
        const auto r = generateGenreRiff (p, zoned);
        // A note is either at 45 or below, or too low to drop an octave without leaving the range.
        // Since 47 - 12 = 35 is under 36, 46 and 47 may stay, but 48 would have to move down.
        for (const auto& n : r.notes)
            EXPECT_TRUE (n.pitch <= 45 || n.pitch - 12 < 36) << "pitch " << n.pitch;
        withZones += r.notes.size();
        withoutZones += generateGenreRiff (p, {}).notes.size();
    }
    // The totals over all the seeds are compared, because a single seed could give equal counts.
    EXPECT_LT (withZones, withoutZones);

    // Zones at strength 0 take their draws but change no rhythm: in one bar the starts stay.
    auto bar = plainParams();
    ZLGenreOptions off = genreOptions (3, 2);
    off.zones = { { 0.0, 4.0, 30 } };
    for (uint32_t seed = 0; seed < 20; ++seed)
    {
        bar.seed = seed;
        const auto plain = generateGenreRiff (bar, genreOptions (3, 2));
        // Only the starts are compared: the draws taken for the zone shift the later ones, so
        // pitches may differ.
        EXPECT_EQ (startsOf (generateGenreRiff (bar, off)), startsOf (plain));
    }

    // Zones that are not finite or have no length never count.
    ZLGenreOptions broken = genreOptions (3, 2);
    broken.zoneStrength = 1.0f;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    broken.zones = { { nan, 4.0, 0 }, { 0.0, 0.0, 0 }, { 0.0, -4.0, 0 } };
    // Here the complete notes must match, so such a zone may not even use up a draw.
    EXPECT_EQ (generateGenreRiff (bar, broken).notes, generateGenreRiff (bar, genreOptions (3, 2)).notes);
}

TEST (GenreGenerator, EveryResultKeepsItsPromises)
{
    // The fixed seed makes a failing run repeatable. The standard does not fix the output of the
    // distributions, so another standard library may test other inputs.
    std::mt19937 rng (20261216);
    const auto uniform = [&rng] (double lo, double hi)
    { return std::uniform_real_distribution<double> (lo, hi) (rng); };
    const auto integer = [&rng] (int lo, int hi)
    { return std::uniform_int_distribution<int> (lo, hi) (rng); };
    const double nan = std::numeric_limits<double>::quiet_NaN();

    for (int run = 0; run < 2000; ++run)
    {
        ZLGenreParams p;
        // The limits reach past the valid ranges on both sides, so clamping is tested together
        // with the generator.
        p.root = integer (-10, 140);
        p.scaleType = integer (-2, 80);
        p.lowNote = integer (-10, 140);
        p.highNote = integer (-10, 140);
        const int lengthKind = integer (0, 9);
        // One run in ten has an undefined length and one in ten a tiny one; the rest lie between 0
        // and 40 beats.
        p.lengthBeats = lengthKind == 0 ? nan : lengthKind == 1 ? 0.01 : uniform (0.0, 40.0);
        p.gridBeats = integer (0, 5) == 0 ? -1.0 : uniform (0.05, 1.3);
        p.energy = float (uniform (-0.2, 1.2));
        p.density = float (uniform (-0.2, 1.2));
        p.variation = float (uniform (-0.2, 1.2));
        p.syncopation = float (uniform (-0.2, 1.2));
        p.accentAmount = float (uniform (-0.2, 1.2));
        p.gate = float (uniform (-0.2, 1.2));
        p.velocity = integer (-10, 140);
        p.velocitySpread = integer (-5, 140);
        p.channel = integer (-2, 20);
        p.mono = integer (0, 1);
        p.slides = integer (0, 1);
        p.bends = integer (0, 1);
        p.ghostNotes = integer (0, 1);
        p.ratchets = integer (0, 1);
        p.seed = uint32_t (rng());

        ZLGenreOptions o;
        o.genre = integer (-1, 15);
        o.grooveIndex = integer (-3, 10);
        o.responseAmount = float (uniform (-0.2, 1.2));
        o.octaveAmount = float (uniform (-0.2, 1.2));
        o.anchorAmount = float (uniform (-0.2, 1.2));
        o.pickups = integer (0, 1);
        if (integer (0, 2) == 0)
        {
            o.zoneStrength = float (uniform (0.0, 1.2));
            // Such a zone may start before the riff, end after it or have a negative length. The
            // values in braces are drawn from left to right, which keeps the sequence of draws
            // fixed.
            o.zones = { { uniform (-2.0, 20.0), uniform (-1.0, 10.0), integer (-10, 140) } };
        }

        const auto r = generateGenreRiff (p, o);
        // The promises hold for the clamped values, so the test clamps a copy after generating
        // from the raw ones.
        auto clamped = p;
        clampGenreParams (clamped);
        const auto allowed = buildAllowedPitches (clamped);
        const double total = clamped.lengthBeats;

        // Adds the run number to any failure below, which is what is needed to find its inputs
        // again.
        SCOPED_TRACE (testing::Message() << "run " << run);
        ASSERT_EQ (r.lengthBeats, total);
        ASSERT_FALSE (r.notes.empty());

        for (size_t i = 0; i < r.notes.size(); ++i)
        {
            const auto& n = r.notes[i];
            if (i > 0)
            {
                const auto& prev = r.notes[i - 1];
                ASSERT_LT (prev.start, n.start); // ordered, and no two notes start together
            }
            EXPECT_TRUE (onSixteenth (n.start));
            EXPECT_TRUE (onSixteenth (n.length));
            EXPECT_GE (n.start, 0.0);
            EXPECT_LT (n.start, total);
            EXPECT_GE (n.length, 0.0625);
            EXPECT_LE (n.start + n.length, total);
            const auto& pitches = allowed.pitches;
            // The binary search relies on the allowed pitches being sorted in rising order.
            EXPECT_TRUE (std::binary_search (pitches.begin(), pitches.end(), n.pitch)) << n.pitch;
            EXPECT_GE (n.velocity, 1);
            EXPECT_LE (n.velocity, 127);
            EXPECT_EQ (n.channel, clamped.channel);
            // Holds both ways: every ghost is a secondary note, and no other kind of note is.
            EXPECT_EQ (n.main, n.articulation != genreArticulationGhost);
            EXPECT_TRUE (n.main || clamped.ghostNotes);
            const bool bendAllowed = std::abs (n.bend) == 50 || std::abs (n.bend) == 100;
            // A bend is either absent or exactly 50 or 100 up or down, and with bends switched off
            // it must be absent.
            EXPECT_TRUE (n.bend == 0 || (clamped.bends && bendAllowed));
            EXPECT_TRUE (n.articulation != genreArticulationSlide || n.slide); // a ratchet may keep its slide
            EXPECT_TRUE (! n.slide || clamped.slides);
            EXPECT_TRUE (n.articulation != genreArticulationRatchet || clamped.ratchets);
            // A ratchet's repeat carries the step of the note it repeats, so the step follows from
            // the start only for index 0.
            if (n.ratchetIndex == 0)
            {
                EXPECT_EQ (n.step, int32_t (std::lround (n.start * 4.0)));
            }
            else
            {
                EXPECT_EQ (n.ratchetIndex, 1);
            }
        }
    }
}

// Pins the order of the draws: any change to it changes this riff. Reviewed once: a pickup at
// 8.375, ratchets at 6 and 8, a ghost at 5.75 on the anchor, slides, bends, the end on the anchor.
TEST (GenreGenerator, GoldenRiff)
{
    ZLGenreParams p;
    p.root = 33;
    p.scaleType = 4;
    p.lowNote = 28;
    p.highNote = 57;
    p.lengthBeats = 12.0;
    p.gridBeats = 0.25;
    p.energy = 0.8f;
    p.density = 0.7f;
    p.variation = 0.4f;
    p.syncopation = 0.6f;
    p.accentAmount = 0.7f;
    p.gate = 0.8f;
    p.velocity = 96;
    p.velocitySpread = 12;
    p.mono = true;
    p.slides = true;
    p.bends = true;
    p.ghostNotes = true;
    p.ratchets = true;
    p.seed = 1047;

    // The rows below fill these fields by position, so a new field must go in the same place in
    // each row. In the articulation column 2 is a slide, 3 a ratchet and 8 a ghost. A slide names
    // the pitch before it, as at 2.75, which comes from 43; notes without a slide show 60 there. A
    // repeat is 7 softer than its first note: 115, then 108.
    struct Expected
    {
        double start, length;
        int32_t pitch, velocity, articulation;
        bool main, accent;
        int32_t ratchetIndex, step, bend;
        bool slide;
        int32_t slideFrom;
    };
    // clang-format off
    const Expected expected[] = {
        { 0, 0.125, 33, 105, 0, true, true, 0, 0, 0, false, 60 },
        { 0.75, 0.125, 40, 92, 0, true, false, 0, 3, 0, false, 60 },
        { 1.5, 0.125, 45, 100, 0, true, false, 0, 6, 0, false, 60 },
        { 2, 0.125, 36, 121, 0, true, true, 0, 8, 0, false, 60 },
        { 2.5, 0.125, 43, 102, 0, true, false, 0, 10, 0, false, 60 },
        { 2.75, 0.125, 36, 82, 2, true, false, 0, 11, 0, true, 43 },
        { 3.5, 0.125, 40, 94, 2, true, false, 0, 14, 0, true, 36 },
        { 4, 0.125, 33, 114, 0, true, true, 0, 16, 0, false, 60 },
        { 4.5, 0.125, 45, 83, 0, true, false, 0, 18, 100, false, 60 },
        { 5.5, 0.125, 52, 83, 0, true, false, 0, 22, 0, false, 60 },
        { 5.75, 0.125, 33, 48, 8, false, false, 0, 23, 0, false, 60 },
        { 6, 0.0625, 48, 115, 3, true, true, 0, 24, 0, false, 60 },
        { 6.125, 0.0625, 48, 108, 3, true, true, 1, 24, 0, false, 60 },
        { 6.25, 0.125, 43, 100, 0, true, false, 0, 25, 0, false, 60 },
        { 6.5, 0.125, 40, 81, 0, true, false, 0, 26, 0, false, 60 },
        { 7.5, 0.125, 35, 83, 0, true, false, 0, 30, 0, false, 60 },
        { 8, 0.0625, 33, 122, 3, true, true, 0, 32, 0, false, 60 },
        { 8.125, 0.0625, 33, 115, 3, true, true, 1, 32, 0, false, 60 },
        { 8.375, 0.0625, 36, 103, 0, true, false, 0, 34, 0, false, 60 },
        { 8.5, 0.125, 45, 90, 2, true, false, 0, 34, 0, true, 36 },
        { 8.75, 0.125, 45, 89, 0, true, false, 0, 35, 0, false, 60 },
        { 9.5, 0.125, 35, 99, 0, true, false, 0, 38, 0, false, 60 },
        { 10.25, 0.125, 36, 118, 0, true, true, 0, 41, 0, false, 60 },
        { 10.75, 0.125, 40, 105, 0, true, false, 0, 43, 0, false, 60 },
        { 11.5, 0.125, 33, 92, 0, true, false, 0, 46, 0, false, 60 },
    };
    // clang-format on

    const auto r = generateGenreRiff (p, {});
    // Stops the test on a different count, since the loop uses one index for both lists and could
    // otherwise read past the end of the table.
    ASSERT_EQ (r.notes.size(), std::size (expected));
    for (size_t i = 0; i < r.notes.size(); ++i)
    {
        const auto& n = r.notes[i];
        const auto& e = expected[i];
        SCOPED_TRACE (i);
        // Exact comparison works because all starts and lengths are multiples of 1/16 beat.
        EXPECT_EQ (n.start, e.start);
        EXPECT_EQ (n.length, e.length);
        EXPECT_EQ (n.pitch, e.pitch);
        EXPECT_EQ (n.velocity, e.velocity);
        EXPECT_EQ (n.articulation, e.articulation);
        EXPECT_EQ (n.main, e.main);
        EXPECT_EQ (n.accent, e.accent);
        EXPECT_EQ (n.ratchetIndex, e.ratchetIndex);
        EXPECT_EQ (n.step, e.step);
        EXPECT_EQ (n.bend, e.bend);
        EXPECT_EQ (n.slide, e.slide);
        EXPECT_EQ (n.slideFrom, e.slideFrom);
        EXPECT_EQ (n.channel, 1);
    }
}
