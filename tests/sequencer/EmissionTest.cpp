/*
 * Checks which MIDI messages a riff sends and at which sample. Each test sets notes, lanes and
 * switches on a ClockedRiff, runs it for a number of samples, then filters the recorded events by
 * kind and time. The clock carries on between runs, so a test can change the riff in the middle of
 * a note and look at what follows. Note starts and lengths are hundredths of a step, and a step
 * lasts 5512.5 samples. The tests at the end also drive the lock's hold count, which decides
 * whether gathered notes may be reused.
 */
#include "EmissionClockedRiff.h"

using kestro::test::bytesOf;
using kestro::test::ClockedRiff;

namespace
{
constexpr int noteOnKind = 0x90, noteOffKind = 0x80, controllerKind = 0xB0, bendKind = 0xE0;
constexpr int64_t step1 = 5513; // first sample past 5512.5
// Two steps are exactly 11025 samples. A run of this length covers samples 0 to 11024 and so stops
// just before step 2 begins; tests that need that start run a little longer.
constexpr int64_t step2 = 11025;

struct EmissionTest : ::testing::Test
{
    ClockedRiff riff;

    // A note holds no velocity of its own: that comes from the riff's volume lanes when it is
    // struck.
    void oneStepNote (uint16_t start = 0, uint8_t pitch = 60)
    {
        riff.notes.push_back ({start, 100, pitch, 0, 0, 0});
    }

    // Events at one sample keep the order in which they were sent, so a comparison with this list
    // checks the order too.
    std::vector<std::string> bytesAt (int64_t sample) const
    {
        std::vector<std::string> found;
        for (const auto& e : riff.events)
            if (e.sample == sample)
                found.push_back (bytesOf (e.message));
        return found;
    }
};
} // namespace

TEST_F (EmissionTest, OneStepNoteStartsWithExpressionAndEndsAtTheNextStep)
{
    oneStepNote();
    riff.run (step2);

    // The wheel is centred before the note starts, and expression (controller 11, 0B) follows with
    // the note's velocity: 0x50 is 80.
    EXPECT_EQ (bytesAt (0), (std::vector<std::string>{"E0 00 40", "90 3C 50", "B0 0B 50"}));
    const auto offs = riff.eventsOf (noteOffKind);
    ASSERT_EQ (offs.size(), 1u);
    EXPECT_EQ (offs[0].sample, step1);
    EXPECT_EQ (bytesOf (offs[0].message), "80 3C 00");
}

TEST_F (EmissionTest, VelocityComesFromTheRightLane)
{
    // Each case sets both lanes to tell them apart by velocity: 80 is sent as 50 and 100 as 64 in
    // hex.
    struct Case
    {
        const char* what;
        bool ownLane;
        uint8_t generated, stepVolume, manualOverride;
        const char* noteOn; // empty: nothing sounds
    };
    const Case cases[] = {
        {"own lane by default", true, 80, 100, 0, "90 3C 50"},
        {"volume lane in use", false, 80, 100, 0, "90 3C 64"},
        {"a hand-set step wins over the own lane", true, 80, 100, 1, "90 3C 64"},
        {"generated velocity 0 is silent", true, 0, 100, 0, ""},
        {"step volume 0 is silent", false, 80, 0, 0, ""},
    };

    for (const auto& c : cases)
    {
        // A new riff for each case, so no events or overrides carry over from the one before.
        ClockedRiff r;
        r.notes.push_back ({0, 100, 60, 0, 0, 0});
        r.bypassVolume = c.ownLane;
        r.generatedVolumes[0] = c.generated;
        r.steps[0].volume = c.stepVolume;
        // The override only says that the step was set by hand; the velocity then comes from the
        // step's volume, even while the riff's own lane is in use.
        r.manualVolumeOverrides[0] = c.manualOverride;
        r.run (step2);

        const auto ons = r.eventsOf (noteOnKind);
        const auto ccs = r.eventsOf (controllerKind);
        if (std::string (c.noteOn).empty())
        {
            // A silent note also sends no expression, since a controller without its note would
            // still change whatever the instrument is playing.
            EXPECT_TRUE (ons.empty()) << c.what;
            EXPECT_TRUE (ccs.empty()) << c.what;
            continue;
        }
        ASSERT_EQ (ons.size(), 1u) << c.what;
        EXPECT_EQ (bytesOf (ons[0].message), c.noteOn) << c.what;
        ASSERT_EQ (ccs.size(), 1u) << c.what;
        EXPECT_EQ (ccs[0].message.getControllerValue(), ons[0].message.getVelocity()) << c.what;
    }
}

TEST_F (EmissionTest, StutterStrikesTheNoteInsideItsStep)
{
    oneStepNote();
    riff.steps[0].stutter = 4;
    riff.run (step2);

    const auto ons = riff.eventsOf (noteOnKind, 0, step1);
    const auto offs = riff.eventsOf (noteOffKind, 0, step1);
    ASSERT_EQ (ons.size(), 4u);
    // Three note-offs, one for each repeat. The fourth strike ends at the next step's start, which
    // the window leaves out.
    EXPECT_EQ (offs.size(), 3u);
    // Expression is sent with the first strike and not repeated for the others.
    EXPECT_EQ (riff.eventsOf (controllerKind).size(), 1u);
    for (const auto& on : ons)
        EXPECT_EQ (on.message.getVelocity(), 80);

    // Each repeat comes at the first sample past a quarter of the step.
    for (size_t i = 1; i < ons.size(); ++i)
        EXPECT_EQ (ons[i].sample, (int64_t) std::ceil (ClockedRiff::stepSamples * (double) i / 4.0 + 1e-9))
            << i;

    // With bypassDensity set, the same stutter value is ignored and the note is struck once.
    ClockedRiff bypassed;
    bypassed.notes.push_back ({0, 100, 60, 0, 0, 0});
    bypassed.steps[0].stutter = 4;
    bypassed.bypassDensity = true;
    bypassed.run (step2);
    EXPECT_EQ (bypassed.eventsOf (noteOnKind).size(), 1u);
}

TEST_F (EmissionTest, BendsSendAtStepStartsAndEvery64SamplesThenCentre)
{
    riff.bends.push_back ({0, 1, 6, 12});
    // The ten extra samples bring the start of step 2 into the run, so its centring message is
    // recorded as well.
    riff.run (step2 + 10);

    const auto bends = riff.eventsOf (bendKind);
    ASSERT_GE (bends.size(), 3u);
    std::vector<int64_t> expected;
    // Bends go out at 0, 64, 128 and so on up to 5504. The next grid point would be 5568, but step
    // 1 begins at 5513 and sends its own message.
    for (int64_t s = 0; s < step1; s += 64)
        expected.push_back (s);
    expected.push_back (step1);
    expected.push_back (step2);

    std::vector<int64_t> got;
    for (const auto& b : bends)
        got.push_back (b.sample);
    EXPECT_EQ (got, expected);
    EXPECT_EQ (bytesOf (bends[bends.size() - 2].message), "E0 00 40"); // step 1 has no bend
}

TEST_F (EmissionTest, PitchWheelSpansTheWheelAtDepthTwelveAndNeverWraps)
{
    struct Case
    {
        float curve;
        int depth;
        int wheel;
    };
    // The wheel's centre is 8192, and a depth of 12 reaches both ends. A depth of 1 moves it a
    // twelfth of the way: 8192 + 682 = 8874. Depths above 12 count as 12 before the curve is
    // applied: curve 0.75 at depth 24 gives 12287, where limiting only the result would give
    // 16383.
    const Case cases[] = {
        {1.0f, 12, 16383}, {0.0f, 12, 0},      {0.5f, 12, 8192}, {1.0f, 1, 8874},    {1.0f, 24, 16383},
        {0.0f, 24, 0},     {0.75f, 24, 12287}, {0.0f, 127, 0},   {1.0f, 255, 16383}, {0.5f, 255, 8192},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ZLSequencerBase::pitchWheelFor (c.curve, c.depth), c.wheel) << c.curve << " " << c.depth;
}

TEST_F (EmissionTest, DeepStoredBendStaysInsideTheWheel)
{
    riff.bends.push_back ({0, 2, 6, 200});
    riff.run (step2 + 10);
    for (const auto& b : riff.eventsOf (bendKind))
    {
        EXPECT_GE (b.message.getPitchWheelValue(), 0);
        EXPECT_LE (b.message.getPitchWheelValue(), 16383);
    }

    ClockedRiff twelve;
    twelve.bends.push_back ({0, 2, 6, 12});
    twelve.run (step2 + 10);
    // Depth 200 has to produce the same messages as depth 12. The counts are asserted first
    // because the loop indexes both lists together.
    ASSERT_EQ (twelve.events.size(), riff.events.size());
    for (size_t i = 0; i < riff.events.size(); ++i)
        EXPECT_EQ (bytesOf (riff.events[i].message), bytesOf (twelve.events[i].message)) << i;
}

TEST_F (EmissionTest, InactiveBlockSilencesTheStepAndAHeldNoteIsStruckAgain)
{
    // Four steps per block with eight blocks; block 1 (steps 4..7) is closed.
    riff.gategridBlocks[1] = 0;
    // The note spans the closed block with a step to spare on each side, so it is sounding when
    // the block closes and still held when the next one opens.
    riff.notes.push_back ({300, 600, 60, 0, 0, 0}); // steps 3..8
    riff.run (static_cast<int64_t> (ClockedRiff::stepSamples * 10));

    const int64_t step4 = (int64_t) std::ceil (ClockedRiff::stepSamples * 4);
    const int64_t step8 = (int64_t) std::ceil (ClockedRiff::stepSamples * 8);

    // The window is one sample wide: the note has to end exactly where the block closes, at sample
    // 22050.
    const auto offsAt4 = riff.eventsOf (noteOffKind, step4, step4 + 1);
    ASSERT_EQ (offsAt4.size(), 1u);
    EXPECT_EQ (offsAt4[0].message.getNoteNumber(), 60);
    const auto bendsAt4 = riff.eventsOf (bendKind, step4, step4 + 1);
    ASSERT_EQ (bendsAt4.size(), 1u);
    EXPECT_EQ (bendsAt4[0].message.getPitchWheelValue(), 8192);
    EXPECT_TRUE (riff.eventsOf (noteOnKind, step4, step8).empty());
    EXPECT_TRUE (riff.eventsOf (bendKind, step4 + 1, step8).empty()) << "closed steps send nothing";

    // Step 8 lies inside the held note, so the opening block strikes it again although no note
    // starts there.
    const auto onsAt8 = riff.eventsOf (noteOnKind, step8, step8 + 1);
    ASSERT_EQ (onsAt8.size(), 1u);
    EXPECT_EQ (onsAt8[0].message.getNoteNumber(), 60);

    ClockedRiff closed;
    closed.gategridBlocks[1] = 0;
    // This note lies wholly inside the closed block and ends before it opens, so nothing may
    // sound, not even later.
    closed.notes.push_back ({500, 100, 64, 0, 0, 0});
    closed.run (static_cast<int64_t> (ClockedRiff::stepSamples * 10));
    EXPECT_TRUE (closed.eventsOf (noteOnKind).empty());
    EXPECT_TRUE (closed.eventsOf (controllerKind).empty());
}

// Regression: a closing block under a legato note that had just moved into its tail sent a note-off for
// the empty sounding slot, which went out as note 119.
TEST_F (EmissionTest, ClosingBlockSendsNoNoteOffForASlotThatNeverHeldANote)
{
    riff.gategridBlocks[1] = 0; // steps 4..7
    riff.legatoAll = true;
    oneStepNote (300, 60); // moves into the tail at step 4, where the block closes
    riff.run (static_cast<int64_t> (ClockedRiff::stepSamples * 6));

    const auto offs = riff.eventsOf (noteOffKind);
    ASSERT_FALSE (offs.empty());
    for (const auto& off : offs)
        EXPECT_EQ (off.message.getNoteNumber(), 60) << "at " << off.sample;
    // Each strike has exactly one note-off. The run ends at step 6, before the block opens again,
    // so no new strike upsets the count.
    EXPECT_EQ (offs.size(), riff.eventsOf (noteOnKind).size());
}

TEST_F (EmissionTest, StaccatoAndLegatoShapeTheNoteEnd)
{
    ClockedRiff staccato;
    staccato.notes.push_back ({0, 100, 60, 0, 0, 0});
    staccato.staccatoAll = true;
    staccato.run (step2);
    const auto offs = staccato.eventsOf (noteOffKind);
    ASSERT_EQ (offs.size(), 1u);
    // Staccato shortens the note to a tenth of its step, about sample 551.
    EXPECT_NEAR ((double) offs[0].sample, ClockedRiff::stepSamples * 0.1, 2.0);

    ClockedRiff legato;
    legato.notes.push_back ({0, 100, 60, 0, 0, 0});
    legato.legatoAll = true;
    legato.run (step2);
    const auto legatoOffs = legato.eventsOf (noteOffKind);
    ASSERT_EQ (legatoOffs.size(), 1u);
    // A quarter of the next step, cut where the position passes the end + 24 hundredths.
    EXPECT_NEAR ((double) legatoOffs[0].sample, ClockedRiff::stepSamples * 1.24, 2.0);
}

TEST_F (EmissionTest, SamePitchContinuesAndAnotherPitchOverlapsBriefly)
{
    riff.notes.push_back ({0, 200, 60, 0, 0, 0});
    // The second note begins in the middle of the first, on the same pitch, so the sounding note
    // carries on through it.
    oneStepNote (100, 60);
    riff.run (step2 + 100);
    EXPECT_EQ (riff.eventsOf (noteOnKind).size(), 1u) << "the same pitch is not struck again";

    ClockedRiff other;
    other.notes.push_back ({0, 200, 60, 0, 0, 0});
    other.notes.push_back ({100, 100, 62, 0, 0, 0});
    other.run (step2 + 100);
    const auto offs = other.eventsOf (noteOffKind);
    ASSERT_FALSE (offs.empty());
    EXPECT_EQ (offs[0].message.getNoteNumber(), 60);
    // The old note outlasts the new one's start for a short overlap of about a quarter step, so
    // the end falls after 5513 and no later than 6946.
    EXPECT_GT (offs[0].sample, step1);
    EXPECT_LE (offs[0].sample, step1 + (int64_t) (ClockedRiff::stepSamples * 0.26));
}

TEST_F (EmissionTest, OffGridNoteStartsWhenThePositionPassesIt)
{
    riff.notes.push_back ({150, 50, 67, 0, 0, 0});
    riff.run (step2 + 10);
    const auto ons = riff.eventsOf (noteOnKind);
    ASSERT_EQ (ons.size(), 1u);
    // Start 150 is one and a half steps, near sample 8269. The tolerance of 60 allows for
    // positions that aren't checked at every sample.
    EXPECT_NEAR ((double) ons[0].sample, ClockedRiff::stepSamples * 1.5, 60.0);
    const auto offs = riff.eventsOf (noteOffKind);
    ASSERT_EQ (offs.size(), 1u);
    EXPECT_NEAR ((double) offs[0].sample, ClockedRiff::stepSamples * 2.0, 60.0);
}

TEST_F (EmissionTest, RestartEndsHeldNotesAtTheFirstSample)
{
    riff.notes.push_back ({0, 400, 60, 0, 0, 0});
    riff.run (1000);
    ASSERT_EQ (riff.eventsOf (noteOnKind).size(), 1u);
    riff.restart = true;
    // One sample is enough: the end of the held note has to come at the first sample after the
    // restart flag is set, which is 1000.
    riff.run (1);
    const auto offs = riff.eventsOf (noteOffKind);
    ASSERT_EQ (offs.size(), 1u);
    EXPECT_EQ (offs[0].sample, 1000);
}

TEST_F (EmissionTest, StoppingEndsTheSoundingNoteAtTheLastSample)
{
    riff.notes.push_back ({0, 400, 60, 0, 0, 0});
    riff.run (1000);
    riff.enabled = false;
    // The chunk equals the total, so this is a single call. Its last sample is 1000 + 100 - 1 =
    // 1099, where the stop sends the note-off.
    riff.run (100, 100);
    const auto offs = riff.eventsOf (noteOffKind);
    ASSERT_EQ (offs.size(), 1u);
    EXPECT_EQ (offs[0].sample, 1099);
    riff.run (1000);
    // Further calls while stopped must not end the note a second time.
    EXPECT_EQ (riff.eventsOf (noteOffKind).size(), 1u);
}

namespace
{
/** A riff whose lock's hold count the test drives. */
struct HeldRiff : ClockedRiff
{
    // The test raises this by hand, so it can act as the caller or as another holder of the lock
    // without any threads.
    uint64_t holds = 0;
    uint64_t lockHoldCount() const noexcept override { return holds; }
};
} // namespace

// What a step's off-grid notes were gathered from is trusted between two calls of one block only when
// nobody but the caller took the riff's lock between them. An off-grid note written into the current
// step after its list was gathered still plays, whether it was written under the riff's lock between
// two calls of a block, or between two blocks under the processor's lock alone (no riff lock: only the
// block's first call shows it).
TEST (EmissionNoteCache, OffGridNoteWrittenDuringItsStepPlays)
{
    // A blockStart of 0 marks a block's first call and 256 a later one. Each case leaves only one
    // sign of the change: an extra hold, or the first call of a new block.
    struct Case
    {
        const char* name;
        bool otherHolder;
        int blockStart;
    };
    for (const auto& c : {Case{"held by another between two calls of a block", true, 256},
                          Case{"written between blocks without the riff's lock", false, 0}})
    {
        SCOPED_TRACE (c.name);
        HeldRiff riff;
        riff.notes.push_back ({0, 100, 60, 0, 0, 0});
        riff.notes.push_back ({100, 100, 62, 0, 0, 0});

        // Calls of one block after its first: the caller's own hold is the only one.
        const auto runCalls = [&riff] (int64_t until, int blockStart)
        {
            // The recording riff checks each event's block start against this field, so it has to
            // match the value passed to process().
            riff.currentBlockStart = blockStart;
            while (riff.clock < until)
            {
                // One hold per call stands for the caller itself. A count that has grown by two
                // since the last call means somebody else held the lock in between.
                ++riff.holds;
                const int n = (int) std::min<int64_t> (64, until - riff.clock);
                riff.process (n, blockStart);
                riff.clock += n;
            }
        };
        runCalls (step1 + 600, 256); // well into step 1: its (empty) off-grid list is gathered

        // Sample 6113 is already inside step 1 but well before this note's start near 8269, so the
        // note can still play in the current step.
        riff.notes.push_back ({150, 50, 67, 0, 0, 0});
        if (c.otherHolder)
            ++riff.holds;
        // Exactly one call of 64 samples, the one that has to notice the change. The calls after
        // it look like ordinary later calls of a block.
        runCalls (riff.clock + 64, c.blockStart);
        runCalls (step2, 256);

        const auto ons = riff.eventsOf (noteOnKind, step1 + 600);
        // The note on pitch 62 was struck at the step's start, before this window, so the new note
        // is the only one expected.
        ASSERT_EQ (ons.size(), 1u);
        EXPECT_EQ (ons[0].message.getNoteNumber(), 67);
        EXPECT_NEAR ((double) ons[0].sample, ClockedRiff::stepSamples * 1.5, 60.0);
    }
}
