#pragma once

#include "generation/ZLNoteListNormaliser.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

/** The result of reading a MIDI file for a riff. */
struct ZLMidiImport
{
    /** False when the file is not a usable Standard MIDI File (nothing else is then set). */
    bool readable = false;
    /** The notes in hundredths of a step, normalised, with the copies that fill the riff; at most 128. */
    std::vector<ZLNoteRecord> notes;
    /** Notes dropped because they start at step 32 or later (or beyond the 128 a riff holds). */
    int skipped = 0;
    /** The riff's step count after the import, 16..32. */
    int stepCount = 32;
    /** Lowest and highest pitch of the imported notes; valid only when hasPitches. */
    bool hasPitches = false;
    int lowestPitch = 0;
    int highestPitch = 0;
};

/** Turns a MIDI file into a riff's notes: every track's notes merged, leading empty bars dropped,
    times converted to hundredths of a step of the riff's note length, notes from step 32 on
    skipped, and the notes repeated bar by bar to fill the riff.

    Everything read from the file is outside input: a file without ticks per quarter note (a
    division of 0 or an SMPTE division) is refused, so is one whose time signature gives a bar
    shorter than one tick (a numerator of 0, or a denominator so small that nothing fits in a bar);
    pitches and velocities are kept to 0..127, and no count or time from the file can overflow.
    The tracks are merged and their notes paired in one sort and one pass, so a long file costs
    time in proportion to its length. Pure: no riff, lock or notification is touched. Any thread.
*/
class ZLMidiImportReader
{
public:
    /** The most notes a riff holds. */
    static constexpr int maxNotes = 128;
    /** Hundredths in the 32-step grid. */
    static constexpr int gridEnd = 3200;

    /** Reads the bytes of a file. noteLength is the riff's ZLNoteLength (0..13). */
    static ZLMidiImport read (const void* data, size_t size, uint8_t noteLength, int currentStepCount);

    /** Reads an already parsed file (no matching note-offs created). */
    static ZLMidiImport read (const juce::MidiFile& file, uint8_t noteLength, int currentStepCount);
};
