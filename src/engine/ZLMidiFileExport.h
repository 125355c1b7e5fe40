#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace ZL
{
/** Ticks per quarter note of every exported file. */
constexpr int midiExportTicksPerQuarter = 960;

/** The file an export writes for a chosen target: the target itself when its extension is "mid"
    or "midi" (any case), otherwise the target with its extension replaced by "mid". */
juce::File getMidiExportFile (const juce::File& target);

/** Microseconds per quarter note at the tempo, rounded to the nearest (halves to even). */
int getMidiTempoMicroseconds (double bpm);

/** One track per sequence (an empty list gives one empty track), the tempo event at tick 0 of the
    first track, 960 ticks per quarter note. Each track is closed by its own end-of-track. */
juce::MidiFile buildMidiExportFile (double bpm, const std::vector<juce::MidiMessageSequence>& tracks);

/** Writes the file as a Standard MIDI File of the given format (0 or 1) to getMidiExportFile (target),
    through a temporary file that then replaces it; an existing file stays as it was when anything
    fails. Touches the disk: never call it on the audio thread or under the callback lock.
    Returns true when the whole file was written. */
bool exportMidiFile (const juce::MidiFile& file, int format, const juce::File& target);
} // namespace ZL
