// The loop-boundary spike: the block in which all six linked riffs end their loop and regenerate, with
// the gategrid infinity at rate 4 on top. Only those blocks are timed.
#include "app/ZLWrapperType.h"
#include "engine/ZLProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;
constexpr double kBlockPeriodSeconds = kBlockSize / kSampleRate;

std::unique_ptr<ZLProcessor> makeLoopingArrangement()
{
    ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);
    auto processor = std::make_unique<ZLProcessor>();
    processor->setPlayConfigDetails (0, 2, kSampleRate, kBlockSize);
    processor->prepareToPlay (kSampleRate, kBlockSize);

    auto& manager = processor->getManager();
    manager.setAllMode (true, false); // six selected and linked riffs
    manager.forEachRiff (
        [] (ZLSequencer& riff)
        {
            // Four 1/64 steps: a loop end about every eleven blocks.
            riff.setNoteLength (ZLNoteLength::sixtyFourth);
            riff.setStepRange ({0, 3});
        });
    manager.setRiffInfinityState (ZLInfinityMode::infinity, 1, true);
    manager.setGategridInfinityRate (4);
    manager.setGategridInfinityState (ZLInfinityMode::infinity, 1, true);
    processor->getPlayhead().setPlaying (true, false);
    return processor;
}

/** One iteration = one boundary block; the blocks in between run untimed. */
void boundaryBlock (benchmark::State& state)
{
    auto processor = makeLoopingArrangement();
    juce::AudioBuffer<float> audio (2, kBlockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    double totalSeconds = 0.0;
    double worstSeconds = 0.0;

    for (auto _ : state)
    {
        for (int guard = 0; guard < 1000; ++guard)
        {
            midi.clear();
            std::chrono::duration<double> elapsed{};
            {
                const juce::ScopedLock sl (processor->getCallbackLock());
                const auto start = std::chrono::steady_clock::now();
                processor->processBlock (audio, midi);
                elapsed = std::chrono::steady_clock::now() - start;
            }

            if (processor->getLastBoundaries().cycleEnded)
            {
                state.SetIterationTime (elapsed.count());
                totalSeconds += elapsed.count();
                worstSeconds = std::max (worstSeconds, elapsed.count());
                break;
            }
        }

        // The posted notifications are delivered between boundaries, as the message thread would.
        state.PauseTiming();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        state.ResumeTiming();
    }

    if (state.iterations() > 0)
    {
        state.counters["period_fraction"] = totalSeconds / (double) state.iterations() / kBlockPeriodSeconds;
        state.counters["worst_period_fraction"] = worstSeconds / kBlockPeriodSeconds;
    }
}
} // namespace

BENCHMARK (boundaryBlock)->UseManualTime()->Iterations (300);
