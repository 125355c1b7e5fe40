// Reading a known-plug-in file of 50,000 entries into the list, as the plug-in manager does on its
// first use on the message thread; "frames" is the mean time in 16 ms frames of painting.
#include "app/ZLKnownPluginFile.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr double kFrameSeconds = 0.016;

void knownPluginListOf50kEntries (benchmark::State& state)
{
    juce::MemoryOutputStream text;
    text << "<KNOWNPLUGINS>";
    for (int i = 0; i < 50000; ++i)
        text << "<PLUGIN name=\"P" << i << "\" format=\"VST3\" file=\"/p/" << i << ".vst3\" numOutputs=\"2\"/>";
    text << "</KNOWNPLUGINS>";

    const juce::TemporaryFile file (".pgl");
    if (!file.getFile().replaceWithData (text.getData(), text.getDataSize()))
    {
        state.SkipWithError ("could not write the list file");
        return;
    }

    const juce::StringArray formatNames{"VST3"};
    double totalSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        juce::KnownPluginList list;
        if (const auto xml = ZLKnownPluginFile::read (file.getFile(), formatNames))
            list.recreateFromXml (*xml);
        benchmark::DoNotOptimize (list.getNumTypes());
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (elapsed.count());
        totalSeconds += elapsed.count();
    }

    if (state.iterations() > 0)
        state.counters["frames"] = totalSeconds / (double) state.iterations() / kFrameSeconds;
}
} // namespace

BENCHMARK (knownPluginListOf50kEntries)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (3);
