// Block processing timed on an audio thread of its own (the message thread runs its loop meanwhile),
// reported as fractions of the 11.61 ms period of a 512-sample block: mean, 99.9th percentile and
// worst over 20,000 blocks.
#include "AudioThreadRun.h"
#include "JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

using namespace kestro::bench;

namespace
{
void run (benchmark::State& state, ZLProcessor& processor, const BlockHooks& hooks = {})
{
    for (auto _ : state)
    {
        const auto times = runOnAudioThread (processor, blocksToRun(), Pace::backToBack, hooks);
        state.SetIterationTime (times.mean());
        reportFractions (state, times, false);
    }
}

void emptyBlockStopped (benchmark::State& state)
{
    auto processor = makeProcessor();
    run (state, *processor);
}

void emptyBlockPlaying (benchmark::State& state)
{
    auto processor = makeProcessor();
    processor->getPlayhead().setPlaying (true, false);
    run (state, *processor);
}

// Incoming MIDI splits the block; eight events pass through unclaimed.
void blockWithIncomingMidi (benchmark::State& state)
{
    auto processor = makeProcessor();
    processor->getPlayhead().setPlaying (true, false);
    BlockHooks hooks;
    hooks.fillMidi = [] (int, juce::MidiBuffer& midi)
    {
        for (int i = 0; i < 8; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + i, 0.5f), i * 64);
    };
    run (state, *processor, hooks);
}
} // namespace

BENCHMARK (emptyBlockStopped)->UseManualTime()->Iterations (1);
BENCHMARK (emptyBlockPlaying)->UseManualTime()->Iterations (1);
BENCHMARK (blockWithIncomingMidi)->UseManualTime()->Iterations (1);

int main (int argc, char** argv)
{
    return kestro::bench::runBenchmarksWithJuce (argc, argv);
}
