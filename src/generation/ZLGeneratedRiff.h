#pragma once

#include "generation/ZLGeneratedNote.h"

#include <vector>

/** The notes a generator commits to a riff, in commit order, each with its generation record.
    It applies the same limits as the riff: starts below the grid end, lengths inside the grid,
    pitches 0..127 and at most 128 notes. A note that is not taken leaves no record, so the
    records always match the notes one to one. */
class ZLGeneratedRiff
{
public:
    /** The grid end in hundredths of a step. */
    static constexpr uint32_t gridEnd = 3200;

    /** The most notes a riff holds. */
    static constexpr size_t maxNotes = 128;

    ZLGeneratedRiff() { notes.reserve (maxNotes); }

    /** Adds one note in hundredths of a step; returns false when it is not taken (start at or past
        the grid end, or the riff full). A length below 1 becomes 1; the length is cut at the grid end. */
    bool addGeneratedNote (uint32_t start, int32_t length, int32_t pitch, const ZLGenerationInfo& info);

    /** Adds one note given in beats (four steps to the beat), each rounded half to even. */
    bool commitBeats (double startBeats, double lengthBeats, int32_t pitch, const ZLGenerationInfo& info);

    /** Empties the list. */
    void clear() noexcept { notes.clear(); }

    /** The committed notes in commit order. */
    const std::vector<ZLGeneratedNote>& getNotes() const noexcept { return notes; }

    /** The number of committed notes. */
    size_t size() const noexcept { return notes.size(); }

private:
    std::vector<ZLGeneratedNote> notes;
};
