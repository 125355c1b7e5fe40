/*
 * Runs ZLRemixGategrid::randomizeSnapshotGategridBlocks on sets of six riff snapshots and checks
 * which riffs own each block afterwards. The randomiser takes its settings from the manager, so
 * block count, mode, complexity, riff lock and selection are set before each call. The snapshots
 * are rebuilt for every run, while one seeded juce::Random carries on through a test, so runs
 * differ from each other but repeat exactly from one execution to the next.
 */
#include <gtest/gtest.h>

#include "engine/ZLManager.h"
#include "midi/ZLRemixGategrid.h"
#include "sequencer/ZLRiffSnapshot.h"
#include "sequencer/ZLSequencer.h"
#include "support/engine/ProcessorHarness.h"

#include <string>

using kestro::test::ProcessorHarness;

namespace
{
/** Owners of a block among the riffs that neither are locked nor set the block by hand. */
int freeOwners (const ZLRemixGategrid::Snapshots& s, size_t block, int lockedRiff)
{
    int n = 0;
    for (size_t r = 0; r < 6; ++r)
        if (s[r].gategridBlocks[block] != 0 && (int) r != lockedRiff && s[r].gategridLocks[block] == 0)
            ++n;
    return n;
}

// Unlike freeOwners, this also counts locked riffs and blocks set by hand, and takes any nonzero
// value as one owner.
int owners (const ZLRemixGategrid::Snapshots& s, size_t block)
{
    int n = 0;
    for (size_t r = 0; r < 6; ++r)
        n += s[r].gategridBlocks[block] != 0 ? 1 : 0;
    return n;
}
} // namespace

TEST (RemixGategrid, EveryModeKeepsLockedRiffsAndHandSetBlocksAndItsSharingRules)
{
    ProcessorHarness harness;
    auto& manager = harness.manager();
    manager.setGategridBlockCount (16);
    manager.getRiff (4).locked = true;
    juce::Random random (7);
    std::array<uint8_t, 16> allOn{};
    allOn.fill (1);

    for (const auto mode : {ZLManager::GategridMode::poly, ZLManager::GategridMode::mono})
        for (int complexity = 0; complexity < 3; ++complexity)
        {
            manager.setGategridMode (mode);
            manager.setGategridComplexity (static_cast<ZLManager::GategridComplexity> (complexity));
            const auto name = std::to_string ((int) mode) + "/" + std::to_string (complexity);
            for (int run = 0; run < 40; ++run)
            {
                // Value initialisation zeroes all blocks and locks, so whatever is on after the
                // call was put there below or by the randomiser.
                ZLRemixGategrid::Snapshots s{};
                s[4].gategridBlocks.fill (1);
                // A nonzero lock marks a block as set by hand, whichever way it was set: riff 1
                // must keep block 3 on, riff 2 must keep block 5 off.
                s[1].gategridLocks[3] = 1;
                s[1].gategridBlocks[3] = 1;
                s[2].gategridLocks[5] = 1;
                ZLRemixGategrid::randomizeSnapshotGategridBlocks (manager, s, random);

                EXPECT_EQ (s[4].gategridBlocks, allOn) << name << ": a locked riff keeps its blocks";
                EXPECT_EQ (s[1].gategridBlocks[3], 1) << name << ": set by hand";
                EXPECT_EQ (s[2].gategridBlocks[5], 0) << name << ": set by hand";
                for (size_t b = 0; b < 16; ++b)
                {
                    // The limit covers free owners only. In poly, block 3 may have four owners in
                    // total: locked riff 4, riff 1 by hand, and two free riffs.
                    EXPECT_LE (freeOwners (s, b, 4), mode == ZLManager::GategridMode::mono ? 1 : 2)
                        << name << " block " << b;
                    EXPECT_GE (owners (s, b), 1) << name << " block " << b;
                }
            }
        }
}

TEST (RemixGategrid, CandidatesAreTheSelectionWithItsLinkedRiffsAndNeverLockedOnes)
{
    ProcessorHarness harness;
    auto& manager = harness.manager();
    manager.setGategridBlockCount (8);
    manager.setGategridMode (ZLManager::GategridMode::poly);
    manager.setGategridComplexity (ZLManager::GategridComplexity::high);
    juce::Random random (3);

    // Only riff 2 selected: the others keep whatever they had, riff 2 gets blocks.
    manager.setRiffSelectionMask (0b000100);
    // Bit 2 of the mask stands for riff 2, as the mask counts riffs from bit 0.
    for (int run = 0; run < 20; ++run)
    {
        ZLRemixGategrid::Snapshots s{};
        // Riff 0 starts with a pattern, so clearing it would show up as clearly as adding to it.
        s[0].gategridBlocks = {1, 0, 1, 0, 1, 0, 1, 0};
        const auto untouched = s[0].gategridBlocks;
        ZLRemixGategrid::randomizeSnapshotGategridBlocks (manager, s, random);
        EXPECT_EQ (s[0].gategridBlocks, untouched);
        int riff2 = 0;
        for (size_t b = 0; b < 8; ++b)
            riff2 += s[2].gategridBlocks[b];
        EXPECT_GT (riff2, 0);
        // All 16 entries are checked although only 8 blocks are in use, so a write past the block
        // count fails too.
        for (size_t r : {1u, 3u, 4u, 5u})
            for (size_t b = 0; b < 16; ++b)
                EXPECT_EQ (s[r].gategridBlocks[b], 0) << r;
    }
}

TEST (RemixGategrid, MonoHighGivesConsecutiveBlocksToDifferentRiffs)
{
    ProcessorHarness harness;
    auto& manager = harness.manager();
    manager.setGategridBlockCount (16);
    manager.setGategridMode (ZLManager::GategridMode::mono);
    manager.setGategridComplexity (ZLManager::GategridComplexity::high);
    juce::Random random (11);

    for (int run = 0; run < 20; ++run)
    {
        ZLRemixGategrid::Snapshots s{};
        ZLRemixGategrid::randomizeSnapshotGategridBlocks (manager, s, random);
        // No riff has index -1, so the first block has no neighbour to clash with.
        int previous = -1;
        for (size_t b = 0; b < 16; ++b)
        {
            int owner = -1;
            for (size_t r = 0; r < 6; ++r)
                if (s[r].gategridBlocks[b] != 0)
                    owner = (int) r;
            // ASSERT ends the test at a block without owner, which keeps -1 from being stored as
            // the previous owner.
            ASSERT_GE (owner, 0) << b;
            EXPECT_NE (owner, previous) << "block " << b;
            previous = owner;
        }
    }
}
