/*
 * Checks edits to a riff's note list and their side effects on step volumes, gate-grid blocks,
 * split marks and the event log. A step is 100 positions long. placeStepNote clears its step at
 * any pitch, cutting or removing what is there, and puts the new note at the end of the list. The
 * threaded test checks only the size limit, since its interleaving varies from run to run.
 */
#include "RiffFixture.h"

#include <thread>

using kestro::test::RiffFixture;
using Events = std::vector<std::string>;
using Notes = std::vector<ZLNote>;

TEST_F (RiffFixture, PlacingANoteCutsWhatOverlapsIt)
{
    struct Case
    {
        Notes before;
        int step;
        int pitch;
        Notes after;
    };
    // The placed note fills one step. 300 + 300 loses 400 to 500 and leaves two pieces, a note
    // within the step goes, one starting at 450 is trimmed to 500 + 50, and one ending at 450 is
    // shortened to 350 + 50.
    const Case cases[] = {
        {{{300, 300, 64}}, 4, 60, {{300, 100, 64}, {500, 100, 64}, {400, 100, 60}}},
        {{{300, 100, 64}}, 3, 60, {{300, 100, 60}}},
        {{{0, 100, 50}, {450, 100, 64}}, 4, 60, {{0, 100, 50}, {500, 50, 64}, {400, 100, 60}}},
        {{{350, 100, 64}}, 4, 60, {{350, 50, 64}, {400, 100, 60}}},
    };
    for (const auto& c : cases)
    {
        riff.notes.assign (c.before.begin(), c.before.end());
        riff.placeStepNote ((uint8_t) c.step, (uint8_t) c.pitch);
        EXPECT_EQ (notes(), c.after);
    }
}

TEST_F (RiffFixture, PlacingANoteUnsilencesItsStepAndClearsCutSplitPieces)
{
    riff.setStepVolume (4, 0);
    setNotes ({{3150, 50, 70, 0, 0, 1}, {0, 50, 70, 0, 0, 1}});
    log.events.clear();
    riff.placeStepNote (0, 60);
    EXPECT_EQ (riff.steps[4].volume, 0);
    // The piece at 0 is cut away, so the one at 3150 has lost its partner and its split mark
    // returns to 0.
    EXPECT_EQ (notes(), (Notes{{3150, 50, 70}, {0, 100, 60}}));
    EXPECT_EQ (log.events, (Events{"notes"}));
    riff.placeStepNote (4, 60);
    EXPECT_EQ (riff.steps[4].volume, 80);
}

TEST_F (RiffFixture, AddedNotesRaiseSilentStepsTheyLandOn)
{
    riff.setAllStepVolumes (0);
    riff.addNote (0, 100, 60, 0, 0); // ends on a boundary: steps 0 and 1
    EXPECT_EQ (riff.steps[0].volume, 80);
    EXPECT_EQ (riff.steps[1].volume, 80);
    EXPECT_EQ (riff.steps[2].volume, 0);

    riff.setAllStepVolumes (0);
    // Unlike addNote over the same span, this raises step 0 alone; the end at 100 does not count
    // as touching step 1.
    riff.addNoteAtStep (0, 1, 60, 0, 0, false);
    EXPECT_EQ (riff.steps[0].volume, 80);
    EXPECT_EQ (riff.steps[1].volume, 0);

    riff.setAllStepVolumes (0);
    riff.setStepVolume (6, 33);
    // 550 + 120 ends at 670. Only a volume of 0 is raised, so step 6 keeps its 33.
    riff.setNote (0, {550, 120, 62}); // covers steps 5 and 6
    EXPECT_EQ (riff.steps[5].volume, 80);
    EXPECT_EQ (riff.steps[6].volume, 33);
    EXPECT_EQ (riff.steps[7].volume, 0);
}

TEST_F (RiffFixture, RemovingNotesSilencesStepsOnlyTheyCovered)
{
    setNotes ({{0, 200, 60}, {100, 100, 64}, {500, 100, 67}});
    riff.removeNote (0);
    EXPECT_EQ (riff.steps[0].volume, 0);
    EXPECT_EQ (riff.steps[1].volume, 80); // still under the second note
    EXPECT_EQ (notes(), (Notes{{100, 100, 64}, {500, 100, 67}}));

    log.events.clear();
    riff.removeNotesIf ([] (ZLNote) { return false; });
    EXPECT_TRUE (log.events.empty());

    riff.removeNotesIf ([] (ZLNote n) { return n.pitch == 67; });
    EXPECT_EQ (riff.steps[5].volume, 0);
    EXPECT_EQ (notes(), (Notes{{100, 100, 64}}));
    EXPECT_EQ (log.events, (Events{"notes"}));
}

TEST_F (RiffFixture, RemovingASplitPieceJoinsNothingLater)
{
    setNotes ({{3150, 50, 70, 0, 0, 1}, {0, 50, 70, 0, 0, 1}, {800, 100, 60, 0, 0, 1}});
    // Taking out one half clears the marks on the remaining notes, the unrelated one at 800
    // included, so a stale mark cannot pair them later.
    riff.removeNotesIf ([] (ZLNote n) { return n.start == 0; });
    for (const auto& n : riff.notes)
        EXPECT_EQ (n.split, 0);
}

TEST_F (RiffFixture, FindNoteIfAnswersTheCountWhenNothingMatches)
{
    EXPECT_EQ (riff.findNoteIf ([] (ZLNote) { return true; }), std::make_pair (false, uint8_t{0}));
    setNotes ({{0, 100, 60}, {100, 100, 62}});
    EXPECT_EQ (riff.findNoteIf ([] (ZLNote n) { return n.pitch == 62; }), std::make_pair (true, uint8_t{1}));
    EXPECT_EQ (riff.findNoteIf ([] (ZLNote n) { return n.pitch == 1; }), std::make_pair (false, uint8_t{2}));
}

TEST_F (RiffFixture, BendsStaySortedByStart)
{
    riff.addPitchShape ({8, 2, 1, 3});
    riff.addPitchShape ({0, 1, 4, 2});
    riff.addPitchShape ({4, 2, 12, 1});
    riff.addPitchShape ({4, 1, 5, 1});
    ASSERT_EQ (riff.bends.size(), 4u);
    for (size_t i = 1; i < riff.bends.size(); ++i)
        EXPECT_LE (riff.bends[i - 1].start, riff.bends[i].start);
    EXPECT_EQ (log.events, (Events (4, "shapes")));
}

TEST_F (RiffFixture, StashRestoresNotesAndSteps)
{
    setNotes ({{0, 100, 60}});
    riff.stashNotes();
    // Steps are put in the stash apart from the notes and have their own restore call. Both are
    // needed here, since clearNotesAndSilence also sets the volumes to 0.
    riff.getStash().steps = riff.steps;
    riff.clearNotesAndSilence();
    EXPECT_TRUE (riff.notes.empty());
    EXPECT_EQ (riff.steps[9].volume, 0);
    riff.restoreStashedNotes();
    riff.restoreStashedSteps();
    EXPECT_EQ (notes(), (Notes{{0, 100, 60}}));
    EXPECT_EQ (riff.steps[9].volume, 80);
}

TEST_F (RiffFixture, AddingToAFullRiffIsRefused)
{
    // These 126 short notes and the two below make 128, the limit. Placing at step 5 would turn
    // 450..650 into two pieces plus the new note, 130 in all. Shifting by a step would carry 3050
    // to 3150..3250, over the end at 3200, and make 129. Such an edit is refused whole, leaving
    // the list as it was.
    for (int i = 0; i < 126; ++i)
        riff.addNote ((uint16_t) (1000 + i * 15), 10, 60, 0, 0);
    riff.addNote (450, 200, 62, 0, 0);  // placing at step 5 would cut it in two
    riff.addNote (3050, 100, 64, 0, 0); // shifting later would split it at the grid end
    ASSERT_EQ (riff.notes.size(), 128u);
    const auto full = notes();

    riff.addNote (0, 100, 70, 0, 0);
    riff.addNoteAtStep (3, 1, 70, 0, 0, true);
    riff.placeStepNote (5, 70);
    riff.shiftSequence (1);
    EXPECT_EQ (notes(), full);

    riff.placeStepNote (20, 70); // cuts two short notes away: fits
    EXPECT_LE (riff.notes.size(), 128u);
    EXPECT_EQ (riff.notes.back(), (ZLNote{2000, 100, 70}));
}

TEST_F (RiffFixture, ConcurrentAddsNeverPassTheCapacity)
{
    std::vector<std::thread> workers;
    // Four threads make 800 insert attempts on one riff. The size check and the insert have to act
    // as one step inside the riff, or two threads could both see room for the last slot.
    for (int t = 0; t < 4; ++t)
        workers.emplace_back (
            [this, t]
            {
                for (int i = 0; i < 100; ++i)
                {
                    riff.addNote ((uint16_t) (i * 30), 30, (uint8_t) (40 + t), 0, 0);
                    riff.placeStepNote ((uint8_t) (i % 32), (uint8_t) (60 + t));
                    riff.shiftSequence ((int8_t) (i % 2));
                }
            });
    for (auto& w : workers)
        w.join();
    EXPECT_LE (riff.notes.size(), 128u);
}

TEST_F (RiffFixture, PlacingANoteInASilentBlockSwitchesItOnAndClearsIt)
{
    // 8 blocks of 4 steps; block 1 holds steps 4 to 7 (positions 400 to 800).
    riff.gategridBlocks[1] = 0;
    setNotes ({{300, 300, 64}, {700, 300, 65, 0, 0, 1}, {1200, 100, 67}});
    riff.placeStepNote (5, 60);

    EXPECT_EQ (riff.gategridBlocks[1], 1);
    // Switching the block on empties 400 to 800: 300 + 300 is cut to end at 400, 700 + 300 keeps
    // 800 to 1000 and loses its split mark, and the note at 1200 lies outside.
    EXPECT_EQ (notes(), (Notes{{300, 100, 64}, {800, 200, 65}, {1200, 100, 67}, {500, 100, 60}}));
    EXPECT_EQ (riff.steps[4].volume, 0); // left empty by the block's new layout
    EXPECT_EQ (riff.steps[5].volume, 80);
    EXPECT_EQ (riff.steps[6].volume, 0);
    EXPECT_EQ (riff.steps[7].volume, 0);
    EXPECT_EQ (log.events, (Events{"gategrid 0", "notes"}));

    log.events.clear();
    riff.gategridLocks[2] = 1; // a locked silent block stays silent
    riff.gategridBlocks[2] = 0;
    // Step 9 is in block 2, steps 8 to 11. The edit still reports notes, but the lock keeps the
    // block at 0 and no gategrid event appears.
    riff.addNoteAtStep (9, 1, 60, 0, 0, true);
    EXPECT_EQ (riff.gategridBlocks[2], 0);
    EXPECT_EQ (log.events, (Events{"notes"}));
}
