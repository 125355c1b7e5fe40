#include "app/ZLWrapperType.h"
#include "engine/ZLProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;
constexpr double kBlockPeriodSeconds = kBlockSize / kSampleRate; // 11.61 ms
constexpr int kIncomingEvents = 64;

/** Six full riffs at "1/64" and 200 BPM: 128 notes each, stutter 8 and a bend on every step,
    every gate block open. */
std::unique_ptr<ZLProcessor> makeWorstCaseProcessor()
{
    ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);
    auto processor = std::make_unique<ZLProcessor>();
    processor->setPlayConfigDetails (0, 2, kSampleRate, kBlockSize);
    processor->prepareToPlay (kSampleRate, kBlockSize);

    auto& manager = processor->getManager();
    manager.setGategridMode (ZLManager::GategridMode::poly);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        riff.setNoteLength (ZLNoteLength::sixtyFourth);
        const juce::ScopedLock sl (riff.getLock());
        riff.gategridBlocks.fill (1);
        riff.gategridLocks.fill (0);
        riff.notes.clear();
        for (int i = 0; i < 128; ++i)
            riff.notes.push_back (
                {static_cast<uint16_t> (i * 25), 25, static_cast<uint8_t> (40 + (i * 7) % 48), 0, 0, 0});
        riff.bends.clear();
        for (int s = 0; s < 32; ++s)
        {
            riff.steps[static_cast<size_t> (s)] = ZLStep{100, 8, false, false};
            riff.bends.push_back ({static_cast<uint8_t> (s), 1, static_cast<uint8_t> (s % 13), 12});
        }
    }

    processor->getPlayhead().setTempo (200.0);
    processor->getPlayhead().setPlaying (true, false);
    return processor;
}

void fillIncoming (juce::MidiBuffer& midi)
{
    for (int i = 0; i < kIncomingEvents; ++i)
    {
        const int note = 40 + i % 40;
        const int at = i * (kBlockSize / kIncomingEvents);
        midi.addEvent (i % 2 == 0 ? juce::MidiMessage::noteOn (1, note, (uint8_t) 100)
                                  : juce::MidiMessage::noteOff (1, note),
                       at);
    }
}

/** Times processBlock alone under the worst-case load; reports the mean time per 512-sample block
    and its fraction of the block's real-time period. */
void worstCaseBlock (benchmark::State& state)
{
    auto processor = makeWorstCaseProcessor();
    juce::AudioBuffer<float> audio (2, kBlockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (16384);
    double totalSeconds = 0.0;

    for (auto _ : state)
    {
        midi.clear();
        fillIncoming (midi);

        const juce::ScopedLock sl (processor->getCallbackLock());
        const auto start = std::chrono::steady_clock::now();
        processor->processBlock (audio, midi);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

        benchmark::DoNotOptimize (midi.getNumEvents());
        state.SetIterationTime (elapsed.count());
        totalSeconds += elapsed.count();
    }

    if (state.iterations() > 0)
    {
        const double perBlock = totalSeconds / (double) state.iterations();
        state.counters["block_us"] = perBlock * 1.0e6;
        state.counters["period_fraction"] = perBlock / kBlockPeriodSeconds;
    }
}
} // namespace

BENCHMARK (worstCaseBlock)->UseManualTime();
