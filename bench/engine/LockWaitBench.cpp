// How long the audio thread waits for a lock while the user works: blocks run at the real period on
// an audio thread while the message thread loops over undo, redo, whole-riff generation, the global
// dice and MIDI export on six full riffs. Reports the audio thread's longest wait for any lock (the
// callback lock before a block, a riff's or the MIDI manager's lock inside it) and its worst block;
// a probe thread that takes every lock over and over reports the longest the message thread held
// one. Goal: the longest wait under 100 µs.
#include "AudioThreadRun.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace kestro::bench;

namespace
{
/** Takes the callback lock and each riff's lock in turn, as fast as it can, and keeps the longest
    wait that no block overlapped: about the longest time the message thread held one of them. */
class HoldProbe
{
public:
    HoldProbe (ZLProcessor& p, const std::atomic<uint64_t>& audioActivity)
        : processor (p), activity (audioActivity), thread ([this] { run(); })
    {
    }
    ~HoldProbe()
    {
        stop = true;
        thread.join();
    }
    double longestSeconds() const { return longest.load(); }

private:
    void take (const juce::CriticalSection& lock)
    {
        const auto before = activity.load();
        const auto asked = std::chrono::steady_clock::now();
        lock.enter();
        const auto waited = std::chrono::duration<double> (std::chrono::steady_clock::now() - asked).count();
        lock.exit();
        // A wait that a block overlapped may have been a wait for the block.
        if (before % 2 == 0 && activity.load() == before && waited > longest.load())
            longest = waited;
    }

    void run()
    {
        while (!stop)
        {
            take (processor.getCallbackLock());
            for (int r = 0; r < ZLManager::numRiffs; ++r)
                take (processor.getManager().getRiff (r).getLock());
            std::this_thread::yield();
        }
    }

    ZLProcessor& processor;
    const std::atomic<uint64_t>& activity;
    std::atomic<bool> stop{false};
    std::atomic<double> longest{0.0};
    std::thread thread;
};

void lockWaitWhileTheUserWorks (benchmark::State& state)
{
    auto processor = makeProcessor();
    loadWorstCase (*processor);
    auto& manager = processor->getManager();
    processor->getPlayhead().setPlaying (true, false);
    const auto exportFile = juce::File::createTempFile (".mid");

    int step = 0;
    int operations = 0;
    const auto userWork = [&]
    {
        switch (step++ % 6)
        {
            case 0:
                manager.rollGlobalDice();
                break;
            case 1:
                manager.undo(); // back to the six full riffs
                break;
            case 2:
                manager.redo();
                break;
            case 3:
                manager.beginUndoTransaction();
                manager.getRiff (step % ZLManager::numRiffs).generateSequence (5);
                manager.endUndoTransaction();
                break;
            case 4:
                manager.exportAllRiffsToMidiFile (exportFile);
                break;
            default:
                manager.undo();
                manager.undo();
                break;
        }
        ++operations;
    };

    for (auto _ : state)
    {
        processor->resetLockWaitStatistics();
        std::atomic<uint64_t> audioActivity{0};
        BlockHooks hooks;
        hooks.activity = &audioActivity;
        const HoldProbe probe (*processor, audioActivity);
        const auto times = runOnAudioThread (*processor, blocksToRun(), Pace::realPeriod, hooks, userWork);

        state.SetIterationTime (times.mean());
        reportFractions (state, times, false);
        const double longestWait =
            std::max (times.longestCallbackLockWait, processor->getLongestLockWaitSeconds());
        state.counters["longest_wait_us"] = longestWait * 1.0e6;
        state.counters["longest_hold_us"] = probe.longestSeconds() * 1.0e6;
        state.counters["user_operations"] = operations;
    }
    exportFile.deleteFile();
}
} // namespace

BENCHMARK (lockWaitWhileTheUserWorks)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
