#include "app/ZLWrapperType.h"
#include "engine/ZLProcessor.h"
#include "ui/riffeditor/WheelPassthrough.h"
#include "ui/riffeditor/ZLRiffView.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>

namespace
{
constexpr double kFrameSeconds = 0.016;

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
                riff.addNote ((uint16_t) (i * 25), (uint16_t) (25 + (i % 4) * 25), (uint8_t) (48 + (i * 7 + r) % 37),
                              0, (uint8_t) (i % 9 == 0 ? 1 : 0));
        }
    }

    ~BusyRiffs() { processor->releaseResources(); }

    std::unique_ptr<ZLProcessor> processor;
};

double threadSeconds()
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

/** What the window paints into: on X11 the peer's image is 32-bit ARGB whenever the server offers shared-memory
    images of 32 bits per pixel (every desktop server, and Xvfb), so the view's RGB picture is converted to ARGB
    as it is shown, there as here. */
juce::Image windowImage()
{
    return juce::Image (juce::Image::ARGB, 1024, 768, true, juce::SoftwareImageType());
}

/** The bench's piano roll: 1024 x 768 showing 48..84, with every riff's notes audible. */
struct BusyView
{
    BusyView()
    {
        view.setBounds (0, 0, 1024, 768);
        view.setVisiblePitchRange ({48, 84});
    }

    juce::Range<int> allSteps() { return {0, (int) riffs.processor->getManager().getRiff (0).stepsCount}; }

    BusyRiffs riffs;
    WheelPassthrough wheel;
    ZLRiffView view{riffs.processor->getManager(), &wheel};
};

// The whole piano roll drawn again at 1024 x 768: grid, keyboard, every audible riff's notes and lock bars.
// KESTRO_BENCH_PNG names a file to write the picture to, for comparing looks before and after a change.
void pianoRollFullRepaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BusyView bench;
    auto image = windowImage();
    runFrames (state,
               [&]
               {
                   juce::Graphics g (image);
                   bench.view.paintImpl (g, bench.allSteps(), 0, true);
               });

    if (const auto* path = std::getenv ("KESTRO_BENCH_PNG"))
    {
        juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (path));
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

// The view's own paint after it was told that anything may have changed (the overlay's refresh) while
// nothing did: the view checks its layers against the model and shows what is still valid.
void pianoRollInvalidatedPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BusyView bench;
    auto image = windowImage();
    runFrames (state,
               [&]
               {
                   bench.view.refresh();
                   juce::Graphics g (image);
                   bench.view.paint (g);
               });
}

// A change of the visible pitch range, every frame: grid, keyboard and notes all drawn again, then shown.
void pianoRollRangeChangePaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BusyView bench;
    auto image = windowImage();
    bool shifted = false;
    runFrames (state,
               [&]
               {
                   shifted = !shifted;
                   bench.view.setVisiblePitchRange (shifted ? juce::Range<int> (49, 85) : juce::Range<int> (48, 84));
                   juce::Graphics g (image);
                   bench.view.paint (g);
               });
}

// What a frame costs once the picture is cached: the view's own paint through a component snapshot.
void pianoRollCachedPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BusyView bench;
    auto image = windowImage();
    {
        juce::Graphics g (image);
        bench.view.paintEntireComponent (g, true);
    }

    runFrames (state,
               [&]
               {
                   juce::Graphics g (image);
                   bench.view.paint (g);
               });
}

// A note edit: one note of the shown riff moves between two pitches, and the view repaints the columns the
// note covers, as the window would after the edit.
void pianoRollNoteEditRepaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BusyView bench;
    auto image = windowImage();
    {
        juce::Graphics g (image);
        bench.view.paintEntireComponent (g, true);
    }

    auto& riff = bench.riffs.processor->getManager().getRiff (0);
    const auto index = (uint8_t) 40;
    auto note = riff.notes[index];
    const auto step = note.start / 100;
    const auto area = bench.view.getColumn (step)
                          .getUnion (bench.view.getColumn (step + 1))
                          .withY (0.0f)
                          .withHeight (768.0f)
                          .expanded (1.0f, 0.0f)
                          .getSmallestIntegerContainer();

    runFrames (state,
               [&]
               {
                   note.pitch = (uint8_t) (note.pitch == 60 ? 61 : 60);
                   riff.setNote (index, note);
                   juce::Graphics g (image);
                   g.reduceClipRegion (area);
                   bench.view.paint (g);
               });
}
} // namespace

BENCHMARK (pianoRollFullRepaint)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (pianoRollInvalidatedPaint)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (pianoRollRangeChangePaint)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (pianoRollCachedPaint)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (pianoRollNoteEditRepaint)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
