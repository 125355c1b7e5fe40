#include "app/ZLAudioTrackManager.h"
#include "JuceBenchmarkMain.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <array>
#include <chrono>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;
constexpr double kBlockPeriodSeconds = kBlockSize / kSampleRate; // 11.61 ms

/** Times one render per iteration and reports the mean time per block as a fraction of the block's
    real-time period (1.0 = the whole budget). */
template <typename Render>
void runBlocks (benchmark::State& state, Render&& render)
{
    double totalSeconds = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        render();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

        state.SetIterationTime (elapsed.count());
        totalSeconds += elapsed.count();
    }

    if (state.iterations() > 0)
        state.counters["period_fraction"] = totalSeconds / (double) state.iterations() / kBlockPeriodSeconds;
}

// The preview synthesiser alone with all sixteen voices held (saw, the default instrument's sound).
void previewSynthSixteenVoices (benchmark::State& state)
{
    preview::BasicPreviewSynthEngine engine;
    engine.parameters.waveform = preview::BasicPreviewSynthEngine::saw;
    engine.synthesiser.setCurrentPlaybackSampleRate (kSampleRate);

    juce::AudioBuffer<float> audio (2, kBlockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < 16; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i * 2, 0.8f), 0);
    audio.clear();
    engine.synthesiser.renderNextBlock (audio, midi, 0, kBlockSize);

    const juce::MidiBuffer none;
    runBlocks (state,
               [&]
               {
                   audio.clear();
                   const juce::ScopedNoDenormals noDenormals;
                   engine.synthesiser.renderNextBlock (audio, none, 0, kBlockSize);
                   benchmark::DoNotOptimize (audio.getReadPointer (0));
               });
}

// Six riffs each starting and ending notes in every block, through the track manager into the
// preview synthesiser, with sixteen voices sounding.
void trackManagerSixRiffs (benchmark::State& state)
{
    ZLAudioTrackManager tracks;
    tracks.prepareToPlay (kSampleRate, kBlockSize);

    std::array<juce::MidiBuffer, 6> warmUp;
    for (int i = 0; i < 16; ++i)
        warmUp[(size_t) (i % 6)].addEvent (juce::MidiMessage::noteOn (1, 30 + i, 0.8f), i);

    // Two alternating blocks: notes start in one and stop in the next, so voices keep turning over.
    std::array<std::array<juce::MidiBuffer, 6>, 2> blocks;
    for (int r = 0; r < 6; ++r)
        for (int e = 0; e < 4; ++e)
        {
            const auto note = 60 + r * 4 + e;
            const auto pos = r * 16 + e * 128;
            blocks[0][(size_t) r].addEvent (juce::MidiMessage::noteOn (1, note, 0.7f), pos);
            blocks[1][(size_t) r].addEvent (juce::MidiMessage::noteOff (1, note), pos);
        }

    juce::AudioBuffer<float> audio (2, kBlockSize);
    audio.clear();
    tracks.processBlock (audio, warmUp.data());

    size_t which = 0;
    runBlocks (state,
               [&]
               {
                   audio.clear();
                   tracks.processBlock (audio, blocks[which].data());
                   which ^= 1;
                   benchmark::DoNotOptimize (audio.getReadPointer (0));
               });
}
} // namespace

BENCHMARK (previewSynthSixteenVoices)->UseManualTime();
BENCHMARK (trackManagerSixRiffs)->UseManualTime();

int main (int argc, char** argv)
{
    return kestro::bench::runBenchmarksWithJuce (argc, argv);
}
