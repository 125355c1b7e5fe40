#include "ui/ProgramProcess.h"
#include "ui/XDisplayProbe.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/stat.h>

// Time from starting the program to its first painted window, and the program's peak memory, on the
// X server named by DISPLAY (run under xvfb-run). Each iteration is a fresh process with a fresh home
// folder, closed through its window once it has painted.

namespace
{
constexpr juce::uint32 windowColour = 0xFF1C1D25;
constexpr int startWaitMs = 60000;

/** Stored files that once held the start back or blocked it: 300,000 scales without ids and a FIFO
    for the settings. */
bool storeDamagedFiles (const juce::File& home)
{
    const auto appData = home.getChildFile (".config").getChildFile ("Zephlorvane").getChildFile ("Kestro 4");
    if (!appData.createDirectory())
        return false;

    juce::MemoryOutputStream scales;
    scales << "<ZephlorvaneKestro_Scales>";
    for (int i = 0; i < 300000; ++i)
        scales << "<Scale><I>" << (i % 12) << "</I></Scale>";
    scales << "</ZephlorvaneKestro_Scales>";
    return appData.getChildFile ("scales.xml").replaceWithData (scales.getData(), scales.getDataSize()) &&
           ::mkfifo (appData.getChildFile ("settings.zlx").getFullPathName().toRawUTF8(), 0600) == 0;
}

void programStartToFirstPaint (benchmark::State& state, bool damagedFiles)
{
    // One connection for all runs: Xvfb resets when its last client leaves, and a connection made
    // during the reset fails.
    static kestro::test::XDisplayProbe probe;
    if (!probe.isOpen())
    {
        state.SkipWithError ("needs an X display: run under xvfb-run");
        return;
    }

    double peakKb = 0.0;
    int runs = 0;

    for (auto _ : state)
    {
        // Every run starts as a first start: a home folder of its own.
        const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("kestro-startup-bench", "", false);
        home.createDirectory();
        const struct RemoveHome
        {
            juce::File folder;
            ~RemoveHome() { folder.deleteRecursively(); }
        } removeHome{home};
        if (damagedFiles && !storeDamagedFiles (home))
        {
            state.SkipWithError ("could not store the damaged files");
            break;
        }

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
}
} // namespace

BENCHMARK_CAPTURE (programStartToFirstPaint, fresh, false)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (programStartToFirstPaint, damagedStoredFiles, true)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);

BENCHMARK_MAIN();
