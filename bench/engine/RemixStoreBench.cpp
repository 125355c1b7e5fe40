// Storing and recalling remixes while the transport plays: blocks run at the real period on an audio
// thread while the message thread stores slots and recalls them from the on-screen keyboard, at once
// and quantized. Reports the worst block and the audio thread's longest lock wait as fractions of the
// 11.61 ms period (the goal: no block over 1 % of it).
#include "AudioThreadRun.h"

#include "engine/ZLManager.h"
#include "midi/ZLPerformanceManager.h"
#include "sequencer/ZLSequencer.h"

#include <benchmark/benchmark.h>

using namespace kestro::bench;

namespace
{
void remixKeysWhilePlaying (benchmark::State& state, bool quantize)
{
    auto processor = makeProcessor();
    // An ordinary arrangement: the block's own work stays small, so what the remixes add shows.
    processor->getManager().forEachRiff ([] (ZLSequencer& riff) { riff.generateSequence (5); });
    auto& performance = processor->getManager().getPerformanceManager();
    performance.setQuantizeRemixes (quantize);
    processor->getPlayhead().setPlaying (true, false);
    const int start = performance.getKeyZone (ZLPerformanceManager::PerformanceFeature::remixes).startNote;

    int presses = 0;
    const auto userWork = [&]
    {
        // Even presses fill or refill a slot, odd ones recall it through its key.
        const int slot = (presses / 2) % ZLPerformanceManager::numRemixSlots;
        if (presses % 2 == 0)
        {
            performance.clearRemix (slot);
            performance.storeRemix ((uint32_t) slot);
        }
        else
        {
            performance.handleMidiMessage (juce::MidiMessage::noteOn (1, start + slot, (uint8_t) 100), false);
            performance.handleMidiMessage (juce::MidiMessage::noteOff (1, start + slot), false);
        }
        ++presses;
    };

    for (auto _ : state)
    {
        processor->resetLockWaitStatistics();
        const auto times = runOnAudioThread (*processor, blocksToRun (4000), Pace::realPeriod, {}, userWork);
        state.SetIterationTime (times.mean());
        reportFractions (state, times, false);
        const double longestWait =
            std::max (times.longestCallbackLockWait, processor->getLongestLockWaitSeconds());
        state.counters["longest_wait_fraction"] = longestWait / blockPeriodSeconds;
        state.counters["longest_wait_us"] = longestWait * 1.0e6;
        state.counters["presses"] = presses;
    }
}

void remixesAtOnce (benchmark::State& state)
{
    remixKeysWhilePlaying (state, false);
}

void remixesQuantized (benchmark::State& state)
{
    remixKeysWhilePlaying (state, true);
}
} // namespace

BENCHMARK (remixesAtOnce)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (remixesQuantized)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
