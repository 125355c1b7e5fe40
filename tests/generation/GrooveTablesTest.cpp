/*
 * Checks the groove, genre-profile and scale tables through their lookup functions, then the
 * allowed pitches and anchor that buildAllowedPitches derives from a root, a scale type and a note
 * window. The tests share no state of their own and can run in any order. Ids outside the valid
 * range matter as much as valid ones, because the lookups answer them differently: an empty list
 * for grooves, a fallback entry for profiles and scales.
 */
#include "generation/ZLGrooveTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
// Indexed by genre id minus one, so the order here is the genre order: entry 0 belongs to genre 1,
// entry 12 to genre 13.
const char* kGenrePrefixes[] = { "house_", "techhouse_", "techno_",  "acid_",    "trance_",
                                 "psy_",   "electro_",   "italo_",   "ebm_",     "melodic_",
                                 "modular_", "dubstep_", "808_" };

// Both cases of the two letters count as hits. The dash is left to the callers, which accept it as
// the only other pattern character.
bool isHitCharacter (char c)
{
    return c == 'h' || c == 'H' || c == 'O' || c == 'o';
}
} // namespace

TEST (GrooveTables, HoldsFourGroovesPerGenreInGenreOrder)
{
    const auto& table = grooveTable();
    // This must stop the test on failure: a longer table would take i / 4 past the thirteen
    // prefixes, and a shorter one has no row 51.
    ASSERT_EQ (table.size(), 52u);

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& g = table[i];
        SCOPED_TRACE (std::string (g.name));
        // Row 8 gives genre 8 / 4 + 1 = 3 and the name techno_01; row 51 gives genre 13 and
        // 808_04.
        EXPECT_EQ (g.genre, int (i / 4) + 1);
        const std::string expectedName = kGenrePrefixes[i / 4] + ("0" + std::to_string (i % 4 + 1));
        EXPECT_EQ (g.name, expectedName);
        EXPECT_EQ (g.patternA.size(), 16u);
        EXPECT_EQ (g.patternB.size(), 16u);
        for (char c : g.patternA)
            EXPECT_TRUE (isHitCharacter (c) || c == '-');
        for (char c : g.patternB)
            EXPECT_TRUE (isHitCharacter (c) || c == '-');
    }

    // The loop checks only lengths and characters, so two whole patterns are pinned as well.
    EXPECT_EQ (table[8].patternA, "H-h-hh-hH-h-h-hh");
    EXPECT_EQ (table[51].patternB, "O--h----O------h");
}

TEST (GrooveTables, GroovesOfGenreSelectsByIdInTableOrder)
{
    const auto electro = groovesOfGenre (7);
    ASSERT_EQ (electro.size(), 4u);
    EXPECT_EQ (electro[0]->name, "electro_01");
    EXPECT_EQ (electro[1]->name, "electro_02");
    EXPECT_EQ (electro[2]->name, "electro_03");
    EXPECT_EQ (electro[3]->name, "electro_04");

    // Both neighbours of the range 1..13, a negative id and a distant one select nothing; there is
    // no fallback genre here.
    for (int id : { 0, 14, -1, 1000 })
        EXPECT_TRUE (groovesOfGenre (id).empty()) << id;
}

TEST (GrooveTables, UnknownGenresTakeTheTechnoProfile)
{
    const auto& techno = genreProfile (3);
    EXPECT_DOUBLE_EQ (techno.legato, 0.60);
    for (int id : { 0, 14, -1 })
    {
        // Comparing addresses shows that the fallback is the stored techno entry itself, not an
        // equal copy.
        EXPECT_EQ (&genreProfile (id), &techno) << id;
        EXPECT_DOUBLE_EQ (genreProfile (id).legato, 0.60) << id;
    }

    const auto& acid = genreProfile (4);
    EXPECT_DOUBLE_EQ (acid.slide, 0.34);
    EXPECT_EQ (acid.motifA.size(), 12u);
    EXPECT_FALSE (acid.longNotes);

    const auto& eightOhEight = genreProfile (13);
    EXPECT_DOUBLE_EQ (eightOhEight.legato, 0.95);
    EXPECT_TRUE (eightOhEight.longNotes);
    EXPECT_EQ (eightOhEight.motifA, (std::vector<int32_t> { 0, 0, 12, 7, 0, -5 }));
    EXPECT_EQ (eightOhEight.motifB, (std::vector<int32_t> { 0, 12, 19, 15, 7, 0 }));

    for (int id = 1; id <= 13; ++id)
        EXPECT_GT (genreProfile (id).ratchet, 0.0) << id;
}

TEST (GrooveTables, ScaleSetsMatchBuiltInScalesAndFallBackToChromatic)
{
    const std::vector<int32_t> chromatic { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    // Id 1 belongs to the range 1..67 walked below and is expected to be chromatic too; the other
    // ids lie outside it and show the fallback.
    for (int id : { 0, 1, 68, 100, -3 })
        EXPECT_EQ (scaleSetForType (id), chromatic) << id;

    EXPECT_EQ (scaleSetForType (42), (std::vector<int32_t> { 0, 4, 7 }));
    EXPECT_EQ (scaleSetForType (3), (std::vector<int32_t> { 0, 2, 4, 5, 7, 9, 11 }));
    EXPECT_EQ (scaleSetForType (4), (std::vector<int32_t> { 0, 2, 3, 5, 7, 8, 10 }));
    EXPECT_EQ (scaleSetForType (67), (std::vector<int32_t> { 0, 3, 5, 7, 8, 9, 10 }));

    for (int id = 1; id <= 67; ++id)
    {
        const auto& set = scaleSetForType (id);
        // front() and back() are undefined on an empty vector, so an empty set has to end the test
        // here.
        ASSERT_FALSE (set.empty()) << id;
        EXPECT_EQ (set.front(), 0) << id;
        EXPECT_TRUE (std::is_sorted (set.begin(), set.end())) << id;
        EXPECT_LT (set.back(), 12) << id;
    }
}

// The target is low + 0.3 * (high - low), and the anchor is the allowed pitch of the root's class
// nearest to it. For root 62 in 48..72 the target is 55.2: 50 is 5.2 away and 62 is 6.8 away, so
// 50 wins.
TEST (GrooveTables, AllowedPitchesAnchorOnTheRootNearestThirtyPercent)
{
    struct Case
    {
        int32_t root, scaleType, low, high;
        int32_t anchor;
        std::vector<int32_t> pitches; // checked when not empty
    };
    const Case cases[] = {
        { 36, 4, 28, 60, 36, {} },
        { 62, 3, 48, 72, 50, { 49, 50, 52, 54, 55, 57, 59, 61, 62, 64, 66, 67, 69, 71 } },
        { 60, 3, 30, 70, 36, {} },     // 36 and 48 equally near 42: the lower wins
        { 60, 3, 61, 61, 61, { 61 } }, // nothing in the scale: the root clamped into the range
        { 60, 42, 62, 66, 64, { 64 } },
        { 60, 42, 61, 63, 61, { 61 } },
        { 60, 42, 65, 66, 65, { 65 } },
    };

    for (const auto& c : cases)
    {
        ZLGenreParams p;
        p.root = c.root;
        p.scaleType = c.scaleType;
        p.lowNote = c.low;
        p.highNote = c.high;
        const auto allowed = buildAllowedPitches (p);
        SCOPED_TRACE (testing::Message()
                      << "root " << c.root << " type " << c.scaleType << " " << c.low << ".." << c.high);
        EXPECT_EQ (allowed.anchor, c.anchor);
        ASSERT_NE (allowed.scaleSet, nullptr);
        // The result points at the table's own set, so the addresses must match, not just the
        // contents.
        EXPECT_EQ (allowed.scaleSet, &scaleSetForType (c.scaleType));
        if (! c.pitches.empty())
        {
            EXPECT_EQ (allowed.pitches, c.pitches);
        }
    }
}

// Without a pitch of the root's class, the nearest allowed pitch of any class becomes the anchor:
// 64 lies on the target, 67 is 3 away.
TEST (GrooveTables, AnchorWithoutRootClassTakesNearestScalePitch)
{
    // Triad on 0 over 61..71: 64 and 67 are allowed, no C; target 64.0.
    ZLGenreParams p;
    p.root = 0;
    p.scaleType = 42;
    p.lowNote = 61;
    p.highNote = 71;
    const auto allowed = buildAllowedPitches (p);
    EXPECT_EQ (allowed.pitches, (std::vector<int32_t> { 64, 67 }));
    EXPECT_EQ (allowed.anchor, 64);
}
