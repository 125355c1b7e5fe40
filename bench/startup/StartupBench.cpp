#include "ui/ProgramProcess.h"
#include "ui/XDisplayProbe.h"

#include <benchmark/benchmark.h>

#include <chrono>

// Time from starting the program to its first painted window, and the program's peak memory, on the
// X server named by DISPLAY (run under xvfb-run). Each iteration is a fresh process with a fresh home
// folder, closed through its window once it has painted.

namespace
{
constexpr juce::uint32 windowColour = 0xFF1C1D25;
constexpr int startWaitMs = 60000;

void programStartToFirstPaint (benchmark::State& state)
{
    kestro::test::XDisplayProbe probe;
    if (!probe.isOpen())
    {
        state.SkipWithError ("needs an X display: run under xvfb-run");
        return;
    }

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("kestro-startup-bench", "", false);
    home.createDirectory();

    double peakKb = 0.0;
    int runs = 0;

    for (auto _ : state)
    {
        kestro::test::ProgramProcess process;
        const auto started = std::chrono::steady_clock::now();

        if (!process.start (juce::File (KESTRO_EXECUTABLE), {},
                            {"HOME=" + home.getFullPathName(),
                             "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName()}))
        {
            state.SkipWithError ("the program did not start");
            break;
        }

        std::optional<kestro::test::XDisplayProbe::Window> painted;
        while (!painted.has_value() && process.isRunning() &&
               std::chrono::steady_clock::now() - started < std::chrono::milliseconds (startWaitMs))
        {
            if (const auto w = probe.find ("Kestro 4", process.getPid());
                w.has_value() && w->viewable && probe.pixelAt (*w, {4, 4}).getARGB() == windowColour)
                painted = w;
            else
                juce::Thread::sleep (1);
        }

        const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - started);
        if (!painted.has_value())
        {
            state.SkipWithError ("no painted window");
            break;
        }
        state.SetIterationTime (elapsed.count());

        probe.requestClose (*painted);
        if (!process.waitForExit (20000).has_value())
        {
            state.SkipWithError ("the program did not quit");
            break;
        }

        peakKb = juce::jmax (peakKb, (double) process.getPeakMemoryKb());
        ++runs;
    }

    state.counters["peak_memory_MB"] = peakKb / 1024.0;
    home.deleteRecursively();
}
} // namespace

BENCHMARK (programStartToFirstPaint)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);

BENCHMARK_MAIN();
