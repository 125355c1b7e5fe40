// The heaviest block: six full riffs at "1/64" and 200 BPM with stutter 8 and bends on every step,
// 64 incoming events, heard through the preview synthesiser. Goal: mean under 1 % of the period,
// 99.9th percentile under 2 %.
#include "AudioThreadRun.h"

#include <benchmark/benchmark.h>

using namespace kestro::bench;

namespace
{
void worstCaseBlock (benchmark::State& state)
{
    auto processor = makeProcessor();
    loadWorstCase (*processor);
    processor->getPlayhead().setPlaying (true, false);

    BlockHooks hooks;
    hooks.fillMidi = [] (int, juce::MidiBuffer& midi)
    {
        for (int i = 0; i < 64; ++i)
        {
            const int note = 40 + i % 40;
            midi.addEvent (i % 2 == 0 ? juce::MidiMessage::noteOn (1, note, (uint8_t) 100)
                                      : juce::MidiMessage::noteOff (1, note),
                           i * (blockSize / 64));
        }
    };

    for (auto _ : state)
    {
        const auto times = runOnAudioThread (*processor, blocksToRun(), Pace::backToBack, hooks);
        state.SetIterationTime (times.mean());
        reportFractions (state, times, false);
        state.counters["mean_us"] = times.mean() * 1.0e6;
    }
}
} // namespace

BENCHMARK (worstCaseBlock)->UseManualTime()->Iterations (1);
