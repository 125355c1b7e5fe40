/*
 * Tests how generated notes live in a sequencer riff. Applying or generating writes three things
 * together: the notes, the step volumes and a record table kept outside the riff, whose entry i
 * describes note i. Capture joins notes and records again, and root fill, pitch fitting and
 * restoring work on that combined state. If the two lists fall out of step, a note takes on
 * another note's velocity and articulation.
 */
#include "GenerationTestHelpers.h"

#include "engine/ZLProcessor.h"
#include "generation/ZLGeneratedNoteTables.h"
#include "generation/ZLScalePitches.h"
#include "sequencer/ZLSequencer.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::test;

// A processor with its manager and transport, and one riff built on them.
struct GenerationRiff : ::testing::Test
{
    // Must be declared before riff, whose initialiser takes the manager and playhead from it;
    // members are built in declaration order.
    ZLProcessor processor;
    ZLSequencer riff{processor.getManager(), processor.getPlayhead(), nullptr, 3};

    GenerationRiff()
    {
        riff.getScale().setType (3); // C major
        riff.clearNotesAndSilence();
        // The table is reached through a static call and not through the fixture, so records left
        // by an earlier test have to be removed.
        table().clear();
    }

    // The number must match the one riff is constructed with, or the tests would look at a
    // different riff's records.
    std::vector<ZLGenerationInfo>& table() { return ZLGeneratedNoteTables::forRiff (3); }

    static ZLGeneratedNote generated (int start, int length, int pitch, int velocity,
                                      const char* articulation)
    {
        ZLGeneratedNote g;
        g.note.start = (uint16_t) start;
        g.note.length = (uint16_t) length;
        g.note.pitch = (uint8_t) pitch;
        g.info.velocity = velocity;
        g.info.step = start / 100;
        g.info.articulation = articulation;
        return g;
    }
};

TEST_F (GenerationRiff, StyleParamsComeFromTheRiff)
{
    riff.getScale().setRoot (7);
    auto params = ZLSequencer::makeStyleParams (riff, "Hook");
    // The root is counted from 60, so 60 + 7 = 67. Further down root 0 gives 60 although the
    // window starts at 61: the root is not pulled into the window.
    EXPECT_EQ (params.rootNote, 67);
    EXPECT_EQ (params.scaleType, 3);
    EXPECT_EQ (params.pitchLow, 48);
    EXPECT_EQ (params.pitchHigh, 84);
    EXPECT_DOUBLE_EQ (params.stepBeats, 0.25);
    EXPECT_EQ (params.seed, 1u);

    riff.setStepRange ({0, 15});
    riff.getDice().setPitchRange (61, 65);
    riff.getScale().setRoot (0);
    params = ZLSequencer::makeStyleParams (riff, "Pulse");
    EXPECT_DOUBLE_EQ (params.stepBeats, 0.5);
    EXPECT_EQ (params.rootNote, 60);
}

TEST_F (GenerationRiff, GeneratorsCommitNotesVolumesAndRecords)
{
    const auto params = styleParams ("Pulse", 0, 3, 48, 84, 12);
    // The generator is run on its own first, and as the seed is inside params, the riff must then
    // receive the same notes.
    ZLGeneratedRiff expected;
    ZLPulseGenerator::generate (params, expected);

    riff.generatePulse (params);

    ASSERT_EQ (riff.notes.size(), expected.size());
    ASSERT_EQ (table().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& g = expected.getNotes()[i];
        EXPECT_EQ (riff.notes[i], g.note);
        EXPECT_EQ (table()[i], g.info);
        const int step = g.note.start / 100;
        EXPECT_EQ (riff.steps[(size_t) step].volume, g.info.velocity);
        EXPECT_EQ (riff.generatedVolumes[(size_t) step], g.info.velocity);
    }

    EXPECT_EQ (riff.captureGeneratedNotes(), expected.getNotes());
}

TEST_F (GenerationRiff, CaptureUsesDefaultRecordsPastTheTable)
{
    // addNote leaves the table empty, so capture has to build a record: the step is 250 / 100 = 2,
    // and the velocity comes from the remembered volume of that step.
    riff.addNote (250, 100, 60, 0, 0);
    riff.generatedVolumes[2] = 91;
    const auto captured = riff.captureGeneratedNotes();
    ASSERT_EQ (captured.size(), 1u);
    EXPECT_EQ (captured[0].info.velocity, 91);
    EXPECT_EQ (captured[0].info.step, 2);
    EXPECT_STREQ (captured[0].info.articulation, "Normal");
}

TEST_F (GenerationRiff, ApplyClipsLengthsAndKeepsRecordsInStep)
{
    // At 3150 only 50 units remain before the grid end at 3200, so 300 is cut to 50. Length 0
    // becomes 1, pitch 200 and velocity 300 become 127, and the note at 3300 is dropped.
    riff.applyGeneratedNotes ({generated (3150, 300, 60, 100, "Lead"), generated (400, 0, 200, 300, "Tie"),
                               generated (3300, 100, 60, 90, "Normal")});

    ASSERT_EQ (riff.notes.size(), 2u);
    EXPECT_EQ (riff.notes[0].length, 50);
    EXPECT_EQ (riff.notes[1].length, 1);
    EXPECT_EQ (riff.notes[1].pitch, 127);
    EXPECT_EQ (riff.steps[4].volume, 127);

    // The note past the grid end left no record behind.
    ASSERT_EQ (table().size(), 2u);
    EXPECT_STREQ (table()[1].articulation, "Tie");

    // A step without a note is silent but keeps 80 as its remembered volume. The note at 3150
    // belongs to step 31.
    EXPECT_EQ (riff.steps[10].volume, 0);
    EXPECT_EQ (riff.generatedVolumes[10], 80);
    EXPECT_EQ (riff.generatedVolumes[31], 100);

    // Applying replaces the previous notes. Root fill notes are recognised by their articulation
    // alone, so it must survive being stored in the table.
    riff.applyGeneratedNotes ({generated (0, 100, 60, 90, "RootFill"), generated (100, 100, 62, 90, "Lead")});
    const auto kept = riff.captureNonRootFillNotes();
    ASSERT_EQ (kept.size(), 1u);
    EXPECT_EQ (kept[0].note.pitch, 62);
}

TEST_F (GenerationRiff, RootFillFillsUncoveredStepsOnly)
{
    auto params = styleParams ("Pulse", 0, 3, 48, 84, 5);
    const auto pitches = scalePitches (0, 3, 48, 84);
    riff.applyGeneratedNotes ({generated (0, 400, 64, 100, "Lead"), generated (1600, 100, 67, 60, "Lead")});

    riff.addRootFill (params, pitches); // amount 0
    EXPECT_EQ (riff.notes.size(), 2u);

    // At 100 each uncovered step is filled, which makes the note count below exact: 2 + 27 = 29.
    riff.getDice().setRootGhostFill (100);
    riff.addRootFill (params, pitches);

    const auto notes = riff.captureGeneratedNotes();
    ASSERT_EQ (notes.size(), 2u + 32u - 5u); // steps 0..3 and 16 are covered
    for (const auto& n : notes)
    {
        if (!ZLArticulation::same (n.info.articulation, "RootFill"))
            continue;
        // No C among the notes: the lowest C of the window, an octave up now and then.
        EXPECT_TRUE (n.note.pitch == 48 || n.note.pitch == 60) << (int) n.note.pitch;
        EXPECT_GE (n.info.velocity, 62);
        EXPECT_LE (n.info.velocity, 84);
        EXPECT_LE (n.note.start + n.note.length, 3200);
        EXPECT_FALSE (n.note.start < 400 || n.note.start == 1600);
    }
    // Fill notes are merged by start, not appended after the existing notes.
    for (size_t i = 0; i + 1 < notes.size(); ++i)
        EXPECT_LE (notes[i].note.start, notes[i + 1].note.start);

    // The same seed gives the same fill when it is redone from the notes without it.
    const auto withoutFill = riff.captureNonRootFillNotes();
    // The old fill has to be taken out first; its notes would otherwise cover their steps and
    // leave nothing to fill.
    riff.applyGeneratedNotes (withoutFill);
    riff.addRootFill (params, pitches);
    EXPECT_EQ (riff.captureGeneratedNotes(), notes);
}

TEST_F (GenerationRiff, RootFillNeedsNotes)
{
    riff.getDice().setRootGhostFill (100);
    // Even at the full amount, an empty riff stays empty.
    riff.addRootFill (styleParams ("Pulse", 0, 3, 48, 84, 5), scalePitches (0, 3, 48, 84));
    EXPECT_TRUE (riff.notes.empty());
}

TEST_F (GenerationRiff, FittingMovesPitchesIntoScaleAndWindow)
{
    riff.applyGeneratedNotes ({generated (0, 100, 61, 90, "Lead"), generated (100, 100, 90, 90, "Lead"),
                               generated (200, 100, 30, 90, "Lead")});
    riff.fitNotePitchesToScale (styleParams ("Pulse", 0, 3, 48, 84, 1));
    // 61 lies midway between 60 and 62 and moves up, while ZLGenerationRandom::nearestPitch takes
    // the lower one on a tie. 90 and 30 go to the ends of the window, which are both C.
    EXPECT_EQ (riff.notes[0].pitch, 62);
    EXPECT_EQ (riff.notes[1].pitch, 84);
    EXPECT_EQ (riff.notes[2].pitch, 48);

    // A window without any scale pitch: the pitch is snapped without the window.
    riff.applyGeneratedNotes ({generated (0, 100, 61, 90, "Lead")});
    auto params = styleParams ("Pulse", 0, 3, 48, 84, 1);
    params.pitchLow = 61;
    params.pitchHigh = 61;
    riff.fitNotePitchesToScale (params);
    EXPECT_EQ (riff.notes[0].pitch, 62);
}

TEST_F (GenerationRiff, ScalePitchLists)
{
    EXPECT_EQ (ZLScalePitches::collectPitchesInRange (riff.getScale(), 60, 72),
               (std::vector<int>{60, 62, 64, 65, 67, 69, 71, 72}));
    // When the range has no scale pitch the list still holds one entry, so callers of this helper
    // get something to pick from.
    EXPECT_EQ (ZLScalePitches::collectPitchesInRange (riff.getScale(), 61, 61), (std::vector<int>{61}));
    EXPECT_EQ (ZLScalePitches::nearestInScaleWithin (riff.getScale(), 61, 48, 84), 62);
    EXPECT_EQ (ZLScalePitches::nearestInScaleWithin (riff.getScale(), 100, 48, 84), 84);
}

TEST_F (GenerationRiff, RestoreTakesKeptBlocksFromTheSavedRecords)
{
    const auto oldNote = generated (0, 100, 60, 111, "Lead");
    const auto newNote = generated (2000, 100, 64, 77, "Slide");
    riff.applyGeneratedNotes ({oldNote, newNote});

    // The copies differ only in velocity, which shows which list each record was taken from.
    auto freshOld = oldNote;
    freshOld.info.velocity = 1;
    auto savedNew = newNote;
    savedNew.info.velocity = 2;

    uint8_t mask[16] = {1}; // block 0 of 8: steps 0..3 were put back
    // Eight blocks over 32 steps are four steps each. The note at step 0 is in the marked block
    // and takes its saved record, 111. The note at step 20 is in block 5, which is unmarked, so it
    // keeps the new record, 77.
    riff.restoreGeneratedNotes ({oldNote, savedNew}, {freshOld, newNote}, mask, 32, 8);
    ASSERT_EQ (table().size(), 2u);
    EXPECT_EQ (table()[0].velocity, 111);
    EXPECT_EQ (table()[1].velocity, 77);

    // The riff still has its notes, so with both lists empty they get default records and the
    // table does not shrink below them.
    riff.restoreGeneratedNotes ({}, {}, mask, 32, 8);
    EXPECT_STREQ (table()[0].articulation, "Normal");
}
} // namespace

namespace
{
ZLBend bend (int start, int length, int shape)
{
    ZLBend b;
    b.start = (uint8_t) start;
    b.length = (uint8_t) length;
    b.shape = (uint8_t) shape;
    return b;
}

TEST (PitchShapeRestore, KeptBlocksGetTheirSavedShapesBack)
{
    const uint8_t none[16] = {};
    std::vector<ZLBend> untouched{bend (9, 1, 1), bend (2, 1, 2)};
    // An empty mask must leave the list exactly as it was, including its order.
    ZLSequencer::restorePitchShapesInBlocks (untouched, {bend (0, 1, 3)}, none, 32, 8);
    EXPECT_EQ (untouched, (std::vector<ZLBend>{bend (9, 1, 1), bend (2, 1, 2)})); // not even sorted

    uint8_t second[16] = {};
    second[1] = 1; // steps 4..7
    // Only the shape at 5 touches steps 4..7 and goes; the one at 3 ends before 4. Of the saved
    // shapes, the one at 2 reaches step 4 through its length of 3, the one at 4 counts despite its
    // zero length, and the one at 10 lies outside.
    std::vector<ZLBend> shapes{bend (9, 1, 1), bend (5, 2, 2), bend (3, 1, 4), bend (0, 1, 5)};
    ZLSequencer::restorePitchShapesInBlocks (shapes, {bend (4, 0, 6), bend (10, 1, 7), bend (2, 3, 8)},
                                             second, 32, 8);
    // The shapes touching steps 4..7 go; the saved ones touching them come back, sorted by start.
    EXPECT_EQ (shapes, (std::vector<ZLBend>{bend (0, 1, 5), bend (2, 3, 8), bend (3, 1, 4), bend (4, 0, 6),
                                            bend (9, 1, 1)}));
}
} // namespace
