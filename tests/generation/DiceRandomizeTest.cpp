/*
 * Runs the dice over a riff and checks what a randomize pass may change and what it has to leave
 * alone. The fixture empties the riff and fixes the random seed; a test then sets ranges, amounts
 * and locks, runs a pass for one aspect or the whole riff, and reads the riff's notes, steps and
 * bends. Note times are in hundredths of a step, so a start divided by 100 gives its step. Several
 * tests repeat the pass without clearing the riff, so they also rely on a pass replacing the
 * unlocked notes of the one before.
 */
#include "DiceRiffFixture.h"

#include <algorithm>
#include <set>

using namespace kestro::test;

namespace
{
struct DiceRandomize : DiceRiff
{
    DiceRandomize()
    {
        riff.clearNotesAndSilence();
        // AspectLocksLeaveTheirAspectAlone starts its reference generator from this same number,
        // so the two have to change together.
        dice.getRandom().setSeed (12345);
    }

    void randomize (ZLMode aspect)
    {
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        dice.randomize ((uint8_t) aspect);
    }
};
} // namespace

TEST_F (DiceRandomize, NoteCountFollowsComplexityAndStepCount)
{
    struct Case
    {
        uint8_t steps, complexity;
        int lo, hi;
    };
    // One-step notes and no tails, so that every placed note stays a note of its own.
    dice.setNoteLength (0);
    dice.setBypassArticulation (true);

    // The bounds are exact, not just limits: over 400 runs the smallest and largest counts seen
    // must equal lo and hi. At complexity 40, doubling the steps from 16 to 32 moves the bounds
    // from 5..7 to 10..15, and complexity 0 still places at least one note.
    for (const auto& c : {Case{16, 40, 5, 7}, Case{16, 100, 12, 16}, Case{16, 0, 1, 2}, Case{32, 40, 10, 15}})
    {
        riff.stepsCount = c.steps;
        dice.setComplexity (c.complexity);
        std::set<int> seen;
        for (int run = 0; run < 400; ++run)
        {
            randomize (ZLMode::pitch);
            seen.insert ((int) riff.notes.size());
            // A start of 1500 is step 15, the last one allowed with 16 steps.
            for (const auto& n : riff.notes)
                ASSERT_LT (n.start / 100, (int) c.steps);
        }
        // The set is sorted, so its first element is the smallest count and its last the largest.
        // The casts to int print the uint8_t values as numbers instead of characters.
        EXPECT_EQ (*seen.begin(), c.lo) << "steps " << (int) c.steps << " complexity " << (int) c.complexity;
        EXPECT_EQ (*seen.rbegin(), c.hi) << "steps " << (int) c.steps << " complexity " << (int) c.complexity;
    }
}

TEST_F (DiceRandomize, NoteLengthAmountBoundsTheNewNotes)
{
    struct Case
    {
        uint8_t noteLength;
        int shortest, longest;
    };
    riff.stepsCount = 16;
    dice.setBypassArticulation (true);

    // Lengths are given in whole steps: amount 50 allows 100 to 400, and amount 0 pins every note
    // to exactly 100. Bypassed articulation matters here, because a reshaped tail would take
    // lengths off these multiples.
    for (const auto& c : {Case{50, 1, 4}, Case{0, 1, 1}})
    {
        dice.setNoteLength (c.noteLength);
        for (int run = 0; run < 200; ++run)
        {
            randomize (ZLMode::pitch);
            for (const auto& n : riff.notes)
            {
                ASSERT_GE (n.length, c.shortest * 100) << (int) c.noteLength;
                ASSERT_LE (n.length, c.longest * 100) << (int) c.noteLength;
            }
        }
    }
}

TEST_F (DiceRandomize, StaccatoSetsTheTailOfEveryNote)
{
    struct Case
    {
        uint8_t staccato;
        int lo, hi;
    };
    // A locked note outside the window keeps its place; its tail is reshaped all the same.
    for (const auto& c : {Case{100, 325, 325}, Case{0, 225, 225}, Case{50, 225, 325}})
    {
        // The 300-long note ends up as whole steps plus a tail of 25: amount 0 shortens it to 225,
        // amount 100 stretches it to 325, and 50 may land anywhere between the two.
        dice.setStaccatoNotes (c.staccato);
        for (int run = 0; run < 50; ++run)
        {
            // The pass rewrites the length of the locked note, so each run starts again from 300.
            riff.notes.clear();
            riff.notes.push_back ({0, 300, 10, 0, 1, 0});
            randomize (ZLMode::pitch);
            // Pitch 10 lies below the default window of 48..84, so no newly drawn note can be
            // mistaken for the locked one.
            const auto it = std::find_if (riff.notes.begin(), riff.notes.end(),
                                          [] (const ZLNote& n) { return n.pitch == 10; });
            ASSERT_NE (it, riff.notes.end());
            EXPECT_EQ (it->start, 0);
            EXPECT_GE (it->length, c.lo) << (int) c.staccato;
            EXPECT_LE (it->length, c.hi) << (int) c.staccato;
        }
    }
}

TEST_F (DiceRandomize, LockedNotesStayAndNewNotesFillOnlyTheGaps)
{
    riff.stepsCount = 16;
    dice.setComplexity (100);
    dice.setPitchRange (juce::Range<int> (60, 72));
    const ZLNote middle{400, 200, 100, 0, 1, 0};
    const ZLNote last{1200, 400, 101, 0, 1, 0}; // ends on the last step: no closing gap
    // With articulation on, the tails of the locked notes would be reshaped too, and the exact
    // comparisons below would no longer find them.
    dice.setBypassArticulation (true);

    for (int run = 0; run < 100; ++run)
    {
        riff.notes.clear();
        riff.notes.push_back (middle);
        riff.notes.push_back (last);
        randomize (ZLMode::pitch);

        // The count compares whole notes, so a moved, altered, dropped or doubled locked note
        // fails here.
        ASSERT_EQ (std::count (riff.notes.begin(), riff.notes.end(), middle), 1);
        ASSERT_EQ (std::count (riff.notes.begin(), riff.notes.end(), last), 1);
        for (const auto& n : riff.notes)
        {
            if (n.locked != 0)
                continue;
            const int first = n.start / 100;
            const int end = (n.start + n.length) / 100;
            // The locked notes cover steps 4 to 6 and 12 to 16, which leaves the gaps 0..4 and
            // 6..12. A new note must lie inside one gap: start 300 with length 100 ends at 4 and
            // passes, while length 200 would end at 5 and fail.
            EXPECT_TRUE ((first >= 0 && end <= 4) || (first >= 6 && end <= 12)) << n.start << " " << n.length;
        }
    }
}

TEST_F (DiceRandomize, AspectLocksLeaveTheirAspectAlone)
{
    riff.notes.push_back ({0, 100, 60, 0, 0, 0});
    riff.steps[3].stutter = 7;
    riff.bends.push_back ({5, 1, 0, 2});
    // Full amounts make the density and bend passes certain to have work, so unchanged steps and
    // bends are due to the locks.
    dice.setDensityNoteAmount (100);
    dice.setBendNoteAmount (100);
    dice.setPitchLock (true);
    dice.setVolumeLock (true);
    dice.setDensityLock (true);
    dice.setBendLock (true);

    const auto notesBefore = notes();
    const auto stepsBefore = steps();
    const auto bendsBefore = riff.bends;
    auto& source = dice.getRandom();
    juce::Random reference (12345);

    randomize (ZLMode::wholeRiff);
    EXPECT_EQ (notes(), notesBefore);
    EXPECT_EQ (steps(), stepsBefore);
    EXPECT_EQ (riff.bends, bendsBefore);
    // Only the note target was drawn.
    reference.nextInt (1);
    // Both generators began at the same seed, so equal next values mean that the pass advanced the
    // dice by exactly one draw.
    EXPECT_EQ (source.nextInt(), reference.nextInt());
}

TEST_F (DiceRandomize, LockedStepsKeepVolumeAndStutter)
{
    riff.stepsCount = 16;
    dice.setDensityNoteAmount (100);
    dice.setDensityRange ({2, 8});
    // Step 2 locks its volume and step 3 its stutter, one lock each, so the loop below can check
    // that the other value of the same step is still redrawn. Volume 11 lies outside the default
    // range of 60..127, so a redraw would show.
    riff.steps[2] = {11, 1, true, false};
    riff.steps[3] = {80, 6, false, true};
    riff.steps[20] = {5, 5, false, false}; // past the step count

    randomize (ZLMode::wholeRiff);
    EXPECT_EQ (riff.steps[2].volume, 11);
    EXPECT_EQ (riff.steps[3].stutter, 6);
    EXPECT_EQ (riff.steps[20], (ZLStep{5, 5, false, false}));
    for (int s = 0; s < 16; ++s)
    {
        if (s != 2)
        {
            EXPECT_TRUE (riff.steps[(size_t) s].volume >= 60 && riff.steps[(size_t) s].volume <= 127) << s;
        }
        if (s != 3)
        {
            EXPECT_TRUE (riff.steps[(size_t) s].stutter >= 2 && riff.steps[(size_t) s].stutter <= 8) << s;
        }
    }
}

TEST_F (DiceRandomize, OneValueRangesGiveThatValue)
{
    riff.stepsCount = 16;
    dice.setVolumeRange ({90, 90});
    dice.setDensityRange ({3, 3});
    dice.setBendRange ({2, 2});
    // Half of the steps are flagged, yet all 16 must read 3: a flagged step draws from 3..3 and an
    // unflagged one takes the start of the range, which is also 3.
    dice.setDensityNoteAmount (50);
    dice.setBendNoteAmount (100);
    randomize (ZLMode::wholeRiff);
    for (int s = 0; s < 16; ++s)
    {
        EXPECT_EQ (riff.steps[(size_t) s].volume, 90);
        EXPECT_EQ (riff.steps[(size_t) s].stutter, 3);
    }
    for (const auto& b : riff.bends)
        EXPECT_EQ (b.depth, 2);

    // A one-value volume range takes no draw at all: only the note target is drawn.
    dice.getRandom().setSeed (777);
    randomize (ZLMode::volume);
    juce::Random reference (777);
    reference.nextInt();
    EXPECT_EQ (dice.getRandom().nextInt(), reference.nextInt());
}

TEST_F (DiceRandomize, DensityFlagsExactlyTheShareOfSteps)
{
    riff.stepsCount = 16;
    dice.setDensityNoteAmount (50);
    dice.setDensityRange ({3, 8});

    int mostRaised = 0;
    for (int run = 0; run < 100; ++run)
    {
        randomize (ZLMode::density);
        int raised = 0, atStart = 0;
        for (int s = 0; s < 16; ++s)
        {
            // Amount 50 of 16 steps flags 8. A flagged step draws from 3..8 and may draw 3 itself,
            // so a single run can show fewer than 8 raised steps but never more; the maximum over
            // all runs has to reach 8.
            raised += riff.steps[(size_t) s].stutter > 3 ? 1 : 0;
            atStart += riff.steps[(size_t) s].stutter == 3 ? 1 : 0;
        }
        ASSERT_LE (raised, 8);
        ASSERT_EQ (raised + atStart, 16);
        mostRaised = std::max (mostRaised, raised);
        // Step 16 is the first one past the step count and keeps its stutter of 1.
        EXPECT_EQ (riff.steps[16].stutter, 1);
    }
    EXPECT_EQ (mostRaised, 8);
}

TEST_F (DiceRandomize, BendsLandOnDistinctStepsOneStepLong)
{
    dice.setBendNoteAmount (100);
    dice.setBendRange ({1, 5});
    // Bits 3 and 7 are set, which are the two shapes accepted below.
    dice.setBendShapes (std::bitset<13> (0b10001000));
    // This bend is four steps long, so if the pass kept it, the length check would fail.
    riff.bends.push_back ({31, 4, 0, 1});

    randomize (ZLMode::bend);
    ASSERT_EQ (riff.bends.size(), 16u);
    std::set<int> starts;
    for (size_t i = 0; i < riff.bends.size(); ++i)
    {
        const auto& b = riff.bends[i];
        starts.insert (b.start);
        EXPECT_LT (b.start, 32);
        EXPECT_EQ (b.length, 1);
        EXPECT_TRUE (b.shape == 3 || b.shape == 7) << (int) b.shape;
        EXPECT_TRUE (b.depth >= 1 && b.depth <= 5);
        if (i > 0)
        {
            // Strictly rising starts mean that the list is sorted and that no two bends share a
            // step.
            EXPECT_LT (riff.bends[i - 1].start, b.start);
        }
    }
    EXPECT_EQ (starts.size(), 16u);

    dice.setBendNoteAmount (0);
    // Amount 0 still clears the bends left by the pass above.
    randomize (ZLMode::bend);
    EXPECT_TRUE (riff.bends.empty());
}

TEST_F (DiceRandomize, BendShapePickUsesOnlySelectedShapes)
{
    dice.setBendShapes (std::bitset<13> ((1u << 3) | (1u << 12)));
    std::set<int> picked;
    for (int i = 0; i < 200; ++i)
        picked.insert (dice.pickBendShape());
    EXPECT_EQ (picked, (std::set<int>{3, 12}));
}

TEST_F (DiceRandomize, RepeatsAreReplacedWhenRepeatNotesIsOff)
{
    // In C major this window holds just 60 and 62, so avoiding repeats comes down to strict
    // alternation.
    dice.setPitchRange (juce::Range<int> (60, 62));
    dice.setComplexity (100);
    dice.setNoteLength (0);
    dice.setBypassArticulation (true); // notes keep their written order
    dice.setRepeatNotes (false);

    for (int run = 0; run < 100; ++run)
    {
        randomize (ZLMode::pitch);
        for (size_t i = 1; i < riff.notes.size(); ++i)
            ASSERT_NE (riff.notes[i].pitch, riff.notes[i - 1].pitch) << "run " << run << " note " << i;
    }

    // A window of one pitch cannot avoid repeats; they stay.
    dice.setPitchRange (juce::Range<int> (60, 60));
    randomize (ZLMode::pitch);
    for (const auto& n : riff.notes)
        EXPECT_EQ (n.pitch, 60);
}

TEST_F (DiceRandomize, TailsThatReachTheNextSamePitchMerge)
{
    dice.setPitchRange (juce::Range<int> (60, 60));
    dice.setStaccatoNotes (100);
    dice.setComplexity (100);
    dice.setNoteLength (0);
    riff.stepsCount = 8;

    bool merged = false;
    for (int run = 0; run < 50; ++run)
    {
        randomize (ZLMode::pitch);
        // One-step notes stretched to 125: neighbours join, so no two notes touch.
        for (size_t i = 0; i < riff.notes.size(); ++i)
        {
            // Two notes at 0 and 100, each 125 long, overlap and join into one from 0 to 225. A
            // merged length therefore still ends in 25, and anything above 125 proves a merge.
            EXPECT_EQ (riff.notes[i].length % 100, 25);
            merged = merged || riff.notes[i].length > 125;
            if (i > 0)
            {
                // The comparison is strict: a note at 0 ends at 125, so the next may start at 200
                // but not at 100.
                EXPECT_LT (riff.notes[i - 1].start + riff.notes[i - 1].length, riff.notes[i].start);
            }
        }
    }
    EXPECT_TRUE (merged);
}
