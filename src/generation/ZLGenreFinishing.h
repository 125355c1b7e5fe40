#pragma once

#include "generation/ZLGenreNote.h"
#include "generation/ZLGenreParams.h"
#include "generation/ZLGrooveTables.h"

#include <cstdint>
#include <vector>

/** May add one short, soft note per bar at the anchor pitch on a free sixteenth (never on the
    bar's first beat). Expects clamped parameters; leaves the list unsorted. */
void addGhostNotes (std::vector<ZLGenreWorkingNote>& notes, const ZLGenreParams& params, int32_t bars,
                    int32_t anchorPitch, uint64_t& state);

/** May turn one main note per bar into a ratchet: the note and a repeat an eighth of a beat later. */
void addRatchets (std::vector<ZLGenreWorkingNote>& notes, const ZLGenreParams& params,
                  const ZLGenreProfile& profile, uint64_t& state);

/** Sorts the notes, drops all but one of notes that start together, sets every note's final
    length and drops notes outside the riff. Takes no draws. */
void finalizeGenreNotes (std::vector<ZLGenreWorkingNote>& notes, const ZLGenreParams& params);

/** Orders notes by start, then ratchet index, keeping the order of equal notes. */
void sortGenreNotesByStartAndRatchet (std::vector<ZLGenreWorkingNote>& notes);
