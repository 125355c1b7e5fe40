/*
 * Checks the edits that rework a whole riff: reversing, transposing, shifting, clearing and
 * changing speed. Note positions run at 100 units to a step, so the 32 steps span 3200. Notes are
 * compared in stored order, not sorted first. Doubling and halving the speed form a pair: they
 * move a level and a history, and both must be back at 0 when one call has undone the other.
 */
#include "RiffFixture.h"

#include <limits>

using kestro::test::RiffFixture;
using Events = std::vector<std::string>;
using Notes = std::vector<ZLNote>;

TEST_F (RiffFixture, ReverseMirrorsNotesStepsAndBends)
{
    // A note's new start is 3200 - start - length: 3200 - 1000 - 250 = 1950. The bend fits the
    // same rule in steps, 32 - 0 - 2 = 30, and keeps its other values.
    setNotes ({{0, 100, 60}, {1000, 250, 62}});
    riff.steps[0].volume = 11;
    riff.bends.push_back ({0, 2, 5, 7});
    riff.reverseSequence();
    EXPECT_EQ (notes(), (Notes{{3100, 100, 60}, {1950, 250, 62}}));
    EXPECT_EQ (riff.steps[31].volume, 11);
    EXPECT_EQ (riff.bends[0], (ZLBend{30, 2, 5, 7}));
    EXPECT_EQ (log.events, (Events{"notes", "steps", "shapes"}));
}

TEST_F (RiffFixture, TransposeDropsNotesLeavingTheMidiRange)
{
    setNotes ({{0, 100, 60}, {100, 100, 120}});
    riff.transpose (12);
    EXPECT_EQ (notes(), (Notes{{0, 100, 72}}));
    log.events.clear();
    riff.transpose (0);
    EXPECT_TRUE (log.events.empty());
}

// One shift moves a note by 100 and wraps at 3200. A note from 3050 would end at 3250, so it
// becomes 3150..3200 and 0..50, both with 1 in the sixth field; shifted again, the pieces join
// into 50..150 and the mark goes. The order of the two pieces differs by direction, and the
// comparison depends on it.
TEST_F (RiffFixture, ShiftWrapsAndJoinsSplitPieces)
{
    struct Case
    {
        Notes before;
        int direction;
        Notes after;
    };
    const Case cases[] = {
        {{{3050, 100, 60}}, 1, {{3150, 50, 60, 0, 0, 1}, {0, 50, 60, 0, 0, 1}}},
        {{{3150, 50, 60, 0, 0, 1}, {0, 50, 60, 0, 0, 1}}, 1, {{50, 100, 60}}},
        {{{3100, 100, 60}}, 1, {{0, 100, 60}}},
        {{{0, 100, 60}}, -1, {{3100, 100, 60}}},
        {{{50, 100, 60}}, -1, {{0, 50, 60, 0, 0, 1}, {3150, 50, 60, 0, 0, 1}}},
        {{{500, 100, 60, 0, 1}}, 1, {{500, 100, 60, 0, 1}}}, // locked notes stay
        {{{3050, 100, 60, 1}}, 1, {{3150, 50, 60, 1, 0, 1}, {0, 50, 60, 1, 0, 1}}},
    };
    for (const auto& c : cases)
    {
        riff.notes.assign (c.before.begin(), c.before.end());
        riff.shiftSequence ((int8_t) c.direction);
        EXPECT_EQ (notes(), c.after);
    }
}

TEST_F (RiffFixture, ShiftRotatesTheStepsUnderLockedNotes)
{
    riff.steps[31].volume = 5;
    riff.steps[0].volume = 6;
    setNotes ({{0, 100, 60, 0, 1}});
    riff.shiftSequence (1);
    EXPECT_EQ (riff.steps[0].volume, 5);
    EXPECT_EQ (riff.steps[1].volume, 6);
    EXPECT_EQ (notes(), (Notes{{0, 100, 60, 0, 1}}));
    // 0 does not mean stay: it shifts back by one step, so the 5 at step 0 returns to step 31.
    riff.shiftSequence (0);
    EXPECT_EQ (riff.steps[31].volume, 5);
    EXPECT_EQ (log.events, (Events{"steps", "notes", "steps", "notes"}));
}

// A locked riff ignores the call and sends no event. Unlocked, the manual volume overrides are
// cleared as well, without an event of their own.
TEST_F (RiffFixture, ClearSequenceResetsAnUnlockedRiff)
{
    setNotes ({{0, 100, 60}});
    riff.bends.push_back ({0, 1, 0, 1});
    riff.steps[2] = {0, 4, true, true};
    riff.manualVolumeOverrides[2] = 1;

    riff.locked = true;
    riff.clearSequence();
    EXPECT_EQ (riff.notes.size(), 1u);
    EXPECT_TRUE (log.events.empty());

    riff.locked = false;
    riff.clearSequence();
    EXPECT_TRUE (riff.notes.empty());
    EXPECT_TRUE (riff.bends.empty());
    EXPECT_EQ (riff.steps[2], (ZLStep{}));
    EXPECT_EQ (riff.manualVolumeOverrides[2], 0);
    EXPECT_EQ (log.events, (Events{"steps", "notes", "shapes"}));
}

TEST_F (RiffFixture, ResetModeClearsOneAspect)
{
    setNotes ({{0, 100, 60}});
    riff.steps[1].stutter = 4;
    riff.bends.push_back ({0, 1, 0, 1});

    riff.resetMode (ZLMode::duration);
    EXPECT_TRUE (log.events.empty());
    riff.resetMode (ZLMode::density);
    EXPECT_EQ (riff.steps[1].stutter, 1);
    riff.resetMode (ZLMode::volume);
    EXPECT_EQ (riff.steps[1].volume, 100);
    riff.resetMode (ZLMode::bend);
    EXPECT_TRUE (riff.bends.empty());
    riff.resetMode (ZLMode::pitch);
    EXPECT_TRUE (riff.notes.empty());
    EXPECT_EQ (log.events, (Events{"steps", "steps", "shapes", "notes"}));
}

TEST_F (RiffFixture, DoubleCompressesAndRepeats)
{
    setNotes ({{1600, 100, 60}});
    // The start 1600 and length 100 are halved to 800 and 50; the copy starts 1600 later, at 2400,
    // so both halves of the riff are filled.
    riff.applySpeedChange (2.0);
    EXPECT_EQ (notes(), (Notes{{800, 50, 60}, {2400, 50, 60}}));
    EXPECT_EQ (riff.getSpeedLevel(), 1);
}

TEST_F (RiffFixture, DoubleThenHalfRestoresTheRiffExactly)
{
    setNotes ({{0, 100, 60}, {300, 250, 64}, {1700, 37, 62}, {3000, 200, 71, 0, 1}});
    const auto original = notes();
    riff.applySpeedChange (2.0);
    ASSERT_NE (notes(), original);
    // The way back must also remove the copies that doubling made, and it uses up the history
    // entry that doubling added.
    riff.applySpeedChange (0.5);
    EXPECT_EQ (notes(), original);
    EXPECT_EQ (riff.getSpeedLevel(), 0);
    EXPECT_EQ (riff.getSpeedHistorySize(), 0u);

    riff.applySpeedChange (0.5);
    riff.applySpeedChange (0.5);
    riff.applySpeedChange (2.0);
    riff.applySpeedChange (2.0);
    EXPECT_EQ (notes(), original);
}

TEST_F (RiffFixture, SpeedChangeStopsAtThreeLevels)
{
    setNotes ({{0, 400, 60}});
    for (int i = 0; i < 4; ++i)
        riff.applySpeedChange (2.0);
    EXPECT_EQ (riff.getSpeedLevel(), 3);
    EXPECT_EQ (riff.getSpeedHistorySize(), 3u);
}

// Halving the speed stretches the first half, 0..1600, over the riff. Both notes start at 1600 or
// later, so nothing would remain, and neither the level nor the log may change.
TEST_F (RiffFixture, HalfWithNothingInTheFirstHalfChangesNothing)
{
    setNotes ({{1600, 100, 60}, {2000, 100, 62}});
    const auto before = notes();
    log.events.clear();
    riff.applySpeedChange (0.5);
    EXPECT_EQ (notes(), before);
    EXPECT_EQ (riff.getSpeedLevel(), 0);
    EXPECT_TRUE (log.events.empty());
}

TEST_F (RiffFixture, CompressedNotesOfOnePitchMerge)
{
    setNotes ({{0, 200, 60}, {200, 200, 60}, {3000, 100, 60, 0, 1}});
    riff.applySpeedChange (2.0);
    // 0..100 and 100..200 meet: one note; their copies at 1600 merge too; the locked note stays.
    EXPECT_EQ (notes(), (Notes{{0, 200, 60}, {1600, 200, 60}, {3000, 100, 60, 0, 1}}));
}

TEST_F (RiffFixture, SpeedFactorIsClampedAndComparedApproximately)
{
    riff.setPlaybackSpeed (8.0);
    EXPECT_EQ (riff.getPlaybackSpeed(), 2.0);
    // 1.0e-17 is smaller than the gap between doubles at 2.0, so the argument is 2.0 itself: a
    // repeat, with no event.
    riff.setPlaybackSpeed (2.0 + 1.0e-17);
    riff.setPlaybackSpeed (0.1);
    EXPECT_EQ (riff.getPlaybackSpeed(), 0.5);
    EXPECT_EQ (log.events.size(), 2u);

    // A NaN from a damaged state falls back to normal speed, as the manager's own setter does.
    riff.setPlaybackSpeed (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (riff.getPlaybackSpeed(), 1.0);
}
