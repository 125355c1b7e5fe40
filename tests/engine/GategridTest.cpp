/*
 * Tests the grid that divides 32 steps into blocks: how flags and locks carry over when the count
 * changes, and what the Mono rule, randomising, shifting, swapping and copying do to them. Where a
 * test needs a given starting state, it writes gategridBlocks and gategridLocks straight into the
 * riffs, then calls the manager or riff method in question. Results are read as raw flags or
 * through isGategridBlockActive. The two can differ, because the method also takes the block count
 * and a held riff key into account.
 */
#include <gtest/gtest.h>

#include "support/engine/ProcessorHarness.h"

#include <array>
#include <atomic>
#include <thread>
#include <vector>

using kestro::test::ProcessorHarness;

namespace
{
using Flags = std::array<uint8_t, ZLSequencerBase::maxBlocks>;

struct GategridTest : ::testing::Test
{
    ProcessorHarness harness;
    ZLManager& m = harness.manager();

    // Writes the arrays directly, so the Mono rule does not run and several riffs can have the
    // same block lit. It also clears the locks, so a test has to set its own after this call.
    void setAll (uint8_t on)
    {
        for (int r = 0; r < ZLManager::numRiffs; ++r)
        {
            m.getRiff (r).gategridBlocks.fill (on);
            m.getRiff (r).gategridLocks.fill (0);
            m.getRiff (r).locked = false;
        }
    }

    int players (uint8_t block)
    {
        int k = 0;
        for (int r = 0; r < ZLManager::numRiffs; ++r)
            k += m.getRiff (r).isGategridBlockActive (block) ? 1 : 0;
        return k;
    }

    std::array<Flags, ZLManager::numRiffs> allFlags()
    {
        std::array<Flags, ZLManager::numRiffs> flags{};
        for (int r = 0; r < ZLManager::numRiffs; ++r)
            flags[static_cast<size_t> (r)] = m.getRiff (r).gategridBlocks;
        return flags;
    }
};

struct CountLog : ZLManager::Listener
{
    std::vector<int> counts;
    void gategridBlockCountChanged (uint8_t n) override { counts.push_back (n); }
};
} // namespace

TEST_F (GategridTest, BlockSpansRoundHalvesToEven)
{
    struct Case
    {
        uint8_t count, block;
        std::pair<int, int> span;
    };
    // A span is a start step and an exclusive end. With 3 blocks the inner bounds are 32 / 3 =
    // 10.67 and 64 / 3 = 21.33, which round to 11 and 21, so the blocks get 11, 10 and 11 steps
    // and still meet without a gap.
    const Case cases[] = {{8, 3, {12, 16}}, {8, 7, {28, 32}},   {3, 0, {0, 11}}, {3, 1, {11, 21}},
                          {3, 2, {21, 32}}, {16, 15, {30, 32}}, {1, 0, {0, 32}}};
    for (const auto& c : cases)
    {
        m.setGategridBlockCount (c.count);
        EXPECT_EQ (m.getRiff (0).getGategridBlockSpan (c.block), c.span)
            << (int) c.count << " " << (int) c.block;
    }
}

TEST_F (GategridTest, BlockCountIsClampedAndRepeatsNotifyNothing)
{
    CountLog log;
    m.addListener (&log);
    m.setGategridBlockCount (0);
    EXPECT_EQ (m.getGategridBlockCount(), 1);
    m.setGategridBlockCount (20);
    EXPECT_EQ (m.getGategridBlockCount(), 16);
    m.setGategridBlockCount (16);
    EXPECT_EQ (log.counts, (std::vector<int>{1, 16}));
    // The log is a local and is destroyed before the fixture's manager, so it has to leave the
    // listener list first.
    m.removeListener (&log);
}

TEST_F (GategridTest, ChangingTheCountCombinesOldBlocks)
{
    m.setGategridMode (ZLManager::GategridMode::poly);
    setAll (0);
    auto& riff = m.getRiff (0);
    riff.gategridBlocks = Flags{1, 0, 0, 0, 0, 0, 0, 1};
    riff.gategridLocks = Flags{0, 0, 0, 1, 0, 0, 0, 0};

    // The new spans are steps 0-11, 11-21 and 21-32. One set flag or lock among the old blocks a
    // span touches is enough: old block 0 lights new block 0, old block 7 lights new block 2, and
    // the lock on old block 3 (steps 12-16) goes to new block 1.
    m.setGategridBlockCount (3); // old blocks 0-2, 2-5, 5-7
    EXPECT_EQ (riff.gategridBlocks, (Flags{1, 0, 1}));
    EXPECT_EQ (riff.gategridLocks, (Flags{0, 1, 0}));

    // The bounds become 0, 5, 11, 16, 21, 27 and 32, so the lit spans 0-11 and 21-32 each split
    // into two lit blocks.
    m.setGategridBlockCount (6); // each of the three covers two
    EXPECT_EQ (riff.gategridBlocks, (Flags{1, 1, 0, 0, 1, 1}));
}

TEST_F (GategridTest, MonoLeavesOneRiffPerBlockAndProtectedRiffsWin)
{
    m.setGategridMode (ZLManager::GategridMode::poly);
    setAll (1);
    m.getRiff (4).locked = true;        // wins every block
    m.getRiff (2).gategridLocks[5] = 1; // also keeps block 5
    // The switch itself applies the rule, so the flags and locks have to be in place before it.
    // Protected riffs do not push each other out, which is why block 5 ends with two players.
    m.setGategridMode (ZLManager::GategridMode::mono);

    for (uint8_t b = 0; b < 8; ++b)
    {
        EXPECT_TRUE (m.getRiff (4).isGategridBlockActive (b)) << (int) b;
        EXPECT_EQ (players (b), b == 5 ? 2 : 1) << (int) b;
    }
    EXPECT_TRUE (m.getRiff (2).isGategridBlockActive (5));
}

TEST_F (GategridTest, RandomisingKeepsTheRulesOverManyRuns)
{
    for (int run = 0; run < 60; ++run)
    {
        const bool mono = run % 2 == 0;
        m.setGategridMode (mono ? ZLManager::GategridMode::mono : ZLManager::GategridMode::poly);
        // run % 2 and run % 3 together go through the six pairs of mode and complexity, ten runs
        // for each.
        m.setGategridComplexity (static_cast<ZLManager::GategridComplexity> (run % 3));
        setAll (0);
        m.setRiffSelectionMask (0);

        // Riff 5 is locked with a pattern of its own; riff 1 locks its block 2 on, riff 3 its block 6 off.
        auto& lockedRiff = m.getRiff (5);
        lockedRiff.locked = true;
        lockedRiff.gategridBlocks = Flags{0, 0, 0, 1, 0, 0, 0, 0};
        m.getRiff (1).gategridBlocks[2] = 1;
        m.getRiff (1).gategridLocks[2] = 1;
        m.getRiff (3).gategridLocks[6] = 1;

        m.randomizeGategridBlocksForSelected();

        EXPECT_EQ (lockedRiff.gategridBlocks, (Flags{0, 0, 0, 1, 0, 0, 0, 0})) << run;
        EXPECT_EQ (m.getRiff (1).gategridBlocks[2], 1) << run;
        EXPECT_EQ (m.getRiff (3).gategridBlocks[6], 0) << run;

        for (uint8_t b = 0; b < 8; ++b)
        {
            int unprotected = 0;
            for (int r = 0; r < ZLManager::numRiffs; ++r)
            {
                auto& riff = m.getRiff (r);
                if (riff.isGategridBlockActive (b) && !riff.locked && riff.gategridLocks[b] == 0)
                    ++unprotected;
            }
            // Mono: a block held by a protected riff is taken; otherwise one unprotected riff at most.
            const bool taken = (b == 3) || (b == 2);
            // Block 2 is taken by riff 1's locked block and block 3 by the locked riff 5. Block 6
            // is locked dark in riff 3, which takes nothing, so one other riff may still have it.
            // The Poly limit of two counts protected riffs as well.
            if (mono)
                EXPECT_LE (unprotected, taken ? 0 : 1) << run << " block " << (int) b;
            else
                EXPECT_LE (players (b), 2) << run << " block " << (int) b;
        }
    }
}

TEST_F (GategridTest, RandomisingOnlyLockedRiffsChangesNothing)
{
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        m.getRiff (r).locked = true;
    const auto before = allFlags();
    m.randomizeGategridBlocksForSelected();
    EXPECT_EQ (allFlags(), before);
}

TEST_F (GategridTest, ShiftingRotatesFreeBlocksAroundLockedOnes)
{
    m.setGategridMode (ZLManager::GategridMode::poly);
    setAll (0);
    m.selectRiff (0);
    auto& riff = m.getRiff (0);
    riff.gategridBlocks = Flags{1, 1, 0, 1, 0, 0, 0, 0};
    riff.gategridLocks = Flags{0, 0, 0, 1, 0, 0, 0, 0}; // block 3 stays where it is

    // The free blocks 0, 1, 2, 4, 5, 6, 7 form a ring with the values 1, 1, 0, 0, 0, 0, 0. One
    // step to the right makes it 0, 1, 1, 0, 0, 0, 0, so the flag from block 1 goes to block 2,
    // and block 3 is skipped.
    m.shiftGategridBlocksForSelected (1);
    EXPECT_EQ (riff.gategridBlocks, (Flags{0, 1, 1, 1, 0, 0, 0, 0}));
    m.shiftGategridBlocksForSelected (-1);
    EXPECT_EQ (riff.gategridBlocks, (Flags{1, 1, 0, 1, 0, 0, 0, 0}));

    for (int run = 0; run < 20; ++run)
    {
        juce::Random random (run);
        for (int b = 0; b < 8; ++b)
        {
            riff.gategridBlocks[static_cast<size_t> (b)] = random.nextBool() ? 1 : 0;
            riff.gategridLocks[static_cast<size_t> (b)] = random.nextInt (4) == 0 ? 1 : 0;
        }
        int freeBlocks = 0;
        for (int b = 0; b < 8; ++b)
            freeBlocks += riff.gategridLocks[static_cast<size_t> (b)] == 0 ? 1 : 0;

        const auto before = riff.gategridBlocks;
        // Rotating by the number of free blocks is one full turn, so the flags come back to where
        // they were; the negative amount below is three full turns the other way.
        m.shiftGategridBlocksForSelected (freeBlocks);
        EXPECT_EQ (riff.gategridBlocks, before) << run;
        m.shiftGategridBlocksForSelected (-3 * freeBlocks);
        EXPECT_EQ (riff.gategridBlocks, before) << run;
    }

    riff.locked = true;
    const auto before = riff.gategridBlocks;
    m.shiftGategridBlocksForSelected (1);
    EXPECT_EQ (riff.gategridBlocks, before);
}

TEST_F (GategridTest, RiffBlockFlagsHonourLocksCountAndTheKeyboard)
{
    m.setGategridMode (ZLManager::GategridMode::poly);
    setAll (0);
    auto& riff = m.getRiff (2);

    riff.setGategridBlockLocked (4, true);
    riff.setGategridBlockActive (4, true, false, true, true);
    EXPECT_FALSE (riff.isGategridBlockActive (4));
    // The third argument is what overrides a block lock; the same call without it left the block
    // dark.
    riff.setGategridBlockActive (4, true, true, true, true);
    EXPECT_TRUE (riff.isGategridBlockActive (4));

    riff.setGategridBlockActive (9, true, true, true, true); // past the count
    EXPECT_EQ (riff.gategridBlocks[9], 0);
    EXPECT_FALSE (riff.isGategridBlockActive (9));

    auto& keys = m.getPerformanceManager().riffKeys;
    keys[2] = true;
    // A held riff key opens the whole grid of its own riff without lighting the stored flags:
    // block 0 is dark again once the key is let go.
    for (uint8_t b = 0; b < 8; ++b)
        EXPECT_TRUE (riff.isGategridBlockActive (b)) << (int) b;
    EXPECT_FALSE (m.getRiff (1).isGategridBlockActive (0));
    keys[2] = false;
    EXPECT_FALSE (riff.isGategridBlockActive (0));
}

TEST_F (GategridTest, OpeningABlockByHandInMonoTakesItFromTheOtherRiffs)
{
    setAll (0);
    m.getRiff (1).gategridBlocks[3] = 1;
    m.getRiff (4).gategridBlocks[3] = 1;
    // Riffs 1 and 4 share the block only because of the direct writes above. The setter applies
    // the Mono rule and takes it from both.
    m.getRiff (0).setGategridBlockActive (3, true, false, true, true);

    EXPECT_TRUE (m.getRiff (0).isGategridBlockActive (3));
    EXPECT_EQ (players (3), 1);

    // A riff whose block is locked keeps it, even against the riff that opened it.
    m.getRiff (5).gategridBlocks[4] = 1;
    m.getRiff (5).gategridLocks[4] = 1;
    m.getRiff (0).setGategridBlockActive (4, true, false, true, true);
    EXPECT_FALSE (m.getRiff (0).isGategridBlockActive (4));
    EXPECT_TRUE (m.getRiff (5).isGategridBlockActive (4));
}

TEST_F (GategridTest, SwappingABlockWithItselfKeepsItAndSplitsCrossingNotes)
{
    m.setGategridMode (ZLManager::GategridMode::poly);
    auto& riff = m.getRiff (0);
    riff.notes.clear();
    riff.notes.push_back ({100, 100, 60, 0, 0, 0});
    riff.notes.push_back ({300, 200, 62, 0, 0, 0}); // crosses the end of block 0 (steps 0..3)
    riff.steps[2].volume = 111;
    const auto flags = riff.gategridBlocks;

    riff.swapGategridBlocks (&riff, 0, 0);

    EXPECT_EQ (riff.gategridBlocks, flags);
    EXPECT_EQ (riff.steps[2].volume, 111);
    // Block 0 ends at 400. The second note runs from 300 to 500, so it is cut into 300-400 and
    // 400-500 at the same pitch, although the block goes nowhere.
    std::vector<ZLNote> expected{{100, 100, 60, 0, 0, 0}, {300, 100, 62, 0, 0, 0}, {400, 100, 62, 0, 0, 0}};
    EXPECT_EQ (std::vector<ZLNote> (riff.notes.begin(), riff.notes.end()), expected);
}

TEST_F (GategridTest, CopyingABlockBringsItsContent)
{
    m.setGategridMode (ZLManager::GategridMode::poly);
    auto& source = m.getRiff (1);
    auto& target = m.getRiff (2);
    source.notes.clear();
    target.notes.clear();
    source.notes.push_back ({450, 50, 67, 0, 0, 0}); // block 1 (steps 4..7)
    source.steps[5].stutter = 3;
    source.gategridBlocks[1] = 1;
    target.gategridBlocks[6] = 0;

    // Block 1 starts at step 4 and block 6 at step 24, so the content moves by 20 steps or 2000
    // units: the note at 450 lands at 2450, and the stutter of step 5 on step 25.
    target.copyGategridBlock (&source, 1, 6); // into steps 24..27

    ASSERT_EQ (target.notes.size(), 1u);
    EXPECT_EQ (target.notes[0], (ZLNote{2450, 50, 67, 0, 0, 0}));
    EXPECT_EQ (target.steps[25].stutter, 3);
    EXPECT_EQ (target.gategridBlocks[6], 1);
}

// Regression: the mono rule writes other riffs, so the riff that opened a block must have let go of
// its own lock first; otherwise a thread holding another riff's lock and waiting for this one (riff 0's
// step hook, say) deadlocks with it.
TEST_F (GategridTest, MonoRuleRunsAfterTheOpeningRiffReleasedItsLock)
{
    setAll (0);
    auto& opener = m.getRiff (0);
    auto& holder = m.getRiff (1);
    holder.gategridBlocks[2] = 1;

    std::atomic<bool> holding{false}, gotOpenersLock{false};
    std::thread other (
        [&]
        {
            holder.getLock().enter();
            holding = true;
            juce::Thread::sleep (100); // let the main thread reach the rule and wait for this lock
            // Gives up after 200 tries of about 10 ms. If the opener kept its lock while waiting
            // for the holder's, this loop would still end and release the holder, so the test
            // would fail on gotOpenersLock instead of hanging.
            for (int i = 0; i < 200 && !gotOpenersLock; ++i)
            {
                // Has to be a try: a blocking enter would itself complete the deadlock if the
                // opener still held its lock.
                if (opener.getLock().tryEnter())
                {
                    gotOpenersLock = true;
                    opener.getLock().exit();
                }
                else
                {
                    juce::Thread::sleep (10);
                }
            }
            holder.getLock().exit();
        });

    // Waits until the other thread really has the holder's lock; otherwise the setter could finish
    // before there was anything to wait for.
    while (!holding)
        juce::Thread::yield();
    // The rule has to clear block 2 in the holder, so this call waits for the holder's lock. The
    // other thread gives that up once it got the opener's lock or ran out of tries.
    opener.setGategridBlockActive (2, true, false, true, true);
    other.join();

    EXPECT_TRUE (gotOpenersLock);
    EXPECT_TRUE (opener.isGategridBlockActive (2));
    EXPECT_FALSE (holder.isGategridBlockActive (2));
}
