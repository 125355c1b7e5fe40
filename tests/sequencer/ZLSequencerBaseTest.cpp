/*
 * Checks the plain sequencer base by itself, then a full riff from the fixture. Positions count
 * 100 to a step, so the 32-step grid runs from 0 to 3200. The base alone works in ticks with
 * neutral output settings, while the riff brings in playhead, speed, octave offset and a MIDI
 * buffer. Lookups return a found flag together with a note or an index, and the flag has to be
 * read first.
 */
#include "RiffFixture.h"

#include "sequencer/ZLSequencerBase.h"

using kestro::test::RiffFixture;

namespace
{
// What a failed note lookup returns. Its start, 3200, is 32 steps of 100, just past the end of the
// grid, so it cannot be confused with a note that starts inside it.
constexpr ZLNote noNote{3200, 100, 0, 0, 0, 0};
}

TEST (ZLSequencerBase, StartsWithTheDocumentedDefaults)
{
    ZLSequencerBase base (3);
    EXPECT_EQ (base.riffIndex, 3);
    EXPECT_EQ (base.stepsCount, 32);
    EXPECT_EQ (base.range, (ZLSequencerRange{0, 31}));
    EXPECT_EQ (base.quantization, 9);
    EXPECT_EQ (base.swingRatio, 0.5);
    EXPECT_TRUE (base.notes.empty());
    EXPECT_TRUE (base.bends.empty());
    for (const auto& s : base.steps)
        EXPECT_EQ (s, (ZLStep{80, 1, false, false}));
    for (auto v : base.generatedVolumes)
        EXPECT_EQ (v, 80);
    for (auto v : base.gategridBlocks)
        EXPECT_EQ (v, 0);
    EXPECT_EQ (base.gategridBlockCount, 8);
    EXPECT_TRUE (base.bypassVolume);
    EXPECT_FALSE (base.bypassDensity || base.bypassBend || base.staccatoAll || base.legatoAll);
    EXPECT_EQ (base.currentNote, noNote);
    EXPECT_EQ (base.increment, 1);
    EXPECT_EQ (base.bendState, (ZLBendState{false, 0, {0, 1, 0, 1}}));
}

TEST (ZLSequencerBase, VirtualDefaultsDescribeAFreeRunningRiffInTicks)
{
    ZLSequencerBase base (0);
    EXPECT_TRUE (base.isTransportRunning());
    EXPECT_TRUE (base.isTriggerActive());
    EXPECT_FALSE (base.isTriggeredRiff());
    EXPECT_EQ (base.getOutputChannel(), 1);
    EXPECT_EQ (base.transposeForOutput (61), 61);
    EXPECT_EQ (base.getNoteLengthScale(), 1.0f);
    EXPECT_EQ (base.samplePositionOf (17), 17.0);
    // A step pair is two steps: 2 x 240 = 480 ticks. At 1/1 a step is 16 times as long, 3840
    // ticks, which gives 7680.
    EXPECT_DOUBLE_EQ (base.getStepPairDuration(), 480.0); // "1/16": 240 ticks a step
    base.quantization = 2;                                // "1/1"
    EXPECT_DOUBLE_EQ (base.getStepPairDuration(), 7680.0);
}

TEST (ZLSequencerBase, NoteLookupsFollowTheCoverRules)
{
    struct Case
    {
        ZLNote note;
        int step;
        bool foundAtStep;
    };
    // The results fit one rule: the note starts in this step or an earlier one, and its end
    // reaches the end of this step. 250 + 100 ends at 350, which passes 300 for step 2 but not 400
    // for step 3. 300 + 50 also ends at 350, so that note is not found even at its own step.
    const Case cases[] = {
        {{250, 100, 60}, 2, true},  {{250, 100, 60}, 3, false}, {{350, 100, 60}, 3, true},
        {{350, 100, 60}, 4, false}, {{200, 100, 60}, 2, true},  {{200, 0, 60}, 2, false},
        {{300, 50, 60}, 3, false},  {{0, 3200, 60}, 31, true},
    };
    for (const auto& c : cases)
    {
        ZLSequencerBase base (0);
        base.notes.push_back (c.note);
        const auto [found, note] = base.getNoteAtStep ((uint8_t) c.step);
        EXPECT_EQ (found, c.foundAtStep) << c.note.start << "+" << c.note.length << " at " << c.step;
        EXPECT_EQ (note, c.foundAtStep ? c.note : noNote);
    }
}

TEST (ZLSequencerBase, FindNoteAtStepAnswersTheCountWhenNothingMatches)
{
    ZLSequencerBase base (0);
    EXPECT_EQ (base.findNoteAtStep (0), std::make_pair (false, uint8_t{0}));
    base.notes.push_back ({0, 100, 60});
    base.notes.push_back ({500, 100, 62});
    base.notes.push_back ({500, 200, 64});
    // A miss answers the list size, 3, which is one past the last index and must not be used to
    // read the list.
    EXPECT_EQ (base.findNoteAtStep (9), std::make_pair (false, uint8_t{3}));
    EXPECT_EQ (base.findNoteAtStep (5), std::make_pair (true, uint8_t{1})); // first in list order
    EXPECT_EQ (base.findNoteAtStep (6), std::make_pair (true, uint8_t{2}));
}

TEST (ZLSequencerBase, PositionLookupCoversNotesShorterThanAStep)
{
    ZLSequencerBase base (0);
    base.notes.push_back ({300, 50, 60});
    EXPECT_TRUE (base.getNoteAtPosition (300).first);
    EXPECT_TRUE (base.getNoteAtPosition (349).first);
    // The start counts and the end does not: 300 + 50 covers positions 300 to 349.
    EXPECT_FALSE (base.getNoteAtPosition (350).first);
    EXPECT_EQ (base.getNoteAtPosition (350).second, noNote);
    EXPECT_FALSE (base.getNoteAtStep (3).first);
}

TEST (ZLSequencerBase, BlockBoundariesRoundHalvesToEven)
{
    ZLSequencerBase base (0);
    // i x 32 / 6 gives 0, 5.33, 10.67, 16, 21.33, 26.67 and 32, each rounded to the nearest step,
    // so blocks are 5 or 6 steps long.
    const int expected[] = {0, 5, 11, 16, 21, 27, 32};
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ (base.getBlockBoundary (i, 6), expected[i]) << i;

    // 3 blocks: 10.67 rounds to 11, 21.33 to 21.
    EXPECT_EQ (base.getBlockBoundary (1, 3), 11);
    EXPECT_EQ (base.getBlockBoundary (2, 3), 21);
}

TEST (ZLSequencerBase, StepsPerBlockIsASinglePrecisionQuotient)
{
    ZLSequencerBase base (0);
    base.gategridBlockCount = 6;
    // This is 32 / 6 in float, widened to double. A double division would give 5.333333333333333
    // and fail the exact comparison.
    EXPECT_EQ (base.getStepsPerBlock(), 5.333333492279053);
    base.gategridBlockCount = 8;
    EXPECT_EQ (base.getStepsPerBlock(), 4.0);
    base.gategridBlockCount = 0; // treated as one block, never a division by zero
    EXPECT_EQ (base.getStepsPerBlock(), 32.0);
}

TEST (ZLSequencerBase, BlockOfAStepClampsPastTheGrid)
{
    ZLSequencerBase base (0);
    base.gategridBlockCount = 6;
    EXPECT_EQ (base.blockIndexForStep (16), 3); // boundaries 0 5 11 16 21 27 32
    EXPECT_EQ (base.blockIndexForStep (4), 0);
    EXPECT_EQ (base.blockIndexForStep (5), 1);
    base.gategridBlockCount = 8;
    EXPECT_EQ (base.blockIndexForStep (3), 0);
    EXPECT_EQ (base.blockIndexForStep (31), 7);
    // Blocks hold 4 steps, so 200 / 4 = 50 is held to the last block, 7.
    EXPECT_EQ (base.blockIndexForStep (200), 7);
}

TEST (ZLSequencerBase, ProcessClearsTheCycleEndFlag)
{
    ZLSequencerBase base (0);
    base.cycleEnded = true;
    base.process (0, 0);
    EXPECT_FALSE (base.cycleEnded);
}

TEST_F (RiffFixture, NewRiffHasDefaultGridScaleAndPlayingBlocks)
{
    EXPECT_EQ (riff.stepsCount, 32);
    EXPECT_EQ (riff.getStepRange(), (ZLSequencerRange{0, 31}));
    EXPECT_EQ (riff.getNoteLength(), ZLNoteLength::sixteenth);
    EXPECT_TRUE (riff.notes.empty());
    for (const auto& s : riff.steps)
        EXPECT_EQ (s, (ZLStep{80, 1, false, false}));
    for (int b = 0; b < 8; ++b)
        EXPECT_TRUE (riff.isGategridBlockActive ((uint8_t) b)) << b;
    EXPECT_FALSE (riff.isGategridBlockActive (8)); // past the manager's 8 blocks
    EXPECT_EQ (riff.getScale().getRoot(), 0);
    EXPECT_EQ (riff.getScale().getTypeId(), 4);
    EXPECT_EQ (riff.getOctave(), 2);
    EXPECT_TRUE (log.events.empty()); // construction notifies nothing

    const auto [found, note] = riff.getNoteAtStep (5);
    EXPECT_FALSE (found);
    EXPECT_EQ (note, noNote);
}

TEST_F (RiffFixture, RiffFindsANoteStartingMidStepOnlyAtItsFirstStep)
{
    riff.addNote (250, 100, 60, 0, 0);
    for (int s = 0; s < 32; ++s)
        EXPECT_EQ (riff.getNoteAtStep ((uint8_t) s).first, s == 2) << s;
}

TEST_F (RiffFixture, TransposeForOutputAddsTheOffsetAndClamps)
{
    EXPECT_EQ (riff.transposeForOutput (60), 60);
    riff.setOctaveOffset (12, false);
    EXPECT_EQ (riff.transposeForOutput (60), 72);
    // 120 + 12 = 132 is held to 127, and further down 10 - 24 = -14 is held to 0.
    EXPECT_EQ (riff.transposeForOutput (120), 127);
    riff.setOctaveOffset (-24, false);
    EXPECT_EQ (riff.transposeForOutput (10), 0);
}

TEST_F (RiffFixture, StepPairDurationDividesByTheRiffSpeed)
{
    auto& playhead = processor.getPlayhead();
    const double base = playhead.getStepPairSamples (ZLNoteLength::sixteenth);
    ASSERT_GT (base, 0.0);
    EXPECT_DOUBLE_EQ (riff.getStepPairDuration(), base);
    riff.setPlaybackSpeed (2.0);
    EXPECT_DOUBLE_EQ (riff.getStepPairDuration(), base / 2.0);
    riff.setPlaybackSpeed (0.5);
    EXPECT_DOUBLE_EQ (riff.getStepPairDuration(), base / 0.5);
}

TEST_F (RiffFixture, EmittedEventsLandAtTheBlockOffset)
{
    juce::MidiBuffer buffer;
    riff.addMidiEvent (juce::MidiMessage::noteOn (1, 60, (uint8_t) 100), 5, 10); // no buffer yet: dropped
    riff.outputBuffer = &buffer;
    riff.addMidiEvent (juce::MidiMessage::noteOn (1, 60, (uint8_t) 100), 5, 10);
    ASSERT_EQ (buffer.getNumEvents(), 1);
    // The last two arguments add up: 5 + 10 = 15. The count of 1 shows that the earlier call was
    // not kept for later.
    EXPECT_EQ ((*buffer.begin()).samplePosition, 15);
}

TEST_F (RiffFixture, PendingStepActionRunsOnceAtTheNextStep)
{
    int runs = 0, replaced = 0;
    // There is room for one action: the second call replaces the first, and the first new step
    // both runs and clears it, so the second step does nothing.
    riff.setPendingStepAction ([&] { ++replaced; });
    riff.setPendingStepAction ([&] { ++runs; });
    riff.onProcessMessagesNewStep();
    riff.onProcessMessagesNewStep();
    EXPECT_EQ (runs, 1);
    EXPECT_EQ (replaced, 0);
}
