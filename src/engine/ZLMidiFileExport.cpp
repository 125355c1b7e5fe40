/*
 * Turns message sequences into a MIDI file in two separate steps, building and then writing. The
 * builder puts the tempo into the first track; the writer settles the extension, serialises in
 * memory and hands the bytes to ZLStoredFile. No state is kept between calls.
 */
#include "engine/ZLMidiFileExport.h"

#include "app/platform/ZLStoredFile.h"

#include <cmath>

namespace ZL
{
juce::File getMidiExportFile (const juce::File& target)
{
    return target.hasFileExtension ("mid;midi") ? target : target.withFileExtension ("mid");
}

int getMidiTempoMicroseconds (double bpm)
{
    // Negated so that NaN also lands here, with zero, negative and infinite tempos: all give 120
    // bpm.
    if (!(bpm > 0.0) || !std::isfinite (bpm))
        return 500000;
    // nearbyint rounds halves to even under the default rounding mode
    const double micros = std::nearbyint (60000000.0 / bpm);
    // The tempo event has 24 bits: 3 bpm gives 20000000, held to 16777215. Limiting before the
    // cast keeps tiny tempos from overflowing int.
    return (int) juce::jlimit (1.0, (double) 0xFFFFFF, micros);
}

juce::MidiFile buildMidiExportFile (double bpm, const std::vector<juce::MidiMessageSequence>& tracks)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (midiExportTicksPerQuarter);

    for (size_t i = 0; i < std::max<size_t> (tracks.size(), 1); ++i)
    {
        juce::MidiMessageSequence track;
        if (i == 0)
            track.addEvent (juce::MidiMessage::tempoMetaEvent (getMidiTempoMicroseconds (bpm)), 0.0);
        if (i < tracks.size())
            track.addSequence (tracks[i], 0.0);
        track.updateMatchedPairs();
        file.addTrack (track);
    }
    return file;
}

bool exportMidiFile (const juce::MidiFile& file, int format, const juce::File& target)
{
    const auto destination = getMidiExportFile (target);

    juce::MemoryOutputStream bytes;
    // Other formats are clamped, so 2 writes as 1. A failure here returns before the disk is
    // touched.
    if (!file.writeTo (bytes, juce::jlimit (0, 1, format)))
        return false;

    // The old file stays untouched until the new one is complete on disk.
    return ZLStoredFile::writeBytes (destination, bytes.getData(), bytes.getDataSize());
}
} // namespace ZL
