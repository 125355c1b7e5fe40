/*
 * Runs a processor's blocks on a separate thread while the calling thread keeps the message loop
 * going, and turns the measured times into benchmark counters. A bench makes a processor, may load
 * it with the heavy pattern, and passes it to the run. The audio thread fills one slot per block
 * in vectors sized beforehand, and the caller reads them only after joining that thread. The
 * statistics each work on a filtered copy of those times, so the recorded order is kept and
 * wall-clock, processor and marked-only figures come from one run.
 */
#include "AudioThreadRun.h"

#include "app/ZLWrapperType.h"
#include "app/platform/ZLThreadRole.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <numeric>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <time.h>

namespace kestro::bench
{
// Text that atoi reads as zero or less, such as "abc" or "-5", falls back to the default just as
// an unset variable does; "500" gives 500.
int blocksToRun (int defaultBlocks)
{
    if (const char* text = std::getenv ("KESTRO_BENCH_BLOCKS"))
        if (const int n = std::atoi (text); n > 0)
            return n;
    return defaultBlocks;
}

std::unique_ptr<ZLProcessor> makeProcessor()
{
    // Set before construction, so the type is already in place when the constructor runs.
    ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);
    auto processor = std::make_unique<ZLProcessor>();
    // No inputs and two outputs, matching the two-channel buffer that runOnAudioThread passes in.
    processor->setPlayConfigDetails (0, 2, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

void loadWorstCase (ZLProcessor& processor)
{
    auto& manager = processor.getManager();
    manager.setGategridMode (ZLManager::GategridMode::poly);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        auto& riff = manager.getRiff (r);
        riff.setNoteLength (ZLNoteLength::sixtyFourth);
        // The fields below are written directly, so the riff's lock is held until the end of this
        // riff's pass.
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        riff.gategridBlocks.fill (1);
        riff.gategridLocks.fill (0);
        riff.notes.clear();
        // Notes lie end to end: note 0 starts at 0, note 1 at 25 and note 127 at 3175, each 25
        // long. The third value moves by 7 and wraps within 40 to 87.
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
    processor.getPlayhead().setTempo (200.0);
}

//==============================================================================
namespace
{
// Relies on marked having one entry per block, in the same order as both time vectors. With
// markedOnly and no marked block the result is empty, which the callers report as 0.
std::vector<double> chosen (const BlockTimes& t, bool markedOnly, bool cpu = false)
{
    const auto& source = cpu ? t.cpuSeconds : t.seconds;
    std::vector<double> out;
    out.reserve (source.size());
    for (size_t i = 0; i < source.size(); ++i)
        if (!markedOnly || t.marked[i] != 0)
            out.push_back (source[i]);
    return out;
}

} // namespace

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1.0e-9;
}

bool becomeRealtime()
{
    sched_param param{};
    param.sched_priority = std::min (80, sched_get_priority_max (SCHED_FIFO));
    // The call returns an error number rather than setting errno, and 0 means the new scheduling
    // took effect.
    return pthread_setschedparam (pthread_self(), SCHED_FIFO, &param) == 0;
}

double BlockTimes::mean (bool markedOnly, bool cpu) const
{
    const auto v = chosen (*this, markedOnly, cpu);
    return v.empty() ? 0.0 : std::accumulate (v.begin(), v.end(), 0.0) / (double) v.size();
}

// Nearest-rank percentile, so the result is a time that was really measured, never an interpolated
// one. p must be above 0.
double BlockTimes::percentile (double p, bool markedOnly, bool cpu) const
{
    auto v = chosen (*this, markedOnly, cpu);
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    // With p 0.999 and 20,000 blocks the rank is 19,980 and the index 19,979, leaving 20 values
    // after it. Below 1,000 blocks the rank rounds up to the last value, so p99.9 equals the
    // worst.
    const auto index = (size_t) std::min<double> ((double) v.size() - 1.0, std::ceil (p * (double) v.size()) - 1.0);
    return v[index];
}

double BlockTimes::worst (bool markedOnly, bool cpu) const
{
    const auto v = chosen (*this, markedOnly, cpu);
    return v.empty() ? 0.0 : *std::max_element (v.begin(), v.end());
}

size_t BlockTimes::count (bool markedOnly) const
{
    return chosen (*this, markedOnly).size();
}

BlockTimes runOnAudioThread (ZLProcessor& processor, int blocks, Pace pace, const BlockHooks& hooks,
                             const std::function<void()>& whileWaiting)
{
    BlockTimes times;
    // Sized before the thread starts, so storing a result never allocates during the run.
    times.seconds.assign ((size_t) blocks, 0.0);
    times.cpuSeconds.assign ((size_t) blocks, 0.0);
    times.marked.assign ((size_t) blocks, 0);
    times.waitSeconds.assign ((size_t) blocks, 0.0);
    std::atomic<bool> finished{false};

    std::thread audioThread (
        [&]
        {
            ZLThreadRole::markAudioThread(); // as the device's thread marks itself
            using Clock = std::chrono::steady_clock;
            // Back to back, a real-time thread would use up the system's real-time share and be held
            // off for the rest of each second; only a paced run has the idle time a device leaves.
            times.realtime = pace == Pace::realPeriod && becomeRealtime();
            juce::AudioBuffer<float> audio (2, blockSize);
            juce::MidiBuffer midi;
            // Room is reserved up front so that adding events is unlikely to allocate inside a
            // timed block.
            midi.ensureSize (32768);
            const auto period = std::chrono::duration_cast<Clock::duration> (
                std::chrono::duration<double> (blockPeriodSeconds));
            auto due = Clock::now();

            for (int block = 0; block < blocks; ++block)
            {
                if (pace == Pace::realPeriod)
                {
                    std::this_thread::sleep_until (due);
                    // The due time advances from the schedule, not from the wake-up. After an
                    // overrun the next sleep returns at once and the run catches up instead of
                    // drifting.
                    due += period;
                }

                midi.clear();
                if (hooks.fillMidi)
                    hooks.fillMidi (block, midi);

                if (hooks.asking)
                    hooks.asking();
                // Raised before the clock is read and the lock requested, so HoldProbe also
                // discards waits that overlap this thread's queueing.
                if (hooks.activity != nullptr)
                    ++*hooks.activity;
                const auto asked = Clock::now();
                double waitedSeconds = 0.0;
                {
                    const juce::ScopedLock sl (processor.getCallbackLock());
                    const auto started = Clock::now();
                    // The processor clock is read inside the wall-clock span, so the wall time
                    // includes the small cost of these two readings.
                    const auto cpuStarted = threadCpuSeconds();
                    processor.processBlock (audio, midi);
                    times.cpuSeconds[(size_t) block] = threadCpuSeconds() - cpuStarted;
                    const auto ended = Clock::now();

                    times.seconds[(size_t) block] = std::chrono::duration<double> (ended - started).count();
                    waitedSeconds = std::chrono::duration<double> (started - asked).count();
                    times.waitSeconds[(size_t) block] = waitedSeconds;
                    times.longestCallbackLockWait = std::max (times.longestCallbackLockWait, waitedSeconds);
                }
                if (hooks.activity != nullptr)
                    ++*hooks.activity;
                benchmark::DoNotOptimize (audio.getReadPointer (0));
                if (hooks.waited)
                    hooks.waited (waitedSeconds);

                // Called after the lock is released but before the next block, so the hook sees
                // the state this block left behind.
                if (hooks.mark)
                    times.marked[(size_t) block] = hooks.mark (processor) ? 1 : 0;
            }
            finished = true;
        });

    // The message thread: notifications from the blocks, and the user's work.
    while (!finished)
    {
        if (whileWaiting)
            whileWaiting();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    // The lambda holds references to this function's locals, so the thread must end before they
    // are returned or destroyed.
    audioThread.join();
    // Gives messages posted by the last blocks a chance to be delivered.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return times;
}

// The prefix keeps two reports on one state apart: the loop-boundary bench reports marked blocks
// without one and every block under "all_". Blocks is a count and realtime a 0 or 1 flag; the rest
// are fractions, so 1.161 ms reads as about 0.1.
void reportFractions (benchmark::State& state, const BlockTimes& times, bool markedOnly, const char* prefix)
{
    const std::string p (prefix);
    state.counters[p + "blocks"] = (double) times.count (markedOnly);
    state.counters[p + "realtime"] = times.realtime ? 1.0 : 0.0;
    state.counters[p + "mean"] = times.mean (markedOnly) / blockPeriodSeconds;
    state.counters[p + "p99.9"] = times.percentile (0.999, markedOnly) / blockPeriodSeconds;
    state.counters[p + "worst"] = times.worst (markedOnly) / blockPeriodSeconds;
    state.counters[p + "cpu_mean"] = times.mean (markedOnly, true) / blockPeriodSeconds;
    state.counters[p + "cpu_p99.9"] = times.percentile (0.999, markedOnly, true) / blockPeriodSeconds;
    state.counters[p + "cpu_worst"] = times.worst (markedOnly, true) / blockPeriodSeconds;

    // The callback lock's wait before each block added to the block: what the device's deadline sees.
    BlockTimes withWait = times;
    // Added block by block before ranking, since the longest wait and the slowest block may not
    // coincide: blocks of 2 ms and 1 ms with waits of 0 and 1.5 ms give a worst of 2.5 ms, not
    // 3.5.
    for (size_t i = 0; i < withWait.seconds.size(); ++i)
        withWait.seconds[i] += times.waitSeconds[i];
    state.counters[p + "with_wait_p99.9"] = withWait.percentile (0.999, markedOnly) / blockPeriodSeconds;
    state.counters[p + "with_wait_worst"] = withWait.worst (markedOnly) / blockPeriodSeconds;
}
} // namespace kestro::bench
