// Giving ids to 300,000 stored scales that have none, as the start does on the message thread before
// the window shows; "frames" is the mean time in 16 ms frames of painting.
#include "engine/ZLCustomScales.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr double kFrameSeconds = 0.016;

void customScales300kWithoutIds (benchmark::State& state)
{
    juce::MemoryOutputStream text;
    text << "<ZephlorvaneKestro_Scales>";
    for (int i = 0; i < 300000; ++i)
        text << "<Scale><I>" << (i % 12) << "</I></Scale>";
    text << "</ZephlorvaneKestro_Scales>";
    const auto root = juce::parseXML (text.toString());
    if (root == nullptr)
    {
        state.SkipWithError ("the document did not parse");
        return;
    }

    double totalSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto scales = ZLCustomScales::parseDocument (*root);
        benchmark::DoNotOptimize (scales);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (elapsed.count());
        totalSeconds += elapsed.count();
    }

    if (state.iterations() > 0)
        state.counters["frames"] = totalSeconds / (double) state.iterations() / kFrameSeconds;
}
} // namespace

BENCHMARK (customScales300kWithoutIds)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (3);
