// Time to generate one whole riff per style, over 1,000 seeds. A regeneration of all six riffs at a loop
// boundary runs inside one audio block (11.61 ms at 512 samples and 44.1 kHz), so one riff should take
// well under 1 ms.
#include "engine/ZLScaleDefinition.h"
#include "generation/ZLGuitarGenerator.h"
#include "generation/ZLHookGenerator.h"
#include "generation/ZLLeadArpsGenerator.h"
#include "generation/ZLPulseGenerator.h"
#include "generation/ZLStyleParams.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace
{
// One benchmark iteration covers all the seeds, so a time reported in milliseconds reads as
// microseconds per riff: 50 ms over 1,000 riffs is 50 µs each.
constexpr int seedCount = 1000;

// The type counts from 1: type 4 reads entry 3 of the table, and 0 would wrap to an index far
// outside it.
std::vector<int> scalePitches (int root, uint16_t type, int low, int high)
{
    std::vector<int> pitches;
    const auto& degrees = kBuiltInScales[(size_t) type - 1].degrees;
    // The second modulo keeps the degree in 0 to 11 for pitches below the root: with root 9, pitch
    // 4 gives -5, then 7, the same degree as pitch 40.
    for (int p = low; p <= high; ++p)
        if (degrees.count ((uint8_t) (((p - root) % 12 + 12) % 12)) != 0)
            pitches.push_back (p);
    return pitches;
}

// The random engine is seeded for every style, though only the hook and lead arps generators take
// it, so its set-up is part of each measured time.
void generateOne (int style, const ZLStyleParams& params, const std::vector<int>& pitches,
                  ZLGeneratedRiff& riff)
{
    std::mt19937 rng (params.seed);
    switch (style)
    {
        case zlStylePulse:
            ZLPulseGenerator::generate (params, riff);
            break;
        case zlStyleHook:
            ZLHookGenerator::generate (params, rng, pitches, 0, 32, riff);
            break;
        case zlStyleGuitar:
            ZLGuitarGenerator::generate (params, riff);
            break;
        default:
            ZLLeadArpsGenerator::generate (params, rng, pitches, riff);
            break;
    }
}

void styleRiff (benchmark::State& state)
{
    const int style = (int) state.range (0);
    ZLStyleFrame frame;
    frame.scaleRoot = 9;
    frame.scaleType = 4;
    frame.windowLow = 40;
    frame.windowHigh = 84;
    auto params = makeStyleParamsForFrame (frame, getStyleName (style));
    const auto pitches = scalePitches (frame.scaleRoot, frame.scaleType, params.pitchLow, params.pitchHigh);

    // Allocated before the loop and overwritten by each iteration, so the median and worst come
    // from the last iteration alone.
    std::vector<double> micros ((size_t) seedCount);

    for (auto _ : state)
    {
        for (int seed = 0; seed < seedCount; ++seed)
        {
            // Every iteration repeats seeds 0 to 999, which keeps the work the same between
            // iterations and runs.
            params.seed = (uint32_t) seed;
            // Built before the clock starts: its construction counts in the benchmark's own time
            // but not in the per-riff figures.
            ZLGeneratedRiff riff;
            const auto start = std::chrono::steady_clock::now();
            generateOne (style, params, pitches, riff);
            const auto end = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize (riff.size());
            micros[(size_t) seed] = std::chrono::duration<double, std::micro> (end - start).count();
        }
    }

    std::sort (micros.begin(), micros.end());
    // With 1,000 sorted times this is index 500, the upper of the two middle values.
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["worst_us"] = micros.back();
    state.SetLabel (getStyleName (style).toStdString());
}
} // namespace

BENCHMARK (styleRiff)
    ->Arg (zlStylePulse)
    ->Arg (zlStyleHook)
    ->Arg (zlStyleGuitar)
    ->Arg (zlStyleLeadArps)
    ->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
