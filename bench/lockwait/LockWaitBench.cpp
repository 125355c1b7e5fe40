// How long the audio thread waits for a lock while the user works: blocks run at the real period on
// an audio thread while the message thread loops over undo, redo, whole-riff generation, the global
// dice (in both randomisation engines), MIDI export and a remix recall on six full riffs. Reports the
// audio thread's longest wait for any lock (the callback lock before a block, a riff's or the MIDI
// manager's lock inside it), how many blocks waited over 50 and 100 µs, and its worst block. The
// message thread's holds of the callback lock and the riffs' locks are timed exactly, through wrappers
// of the mutex calls (no other thread takes the locks, so the audio thread waits only for what the
// product makes it wait for). Waits and holds are told per operation, with the message thread's own
// processor time during the hold beside the wall-clock time: a hold much longer than that time is the
// system running something else, not the operation's work.
// Goal: the longest wait under 100 µs.
#include "engine/AudioThreadRun.h"
#include "JuceBenchmarkMain.h"

#include "app/ZLGlobalSettingsManager.h"
#include "midi/ZLPerformanceManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <pthread.h>
#include <string>
#include <time.h>
#include <vector>

using namespace kestro::bench;

namespace
{
/** What the message thread is doing. */
enum class Work : int
{
    undo,
    redo,
    generation,
    dice,
    diceEachRiff,
    exportMidi,
    recall,
    messageLoop,
    count
};

constexpr std::array<const char*, (size_t) Work::count> workNames{
    "undo", "redo", "generation", "dice", "dice_each_riff", "export", "recall", "message_loop"};

/** The message thread's current work: a running number in the high bits, so that two runs of the
    same operation differ, and the kind in the low byte. */
class WorkTag
{
public:
    void begin (Work w) { tag = ((++sequence) << 8) | (uint64_t) w; }
    uint64_t current() const { return tag.load(); }
    static Work kindOf (uint64_t t) { return (Work) (t & 0xff); }

private:
    uint64_t sequence = 0;
    std::atomic<uint64_t> tag{(uint64_t) Work::messageLoop};
};

/** One observed hold: its wall-clock length and the holder's processor time meanwhile. */
struct Hold
{
    double wall = 0.0;
    double holderCpu = 0.0;
    Work work = Work::messageLoop;
    int lockIndex = 0; // 0 the callback lock, 1 to 6 a riff's

    /** The holder ran for less than half of it: the system ran something else, or its processor
        stood still uncounted. */
    bool heldOff() const { return holderCpu < 0.5 * wall; }
};

/** Exact holds by the message thread: every pthread mutex lock and unlock in this program passes
    through the wrappers below, which time the watched locks (the callback lock and the riffs')
    while the message thread holds them, in wall-clock and in the thread's own processor time. */
namespace exactHolds
{
constexpr size_t numWatched = 1 + ZLManager::numRiffs;
std::atomic<bool> active{false};
pthread_t messageThread{};
std::array<const void*, numWatched> watched{};
const WorkTag* work = nullptr;

// The outermost hold of any watched lock: what the audio thread may wait for. Locks taken inside
// it are not timed, so the clocks are read twice per hold only.
int depth = 0;
int heldIndex = 0;
double heldWall = 0.0, heldCpu = 0.0;
Work heldKind = Work::messageLoop;
std::array<Hold, (size_t) Work::count> longest{};
std::array<double, (size_t) Work::count> mostCpu{};
/** Holds per kind, those in which the holder worked 100 µs or more, and those that lasted 100 µs or
    more on the clock while the holder ran for less than half of it (the system ran something else). */
std::array<int, (size_t) Work::count> holds{}, longWorkedHolds{}, longHeldOffHolds{};
/** The holder's processor time per hold, in whole microseconds (the last bucket takes the rest). */
constexpr size_t cpuBuckets = 1000;
std::array<std::array<int, cpuBuckets>, (size_t) Work::count> holdCpuMicroseconds{};

/** The processor time under which the given fraction of a kind's holds stayed, in µs. */
double holdCpuPercentile (size_t kind, double fraction)
{
    const auto& counts = holdCpuMicroseconds[kind];
    const double wanted = fraction * (double) holds[kind];
    double seen = 0.0;
    for (size_t us = 0; us < cpuBuckets; ++us)
        if ((seen += counts[us]) >= wanted)
            return (double) us + 1.0;
    return (double) cpuBuckets;
}

// The audio thread's blocking waits on the watched locks, against the message thread's releases: a
// wait that goes on long after the holder let go is the waiter's own wake-up (on a virtual machine,
// its idle processor coming back), not the hold.
std::array<std::atomic<double>, numWatched> lastRelease{};
struct Wait
{
    double wall = 0.0;
    double afterRelease = 0.0;
};
Wait longestWait;
int longWaits = 0, longWaitsMostlyAfterRelease = 0;

double clockSeconds (clockid_t clock)
{
    timespec ts{};
    clock_gettime (clock, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}

int watchedIndex (const void* mutex)
{
    for (size_t i = 0; i < numWatched; ++i)
        if (watched[i] == mutex)
            return (int) i;
    return -1;
}

int indexOf (const void* mutex)
{
    if (!active.load (std::memory_order_relaxed) || !pthread_equal (pthread_self(), messageThread))
        return -1;
    return watchedIndex (mutex);
}

void locked (const void* mutex)
{
    const int i = indexOf (mutex);
    if (i < 0 || depth++ > 0)
        return;
    heldIndex = i;
    heldKind = WorkTag::kindOf (work->current());
    heldWall = clockSeconds (CLOCK_MONOTONIC);
    heldCpu = clockSeconds (CLOCK_THREAD_CPUTIME_ID);
}

/** Passes a lock call's result on, timing the hold when the call took the lock. */
int lockedIfTaken (const void* mutex, int result)
{
    if (result == 0)
        locked (mutex);
    return result;
}

void unlocking (const void* mutex)
{
    const int i = indexOf (mutex);
    if (i < 0 || depth == 0)
        return;
    // Every release of a watched lock by the message thread, inner ones too: a waiter may be let in.
    lastRelease[(size_t) i].store (clockSeconds (CLOCK_MONOTONIC), std::memory_order_relaxed);
    if (--depth > 0)
        return;
    const Hold h{clockSeconds (CLOCK_MONOTONIC) - heldWall, clockSeconds (CLOCK_THREAD_CPUTIME_ID) - heldCpu,
                 heldKind, heldIndex};
    auto& l = longest[(size_t) h.work];
    if (h.wall > l.wall)
        l = h;
    mostCpu[(size_t) h.work] = std::max (mostCpu[(size_t) h.work], h.holderCpu);
    ++holds[(size_t) h.work];
    if (h.holderCpu >= 100.0e-6)
        ++longWorkedHolds[(size_t) h.work];
    ++holdCpuMicroseconds[(size_t) h.work][std::min (cpuBuckets - 1, (size_t) (h.holderCpu * 1.0e6))];
    if (h.wall >= 100.0e-6 && h.heldOff())
        ++longHeldOffHolds[(size_t) h.work];
}

/** The library's own mutex call of the given name, which a wrapper below passes on to. Looked up
    once, at the wrapper's first call. */
class Next
{
public:
    explicit Next (const char* name)
        : fn (reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name)))
    {
    }
    int operator() (pthread_mutex_t* mutex) const { return fn (mutex); }

private:
    using Fn = int (*) (pthread_mutex_t*);
    Fn fn;
};

/** A blocking lock call by any thread but the message thread (only the audio thread takes the
    watched locks besides it): its wait, and how much of it came after the last release. */
template <typename Lock>
int timedWait (pthread_mutex_t* mutex, Lock&& lock)
{
    const int i = active.load (std::memory_order_relaxed) && !pthread_equal (pthread_self(), messageThread)
                      ? watchedIndex (mutex)
                      : -1;
    if (i < 0)
        return lock();
    const double asked = clockSeconds (CLOCK_MONOTONIC);
    const int result = lock();
    const double got = clockSeconds (CLOCK_MONOTONIC);
    const double released = lastRelease[(size_t) i].load (std::memory_order_relaxed);
    const Wait w{got - asked, released > asked ? got - released : 0.0};
    if (w.wall > longestWait.wall)
        longestWait = w;
    if (w.wall >= 100.0e-6)
    {
        ++longWaits;
        if (w.afterRelease > 0.5 * w.wall)
            ++longWaitsMostlyAfterRelease;
    }
    return result;
}

void start (ZLProcessor& processor, const WorkTag& messageWork)
{
    messageThread = pthread_self();
    work = &messageWork;
    watched[0] = &processor.getCallbackLock();
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        watched[(size_t) r + 1] = &processor.getManager().getRiff (r).getLock();
    active = true;
}
} // namespace exactHolds
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    static exactHolds::Next real ("pthread_mutex_lock");
    return exactHolds::lockedIfTaken (mutex, exactHolds::timedWait (mutex, [mutex] { return real (mutex); }));
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    static exactHolds::Next real ("pthread_mutex_trylock");
    return exactHolds::lockedIfTaken (mutex, real (mutex));
}

extern "C" int pthread_mutex_unlock (pthread_mutex_t* mutex)
{
    static exactHolds::Next real ("pthread_mutex_unlock");
    exactHolds::unlocking (mutex);
    return real (mutex);
}

namespace
{
void lockWaitWhileTheUserWorks (benchmark::State& state)
{
    auto processor = makeProcessor();
    loadWorstCase (*processor);
    auto& manager = processor->getManager();
    auto& settings = ZLGlobalSettingsManager::getInstance();
    const auto engineBefore = settings.randomizationEngine.load();
    processor->getPlayhead().setPlaying (true, false);
    const auto exportFile = juce::File::createTempFile (".mid");

    // A slot holding the six full riffs, recalled whole (every setting too) from its key.
    auto& performance = manager.getPerformanceManager();
    performance.storeRemix (0);
    const int remixKey = performance.getKeyZone (ZLPerformanceManager::PerformanceFeature::remixes).startNote;

    WorkTag work;
    int step = 0;
    int operations = 0;

    // The other engine: each riff rolled on its own, in place. Undone at once so the riffs stay full.
    const auto rollEachRiff = [&]
    {
        settings.randomizationEngine.store (1);
        work.begin (Work::diceEachRiff);
        manager.rollGlobalDice();
        work.begin (Work::undo);
        manager.undo();
        settings.randomizationEngine.store (engineBefore);
    };

    const auto userWork = [&]
    {
        switch (step++ % 8)
        {
            case 0:
                work.begin (Work::dice);
                manager.rollGlobalDice();
                break;
            case 1:
                work.begin (Work::undo);
                manager.undo(); // back to the six full riffs
                break;
            case 2:
                work.begin (Work::redo);
                manager.redo();
                break;
            case 3:
                work.begin (Work::generation);
                manager.beginUndoTransaction();
                manager.getRiff (step % ZLManager::numRiffs).generateSequence (5);
                manager.endUndoTransaction();
                break;
            case 4:
                work.begin (Work::exportMidi);
                manager.exportAllRiffsToMidiFile (exportFile);
                break;
            case 5:
                rollEachRiff();
                break;
            case 6:
                work.begin (Work::undo);
                manager.undo();
                manager.undo(); // back to the six full riffs
                break;
            default:
                // The slot holds the full riffs: they stay full.
                work.begin (Work::recall);
                performance.handleMidiMessage (juce::MidiMessage::noteOn (1, remixKey, (uint8_t) 100), false);
                performance.handleMidiMessage (juce::MidiMessage::noteOff (1, remixKey), false);
                break;
        }
        work.begin (Work::messageLoop);
        ++operations;
    };

    for (auto _ : state)
    {
        processor->resetLockWaitStatistics();
        std::array<double, (size_t) Work::count> longestWaitPerWork{};
        double longestWait = 0.0;
        uint64_t askedDuring = 0;
        // Each block's longest wait, for the spread below the longest.
        std::vector<double> blockWaits;
        blockWaits.reserve ((size_t) blocksToRun());

        BlockHooks hooks;
        hooks.asking = [&] { askedDuring = work.current(); };
        hooks.waited = [&] (double callbackLockWait)
        {
            // The riffs' and the MIDI manager's locks inside the block; the audio thread resets it.
            const double inside = processor->getLongestLockWaitSeconds();
            processor->resetLockWaitStatistics();
            const double w = std::max (callbackLockWait, inside);
            auto& perWork = longestWaitPerWork[(size_t) WorkTag::kindOf (askedDuring)];
            perWork = std::max (perWork, w);
            longestWait = std::max (longestWait, w);
            blockWaits.push_back (w);
        };

        exactHolds::start (*processor, work);
        const auto times = runOnAudioThread (*processor, blocksToRun(), Pace::realPeriod, hooks, userWork);
        exactHolds::active = false;

        state.SetIterationTime (times.mean());
        reportFractions (state, times, false);
        state.counters["longest_wait_us"] = longestWait * 1.0e6;
        std::sort (blockWaits.begin(), blockWaits.end());
        if (!blockWaits.empty())
            state.counters["wait_p99.9_us"] = blockWaits[(size_t) (0.999 * (double) (blockWaits.size() - 1))] * 1.0e6;
        for (const auto limit : {50, 100})
            state.counters["blocks_waiting_over_" + std::to_string (limit) + "us"] =
                (double) (blockWaits.end() - std::upper_bound (blockWaits.begin(), blockWaits.end(), limit * 1.0e-6));
        state.counters["user_operations"] = operations;

        // The holds, timed by the message thread itself.
        double longestHold = 0.0, mostHoldCpu = 0.0;
        int longWorked = 0, longHeldOff = 0;
        std::printf ("longest hold by the message thread per operation (wall µs / its processor µs in the hold):\n");
        for (size_t k = 0; k < (size_t) Work::count; ++k)
        {
            const auto& h = exactHolds::longest[k];
            const std::string name (workNames[k]);
            state.counters["hold_" + name + "_us"] = h.wall * 1.0e6;
            state.counters["hold_" + name + "_cpu_us"] = exactHolds::mostCpu[k] * 1.0e6;
            state.counters["wait_" + name + "_us"] = longestWaitPerWork[k] * 1.0e6;
            longestHold = std::max (longestHold, h.wall);
            mostHoldCpu = std::max (mostHoldCpu, exactHolds::mostCpu[k]);
            longWorked += exactHolds::longWorkedHolds[k];
            longHeldOff += exactHolds::longHeldOffHolds[k];
            if (h.wall > 0.0)
                std::printf ("  %-15s %-9s %9.1f / %9.1f%s; processor time per hold: median under %.0f, 99.9 %% "
                             "under %.0f, most %.1f; %d of %d holds worked 100 µs or more, %d lasted 100 µs with "
                             "the holder held off\n",
                             workNames[k],
                             h.lockIndex == 0 ? "callback" : ("riff " + std::to_string (h.lockIndex)).c_str(),
                             h.wall * 1.0e6, h.holderCpu * 1.0e6,
                             h.heldOff() ? " (holder mostly held off)" : "",
                             exactHolds::holdCpuPercentile (k, 0.5), exactHolds::holdCpuPercentile (k, 0.999),
                             exactHolds::mostCpu[k] * 1.0e6,
                             exactHolds::longWorkedHolds[k], exactHolds::holds[k], exactHolds::longHeldOffHolds[k]);
        }
        state.counters["longest_hold_us"] = longestHold * 1.0e6;
        // The most the message thread worked in one hold: what load does not lengthen.
        state.counters["longest_hold_cpu_us"] = mostHoldCpu * 1.0e6;
        state.counters["long_worked_holds"] = longWorked;
        state.counters["long_held_off_holds"] = longHeldOff;

        const auto& w = exactHolds::longestWait;
        std::printf ("longest blocking wait of the audio thread %.1f µs, %.1f µs of it after the holder let go; "
                     "%d waits of 100 µs or more, %d of them mostly after the holder let go\n",
                     w.wall * 1.0e6, w.afterRelease * 1.0e6, exactHolds::longWaits,
                     exactHolds::longWaitsMostlyAfterRelease);
        state.counters["longest_wait_after_release_us"] = w.afterRelease * 1.0e6;
        state.counters["long_waits"] = exactHolds::longWaits;
        state.counters["long_waits_mostly_after_release"] = exactHolds::longWaitsMostlyAfterRelease;
    }
    exportFile.deleteFile();
}
} // namespace

BENCHMARK (lockWaitWhileTheUserWorks)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return kestro::bench::runBenchmarksWithJuce (argc, argv);
}
