#include "UiBenchSupport.h"
#include "ui/editor/ZLEditor.h"
#include "ui/panels/ZLBottomPanel.h"
#include "ui/sequencer/ZLSequencerPanel.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using namespace kestro::bench;

/** The main window's content at 1024 x 768 over six riffs of 128 notes. */
struct BusyEditor
{
    BusyEditor() { editor.setBounds (0, 0, 1024, 768); }

    BusyRiffs riffs;
    ZLEditor editor{*riffs.processor};
};

/** One paint of the component with its children at its place in the window; kept out of line so that
    callgrind can count it by name (--toggle-collect='*paintInWindow*'). */
[[gnu::noinline]] void paintInWindow (juce::Component& component, juce::Image& image)
{
    juce::Graphics g (image);
    g.setOrigin (component.getPosition());
    component.paintEntireComponent (g, true);
}

// The whole window drawn again, as after an expose: every panel with its children, into the window's ARGB
// image. KESTRO_BENCH_WINDOW_PNG names a file to write the picture to, for comparing looks before and after a
// change.
void windowFullRepaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BusyEditor bench;
    auto image = windowImage();
    runFrames (state, [&] { paintInWindow (bench.editor, image); });
    writePictureIfAsked (image, "KESTRO_BENCH_WINDOW_PNG");
}

// One panel of the window drawn again where it sits, with its children: its share of a full repaint.
template <typename Panel>
void panelRepaint (benchmark::State& state, Panel& (ZLEditor::*panelOf)())
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BusyEditor bench;
    auto image = windowImage();
    auto& panel = (bench.editor.*panelOf)();
    runFrames (state, [&] { paintInWindow (panel, image); });
}

void sequencerPanelRepaint (benchmark::State& state)
{
    panelRepaint (state, &ZLEditor::getSequencerPanel);
}

void bottomPanelRepaint (benchmark::State& state)
{
    panelRepaint (state, &ZLEditor::getBottomPanel);
}
} // namespace

BENCHMARK (windowFullRepaint)->Apply (frames);
BENCHMARK (sequencerPanelRepaint)->Apply (frames);
BENCHMARK (bottomPanelRepaint)->Apply (frames);
