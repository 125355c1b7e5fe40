/*
 * Checks the volume, stutter and bend lanes that the manager shares between its riffs. A write to
 * the manager changes its own copy of the lane, is passed on to the riffs, and tells the listeners
 * once per call rather than once per riff. Riff 1, at index 0, has a special role: its edited
 * marks guard the volume lane, its own-velocities switch holds back the volume reset and
 * randomise, and its dice supply the random values. The fixture listens to the manager, and the
 * tests compare lane, riffs and the log of notifications.
 */
#include <gtest/gtest.h>

#include "engine/ZLManager.h"
#include "support/engine/ProcessorHarness.h"

#include <string>
#include <vector>

using kestro::test::ProcessorHarness;

namespace
{
// Keeps names in order of arrival, so a test can check which lanes reported, how often and in what
// order.
struct LaneLog : ZLManager::Listener
{
    std::vector<std::string> events;
    void volumeLaneChanged() override { events.push_back ("volume"); }
    void stutterLaneChanged() override { events.push_back ("stutter"); }
    void bendLaneChanged() override { events.push_back ("bend"); }
};

struct SharedLanes : ::testing::Test
{
    ProcessorHarness harness;
    ZLManager& manager = harness.manager();
    LaneLog log;

    SharedLanes() { manager.addListener (&log); }
    // The log is destroyed before the harness that owns the manager, so it has to be removed here,
    // while both still exist.
    ~SharedLanes() override { manager.removeListener (&log); }

    ZLSequencer& riff (int r) { return manager.getRiff (r); }

    std::vector<int> bendStarts (const std::vector<ZLBend>& bends) const
    {
        // Starts are widened to int so that a failed comparison prints numbers and not characters.
        std::vector<int> starts;
        for (const auto& b : bends)
            starts.push_back (b.start);
        return starts;
    }

    void expectEveryRiffHasTheLaneBends()
    {
        // The lane is taken once, and each riff must match it in full: same bends, same order,
        // same fields.
        const auto lane = manager.getSharedBends();
        for (int r = 0; r < ZLManager::numRiffs; ++r)
            EXPECT_EQ (riff (r).bends, lane) << "riff " << r;
    }
};

ZLBend bendAt (uint8_t start, uint8_t shape = 0)
{
    return {start, 1, shape, 2};
}
} // namespace

TEST_F (SharedLanes, VolumeStepReachesEveryRiffBelowItsStepCount)
{
    // The third argument asks for a notification and the fourth spares edited steps. Only this
    // call passes true for the third, which is why the log ends with a single entry.
    manager.setVolumeStep (3, 90, true, false);
    manager.setVolumeStep (40, 91, false, false); // past every riff's 32 steps: only the lane
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        EXPECT_EQ (riff (r).steps[3].volume, 90);
        EXPECT_NE (riff (r).steps[40].volume, 91);
    }
    EXPECT_EQ (manager.getSharedVolume (3), 90);
    EXPECT_EQ (manager.getSharedVolume (40), 91);
    EXPECT_EQ (log.events, (std::vector<std::string>{"volume"}));
}

TEST_F (SharedLanes, AStepOutsideTheLaneChangesAndSendsNothing)
{
    const auto before = riff (2).steps;
    manager.setVolumeStep (200, 10, true, false);
    // The lane holds steps 0 to 127, so 128 is the first one outside it.
    manager.setVolumeStepEdited (128, 10);
    manager.setStutterStep (255, 4);
    EXPECT_EQ (riff (2).steps, before);
    EXPECT_TRUE (log.events.empty());
}

TEST_F (SharedLanes, KeepEditedSparesEditedSteps)
{
    struct Case
    {
        int editedRiff;
        int laneAfter;
    };
    // An edited riff keeps 64 while the others take 70. If it is riff 2, the lane still moves to
    // 70. If it is riff 0, the lane keeps 64 as well, even though the other riffs have moved on.
    for (const auto& c : {Case{2, 70}, Case{0, 64}})
    {
        manager.setVolumeStep (5, 64, false, false);
        // Clears the mark the previous case left behind; riff 2 would otherwise be spared again in
        // the second case and miss the 70.
        manager.resetVolumeOverrides();
        riff (c.editedRiff).manualVolumeOverrides[5] = 1;

        manager.setVolumeStep (5, 70, false, true);
        EXPECT_EQ (manager.getSharedVolume (5), c.laneAfter) << "edited riff " << c.editedRiff;
        for (int r = 0; r < ZLManager::numRiffs; ++r)
            EXPECT_EQ (riff (r).steps[5].volume, r == c.editedRiff ? 64 : 70) << "riff " << r;
    }
}

TEST_F (SharedLanes, EditedStepsAreMarkedInEveryRiffAndResetClearsThem)
{
    manager.setVolumeStepEdited (7, 33);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        EXPECT_EQ (riff (r).steps[7].volume, 33);
        EXPECT_EQ (riff (r).manualVolumeOverrides[7], 1);
    }
    manager.resetVolumeOverrides();
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_EQ (riff (r).manualVolumeOverrides[7], 0);
    // One entry comes from the edit and one from the reset, since clearing the marks also counts
    // as a change of the volume lane.
    EXPECT_EQ (log.events, (std::vector<std::string>{"volume", "volume"}));
}

TEST_F (SharedLanes, VolumeResetAndRandomiseWaitForRiffOneToPlayTheLane)
{
    ASSERT_TRUE (riff (0).isUsingOwnVelocities()); // the default
    const auto before = riff (3).steps;
    // While riff 1 plays its own velocities, both calls return without touching a riff or sending
    // anything.
    manager.resetVolumeLane();
    manager.randomizeVolumeLane();
    EXPECT_EQ (riff (3).steps, before);
    EXPECT_TRUE (log.events.empty());

    riff (0).setUseOwnVelocities (false);
    // Sets up a step with a volume other than 100 and a mark, so the check below shows that the
    // reset replaces the one and clears the other.
    manager.setVolumeStepEdited (1, 5);
    manager.resetVolumeLane();
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        for (int s = 0; s < 32; ++s)
        {
            ASSERT_EQ (riff (r).steps[(size_t) s].volume, 100) << r << "/" << s;
            ASSERT_EQ (riff (r).manualVolumeOverrides[(size_t) s], 0);
        }

    riff (0).getDice().setVolumeRange ({20, 30});
    // The volume 5 lies outside 20 to 30 and the step is marked, so the loop would notice if
    // randomising skipped it. Both ends of the range are allowed results.
    manager.setVolumeStepEdited (2, 5);
    manager.randomizeVolumeLane();
    for (int s = 0; s < 32; ++s)
    {
        const auto lane = manager.getSharedVolume ((uint8_t) s);
        EXPECT_GE (lane, 20);
        EXPECT_LE (lane, 30);
        for (int r = 0; r < ZLManager::numRiffs; ++r)
        {
            EXPECT_EQ (riff (r).steps[(size_t) s].volume, lane) << r << "/" << s;
            EXPECT_EQ (riff (r).manualVolumeOverrides[(size_t) s], 0);
        }
    }
}

TEST_F (SharedLanes, StutterLaneIsSetResetAndRandomisedForAllRiffs)
{
    manager.setStutterStep (6, 4);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_EQ (riff (r).steps[6].stutter, 4);

    // The stutter lane is randomised even while riff 1 plays its own velocities.
    auto& dice = riff (0).getDice();
    // An amount of 100 reaches all steps, and the range from 3 to 3 leaves one possible value, so
    // the random result can be checked exactly.
    dice.setDensityNoteAmount (100);
    dice.setDensityRange ({3, 3});
    manager.randomizeStutterLane();
    for (int s = 0; s < 32; ++s)
    {
        EXPECT_EQ (manager.getSharedStutter ((uint8_t) s), 3);
        for (int r = 0; r < ZLManager::numRiffs; ++r)
            EXPECT_EQ (riff (r).steps[(size_t) s].stutter, 3) << r << "/" << s;
    }

    manager.resetStutterLane();
    // The reset covers all 128 lane steps and not just the 32 that the riffs play. A stutter of 1
    // is the resting value.
    for (int s = 0; s < 128; ++s)
        EXPECT_EQ (manager.getSharedStutter ((uint8_t) s), 1);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_EQ (riff (r).steps[31].stutter, 1);
    EXPECT_EQ (log.events, (std::vector<std::string>{"stutter", "stutter", "stutter"}));
}

TEST_F (SharedLanes, BendsStaySortedByStartInTheLaneAndEveryRiff)
{
    manager.addPitchBend (bendAt (12));
    manager.addPitchBend (bendAt (4));
    manager.addPitchBend (bendAt (8));
    EXPECT_EQ (bendStarts (manager.getSharedBends()), (std::vector<int>{4, 8, 12}));
    expectEveryRiffHasTheLaneBends();

    // The index counts in sorted order, so 0 is the bend at 4 although it was added second. Its
    // new start of 20 moves it behind 8 and 12, and the indices of the others shift down by one.
    manager.replacePitchBend (0, bendAt (20, 3)); // the bend at 4 moves to the end
    EXPECT_EQ (bendStarts (manager.getSharedBends()), (std::vector<int>{8, 12, 20}));
    expectEveryRiffHasTheLaneBends();

    manager.removePitchBend (1);
    EXPECT_EQ (bendStarts (manager.getSharedBends()), (std::vector<int>{8, 20}));
    expectEveryRiffHasTheLaneBends();
    // Three additions, one replacement and one removal, with one notification for each.
    EXPECT_EQ (log.events.size(), 5u);

    log.events.clear();
    // Only two bends are left, so index 5 does not exist: neither call changes the lane or
    // notifies.
    manager.replacePitchBend (5, bendAt (1));
    manager.removePitchBend (5);
    EXPECT_TRUE (log.events.empty());
    EXPECT_EQ (bendStarts (manager.getSharedBends()), (std::vector<int>{8, 20}));

    manager.clearPitchBends();
    EXPECT_TRUE (manager.getSharedBends().empty());
    expectEveryRiffHasTheLaneBends();
}

TEST_F (SharedLanes, AFullBendLaneRefusesMore)
{
    // Starts repeat every 32 bends, which is allowed. The lane is full at 128, so the last two
    // additions are dropped, and the riffs stop at the same count.
    for (int i = 0; i < 130; ++i)
        manager.addPitchBend (bendAt ((uint8_t) (i % 32)));
    EXPECT_EQ (manager.getSharedBends().size(), 128u);
    EXPECT_EQ (riff (5).bends.size(), 128u);
}

TEST_F (SharedLanes, RandomisedBendsComeFromRiffOneAndReachEveryRiff)
{
    auto& dice = riff (0).getDice();
    dice.setBendNoteAmount (100);
    manager.randomizeBendLane();
    EXPECT_EQ (manager.getSharedBends().size(), 16u); // half of the 32 steps
    expectEveryRiffHasTheLaneBends();
}

TEST_F (SharedLanes, ApplyingTheLanesRestoresEveryRiff)
{
    manager.setVolumeStep (0, 50, false, false);
    manager.setStutterStep (1, 6);
    manager.addPitchBend (bendAt (9));
    log.events.clear();

    // Changes the riffs directly, so the lanes know nothing of it and still hold the values to
    // restore.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        riff (r).steps[0].volume = 1;
        riff (r).steps[1].stutter = 1;
        riff (r).manualVolumeOverrides[0] = 1; // edited marks do not matter here
        riff (r).clearPitchShapes();
    }

    manager.applySharedLanesToRiffs();
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        EXPECT_EQ (riff (r).steps[0].volume, 50);
        EXPECT_EQ (riff (r).steps[1].stutter, 6);
        EXPECT_EQ (bendStarts (riff (r).bends), (std::vector<int>{9}));
    }
    // One notification per lane for the whole call, in the order volume, stutter, bend.
    EXPECT_EQ (log.events, (std::vector<std::string>{"volume", "stutter", "bend"}));
}

TEST_F (SharedLanes, GeneratedVolumesReachTheLaneUnlessRiffOneEditedTheStep)
{
    // The first generation at start-up already wrote the lane: compare with what it holds now.
    const auto edited = manager.getSharedVolume (6);
    manager.storeGeneratedVolume (4, 99);
    riff (0).manualVolumeOverrides[6] = 1;
    // Picks a value that differs from the current one, since a wrongly accepted write of the same
    // number would go unnoticed. The write to step 200 lies outside the lane and must leave steps
    // 4 and 6 as they are.
    manager.storeGeneratedVolume (6, edited == 99 ? 98 : 99);
    manager.storeGeneratedVolume (200, 99);
    EXPECT_EQ (manager.getSharedVolume (4), 99);
    EXPECT_EQ (manager.getSharedVolume (6), edited);
}

TEST_F (SharedLanes, WritingAStepKeepsItsLockFlags)
{
    riff (1).steps[2].volumeLock = true;
    riff (1).steps[2].stutterLock = true;
    manager.setVolumeStep (2, 44, false, false);
    manager.setStutterStep (2, 5);
    // Compares the whole step: the volume and stutter are new, and the two lock flags set above
    // survive both writes.
    EXPECT_EQ (riff (1).steps[2], (ZLStep{44, 5, true, true}));
}
