// What the machine itself takes from an audio thread: the same paced real-time thread as the
// block benches, but each "block" only reads the clock for a fixed time. Any gap between two
// readings is time the thread was not running, so the longest gap is a floor under every worst
// block and every lock wait the other benches report on this machine. The thread's own processor
// time across that gap tells whether the system saw it as running all along (a stalled virtual
// processor) or as waiting (another thread ran).
#include "AudioThreadRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace kestro::bench;

namespace
{
void machineStalls (benchmark::State& state)
{
    // About as long as the heaviest block takes, so the stalls it meets are counted alike.
    const auto busy = std::chrono::microseconds (state.range (0));
    const int blocks = blocksToRun();

    for (auto _ : state)
    {
        using Clock = std::chrono::steady_clock;
        double longestGap = 0.0;
        double cpuAcrossLongestGap = 0.0;
        double longestBlock = 0.0;
        int gapsOver100us = 0;
        int gapsOver1ms = 0;
        bool realtime = false;

        std::thread audioThread (
            [&]
            {
                realtime = becomeRealtime();
                const auto period = std::chrono::duration_cast<Clock::duration> (
                    std::chrono::duration<double> (blockPeriodSeconds));
                auto due = Clock::now();
                for (int block = 0; block < blocks; ++block)
                {
                    std::this_thread::sleep_until (due);
                    due += period;

                    const auto started = Clock::now();
                    auto last = started;
                    double lastCpu = threadCpuSeconds();
                    for (;;)
                    {
                        const auto now = Clock::now();
                        const double cpu = threadCpuSeconds();
                        const double gap = std::chrono::duration<double> (now - last).count();
                        if (gap > longestGap)
                        {
                            longestGap = gap;
                            cpuAcrossLongestGap = cpu - lastCpu;
                        }
                        last = now;
                        lastCpu = cpu;
                        gapsOver100us += gap > 100.0e-6 ? 1 : 0;
                        gapsOver1ms += gap > 1.0e-3 ? 1 : 0;
                        if (now - started >= busy)
                            break;
                    }
                    longestBlock = std::max (longestBlock, std::chrono::duration<double> (last - started).count());
                }
            });
        audioThread.join();

        state.SetIterationTime (longestGap);
        state.counters["blocks"] = blocks;
        state.counters["realtime"] = realtime ? 1.0 : 0.0;
        state.counters["longest_gap_us"] = longestGap * 1.0e6;
        state.counters["longest_gap"] = longestGap / blockPeriodSeconds;
        state.counters["longest_gap_cpu_us"] = cpuAcrossLongestGap * 1.0e6;
        state.counters["worst_block"] = longestBlock / blockPeriodSeconds;
        state.counters["gaps_over_100us"] = gapsOver100us;
        state.counters["gaps_over_1ms"] = gapsOver1ms;
    }
}
} // namespace

BENCHMARK (machineStalls)->Arg (200)->UseManualTime()->Iterations (1)->Unit (benchmark::kMicrosecond);
