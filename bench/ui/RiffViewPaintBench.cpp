#include "app/ZLWrapperType.h"
#include "engine/ZLProcessor.h"
#include "ui/riffeditor/WheelPassthrough.h"
#include "ui/riffeditor/ZLRiffView.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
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

/** Times one call per iteration and reports the mean as a fraction of a 16 ms frame. */
template <typename Paint>
void runFrames (benchmark::State& state, Paint&& paint)
{
    double total = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        paint();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (elapsed.count());
        total += elapsed.count();
    }
    if (state.iterations() > 0)
        state.counters["frame_fraction"] = total / (double) state.iterations() / kFrameSeconds;
}

// The whole piano roll drawn again at 1024 x 768: grid, keyboard, every audible riff's notes and lock bars.
void pianoRollFullRepaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BusyRiffs riffs;
    WheelPassthrough wheel;
    ZLRiffView view (riffs.processor->getManager(), &wheel);
    view.setBounds (0, 0, 1024, 768);
    view.setVisiblePitchRange ({48, 84});

    juce::Image image (juce::Image::ARGB, 1024, 768, true, juce::SoftwareImageType());
    runFrames (state,
               [&]
               {
                   juce::Graphics g (image);
                   view.paintImpl (g, {0, (int) riffs.processor->getManager().getRiff (0).stepsCount}, 0, true);
               });
}

// What a frame costs once the picture is cached: the view's own paint through a component snapshot.
void pianoRollCachedPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BusyRiffs riffs;
    WheelPassthrough wheel;
    ZLRiffView view (riffs.processor->getManager(), &wheel);
    view.setBounds (0, 0, 1024, 768);
    view.setVisiblePitchRange ({48, 84});
    juce::Image image (juce::Image::ARGB, 1024, 768, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
    }

    runFrames (state,
               [&]
               {
                   juce::Graphics g (image);
                   view.paint (g);
               });
}
} // namespace

BENCHMARK (pianoRollFullRepaint)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (pianoRollCachedPaint)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
