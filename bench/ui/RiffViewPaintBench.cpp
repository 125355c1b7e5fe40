#include "UiBenchSupport.h"
#include "ui/riffeditor/WheelPassthrough.h"
#include "ui/riffeditor/ZLRiffView.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using namespace kestro::bench;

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

    writePictureIfAsked (image, "KESTRO_BENCH_PNG");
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

BENCHMARK (pianoRollFullRepaint)->Apply (frames);
BENCHMARK (pianoRollInvalidatedPaint)->Apply (frames);
BENCHMARK (pianoRollRangeChangePaint)->Apply (frames);
BENCHMARK (pianoRollCachedPaint)->Apply (frames);
BENCHMARK (pianoRollNoteEditRepaint)->Apply (frames);
BENCHMARK_MAIN();
