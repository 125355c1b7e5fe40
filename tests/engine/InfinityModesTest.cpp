/*
 * Tests the modes that rework the riffs or the grid while the arrangement plays: infinity
 * regenerates, disintegration empties and grow fills. The fixture starts playback with short
 * loops, and runCycles renders blocks until enough loops have ended, then pumps the message queue
 * so that the log holds what the manager reported. Other tests call handleGridBoundary or
 * handleBoundaries themselves, which takes a grid step without rendering audio. Progress, states,
 * lit blocks and notes are then compared with the counter the mode was given.
 */
#include <gtest/gtest.h>

#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

#include <algorithm>
#include <string>
#include <vector>

using kestro::test::ProcessorHarness;
using kestro::test::pumpFor;

namespace
{
/** Records the manager's infinity notifications. */
struct InfinityLog : ZLManager::Listener
{
    std::vector<int> riffProgress;
    std::vector<int> gridProgress;
    std::vector<std::string> states;
    std::vector<int> rates;
    int stutterLanes = 0;
    int bendLanes = 0;

    void riffInfinityProgressChanged (uint8_t p) override { riffProgress.push_back (p); }
    void gategridInfinityProgressChanged (uint8_t p) override { gridProgress.push_back (p); }
    void riffInfinityStateChanged (ZLInfinityMode m, uint8_t c, bool a) override
    {
        states.push_back (state ("riff", m, c, a));
    }
    void gategridInfinityStateChanged (ZLInfinityMode m, uint8_t c, bool a) override
    {
        states.push_back (state ("grid", m, c, a));
    }
    void gategridInfinityRateChanged (uint8_t r) override { rates.push_back (r); }
    void stutterLaneChanged() override { ++stutterLanes; }
    void bendLaneChanged() override { ++bendLanes; }

    // Builds lines such as "riff 0 5 on": which part, the mode as a number, the counter, and
    // whether the mode is active.
    static std::string state (const char* what, ZLInfinityMode m, uint8_t c, bool a)
    {
        return std::string (what) + " " + std::to_string ((int) m) + " " + std::to_string (c) +
               (a ? " on" : " off");
    }
    // Assigns an empty log over this one. The object stays at its address, so it remains
    // registered with the manager.
    void clear() { *this = InfinityLog{}; }
};

/** A playing arrangement whose riffs loop over four 1/64 steps, about eleven blocks a cycle. */
struct PlayingArrangement : ::testing::Test
{
    ProcessorHarness harness;
    ZLManager& manager = harness.manager();
    InfinityLog log;

    PlayingArrangement()
    {
        manager.forEachRiff (
            [] (ZLSequencer& riff)
            {
                riff.setNoteLength (ZLNoteLength::sixtyFourth);
                riff.setStepRange ({0, 3});
            });
        manager.addListener (&log);
        harness.playhead().setPlaying (true, false);
        pumpFor (5);
        // Pumping first delivers what the setup posted, so clearing afterwards leaves a log that
        // starts empty for the test.
        log.clear();
    }
    ~PlayingArrangement() override { manager.removeListener (&log); }

    /** Runs block by block until the riffs ended their loop `cycles` times; returns the blocks run. */
    int runCycles (int cycles)
    {
        int ended = 0, blocks = 0;
        // The block limit keeps a test from hanging when no cycle ends. The loop then returns
        // early with fewer cycles, and the expectations after the call have to catch it.
        while (ended < cycles && blocks < 20000)
        {
            harness.run (1);
            ++blocks;
            // Adds one per block however many riffs ended their loop in it, which fits riffs that
            // share one length and range.
            if (harness.processor().getLastBoundaries().cycleEnded)
                ++ended;
        }
        // Notifications can be posted during a block and arrive only when messages are pumped, so
        // the log is complete after this and not before.
        pumpFor (1);
        return blocks;
    }

    int litBlocks (int riff)
    {
        int lit = 0;
        for (uint8_t b = 0; b < manager.getGategridBlockCount(); ++b)
            lit += manager.getRiff (riff).isGategridBlockActive (b) ? 1 : 0;
        return lit;
    }

    /** Only riff 0 selected and unlinked, in Poly mode with eight blocks all lit. */
    void soloGrid()
    {
        manager.setGategridMode (ZLManager::GategridMode::poly);
        manager.setGategridBlockCount (8);
        manager.forEachRiff ([] (ZLSequencer& riff) { riff.setRiffLink (false); });
        manager.selectRiff (0);
        for (uint8_t b = 0; b < 8; ++b)
            manager.getRiff (0).setGategridBlockActive (b, true, true, false, false);
    }
};
} // namespace

TEST_F (PlayingArrangement, CounterOneRegeneratesAtEveryCycleEndAndTheProgressStaysZero)
{
    manager.setRiffInfinityState (ZLInfinityMode::infinity, 1, true);
    log.clear();

    // Each cycle brings the progress to the counter of 1, where it wraps, so the value reported is
    // 0 five times and never 1.
    runCycles (5);

    // Six riffs end together: one boundary per cycle, each regenerating the shared lanes once.
    EXPECT_EQ (log.riffProgress, std::vector<int> (5, 0));
    EXPECT_EQ (log.stutterLanes, 5);
    EXPECT_EQ (log.bendLanes, 5);
    EXPECT_EQ (manager.getRiffInfinityProgress(), 0);
    EXPECT_EQ (manager.getRiff (3).getInfinityPass(), 0);
}

TEST_F (PlayingArrangement, ProgressCountsCyclesUpToTheCounterAndRiffsShowIt)
{
    manager.setRiffInfinityState (ZLInfinityMode::infinity, 3, true);
    log.clear();

    runCycles (1);
    EXPECT_EQ (manager.getRiff (0).getInfinityPass(), 1);
    EXPECT_EQ (manager.getRiff (5).getInfinityPass(), 1);
    runCycles (5);

    // The third cycle reaches the counter and wraps to 0, as does the sixth. Only the wraps
    // regenerate the lanes, hence two lane changes for six cycles.
    EXPECT_EQ (log.riffProgress, (std::vector<int>{1, 2, 0, 1, 2, 0}));
    EXPECT_EQ (log.stutterLanes, 2);
}

TEST_F (PlayingArrangement, MutedRiffsNeverAdvanceTheModes)
{
    manager.setRiffInfinityState (ZLInfinityMode::infinity, 1, true);
    manager.setGategridInfinityState (ZLInfinityMode::infinity, 1, true);
    manager.forEachRiff ([] (ZLSequencer& riff) { riff.setRiffMute (true); });
    log.clear();

    // Runs a fixed number of blocks, as runCycles would wait for cycle ends that muted riffs may
    // not report. At about eleven blocks a cycle this is some eighteen cycles.
    harness.run (200); // many cycles' worth
    pumpFor (1);

    EXPECT_TRUE (log.riffProgress.empty());
    EXPECT_TRUE (log.gridProgress.empty());
    EXPECT_EQ (log.stutterLanes, 0);
}

TEST_F (PlayingArrangement, StateChangesKeepOrResetTheProgress)
{
    manager.setRiffInfinityState (ZLInfinityMode::infinity, 4, true);
    // Two cycles stay below the counter of 4, so the progress is not 0 and a reset can be seen.
    runCycles (2);
    ASSERT_EQ (manager.getRiffInfinityProgress(), 2);

    // Same mode and counter, active again: the progress stays.
    manager.setRiffInfinityState (ZLInfinityMode::infinity, 4, true);
    EXPECT_EQ (manager.getRiffInfinityProgress(), 2);

    manager.setRiffInfinityState (ZLInfinityMode::infinity, 4, false);
    EXPECT_EQ (manager.getRiffInfinityProgress(), 0);
    runCycles (1);
    EXPECT_EQ (manager.getRiffInfinityProgress(), 0) << "an inactive mode counts nothing";

    manager.setRiffInfinityState (ZLInfinityMode::infinity, 4, true);
    runCycles (2);
    manager.setRiffInfinityState (ZLInfinityMode::infinity, 5, true);
    EXPECT_EQ (manager.getRiffInfinityProgress(), 0) << "a new counter starts over";

    // The riffs take over the settings.
    EXPECT_EQ (manager.getRiff (2).getInfinityCounter(), 5);
    EXPECT_TRUE (manager.getRiff (2).isInfinityActive());
    EXPECT_EQ (log.states.back(), "riff 0 5 on");
}

TEST (InfinityRate, IsStoredAsOneTwoOrFour)
{
    ProcessorHarness harness;
    auto& manager = harness.manager();
    InfinityLog log;
    manager.addListener (&log);

    // 255 comes right after 4 and is stored as the same 4, so the six calls give five
    // notifications.
    const std::vector<std::pair<int, int>> cases{{3, 4}, {0, 1}, {2, 2}, {4, 4}, {255, 4}, {1, 1}};
    for (const auto& [asked, stored] : cases)
    {
        manager.setGategridInfinityRate ((uint8_t) asked);
        EXPECT_EQ (manager.getGategridInfinityRate(), stored) << asked;
    }
    // Only real changes notify: 4, 1, 2, 4, 1.
    EXPECT_EQ (log.rates, (std::vector<int>{4, 1, 2, 4, 1}));
    manager.removeListener (&log);
}

TEST_F (PlayingArrangement, GridStepsFollowTheRateAndTakeTheLargestCountNotTheSum)
{
    // The counter of 100 lies far above the 12 steps taken at most per rate, so the progress does
    // not wrap and can be read as a plain step count.
    manager.setGategridInfinityState (ZLInfinityMode::infinity, 100, true);

    struct Case
    {
        int rate;
        int stepsPerCycle;
    };
    for (const auto& c : {Case{1, 1}, Case{2, 2}, Case{4, 4}})
    {
        manager.setGategridInfinityRate ((uint8_t) c.rate);
        manager.setGategridInfinityState (ZLInfinityMode::infinity, 100, true);
        ASSERT_EQ (manager.getGategridInfinityProgress(), 0);
        runCycles (3);
        // Six riffs pass each point together; each point counts once.
        EXPECT_EQ (manager.getGategridInfinityProgress(), 3 * c.stepsPerCycle) << "rate " << c.rate;
    }

    // One riff at its quarter point and another at its three-quarter point in the same block.
    manager.setGategridInfinityRate (4);
    // The loop ended at rate 4 with a progress of 12, and asking for rate 4 again changes nothing.
    // Switching the mode off and on brings the progress back to 0.
    manager.setGategridInfinityState (ZLInfinityMode::infinity, 100, false);
    manager.setGategridInfinityState (ZLInfinityMode::infinity, 100, true);
    // The two counts of 1 fall in the same block and make one step, since the larger count is
    // taken and not their sum of 2.
    manager.handleBoundaries (false, 1, 1);
    EXPECT_EQ (manager.getGategridInfinityProgress(), 1);
    manager.handleBoundaries (true, 1, 1);
    EXPECT_EQ (manager.getGategridInfinityProgress(), 3) << "a cycle end in the same block adds one more";
    // The progress was 3, so the 0 expected below shows two things: a new rate starts the count
    // over, and at rate 1 the counts 2 and 3 add nothing without a cycle end.
    manager.setGategridInfinityRate (1);
    manager.handleBoundaries (false, 2, 3);
    EXPECT_EQ (manager.getGategridInfinityProgress(), 0);
}

TEST_F (PlayingArrangement, GridDisintegrationEmptiesTheGridEvenlyAndEndsByItself)
{
    soloGrid();
    ASSERT_EQ (litBlocks (0), 8);
    manager.setGategridInfinityState (ZLInfinityMode::disintegration, 4, true);
    log.clear();

    std::vector<int> lit;
    for (int step = 0; step < 4; ++step)
    {
        runCycles (1);
        lit.push_back (litBlocks (0));
    }

    // Eight lit blocks over four steps go out two at a time. The fourth step empties the grid and
    // ends the mode, which is why the last progress reported is 0 and not 4.
    EXPECT_EQ (lit, (std::vector<int>{6, 4, 2, 0}));
    EXPECT_FALSE (manager.isGategridInfinityActive());
    EXPECT_EQ (log.gridProgress, (std::vector<int>{1, 2, 3, 0}));
    ASSERT_FALSE (log.states.empty());
    EXPECT_EQ (log.states.back(), "grid 1 4 off");

    runCycles (1);
    EXPECT_EQ (log.gridProgress.size(), 4u) << "an ended mode stays off";
}

TEST_F (PlayingArrangement, GridGrowClearsTheFreeBlocksAndFillsThemAgain)
{
    soloGrid();
    auto& riff = manager.getRiff (0);
    riff.setGategridBlockLocked (5, true);
    manager.setGategridInfinityState (ZLInfinityMode::grow, 4, true);

    // Everything but the locked block went dark.
    EXPECT_EQ (litBlocks (0), 1);
    EXPECT_TRUE (riff.isGategridBlockActive (5));

    std::vector<int> lit;
    // Seven free blocks have to be lit in four steps, so the steps add 2, 2, 2 and 1 to the locked
    // block that stayed lit: 3, 5, 7, 8. The mode ends with the last of them.
    for (int step = 0; step < 4; ++step)
    {
        manager.handleGridBoundary();
        lit.push_back (litBlocks (0));
    }
    EXPECT_EQ (lit, (std::vector<int>{3, 5, 7, 8}));
    EXPECT_FALSE (manager.isGategridInfinityActive());
}

TEST_F (PlayingArrangement, GridDisintegrationOfFewBlocksSwitchesAtMostOneUntilTheLastStep)
{
    for (int trial = 0; trial < 20; ++trial)
    {
        // Lights the eight blocks again after the previous trial emptied them; the loop below then
        // darkens 3 to 7, leaving three lit blocks for four steps.
        soloGrid();
        auto& riff = manager.getRiff (0);
        for (uint8_t b = 3; b < 8; ++b)
            riff.setGategridBlockActive (b, false, true, false, false);
        ASSERT_EQ (litBlocks (0), 3);

        manager.setGategridInfinityState (ZLInfinityMode::disintegration, 4, true);
        int before = 3;
        for (int step = 1; step <= 4; ++step)
        {
            manager.handleGridBoundary();
            const int now = litBlocks (0);
            // The limits after steps 1, 2 and 3 are 3, 2 and 1 lit blocks, so at most one is left
            // for the fourth step, which has to bring the count to 0.
            if (step < 4)
            {
                EXPECT_LE (before - now, 1);
                // Once as many lit blocks remain as steps, every step switches one.
                EXPECT_LE (now, 4 - step);
            }
            before = now;
        }
        EXPECT_EQ (before, 0);
        EXPECT_FALSE (manager.isGategridInfinityActive());
    }
}

TEST_F (PlayingArrangement, GridStepsLeaveLockedRiffsAndLockedBlocksAlone)
{
    soloGrid();
    manager.setRiffSelectionMask (0b11);
    auto& free = manager.getRiff (0);
    auto& locked = manager.getRiff (1);
    for (uint8_t b = 0; b < 8; ++b)
        locked.setGategridBlockActive (b, true, true, false, false);
    // Locks the riff as a whole, while riff 0 gets a lock on block 2 alone. Both riffs are
    // selected by the mask, so the locks are what keeps their blocks lit.
    locked.locked = true;
    free.setGategridBlockLocked (2, true);

    // With a counter of 2, two steps have to clear the seven free blocks of riff 0, leaving its
    // locked block 2.
    manager.setGategridInfinityState (ZLInfinityMode::disintegration, 2, true);
    manager.handleGridBoundary();
    manager.handleGridBoundary();

    EXPECT_EQ (litBlocks (1), 8);
    EXPECT_EQ (litBlocks (0), 1);
    EXPECT_TRUE (free.isGategridBlockActive (2));

    // Grow neither clears nor fills a locked riff.
    for (uint8_t b = 0; b < 8; ++b)
        locked.setGategridBlockActive (b, b < 2, true, false, false);
    // Riff 1 goes in with blocks 0 and 1 lit and the rest dark, so a clearing would show as fewer
    // than 2 and a filling as more.
    manager.setGategridInfinityState (ZLInfinityMode::grow, 2, true);
    manager.handleGridBoundary();
    manager.handleGridBoundary();
    EXPECT_EQ (litBlocks (1), 2);
    EXPECT_EQ (litBlocks (0), 8);
    locked.locked = false;
}

TEST_F (PlayingArrangement, RiffDisintegrationEmptiesTheRiffsAndSwitchesTheModeOff)
{
    manager.setRiffInfinityState (ZLInfinityMode::disintegration, 3, true);
    log.clear();

    runCycles (2);
    EXPECT_TRUE (manager.isRiffInfinityActive());
    EXPECT_EQ (manager.getRiff (4).getInfinityPass(), 2);
    runCycles (1);
    // The call that switches the mode off is posted, so messages have to be pumped before the
    // states are read.
    pumpFor (5);

    manager.forEachRiff (
        [] (ZLSequencer& riff)
        {
            EXPECT_TRUE (riff.notes.empty()) << (int) riff.riffIndex;
            EXPECT_FALSE (riff.isInfinityActive());
        });
    EXPECT_FALSE (manager.isRiffInfinityActive());
    ASSERT_FALSE (log.states.empty());
    EXPECT_EQ (log.states.back(), "riff 1 3 off");
    // The progress is not compared with the counter in this mode; it simply counts. The riffs' own
    // call that switches the mode off (and resets the progress) was posted before the third count.
    ASSERT_GE (log.riffProgress.size(), 3u);
    EXPECT_EQ (log.riffProgress[0], 1);
    EXPECT_EQ (log.riffProgress[1], 2);
    // The posted reset can put a 0 into the log before the third count arrives, so the 3 is
    // searched for after the first two entries and not expected at index 2.
    EXPECT_NE (std::find (log.riffProgress.begin() + 2, log.riffProgress.end(), 3), log.riffProgress.end());
    EXPECT_EQ (manager.getRiffInfinityProgress(), 0);
}

TEST_F (PlayingArrangement, RiffGrowFillsEmptyRiffsAndSwitchesTheModeOff)
{
    manager.setRiffInfinityState (ZLInfinityMode::grow, 2, true);
    // Setting the mode already empties the riffs, before a cycle has been played.
    manager.forEachRiff ([] (ZLSequencer& riff) { EXPECT_TRUE (riff.notes.empty()); });

    runCycles (2);
    pumpFor (5);

    manager.forEachRiff ([] (ZLSequencer& riff)
                         { EXPECT_FALSE (riff.notes.empty()) << (int) riff.riffIndex; });
    EXPECT_FALSE (manager.isRiffInfinityActive());
}

TEST_F (PlayingArrangement, ALockedRiffIsNeverRegenerated)
{
    auto& riff = manager.getRiff (2);
    // A copy of the notes, not a reference, so it still holds the old ones if the riff changes.
    const auto before = riff.notes;
    riff.locked = true;

    manager.setRiffInfinityState (ZLInfinityMode::infinity, 1, true);
    runCycles (3);
    // A counter of 1 makes one cycle enough to empty a riff that is not locked, so this tries the
    // lock against removal after the three regenerations above.
    manager.setRiffInfinityState (ZLInfinityMode::disintegration, 1, true);
    runCycles (1);

    // With both end iterators given, std::equal also compares the lengths, so added or missing
    // notes count as a difference.
    EXPECT_TRUE (std::equal (before.begin(), before.end(), riff.notes.begin(), riff.notes.end()));
    riff.locked = false;
}
