#include "ui/ProgramProcess.h"
#include "ui/XDisplayProbe.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <sys/stat.h>
#include <variant>

// Time from starting the program to its first painted window, and the program's peak memory, on the
// X server named by DISPLAY (run under xvfb-run). Each iteration is a fresh process with a home
// folder of its own (for later starts, one an untimed first start has filled), closed through its
// window once it has painted.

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

enum class Home
{
    fresh,      // a first start: the factory presets are written
    damaged,    // a first start with damaged stored files
    laterStart  // the factory presets and settings of an earlier start are in place
};

/** Starts the program in home, waits for its painted window and closes it; the time to the first
    painted window, or an error text. */
std::variant<double, const char*> startOnce (kestro::test::XDisplayProbe& probe, const juce::File& home,
                                             double& peakKb)
{
    kestro::test::ProgramProcess process;
    const auto started = std::chrono::steady_clock::now();

    if (!process.start (juce::File (KESTRO_EXECUTABLE), {},
                        {"HOME=" + home.getFullPathName(),
                         "XDG_CONFIG_HOME=" + home.getChildFile (".config").getFullPathName()}))
        return "the program did not start";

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
        return "no painted window";

    probe.requestClose (*painted);
    if (!process.waitForExit (20000).has_value())
        return "the program did not quit";

    peakKb = juce::jmax (peakKb, (double) process.getPeakMemoryKb());
    return elapsed.count();
}

void programStartToFirstPaint (benchmark::State& state, Home kind)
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

    for (auto _ : state)
    {
        // Every run has a home folder of its own.
        const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("kestro-startup-bench", "", false);
        home.createDirectory();
        const struct RemoveHome
        {
            juce::File folder;
            ~RemoveHome() { folder.deleteRecursively(); }
        } removeHome{home};
        if (kind == Home::damaged && !storeDamagedFiles (home))
        {
            state.SkipWithError ("could not store the damaged files");
            break;
        }

        if (kind == Home::laterStart)
        {
            // The first start writes the factory presets; only the second is timed.
            state.PauseTiming();
            const auto first = startOnce (probe, home, peakKb);
            state.ResumeTiming();
            if (const auto* error = std::get_if<const char*> (&first))
            {
                state.SkipWithError (*error);
                break;
            }
        }

        const auto timed = startOnce (probe, home, peakKb);
        if (const auto* error = std::get_if<const char*> (&timed))
        {
            state.SkipWithError (*error);
            break;
        }
        state.SetIterationTime (std::get<double> (timed));
    }

    state.counters["peak_memory_MB"] = peakKb / 1024.0;
}
} // namespace

BENCHMARK_CAPTURE (programStartToFirstPaint, fresh, Home::fresh)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (programStartToFirstPaint, damagedStoredFiles, Home::damaged)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
BENCHMARK_CAPTURE (programStartToFirstPaint, factoryPresetsPresent, Home::laterStart)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);

BENCHMARK_MAIN();
