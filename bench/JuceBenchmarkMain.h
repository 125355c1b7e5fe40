#pragma once

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace kestro::bench
{
/** A bench program's main: its benchmarks run with the framework's message machinery up, as in the
    program itself. */
inline int runBenchmarksWithJuce (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
} // namespace kestro::bench
