// The Bass Hooks style (the genre engine placed into a riff) and the dice's whole-riff randomize, one riff
// per iteration; both must stay well under 1 ms so that six riffs regenerate inside one audio block.
#include "app/ZLWrapperType.h"
#include "engine/ZLProcessor.h"
#include "generation/ZLBassHooksGenerator.h"
#include "sequencer/ZLSequencer.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace
{
// The parameters and the pitch list are built once, outside the timed loop; an iteration pays for
// the empty riff and its generation.
void bassHooksRiff (benchmark::State& state)
{
    ZLStyleFrame frame;
    frame.scaleRoot = 9;
    frame.scaleType = 4;
    frame.windowLow = 28;
    frame.windowHigh = 60;
    auto params = makeStyleParamsForFrame (frame, "Bass Hooks");
    std::vector<int> pitches;
    // Both ends are included and no scale filter is applied, so the generator receives each
    // semitone of the range.
    for (int p = params.pitchLow; p <= params.pitchHigh; ++p)
        pitches.push_back (p);

    uint32_t seed = 1;
    for (auto _ : state)
    {
        params.seed = seed++;
        ZLGeneratedRiff riff;
        ZLBassHooksGenerator::generate (params, pitches, 0, 32, riff);
        benchmark::DoNotOptimize (riff.size());
    }
}

// Members are destroyed in reverse order: the riff, built from the processor's manager and
// playhead, goes first, then the processor, and JUCE shuts down last. Keep this order.
struct RiffOnProcessor
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<ZLProcessor> processor;
    std::unique_ptr<ZLSequencer> riff;

    RiffOnProcessor()
    {
        ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);
        processor = std::make_unique<ZLProcessor>();
        riff = std::make_unique<ZLSequencer> (processor->getManager(), processor->getPlayhead(), nullptr, 0);
    }
};

// The riff is not reset between iterations, so each randomize starts from the notes the previous
// one left.
void diceRandomizeWholeRiff (benchmark::State& state)
{
    RiffOnProcessor fixture;
    auto& riff = *fixture.riff;
    auto& dice = riff.getDice();
    dice.setComplexity (70);
    dice.setDensityNoteAmount (50);
    dice.setBendNoteAmount (50);

    for (auto _ : state)
    {
        // Taken anew in each iteration and held until the size has been read, so the cost of
        // locking counts in the result.
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        dice.randomize (5);
        benchmark::DoNotOptimize (riff.notes.size());
    }
}

// Unlike the dice case, no riff lock is taken here around the call.
void styleEntryWholeRiff (benchmark::State& state)
{
    RiffOnProcessor fixture;
    fixture.processor->getManager().setSelectedStyle ("Hybrid");
    for (auto _ : state)
    {
        fixture.riff->generateSequence (5);
        benchmark::DoNotOptimize (fixture.riff->notes.size());
    }
}
} // namespace

BENCHMARK (bassHooksRiff)->Unit (benchmark::kMicrosecond);
BENCHMARK (diceRandomizeWholeRiff)->Unit (benchmark::kMicrosecond);
BENCHMARK (styleEntryWholeRiff)->Unit (benchmark::kMicrosecond);
