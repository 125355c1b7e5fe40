// How long the audio thread waits for a lock while the user works: blocks run at the real period on
// an audio thread while the message thread loops over undo, redo, whole-riff generation, the global
// dice (in both randomisation engines), MIDI export and a remix recall on six full riffs. Reports the
// audio thread's longest wait for any lock (the callback lock before a block, a riff's or the MIDI
// manager's lock inside it), how many blocks waited over 50 and 100 µs, and its worst block. The
// message thread's holds of the callback lock and the riffs' locks are timed exactly, through wrappers
// of the mutex calls (no other thread takes the locks, so the audio thread waits only for what the
// product makes it wait for). Waits and holds are told per operation, with the message thread's own
// processor time during the hold beside the wall-clock time: a hold much longer than that time is the
// system running something else, not the operation's work. Such holds are told apart by what the
// holder did meanwhile (waited, was preempted, or its virtual processor did not run), and each hold's
// work is also given at its fastest repetition, which the machine's interruptions cannot lengthen.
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
#include <sys/resource.h>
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
long heldVoluntarySwitches = 0, heldInvoluntarySwitches = 0;
/** Long held-off holds by what the holder did meanwhile: it waited for something (a voluntary
    switch), the scheduler gave its processor to another thread (an involuntary one), or neither
    (its virtual processor was not running). */
int heldOffBlocked = 0, heldOffPreempted = 0, heldOffStoodStill = 0;
Work heldKind = Work::messageLoop;
std::array<Hold, (size_t) Work::count> longest{};
std::array<double, (size_t) Work::count> mostCpu{};
/** Holds per kind, those in which the holder worked 100 µs or more, and those that lasted 100 µs or
    more on the clock while the holder ran for less than half of it (the system ran something else). */
std::array<int, (size_t) Work::count> holds{}, longWorkedHolds{}, longHeldOffHolds{};
/** The work of each hold without the machine's share: the same operation on the same riffs makes the
    same holds in the same order, so each hold's least processor time over its repetitions is what
    its work costs; the machine's interruptions only ever add to it. Per kind and hold number. */
constexpr size_t maxHoldsPerOperation = 4096;
std::array<std::array<double, maxHoldsPerOperation>, (size_t) Work::count> leastCpuPerPosition{};
std::array<std::array<int, maxHoldsPerOperation>, (size_t) Work::count> repetitionsPerPosition{};
uint64_t operationTag = 0;
size_t holdNumber = 0, heldPosition = 0;

/** The largest least processor time of any hold of a kind seen at least three times. */
double heaviestHoldWork (size_t kind)
{
    double heaviest = 0.0;
    for (size_t n = 0; n < maxHoldsPerOperation; ++n)
        if (repetitionsPerPosition[kind][n] >= 3)
            heaviest = std::max (heaviest, leastCpuPerPosition[kind][n]);
    return heaviest;
}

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
/** Releases of each watched lock by the message thread: a wait that spans several was passed over
    by the holder taking the lock again before the waiter woke. */
std::array<std::atomic<uint64_t>, numWatched> releases{};
struct Wait
{
    double wall = 0.0;
    double afterRelease = 0.0;
    uint64_t releasesDuring = 0;
    int lockIndex = 0;
};
Wait longestWait;
int longWaits = 0, longWaitsMostlyAfterRelease = 0, longWaitsPassedOver = 0;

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
    const auto tag = work->current();
    heldKind = WorkTag::kindOf (tag);
    if (tag != operationTag)
    {
        operationTag = tag;
        holdNumber = 0;
    }
    heldPosition = holdNumber++;
    heldWall = clockSeconds (CLOCK_MONOTONIC);
    heldCpu = clockSeconds (CLOCK_THREAD_CPUTIME_ID);
    rusage usage{};
    getrusage (RUSAGE_THREAD, &usage);
    heldVoluntarySwitches = usage.ru_nvcsw;
    heldInvoluntarySwitches = usage.ru_nivcsw;
}

/** Passes a lock call's result on, timing the hold when the call took the lock. */
int lockedIfTaken (const void* mutex, int result)
{
    if (result == 0)
        locked (mutex);
    return result;
}

/** Every release of a watched lock by the message thread, inner ones too (a waiter may be let in),
    stamped once the lock is free. */
void released (const void* mutex)
{
    const auto i = (size_t) indexOf (mutex);
    lastRelease[i].store (clockSeconds (CLOCK_MONOTONIC), std::memory_order_relaxed);
    releases[i].fetch_add (1, std::memory_order_relaxed);
}

void unlocking (const void* mutex)
{
    const int i = indexOf (mutex);
    if (i < 0 || depth == 0)
        return;
    if (--depth > 0)
        return;
    const Hold h{clockSeconds (CLOCK_MONOTONIC) - heldWall, clockSeconds (CLOCK_THREAD_CPUTIME_ID) - heldCpu,
                 heldKind, heldIndex};
    auto& l = longest[(size_t) h.work];
    if (h.wall > l.wall)
        l = h;
    mostCpu[(size_t) h.work] = std::max (mostCpu[(size_t) h.work], h.holderCpu);
    if (heldPosition < maxHoldsPerOperation)
    {
        auto& least = leastCpuPerPosition[(size_t) h.work][heldPosition];
        auto& seen = repetitionsPerPosition[(size_t) h.work][heldPosition];
        least = seen++ == 0 ? h.holderCpu : std::min (least, h.holderCpu);
    }
    ++holds[(size_t) h.work];
    if (h.holderCpu >= 100.0e-6)
        ++longWorkedHolds[(size_t) h.work];
    ++holdCpuMicroseconds[(size_t) h.work][std::min (cpuBuckets - 1, (size_t) (h.holderCpu * 1.0e6))];
    if (h.wall >= 100.0e-6 && h.heldOff())
    {
        ++longHeldOffHolds[(size_t) h.work];
        rusage usage{};
        getrusage (RUSAGE_THREAD, &usage);
        if (usage.ru_nvcsw > heldVoluntarySwitches)
            ++heldOffBlocked;
        else if (usage.ru_nivcsw > heldInvoluntarySwitches)
            ++heldOffPreempted;
        else
            ++heldOffStoodStill;
    }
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
    const uint64_t releasesBefore = releases[(size_t) i].load (std::memory_order_relaxed);
    const int result = lock();
    const double got = clockSeconds (CLOCK_MONOTONIC);
    const double released = lastRelease[(size_t) i].load (std::memory_order_relaxed);
    const Wait w{got - asked, released > asked ? std::max (0.0, got - released) : 0.0,
                 releases[(size_t) i].load (std::memory_order_relaxed) - releasesBefore, i};
    if (w.wall > longestWait.wall)
        longestWait = w;
    if (w.wall >= 100.0e-6)
    {
        ++longWaits;
        if (w.afterRelease > 0.5 * w.wall)
            ++longWaitsMostlyAfterRelease;
        if (w.releasesDuring > 1)
            ++longWaitsPassedOver;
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
    const bool watched = exactHolds::indexOf (mutex) >= 0 && exactHolds::depth > 0;
    exactHolds::unlocking (mutex);
    const int result = real (mutex);
    if (watched)
        exactHolds::released (mutex);
    return result;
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
        double longestHold = 0.0, mostHoldCpu = 0.0, heaviestWork = 0.0;
        int longWorked = 0, longHeldOff = 0;
        std::printf ("longest hold by the message thread per operation (wall µs / its processor µs in the hold):\n");
        for (size_t k = 0; k < (size_t) Work::count; ++k)
        {
            const auto& h = exactHolds::longest[k];
            const std::string name (workNames[k]);
            state.counters["hold_" + name + "_us"] = h.wall * 1.0e6;
            state.counters["hold_" + name + "_cpu_us"] = exactHolds::mostCpu[k] * 1.0e6;
            state.counters["hold_" + name + "_work_us"] = exactHolds::heaviestHoldWork (k) * 1.0e6;
            heaviestWork = std::max (heaviestWork, exactHolds::heaviestHoldWork (k));
            state.counters["wait_" + name + "_us"] = longestWaitPerWork[k] * 1.0e6;
            longestHold = std::max (longestHold, h.wall);
            mostHoldCpu = std::max (mostHoldCpu, exactHolds::mostCpu[k]);
            longWorked += exactHolds::longWorkedHolds[k];
            longHeldOff += exactHolds::longHeldOffHolds[k];
            if (h.wall > 0.0)
                std::printf ("  %-15s %-9s %9.1f / %9.1f%s; processor time per hold: median under %.0f, 99.9 %% "
                             "under %.0f, most %.1f; heaviest hold at its fastest %.1f; %d of %d holds worked 100 µs "
                             "or more, %d lasted 100 µs with the holder held off\n",
                             workNames[k],
                             h.lockIndex == 0 ? "callback" : ("riff " + std::to_string (h.lockIndex)).c_str(),
                             h.wall * 1.0e6, h.holderCpu * 1.0e6,
                             h.heldOff() ? " (holder mostly held off)" : "",
                             exactHolds::holdCpuPercentile (k, 0.5), exactHolds::holdCpuPercentile (k, 0.999),
                             exactHolds::mostCpu[k] * 1.0e6, exactHolds::heaviestHoldWork (k) * 1.0e6,
                             exactHolds::longWorkedHolds[k], exactHolds::holds[k], exactHolds::longHeldOffHolds[k]);
        }
        state.counters["longest_hold_us"] = longestHold * 1.0e6;
        // The most the message thread worked in one hold: what load does not lengthen.
        state.counters["longest_hold_cpu_us"] = mostHoldCpu * 1.0e6;
        // The same, each hold at its fastest repetition: the work alone.
        state.counters["heaviest_hold_work_us"] = heaviestWork * 1.0e6;
        state.counters["long_worked_holds"] = longWorked;
        state.counters["long_held_off_holds"] = longHeldOff;

        std::printf ("long holds with the holder held off: %d waited for something inside, %d preempted, %d with "
                     "the holder's processor not running\n",
                     exactHolds::heldOffBlocked, exactHolds::heldOffPreempted, exactHolds::heldOffStoodStill);
        const auto& w = exactHolds::longestWait;
        std::printf ("longest blocking wait of the audio thread %.1f µs (%s), %.1f µs of it after the holder let go, "
                     "%llu releases by the holder during it; "
                     "%d waits of 100 µs or more, %d of them mostly after the holder let go, %d passed over (the holder "
                     "took the lock again before the waiter woke)\n",
                     w.wall * 1.0e6, w.lockIndex == 0 ? "callback lock" : ("riff " + std::to_string (w.lockIndex)).c_str(),
                     w.afterRelease * 1.0e6, (unsigned long long) w.releasesDuring,
                     exactHolds::longWaits,
                     exactHolds::longWaitsMostlyAfterRelease, exactHolds::longWaitsPassedOver);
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
