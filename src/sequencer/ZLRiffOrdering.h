#pragma once

#include "sequencer/ZLBend.h"
#include "sequencer/ZLNote.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <set>
#include <vector>

/** The sort orders and small list helpers that the riff operations share.
    Which of two equal notes survives an operation depends on these orders,
    so every caller names its order here instead of writing its own. */
namespace ZL
{
/** Which 16-bit note field a caller sorts by. */
enum class NoteField
{
    start,
    length
};

/** Note order on start, then pitch, then length (the normaliser's and the index lists' order). */
inline bool startPitchLengthLess (const ZLNote& a, const ZLNote& b) noexcept
{
    if (a.start != b.start)
        return a.start < b.start;
    if (a.pitch != b.pitch)
        return a.pitch < b.pitch;
    return a.length < b.length;
}

/** Note order on pitch, then start, then length. */
inline bool pitchStartLengthLess (const ZLNote& a, const ZLNote& b) noexcept
{
    if (a.pitch != b.pitch)
        return a.pitch < b.pitch;
    if (a.start != b.start)
        return a.start < b.start;
    return a.length < b.length;
}

/** Sorts notes on one chosen 16-bit field; equal notes in any order. */
template <typename Iterator>
void sortNotesByField (Iterator first, Iterator last, NoteField field)
{
    if (field == NoteField::start)
        std::sort (first, last, [] (const ZLNote& a, const ZLNote& b) { return a.start < b.start; });
    else
        std::sort (first, last, [] (const ZLNote& a, const ZLNote& b) { return a.length < b.length; });
}

/** Sorts notes on start; equal starts in any order. */
template <typename Iterator>
void sortNotesByStart (Iterator first, Iterator last)
{
    sortNotesByField (first, last, NoteField::start);
}

/** Sorts notes on pitch, then start; equal notes in any order. */
template <typename Iterator>
void sortNotesByPitchThenStart (Iterator first, Iterator last)
{
    std::sort (first, last,
               [] (const ZLNote& a, const ZLNote& b)
               { return a.pitch != b.pitch ? a.pitch < b.pitch : a.start < b.start; });
}

/** Sorts note records on start, then pitch, then length; noteOf gives a record's note. */
template <typename Iterator, typename NoteOf>
void sortRecordsByStartPitchLength (Iterator first, Iterator last, NoteOf noteOf)
{
    std::sort (first, last,
               [&] (const auto& a, const auto& b) { return startPitchLengthLess (noteOf (a), noteOf (b)); });
}

/** The same order, keeping equal records in their order. */
template <typename Iterator, typename NoteOf>
void stableSortRecordsByStartPitchLength (Iterator first, Iterator last, NoteOf noteOf)
{
    std::stable_sort (first, last,
                      [&] (const auto& a, const auto& b)
                      { return startPitchLengthLess (noteOf (a), noteOf (b)); });
}

/** A stable sort that takes no memory of its own (std::stable_sort borrows a buffer from the
    heap): the same order as std::stable_sort, for the short lists the audio thread sorts. */
template <typename Iterator, typename Less>
void stableSortInPlace (Iterator first, Iterator last, Less less)
{
    for (auto i = first; i != last; ++i)
        std::rotate (std::upper_bound (first, i, *i, less), i, std::next (i));
}

/** Sorts indices by the notes they point at: start, then pitch, then length. */
void sortIndicesByStartPitchLength (std::vector<uint64_t>& indices, const ZLNote* notes);

/** Sorts indices by the notes they point at: pitch, then start, then length. */
void sortIndicesByPitchStartLength (std::vector<uint64_t>& indices, const ZLNote* notes);

/** Sorts bends on their start step; equal starts in any order. */
void sortBendsByStart (std::vector<ZLBend>& bends);

/** Sorts bends on their start step, keeping equal starts in their order. */
void stableSortBendsByStart (std::vector<ZLBend>& bends);

/** Fills the list with 0, 1, 2, ... count - 1. */
void fillIndices (std::vector<uint64_t>& indices, size_t count);

/** Permutes with a std::mt19937 seeded from one draw of the given source. */
template <typename Container>
void shuffleWithRandom (Container& values, juce::Random& random)
{
    std::mt19937 engine (static_cast<uint32_t> (random.nextInt()));
    std::shuffle (values.begin(), values.end(), engine);
}

/** Permutes with a std::mt19937 seeded from one draw of a freshly seeded source. */
template <typename Container>
void shuffleWithFreshRandom (Container& values)
{
    juce::Random fresh;
    fresh.setSeedRandomly();
    shuffleWithRandom (values, fresh);
}

/** The set's values in ascending order. */
std::vector<int32_t> makeVectorFromSet (const std::set<uint8_t>& values);

/** The number of set bits in [first, last) of the list, clamped to its size. */
int countBitsInRange (const std::vector<bool>& bits, size_t first, size_t last);
} // namespace ZL
