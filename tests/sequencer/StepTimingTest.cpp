#include "EmissionClockedRiff.h"

#include "sequencer/ZLMotion.h"

#include <cmath>
#include <random>

using kestro::test::ClockedRiff;

namespace
{
constexpr int noteOnKind = 0x90, noteOffKind = 0x80;

/** The steps a riff takes over a number of steps, with the cycle-end flag each step set, read after
    one-sample calls so that every step's flag is seen. */
struct Walk
{
    std::vector<int> steps;
    std::vector<bool> cycleEnds;
};

Walk walk (ClockedRiff& riff, int numSteps)
{
    Walk w;
    const auto total = static_cast<int64_t> (ClockedRiff::stepSamples * numSteps - 1);
    for (int64_t i = 0; i < total; ++i)
    {
        const auto before = riff.stepsTaken.size();
        riff.run (1, 1);
        if (riff.stepsTaken.size() != before)
        {
            w.steps.push_back (riff.currentStep);
            w.cycleEnds.push_back (riff.cycleEnded);
        }
    }
    return w;
}
} // namespace

TEST (StepTiming, MotionsWalkTheRangeAndMarkTheirCycleEnds)
{
    struct Case
    {
        const char* what;
        ZLMotion motion;
        ZLSequencerRange range;
        std::vector<int> steps;
        std::vector<bool> cycleEnds;
    };
    const std::vector<Case> cases{
        {"forward", ZLMotion::forward, {2, 5}, {2, 3, 4, 5, 2, 3}, {false, false, false, false, true, false}},
        {"backwards",
         ZLMotion::backwards,
         {2, 5},
         {5, 4, 3, 2, 5, 4},
         {false, false, false, false, true, false}},
        {"ping pong",
         ZLMotion::pingPong,
         {0, 3},
         {0, 1, 2, 3, 3, 2, 1, 0, 0, 1},
         {false, false, false, true, true, false, false, true, true, false}},
        {"one step", ZLMotion::forward, {7, 7}, {7, 7, 7}, {false, true, true}},
    };

    for (const auto& c : cases)
    {
        ClockedRiff riff;
        riff.motion = static_cast<uint8_t> (c.motion);
        riff.increment = c.motion == ZLMotion::backwards ? -1 : 1;
        riff.pingPongBackward = c.motion == ZLMotion::backwards;
        riff.range = c.range;
        // The clock starts at the range's first counted step.
        const int firstCounted = c.motion == ZLMotion::backwards ? 0 : 0;
        riff.clock = firstCounted;

        const auto w = walk (riff, (int) c.steps.size());
        EXPECT_EQ (w.steps, c.steps) << c.what;
        EXPECT_EQ (w.cycleEnds, c.cycleEnds) << c.what;
        EXPECT_EQ (std::vector<bool> (riff.passEnds.begin(), riff.passEnds.end()), c.cycleEnds) << c.what;
    }
}

TEST (StepTiming, ShuffleMovesTheSecondStepOfEachPair)
{
    struct Case
    {
        double swingRatio;
        int64_t secondStepStart;
    };
    for (const auto& c : {Case{0.5, 5513}, Case{0.75, 8269}})
    {
        ClockedRiff riff;
        riff.swingRatio = c.swingRatio;
        riff.notes.push_back ({100, 100, 62, 0, 0, 0});
        riff.run (11025);
        const auto ons = riff.eventsOf (noteOnKind);
        ASSERT_EQ (ons.size(), 1u) << c.swingRatio;
        EXPECT_EQ (ons[0].sample, c.secondStepStart) << c.swingRatio;
    }
}

TEST (StepTiming, ProgressPointsCountOnTheirSteps)
{
    ClockedRiff riff; // range 0..31: middle 16, quarters 8, 16, 24
    int halfways = 0, quarters = 0;
    std::vector<int> quarterSteps;
    for (int64_t i = 0; i < (int64_t) (ClockedRiff::stepSamples * 33); ++i)
    {
        riff.run (1, 1);
        if (riff.quarterCount != quarters)
            quarterSteps.push_back (riff.currentStep);
        quarters = riff.quarterCount;
        halfways = riff.halfwayCount;
    }
    EXPECT_EQ (halfways, 1);
    EXPECT_EQ (quarterSteps, (std::vector<int>{8, 16, 24}));

    ClockedRiff single;
    single.range = {3, 3};
    single.run ((int64_t) (ClockedRiff::stepSamples * 5));
    EXPECT_EQ (single.halfwayCount, 0);
    EXPECT_EQ (single.quarterCount, 0);
}

TEST (StepTiming, StepsPerBlockIsSinglePrecision)
{
    ClockedRiff riff;
    riff.gategridBlockCount = 6;
    riff.gategridBlocks.fill (0);
    riff.gategridBlocks[2] = 1; // step 16 falls into block 2, not 3
    riff.notes.push_back ({1600, 100, 60, 0, 0, 0});
    riff.run ((int64_t) (ClockedRiff::stepSamples * 17));
    EXPECT_EQ (riff.eventsOf (noteOnKind).size(), 1u);
}

// Regression: on Ping Pong's backward leg the position must be that of the step being played.
TEST (StepTiming, PingPongBackwardLegNotesLastAsLongAsForwardOnes)
{
    ClockedRiff riff;
    riff.motion = static_cast<uint8_t> (ZLMotion::pingPong);
    riff.range = {0, 3};
    riff.notes.push_back ({100, 100, 61, 0, 0, 0});
    riff.notes.push_back ({200, 100, 62, 0, 0, 0});
    riff.notes.push_back ({250, 30, 70, 0, 0, 0}); // off the grid, inside step 2
    riff.run ((int64_t) (ClockedRiff::stepSamples * 8));

    const auto ons = riff.eventsOf (noteOnKind);
    const auto offs = riff.eventsOf (noteOffKind);
    ASSERT_EQ (ons.size(), offs.size());

    std::vector<int> pitches;
    for (size_t i = 0; i < ons.size(); ++i)
    {
        pitches.push_back (ons[i].message.getNoteNumber());
        const auto& off = offs[i];
        EXPECT_EQ (off.message.getNoteNumber(), ons[i].message.getNoteNumber()) << i;
        // 62 gives way to the off-grid 70 with the usual quarter-step overlap.
        const int pitch = ons[i].message.getNoteNumber();
        const double expected = pitch == 70 ? 0.3 : (pitch == 62 ? 0.75 : 1.0);
        EXPECT_NEAR ((double) (off.sample - ons[i].sample), ClockedRiff::stepSamples * expected, 60.0) << i;
    }
    // Forward 1, 2 (with its off-grid note), then backward 2 (again with it), 1.
    EXPECT_EQ (pitches, (std::vector<int>{61, 62, 70, 62, 70, 61}));
}

TEST (StepTiming, PlayPositionInSteps)
{
    ClockedRiff riff;
    riff.pairSamples = 0.0;
    riff.range = {4, 9};
    EXPECT_EQ (riff.getPlayPositionInSteps (1000.0), 4.0);

    riff.pairSamples = 2.0 * ClockedRiff::stepSamples;
    EXPECT_NEAR (riff.getPlayPositionInSteps (ClockedRiff::stepSamples * 1.5), 5.5, 1e-9);
    riff.motion = static_cast<uint8_t> (ZLMotion::backwards);
    EXPECT_NEAR (riff.getPlayPositionInSteps (0.0), 10.0, 1e-9); // counts down from the end + 1
}

// A run of samples that only count is passed in one go, and where such a run ends is remembered
// for the stretch it is in: whatever the calls' sizes and whatever changes between them (tempo,
// shuffle, stutter), the riff ends each call with the timing of its last sample. A riff whose
// position is not a whole number of samples walks its runs sample by sample instead, to the same end.
TEST (StepTiming, QuietRunsEndWithTheTimingOfTheirLastSample)
{
    struct OffsetRiff : ClockedRiff
    {
        double samplePositionOf (int offset) override { return (static_cast<double> (clock) + 0.1) + offset; }
    };
    ClockedRiff wholeSamples;
    OffsetRiff offsetSamples;

    for (auto* riffPointer : {&wholeSamples, static_cast<ClockedRiff*> (&offsetSamples)})
    {
        auto& riff = *riffPointer;
        const double offset = riffPointer == &wholeSamples ? 0.0 : 0.1;
        for (int s = 0; s < 32; ++s)
            riff.steps[(size_t) s] = ZLStep{60, 4, false, false};
        for (int i = 0; i < 32; ++i)
            riff.notes.push_back ({(uint16_t) (i * 100), 100, 60, 0, 0, 0}); // held, so stutter slices count
        riff.bends.push_back ({0, 32, 5, 12});

        std::mt19937 random (11);
        // Small tempo changes too, which keep the riff inside its step and its hundredth.
        const double pairs[] = {2.0 * ClockedRiff::stepSamples, 11025.5, 11024.75, 1234.5, 977.0, 20000.25};
        const double swings[] = {0.5, 0.62, 0.71};
        const uint8_t stutters[] = {1, 3, 8};
        int checked = 0;
        for (int call = 0; call < 3000; ++call)
        {
            if (random() % 10 == 0)
                riff.pairSamples = pairs[random() % 6];
            if (random() % 40 == 0)
                riff.swingRatio = swings[random() % 3];
            if (random() % 30 == 0)
                riff.stutter = stutters[random() % 3];

            const int length = 1 + (int) (random() % 600);
            const double base = (double) riff.clock + offset; // the call's first sample
            riff.run (length, length);
            if (!riff.running)
                continue;

            const double t = (base + (length - 1)) / riff.pairSamples;
            const double pair = std::floor (t);
            const double frac = t - pair;
            const double r = riff.swingRatio;
            const bool second = frac > r;
            const double phase = second ? (frac - r) / (1.0 - r) : frac / r;
            ASSERT_EQ (riff.lastPhase, phase) << "offset " << offset << ", call " << call;
            // A step the riff takes at that sample puts it at the step's start, counted its own way.
            if (riff.position % 100 != 0)
            {
                ASSERT_EQ (riff.position % 100, (int) (phase * 100.0)) << "offset " << offset << ", call " << call;
            }
            ++checked;
        }
        EXPECT_GT (checked, 2900) << "offset " << offset;
    }
}
