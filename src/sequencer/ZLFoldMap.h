#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <utility>

class ZLSequencer;

/** The rows of a riff's note view: all 128 notes, or folded to the notes of
    the riff's scale. The randomiser's pitch window counts in these rows.

    Read and rebuilt on the thread that changes the riff's scale or fold
    settings; the audio-thread engine never uses it.
*/
class ZLFoldMap
{
public:
    /** An unfolded map with the identity rows 0..127, following the owner's scale. */
    explicit ZLFoldMap (ZLSequencer* owner);

    /** Recomputes the rows from the folded flag and the owner's scale. */
    void rebuild();

    /** The rows that show the note, half-open: {first row >= note, first row > note}. */
    std::pair<int32_t, int32_t> rowRangeOf (int note) const noexcept;

    /** A window of the same length, starting at the anchor note's row and kept inside the map. */
    juce::Range<int> mapWindowToRows (juce::Range<int> window, int anchorNote) const noexcept;

    /** The note of a row clamped into the map; 0 when the map has no rows. */
    int noteOfRowClamped (int row) const noexcept;

    /** The index of the first row whose note is not below the note (the row count when none). */
    int firstRowAtOrAbove (int note) const noexcept;

    bool isFolded() const noexcept { return folded; }
    void setFolded (bool shouldFold) noexcept { folded = shouldFold; }
    uint32_t getRowCount() const noexcept { return rowCount; }
    /** The note of a row; row < getRowCount() is the caller's to ensure. */
    int32_t getRow (int row) const noexcept { return rows[static_cast<size_t> (row)]; }

private:
    ZLSequencer* owner;
    std::array<int32_t, 128> rows;
    uint32_t rowCount = 128;
    bool folded = false;
};
