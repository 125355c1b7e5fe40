// Storing and recalling remixes while the transport plays: blocks run at the real period on an audio
// thread while the message thread stores slots and recalls them from the on-screen keyboard, at once
// and quantized. Reports the blocks (wall clock and the audio thread's processor time) and the audio
// thread's longest lock wait as fractions of the 11.61 ms period (the goal: no block over 1 % of it),
// and, per message-thread operation, the longest wait it caused and its own longest wall-clock and
// processor time: a wait much longer than the holder's processor time is the system running
// something else meanwhile, not the operation's work.
#include "AudioThreadRun.h"

#include "engine/ZLManager.h"
#include "midi/ZLPerformanceManager.h"
#include "sequencer/ZLSequencer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <time.h>

using namespace kestro::bench;

namespace
{
/** What the message thread is doing when the audio thread asks for the lock. */
enum class Work : int
{
    store,        // erase a slot and store the live riffs into it
    press,        // a key press: recalls at once, or stages a quantized recall
    messageLoop,  // posted calls: quantized recalls whose step came, notifications
    count
};

constexpr std::array<const char*, (size_t) Work::count> workNames{"store", "press", "message_loop"};

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}

struct Longest
{
    double wall = 0.0, cpu = 0.0;
    void add (double w, double c)
    {
        wall = std::max (wall, w);
        cpu = std::max (cpu, c);
    }
};

void remixKeysWhilePlaying (benchmark::State& state, bool quantize)
{
    auto processor = makeProcessor();
    // An ordinary arrangement: the block's own work stays small, so what the remixes add shows.
    processor->getManager().forEachRiff ([] (ZLSequencer& riff) { riff.generateSequence (5); });
    auto& performance = processor->getManager().getPerformanceManager();
    performance.setQuantizeRemixes (quantize);
    processor->getPlayhead().setPlaying (true, false);
    const int start = performance.getKeyZone (ZLPerformanceManager::PerformanceFeature::remixes).startNote;

    std::atomic<int> work{(int) Work::messageLoop};
    std::array<Longest, (size_t) Work::count> operations{};
    int presses = 0;
    const auto userWork = [&]
    {
        // Even presses fill or refill a slot, odd ones recall it through its key.
        const int slot = (presses / 2) % ZLPerformanceManager::numRemixSlots;
        const auto kind = presses % 2 == 0 ? Work::store : Work::press;
        work = (int) kind;
        const auto wallStarted = std::chrono::steady_clock::now();
        const double cpuStarted = threadCpuSeconds();
        if (kind == Work::store)
        {
            performance.clearRemix (slot);
            performance.storeRemix ((uint32_t) slot);
        }
        else
        {
            performance.handleMidiMessage (juce::MidiMessage::noteOn (1, start + slot, (uint8_t) 100), false);
            performance.handleMidiMessage (juce::MidiMessage::noteOff (1, start + slot), false);
        }
        operations[(size_t) kind].add (
            std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStarted).count(),
            threadCpuSeconds() - cpuStarted);
        work = (int) Work::messageLoop;
        ++presses;
    };

    for (auto _ : state)
    {
        processor->resetLockWaitStatistics();
        std::array<double, (size_t) Work::count> longestWaitPerWork{};
        int askedDuring = (int) Work::messageLoop;

        BlockHooks hooks;
        hooks.asking = [&] { askedDuring = work.load(); };
        hooks.waited = [&] (double callbackLockWait)
        {
            // The riffs' and the MIDI manager's locks inside the block; reset for the next one.
            const double inside = processor->getLongestLockWaitSeconds();
            processor->resetLockWaitStatistics();
            auto& w = longestWaitPerWork[(size_t) askedDuring];
            w = std::max ({w, callbackLockWait, inside});
        };

        const auto times = runOnAudioThread (*processor, blocksToRun (4000), Pace::realPeriod, hooks, userWork);
        state.SetIterationTime (times.mean());
        reportFractions (state, times, false);

        double longestWait = 0.0;
        std::printf ("%s: longest audio-thread wait per message-thread operation, and the operation's own "
                     "longest wall / processor time (µs):\n",
                     quantize ? "quantized" : "at once");
        for (size_t k = 0; k < (size_t) Work::count; ++k)
        {
            const std::string name (workNames[k]);
            longestWait = std::max (longestWait, longestWaitPerWork[k]);
            state.counters["wait_" + name + "_us"] = longestWaitPerWork[k] * 1.0e6;
            if (k != (size_t) Work::messageLoop)
            {
                state.counters[name + "_us"] = operations[k].wall * 1.0e6;
                state.counters[name + "_cpu_us"] = operations[k].cpu * 1.0e6;
            }
            std::printf ("  %-13s wait %9.1f", workNames[k], longestWaitPerWork[k] * 1.0e6);
            if (k != (size_t) Work::messageLoop)
                std::printf ("   operation %9.1f / %9.1f", operations[k].wall * 1.0e6, operations[k].cpu * 1.0e6);
            std::printf ("\n");
        }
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
