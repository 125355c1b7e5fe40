/*
 * Checks the riff operations that move content between two riffs or within one: copying notes,
 * copying a whole riff with a remix, swapping, and copying a region of steps. Both riffs sit on
 * one manager and playhead; the tests fill them by hand, run the operation, then compare notes,
 * steps, volumes and bends with literal values or with snapshots captured beforehand. Note starts
 * and lengths count 100 to a step, so start 400 belongs to step 4.
 */
#include "RiffFixture.h"

#include "sequencer/ZLRiffSnapshot.h"

#include <vector>

using kestro::test::RiffFixture;

namespace
{
struct RiffCopyTest : RiffFixture
{
    // As a member of the derived fixture it is destroyed before the base's processor, whose
    // manager and playhead it was given.
    ZLSequencer other{manager, processor.getPlayhead(), nullptr, 1};

    RiffCopyTest()
    {
        // Both riffs start with every block on and none locked, because a locked block would keep
        // its old content and change what the copies are expected to give.
        for (auto* r : {&riff, &other})
        {
            r->gategridBlocks.fill (1);
            r->gategridLocks.fill (0);
        }
    }
};
} // namespace

TEST_F (RiffCopyTest, CopiedNotesCarryTheVelocitiesTheySoundWith)
{
    other.addNote (400, 100, 60, 0, 0);
    other.addNote (800, 100, 62, 0, 0);
    other.setUseOwnVelocities (true);
    // Step 4 has no manual override, so its generated 33 must win over the step's 99; step 8 has
    // one, so 111 must win over 44.
    other.generatedVolumes[4] = 33;
    other.steps[4].volume = 99;
    other.generatedVolumes[8] = 44;
    other.steps[8].volume = 111;
    other.manualVolumeOverrides[8] = 1; // drawn in the shared lane: the step volume wins
    other.addPitchShape ({2, 1, 3, 4});

    riff.addNote (1200, 100, 70, 0, 0);
    riff.copyRiffNotesFrom (&other);

    EXPECT_EQ (notes(), (std::vector<ZLNote>{{400, 100, 60, 0, 0, 0}, {800, 100, 62, 0, 0, 0}}));
    EXPECT_EQ (riff.generatedVolumes[4], 33);
    EXPECT_EQ (riff.generatedVolumes[8], 111);
    // Step 12 held the destination's own note, which the copy removes; neither riff is given a
    // volume there by hand.
    EXPECT_EQ (riff.generatedVolumes[12], 80);
    EXPECT_EQ (riff.bends, other.bends);
}

TEST_F (RiffCopyTest, CopyingNotesOntoItselfNormalisesAndKeepsTheBends)
{
    // Written directly into the riff, so the wrong order and the duplicate survive until the copy
    // sorts the three notes and folds them into two.
    setNotes ({{300, 100, 64, 0, 0, 0}, {0, 100, 60, 0, 0, 0}, {0, 100, 60, 0, 0, 0}});
    riff.addPitchShape ({1, 2, 5, 3});
    const auto bends = riff.bends;

    riff.copyRiffNotesFrom (&riff);

    EXPECT_EQ (notes(), (std::vector<ZLNote>{{0, 100, 60, 0, 0, 0}, {300, 100, 64, 0, 0, 0}}));
    EXPECT_EQ (riff.bends, bends);
    riff.copyRiffNotesFrom (nullptr); // nothing happens
    EXPECT_EQ (notes().size(), 2u);
}

TEST_F (RiffCopyTest, ALockedBlockKeepsItsContentThroughBothCopies)
{
    // 8 blocks over 32 steps: block 1 is steps 4..7.
    riff.addNote (500, 100, 72, 0, 0);
    riff.steps[5].stutter = 3;
    // Locks the range 400..799, so the riff's note at 500 must stay and the source's note at 400
    // must not arrive, while those at 0 and 1600 lie outside and do.
    riff.gategridLocks[1] = 1;
    other.addNote (0, 100, 60, 0, 0);
    other.addNote (400, 100, 61, 0, 0);
    other.addNote (1600, 100, 62, 0, 0);

    riff.copyRiffNotesFrom (&other);
    EXPECT_EQ (notes(), (std::vector<ZLNote>{
                            {0, 100, 60, 0, 0, 0}, {500, 100, 72, 0, 0, 0}, {1600, 100, 62, 0, 0, 0}}));

    riff.copyRiffFrom (&other); // remixes everything outside the locked block
    ASSERT_EQ (notes().size(), 3u);
    // Outside the lock the remix may pick another pitch, so just the start is compared; the locked
    // note at 500 must match in full.
    EXPECT_EQ (riff.notes[0].start, 0);
    EXPECT_EQ (riff.notes[1], (ZLNote{500, 100, 72, 0, 0, 0}));
    EXPECT_EQ (riff.notes[2].start, 1600);
    EXPECT_EQ (riff.steps[5].stutter, 3);
}

TEST_F (RiffCopyTest, CopyRiffTakesTheSourcesFrameUnlessLocked)
{
    other.addNote (200, 100, 65, 0, 0);
    other.steps[2].volume = 101;
    other.setStepRange ({2, 9});
    other.setScaleType (1);
    // The source's pitch 65 lies outside 30..50, so a pitch inside the window shows that the remix
    // drew a new one.
    other.getDice().setPitchRange (30, 50);
    riff.addPitchShape ({0, 1, 0, 1});

    riff.locked = true;
    riff.copyRiffFrom (&other);
    EXPECT_TRUE (notes().empty());

    riff.locked = false;
    riff.copyRiffFrom (&other);
    // A variation: the rhythm stays, the remix picks pitches in the window and new volumes.
    ASSERT_EQ (notes().size(), 1u);
    EXPECT_EQ (riff.notes[0].start, 200);
    EXPECT_EQ (riff.notes[0].length, 100);
    EXPECT_GE (riff.notes[0].pitch, 30);
    EXPECT_LE (riff.notes[0].pitch, 50);
    EXPECT_EQ (riff.getStepRange(), (ZLSequencerRange{2, 9}));
    EXPECT_EQ (riff.getScale().getTypeId(), 1);
    EXPECT_EQ (riff.getDice().getPitchRange(), juce::Range<int> (30, 50));
    EXPECT_GT (riff.steps[2].volume, 0);
    // The remix picks the volume, so no fixed number can be expected; what must hold is that the
    // generated lane and the step agree.
    EXPECT_EQ (riff.generatedVolumes[2], riff.steps[2].volume);
    // The source has no bends, so the destination's own shape must go rather than be merged.
    EXPECT_TRUE (riff.bends.empty());
}

TEST_F (RiffCopyTest, SwappingTwiceRestoresBothRiffsWithTheirSpeedHistory)
{
    riff.addNote (0, 200, 60, 0, 0);
    riff.addNote (800, 100, 67, 0, 0);
    riff.applySpeedChange (2.0);
    riff.addPitchShape ({1, 1, 2, 3});
    riff.generatedVolumes[3] = 17;
    other.addNote (400, 100, 50, 0, 1);
    other.manualVolumeOverrides[9] = 1;

    const auto a = ZLRiffSnapshot::capture (manager, riff);
    const auto b = ZLRiffSnapshot::capture (manager, other);
    const auto level = riff.getSpeedLevel();
    ASSERT_EQ (riff.getSpeedHistorySize(), 1u);

    riff.swapRiffWith (&other);
    EXPECT_EQ (riff.notes, b.notes);
    EXPECT_EQ (other.notes, a.notes);
    EXPECT_EQ (other.getSpeedLevel(), level);
    // The speed history leaves with the notes: the one entry made by the change to 2.0 is no
    // longer here, and the swap back must return it.
    EXPECT_EQ (riff.getSpeedHistorySize(), 0u);
    EXPECT_EQ (riff.steps, a.steps) << "step records never move";

    // Called from the other side this time, so the result must not depend on which riff starts the
    // swap.
    other.swapRiffWith (&riff);
    EXPECT_EQ (ZLRiffSnapshot::capture (manager, riff), a);
    EXPECT_EQ (ZLRiffSnapshot::capture (manager, other), b);
    EXPECT_EQ (riff.getSpeedHistorySize(), 1u);

    // A speed change after the double swap still undoes the compression.
    riff.applySpeedChange (0.5);
    EXPECT_EQ (notes(), (std::vector<ZLNote>{{0, 200, 60, 0, 0, 0}, {800, 100, 67, 0, 0, 0}}));
}

TEST_F (RiffCopyTest, RegionCopyReplacesTheDestination)
{
    setNotes ({
        {100, 100, 60, 0, 0, 0},  // inside the source
        {300, 200, 62, 0, 0, 0},  // crosses the source end
        {700, 200, 64, 0, 0, 0},  // crosses the destination start
        {900, 100, 65, 0, 0, 0},  // inside the destination
        {1100, 200, 67, 0, 0, 0}, // crosses the destination end
    });
    riff.steps[1].stutter = 4;
    riff.addPitchShape ({1, 2, 3, 4});

    riff.copyRegion ({0, 4}, 8);

    // The source covers 0..400, the destination 800..1200, a shift of 800. The note at 300 is
    // copied to 1100 and cut from 200 to 100 at the destination's end, while its original keeps
    // 200. The note at 700 is cut to end at 800, the one at 900 goes, and the one at 1100 keeps
    // its tail from 1200. The order counts too: each copy stands right after its original.
    EXPECT_EQ (notes(), (std::vector<ZLNote>{{100, 100, 60, 0, 0, 0},
                                             {900, 100, 60, 0, 0, 0},
                                             {300, 200, 62, 0, 0, 0},
                                             {1100, 100, 62, 0, 0, 0},
                                             {700, 100, 64, 0, 0, 0},
                                             {1200, 100, 67, 0, 0, 0}}));
    EXPECT_EQ (riff.steps[9].stutter, 4);
    EXPECT_EQ (riff.bends, (std::vector<ZLBend>{{1, 2, 3, 4}, {9, 2, 3, 4}}));
}

TEST_F (RiffCopyTest, RegionCopyOutsideTheStepsIsRefused)
{
    setNotes ({{0, 100, 60, 0, 0, 0}});
    const auto before = ZLRiffSnapshot::capture (manager, riff);
    // Three refusals: a destination before the first step, a source reaching to 128, and an empty
    // source, since the end of a region is exclusive. Whole snapshots are compared, so a partial
    // write would show as well.
    riff.copyRegion ({0, 4}, -1);
    riff.copyRegion ({120, 128}, 4);
    riff.copyRegion ({4, 4}, 2);
    EXPECT_EQ (ZLRiffSnapshot::capture (manager, riff), before);
}
