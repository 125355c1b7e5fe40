#include "generation/ZLGenreGenerator.h"

#include <benchmark/benchmark.h>

// One genre riff as the Bass Hooks style asks for it: 32 sixteenths, the engine picks genre and groove.
static void genreRiffEightBeats (benchmark::State& state)
{
    ZLGenreParams params;
    params.root = 36;
    params.scaleType = 4;
    params.lowNote = 28;
    params.highNote = 60;
    params.lengthBeats = 8.0;
    params.gridBeats = 0.25;
    params.energy = 0.8f;
    params.density = 0.7f;
    params.variation = 0.4f;
    params.mono = true;
    params.slides = true;
    params.bends = true;
    params.ghostNotes = true;

    ZLGenreOptions options; // genre and groove chosen at random, pickups on, no zones
    uint32_t seed = 1;
    for (auto _ : state)
    {
        params.seed = seed++;
        auto result = generateGenreRiff (params, options);
        benchmark::DoNotOptimize (result.notes.data());
    }
}
BENCHMARK (genreRiffEightBeats)->Unit (benchmark::kMicrosecond);

// The heaviest case the engine meets: eight bars on an eighth-of-a-beat grid with every rule on.
static void genreRiffThirtyTwoBeatsEverythingOn (benchmark::State& state)
{
    ZLGenreParams params;
    params.lengthBeats = 32.0;
    params.gridBeats = 0.125;
    params.energy = 1.0f;
    params.density = 1.0f;
    params.variation = 1.0f;
    params.velocitySpread = 20;
    params.mono = true;
    params.slides = true;
    params.bends = true;
    params.ghostNotes = true;
    params.ratchets = true;

    ZLGenreOptions options;
    options.zoneStrength = 1.0f;
    options.zones = { { 8.0, 8.0, 50 }, { 24.0, 4.0, 45 } };

    uint32_t seed = 1;
    for (auto _ : state)
    {
        params.seed = seed++;
        auto result = generateGenreRiff (params, options);
        benchmark::DoNotOptimize (result.notes.data());
    }
}
BENCHMARK (genreRiffThirtyTwoBeatsEverythingOn)->Unit (benchmark::kMicrosecond);
