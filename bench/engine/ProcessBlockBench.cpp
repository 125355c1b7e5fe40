#include "app/ZLWrapperType.h"
#include "engine/ZLProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <memory>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;
constexpr double kBlockPeriodSeconds = kBlockSize / kSampleRate; // 11.61 ms

enum class Transport
{
    stopped,
    playing
};

std::unique_ptr<ZLProcessor> makeProcessor (Transport transport)
{
    ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);
    auto processor = std::make_unique<ZLProcessor>();
    processor->setPlayConfigDetails (0, 2, kSampleRate, kBlockSize);
    processor->prepareToPlay (kSampleRate, kBlockSize);
    processor->getPlayhead().setPlaying (transport == Transport::playing, false);
    return processor;
}

/** Runs one block per iteration, timing only processBlock, and reports the mean time per block as a
    fraction of the block's real-time period (1.0 = the whole budget). */
template <typename FillMidi>
void runBlocks (benchmark::State& state, ZLProcessor& processor, FillMidi&& fillMidi)
{
    juce::AudioBuffer<float> audio (2, kBlockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    double totalSeconds = 0.0;

    for (auto _ : state)
    {
        midi.clear();
        fillMidi (midi);

        const juce::ScopedLock sl (processor.getCallbackLock());
        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (audio, midi);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

        benchmark::DoNotOptimize (audio.getReadPointer (0));
        state.SetIterationTime (elapsed.count());
        totalSeconds += elapsed.count();
    }

    if (state.iterations() > 0)
        state.counters["period_fraction"] = totalSeconds / (double) state.iterations() / kBlockPeriodSeconds;
}

void emptyBlock (benchmark::State& state, Transport transport)
{
    auto processor = makeProcessor (transport);
    runBlocks (state, *processor, [] (juce::MidiBuffer&) {});
}

void emptyBlockStopped (benchmark::State& state)
{
    emptyBlock (state, Transport::stopped);
}

void emptyBlockPlaying (benchmark::State& state)
{
    emptyBlock (state, Transport::playing);
}

// Incoming MIDI splits the block; eight events pass through unclaimed.
void blockWithIncomingMidi (benchmark::State& state)
{
    auto processor = makeProcessor (Transport::playing);
    runBlocks (state, *processor,
               [] (juce::MidiBuffer& midi)
               {
                   for (int i = 0; i < 8; ++i)
                       midi.addEvent (juce::MidiMessage::noteOn (1, 60 + i, 0.5f), i * 64);
               });
}
} // namespace

BENCHMARK (emptyBlockStopped)->UseManualTime();
BENCHMARK (emptyBlockPlaying)->UseManualTime();
BENCHMARK (blockWithIncomingMidi)->UseManualTime();

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
