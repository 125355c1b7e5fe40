#pragma once

#include "sequencer/ZLBend.h"
#include "sequencer/ZLNote.h"
#include "sequencer/ZLStep.h"

#include <algorithm>
#include <cstdint>

/** The ranges a stored value is brought into when it is read. Stored files are outside input:
    whatever a reader takes from one is limited to what the model can hold before anything indexes
    a table with it. */
namespace ZLStoredLimits
{
constexpr int maxMode = 4;           // ZLMode without wholeRiff
constexpr int maxNoteLength = 13;    // ZLNoteLength "1/64T"
constexpr int maxShuffle = 100;
constexpr int maxMotion = 2;         // ZLMotion
constexpr int maxInfinityMode = 2;   // ZLInfinityMode
constexpr int maxScaleRoot = 11;
constexpr int maxPitch = 127;
constexpr int maxVolume = 127;
constexpr int maxStutter = 8;
constexpr int maxBendShape = 12;
constexpr int gridEnd = 3200;        // a note starting here is outside the grid

/** The value brought into lo..hi. */
template <typename T>
constexpr T limit (T value, int lo, int hi) noexcept
{
    return static_cast<T> (std::clamp<int> (static_cast<int> (value), lo, hi));
}

/** Volume 0..127 and stutter 1..8. */
inline void limitStep (ZLStep& step) noexcept
{
    step.volume = limit (step.volume, 0, maxVolume);
    step.stutter = limit (step.stutter, 1, maxStutter);
}

/** Pitch 0..127 and a start no later than the grid end; the flags become 0 or 1. */
inline void limitNote (ZLNote& note) noexcept
{
    note.pitch = limit (note.pitch, 0, maxPitch);
    note.start = limit (note.start, 0, gridEnd);
    note.excluded = note.excluded != 0 ? 1 : 0;
    note.locked = note.locked != 0 ? 1 : 0;
    note.split = note.split != 0 ? 1 : 0;
}

/** A curve of the table. */
inline void limitBend (ZLBend& bend) noexcept
{
    bend.shape = limit (bend.shape, 0, maxBendShape);
}
} // namespace ZLStoredLimits
