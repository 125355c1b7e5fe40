/*
 * Checks the last stages of genre riff building: adding ghost notes, adding ratchets, and the
 * final pass that sorts, drops and sizes the notes. Positions and lengths are in beats, and
 * finished lengths are multiples of 1/16 beat. The stages that add notes draw from a random state
 * passed by reference, so tests seed it for each run and can check that it was left untouched.
 * Ratchets are added before the final pass, which then shortens them.
 */
#include "generation/ZLGenreFinishing.h"
#include "generation/ZLGenreRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Start 1.5 gives step 6, as a step is a quarter of a beat. The long-note flag and the weight come
// from the genre's profile, and these two decide how long the final pass makes the note.
ZLGenreWorkingNote mainNote (double start, int32_t genre = 3)
{
    ZLGenreWorkingNote n;
    n.start = start;
    n.length = 0.25;
    n.pitch = 48;
    n.velocity = 100;
    n.main = true;
    n.step = int32_t (std::lround (start * 4));
    n.longNotes = genreProfile (genre).longNotes;
    n.weight = genreProfile (genre).legato;
    return n;
}

ZLGenreWorkingNote ghostNote (double start)
{
    auto n = mainNote (start);
    n.main = false;
    n.articulation = genreArticulationGhost;
    n.weight = 0.5;
    return n;
}

ZLGenreParams finishingParams (double lengthBeats = 8.0)
{
    ZLGenreParams p;
    p.lengthBeats = lengthBeats;
    p.gridBeats = 0.25;
    p.gate = 1.0f;
    p.energy = 1.0f;
    p.velocity = 100;
    return p;
}

// Sixteenths of a beat are exact in binary, so the remainder can be compared with 0 without a
// tolerance.
bool isSixteenth (double beats)
{
    return std::fmod (beats * 16.0, 1.0) == 0.0;
}
} // namespace

TEST (GenreFinishing, LengthsFollowGridTieGateAndLegato)
{
    const auto p = finishingParams();

    const struct
    {
        const char* what;
        int32_t genre;
        bool tie;
        int32_t articulation;
        double nextStart;
        double expected;
    } cases[] = {
        { "plain techno note", 3, false, genreArticulationNormal, 4.0, 3.0 / 16 }, // f = 0.672
        { "tied techno note", 3, true, genreArticulationTie, 4.0, 5.0 / 16 },      // 2 grids × 0.672
        { "tied 808 note holds to the next", 13, true, genreArticulationTie, 2.0, 31.0 / 16 }, // 2 × 0.959
        { "plain 808 note holds 1.5 grids", 13, false, genreArticulationNormal, 4.0, 6.0 / 16 },
        { "ratchet", 3, false, genreArticulationRatchet, 4.0, 1.0 / 16 }, // 0.125 × 0.672
        { "no room", 3, false, genreArticulationNormal, 0.0625, 1.0 / 16 },
    };

    // The factor is 0.82 × weight + 0.18 at full gate, so a weight of 0.6 gives 0.672. The plain
    // techno note is 0.25 × 0.672 × 16 = 2.688, rounded to 3 sixteenths, and the tied one 5.376,
    // rounded to 5. The plain 808 note is 0.375 × 0.959 × 16 = 5.754, rounded to 6. The second
    // note is there only to set how much room the first one has.
    for (const auto& c : cases)
    {
        auto n = mainNote (0.0, c.genre);
        n.tie = c.tie;
        n.articulation = c.articulation;
        std::vector<ZLGenreWorkingNote> notes { n, mainNote (c.nextStart) };
        finalizeGenreNotes (notes, p);
        ASSERT_EQ (notes.size(), 2u) << c.what;
        EXPECT_DOUBLE_EQ (notes[0].length, c.expected) << c.what;
    }
}

TEST (GenreFinishing, LastNoteEndsWithTheRiffAndOutsideNotesGo)
{
    const auto p = finishingParams (6.0);
    auto tied = mainNote (5.5, 13);
    tied.tie = true;
    // The input is out of order on purpose. A note at 6.0 goes too, because the riff's end is
    // exclusive; only the one at 5.5 lies inside.
    std::vector<ZLGenreWorkingNote> notes { mainNote (7.0), tied, mainNote (-1.0), mainNote (6.0) };
    finalizeGenreNotes (notes, p);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].start, 5.5);
    EXPECT_DOUBLE_EQ (notes[0].length, 0.5); // round(0.5 × 0.959 × 16) / 16
}

TEST (GenreFinishing, NotesStartingTogetherKeepTheMainOne)
{
    const auto p = finishingParams();
    // Both orders are tried because the main note has to win through its flag and not through its
    // place in the list.
    for (bool ghostFirst : { true, false })
    {
        std::vector<ZLGenreWorkingNote> notes;
        if (ghostFirst)
            notes = { ghostNote (1.0), mainNote (1.0) };
        else
            notes = { mainNote (1.0), ghostNote (1.0) };
        finalizeGenreNotes (notes, p);
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_TRUE (notes[0].main);
    }

    auto first = mainNote (2.0);
    first.pitch = 50;
    auto second = mainNote (2.0);
    second.pitch = 55;
    // Among main notes the first in the input stays. The third has the lower pitch 48, so keeping
    // 50 shows that neither the lowest nor the highest pitch is preferred. Sorting by start must
    // therefore keep equal starts in order.
    std::vector<ZLGenreWorkingNote> notes { first, second, mainNote (2.0) };
    finalizeGenreNotes (notes, p);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].pitch, 50);
}

TEST (GenreFinishing, MonoTrimsOnlyWhatStillOverlaps)
{
    auto p = finishingParams();
    p.mono = true;
    // The starts are 0.03 beats apart, less than the shortest length, so trimming to the next
    // start would go below the floor. The floor wins and a small overlap remains.
    std::vector<ZLGenreWorkingNote> notes { mainNote (0.0), mainNote (0.03) };
    finalizeGenreNotes (notes, p);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_DOUBLE_EQ (notes[0].length, 0.0625); // never below a sixteenth
}

TEST (GenreFinishing, GhostNotesNeedTheFlagEnergyAndAFreeSixteenth)
{
    // Six beats make one full bar and a half one, which tests the riff's end inside the second
    // bar.
    auto p = finishingParams (6.0);
    p.ghostNotes = true;
    const std::vector<ZLGenreWorkingNote> base { mainNote (0.0), mainNote (1.0), mainNote (4.0) };

    // Velocity 1 is the edge case: half of it is 0 in integers and has to be raised to 1. The
    // others give 50 and 63.
    for (auto velocity : { 1, 100, 127 })
    {
        p.velocity = velocity;
        int added = 0;
        for (uint32_t seed = 0; seed < 100; ++seed)
        {
            auto notes = base;
            uint64_t state = splitMixSeedState (seed);
            addGhostNotes (notes, p, 2, 41, state);
            ASSERT_LE (notes.size(), base.size() + 2);
            int perBar[2] = { 0, 0 };
            // Ghosts are appended after the existing notes and not sorted in, so everything from
            // the old size onwards is new.
            for (size_t i = base.size(); i < notes.size(); ++i)
            {
                const auto& g = notes[i];
                ++added;
                EXPECT_FALSE (g.main);
                EXPECT_EQ (g.articulation, genreArticulationGhost);
                EXPECT_EQ (g.pitch, 41);
                EXPECT_EQ (g.velocity, std::max (velocity / 2, 1));
                EXPECT_EQ (g.length, 0.0625);
                // A ghost may stand neither on a bar start nor on beat 1, which a main note
                // already takes.
                EXPECT_NE (std::fmod (g.start, 4.0), 0.0);
                EXPECT_NE (g.start, 1.0);
                EXPECT_LT (g.start, 6.0);
                EXPECT_EQ (std::fmod (g.start, 0.25), 0.0);
                ++perBar[int (g.start / 4)];
            }
            EXPECT_LE (perBar[0], 1);
            EXPECT_LE (perBar[1], 1);
        }
        // Without at least one ghost over the 100 seeds, the checks in the loop would never have
        // run.
        EXPECT_GT (added, 0);
    }

    // The first round has full energy but no flag, the second has the flag but too little energy.
    // The state must stay 99 in both, because a draw taken for nothing would change every later
    // random choice.
    for (bool flag : { false, true })
    {
        auto quiet = finishingParams();
        quiet.ghostNotes = flag;
        quiet.energy = flag ? 0.54f : 1.0f;
        auto notes = base;
        uint64_t state = 99;
        addGhostNotes (notes, quiet, 2, 41, state);
        EXPECT_EQ (notes.size(), base.size());
        EXPECT_EQ (state, 99u);
    }
}

TEST (GenreFinishing, RatchetsRepeatAMainNoteAnEighthLater)
{
    auto p = finishingParams (8.0);
    p.ratchets = true;
    std::vector<ZLGenreWorkingNote> base;
    for (double s : { 0.0, 0.125, 1.0, 2.0, 4.0, 5.0, 7.9375 })
        base.push_back (mainNote (s, 4));
    // The ghost at 6.0 is appended after the note at 7.9375, so the order checked below is the
    // work of addRatchets.
    base.push_back (ghostNote (6.0));
    // The note at 1.0 is tied, which gives the check for a cleared tie something to catch.
    base[2].tie = true;

    int ratchets = 0;
    for (uint32_t seed = 0; seed < 300; ++seed)
    {
        auto notes = base;
        uint64_t state = splitMixSeedState (seed);
        addRatchets (notes, p, genreProfile (4), state);
        ASSERT_LE (notes.size(), base.size() + 2);

        for (size_t i = 0; i < notes.size(); ++i)
        {
            EXPECT_TRUE (i == 0 || notes[i - 1].start <= notes[i].start);
            // Index 1 marks the repeat; the note it repeats keeps index 0 and stands directly
            // before it.
            if (notes[i].ratchetIndex != 1)
                continue;
            ++ratchets;
            ASSERT_GT (i, 0u);
            const auto& first = notes[i - 1];
            const auto& repeat = notes[i];
            EXPECT_EQ (first.articulation, genreArticulationRatchet);
            EXPECT_EQ (repeat.articulation, genreArticulationRatchet);
            EXPECT_FALSE (first.tie);
            EXPECT_EQ (repeat.start, first.start + 0.125);
            EXPECT_EQ (repeat.velocity, first.velocity - 7);
            // The repeat keeps the step of its first note although it starts 0.125 beats later.
            EXPECT_EQ (repeat.step, first.step);
            EXPECT_TRUE (first.main);
            // No room for a repeat after 0.0 (next note at 0.125) or 7.9375 (the riff ends); ghosts never.
            EXPECT_NE (first.start, 0.0);
            EXPECT_NE (first.start, 7.9375);
            EXPECT_NE (first.start, 6.0);
        }

        finalizeGenreNotes (notes, p);
        for (const auto& n : notes)
        {
            if (n.articulation == genreArticulationRatchet)
            {
                EXPECT_EQ (n.length, 0.0625); // 0.125 × (0.82 × 0.5 + 0.18) rounds to a sixteenth
            }
        }
    }
    // Shows that the seeds did produce repeats and that the checks above were reached.
    EXPECT_GT (ratchets, 0);
}

TEST (GenreFinishing, RatchetRepeatVelocityStaysAudible)
{
    auto p = finishingParams (4.0);
    p.ratchets = true;
    auto soft = mainNote (1.0, 4);
    // Taking 7 from velocity 3 would give -4, so the repeat has to be held at 1 or more.
    soft.velocity = 3;
    for (uint32_t seed = 0; seed < 200; ++seed)
    {
        std::vector<ZLGenreWorkingNote> notes { soft };
        uint64_t state = splitMixSeedState (seed);
        addRatchets (notes, p, genreProfile (4), state);
        for (const auto& n : notes)
            EXPECT_GE (n.velocity, 1);
    }
}

TEST (GenreFinishing, FinishedNotesLieOnTheSixteenthGrid)
{
    auto p = finishingParams (8.0);
    p.gate = 0.37f;
    std::vector<ZLGenreWorkingNote> notes;
    for (int i = 0; i < 20; ++i)
    {
        // The notes are 0.375 beats apart, the last at 7.125, and run through genres 1 to 13 with
        // every third one tied. An odd gate of 0.37 adds lengths that do not fall on the grid
        // before rounding.
        auto n = mainNote (i * 0.375, 1 + i % 13);
        n.tie = (i % 3) == 0;
        notes.push_back (n);
    }
    finalizeGenreNotes (notes, p);
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_TRUE (isSixteenth (notes[i].length));
        EXPECT_GE (notes[i].length, 0.0625);
        EXPECT_LE (notes[i].start + notes[i].length, 8.0);
        if (i + 1 < notes.size())
        {
            EXPECT_LE (notes[i].start + notes[i].length, notes[i + 1].start + 1e-9);
        }
    }
}
