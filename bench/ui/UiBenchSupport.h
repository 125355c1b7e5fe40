#pragma once

#include "app/ZLWrapperType.h"
#include "engine/ZLProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace kestro::bench
{
inline constexpr double kFrameSeconds = 0.016;

/** A prepared processor whose six riffs hold 128 notes each, spread over every step and the shown rows. */
struct BusyRiffs
{
    BusyRiffs()
    {
        ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);
        processor = std::make_unique<ZLProcessor>();
        processor->setPlayConfigDetails (0, 2, 44100.0, 512);
        processor->prepareToPlay (44100.0, 512);

        auto& manager = processor->getManager();
        for (int r = 0; r < ZLManager::numRiffs; ++r)
        {
            auto& riff = manager.getRiff (r);
            riff.locked = false;
            riff.clearNotesAndSilence();
            for (uint8_t b = 0; b < riff.getGategridBlockCount(); ++b)
                riff.setGategridBlockActive (b, true, true, false, true);
            for (int i = 0; i < 128; ++i)
                riff.addNote ((uint16_t) (i * 25), (uint16_t) (25 + (i % 4) * 25),
                              (uint8_t) (48 + (i * 7 + r) % 37), 0, (uint8_t) (i % 9 == 0 ? 1 : 0));
        }
    }

    ~BusyRiffs() { processor->releaseResources(); }

    std::unique_ptr<ZLProcessor> processor;
};

inline double threadSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

/** Times one call per iteration; reports the mean and the worst in milliseconds (wall clock and this
    thread's CPU time, which load on other cores hardly moves) and the mean as a fraction of a 16 ms frame. */
template <typename Paint>
void runFrames (benchmark::State& state, Paint&& paint)
{
    // One frame first, so that loading the typeface stays out of the figures.
    paint();

    double total = 0.0, cpuTotal = 0.0, worst = 0.0;
    for (auto _ : state)
    {
        const auto cpuStart = threadSeconds();
        const auto start = std::chrono::steady_clock::now();
        paint();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        cpuTotal += threadSeconds() - cpuStart;
        state.SetIterationTime (elapsed.count());
        total += elapsed.count();
        worst = std::max (worst, elapsed.count());
    }
    if (state.iterations() > 0)
    {
        const auto n = (double) state.iterations();
        state.counters["frame_fraction"] = total / n / kFrameSeconds;
        state.counters["mean_ms"] = 1000.0 * total / n;
        state.counters["cpu_mean_ms"] = 1000.0 * cpuTotal / n;
        state.counters["worst_ms"] = 1000.0 * worst;
    }
}

/** What the window paints into: on X11 the peer's image is 32-bit ARGB whenever the server offers
   shared-memory images of 32 bits per pixel (every desktop server, and Xvfb), so the view's RGB picture is
   converted to ARGB as it is shown, there as here. */
inline juce::Image windowImage()
{
    return juce::Image (juce::Image::ARGB, 1024, 768, true, juce::SoftwareImageType());
}

/** A frame bench's registration: a fixed number of frames when KESTRO_BENCH_FRAMES gives one (for counting
    instructions under callgrind, where two counts' difference is what the frames between them cost), else as
    many as the library chooses. */
inline void frames (benchmark::internal::Benchmark* b)
{
    b->UseManualTime()->Unit (benchmark::kMillisecond);
    if (const char* text = std::getenv ("KESTRO_BENCH_FRAMES"))
        if (const auto n = std::atoi (text); n > 0)
            b->Iterations (n);
}

/** Writes the picture as a PNG to the file the environment variable names (relative to the working folder),
    for comparing looks before and after a change; nothing when it is not set. */
inline void writePictureIfAsked (const juce::Image& image, const char* variable)
{
    if (const auto* path = std::getenv (variable))
    {
        juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (path));
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
} // namespace kestro::bench
