#pragma once

#include "sequencer/ZLNote.h"

#include <vector>

/** A note with the velocity it arrived with (generation from presets, MIDI import). */
struct ZLNoteRecord
{
    ZLNote note;
    uint8_t velocity = 80;
};

/** Turns an unordered note list into a playable mono line. */
struct ZLNoteListNormaliser
{
    /** Sorts by start, pitch and length, keeps one note per start (the lowest pitch) and cuts each note
        to at most 25 hundredths into the next one. */
    static std::vector<ZLNoteRecord> normalizeNoteList (std::vector<ZLNoteRecord> records);
};
