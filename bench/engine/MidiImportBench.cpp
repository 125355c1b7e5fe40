// Reading a long MIDI file for a riff: two tracks of 100,000 notes each. The import runs on the message
// thread, so the aim is well under 0.2 s for the whole file.
#include "sequencer/ZLMidiImportReader.h"

#include <benchmark/benchmark.h>

namespace
{
juce::MemoryBlock twoLongTracks (int notesPerTrack)
{
    juce::MidiMessageSequence a, b;
    for (int i = 0; i < notesPerTrack; ++i)
    {
        a.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), i * 24.0);
        a.addEvent (juce::MidiMessage::noteOff (1, 60), i * 24.0 + 24.0);
        b.addEvent (juce::MidiMessage::noteOn (2, 62, (juce::uint8) 90), i * 24.0 + 12.0);
        b.addEvent (juce::MidiMessage::noteOff (2, 62), i * 24.0 + 24.0);
    }
    juce::MidiFile file;
    file.setTicksPerQuarterNote (96);
    file.addTrack (a);
    file.addTrack (b);
    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}

void BM_MidiImportTwoTracksOf100kNotes (benchmark::State& state)
{
    const auto data = twoLongTracks (100000);
    for (auto _ : state)
    {
        auto result = ZLMidiImportReader::read (data.getData(), data.getSize(), 9, 32);
        benchmark::DoNotOptimize (result);
    }
    state.counters["goal_s"] = 0.2;
}
} // namespace

BENCHMARK (BM_MidiImportTwoTracksOf100kNotes)->Unit (benchmark::kMillisecond)->Iterations (5);
