/*
 * Puts index lists and bends into the shared orders and supplies small list helpers. Notes stay
 * where they are: fillIndices makes the list 0 to count - 1, and an index sort then rearranges
 * that list by looking up the notes, so each index must lie inside the note array.
 */
#include "sequencer/ZLRiffOrdering.h"

#include <random>

namespace ZL
{
void sortIndicesByStartPitchLength (std::vector<uint64_t>& indices, const ZLNote* notes)
{
    std::sort (indices.begin(), indices.end(),
               [notes] (uint64_t a, uint64_t b) { return startPitchLengthLess (notes[a], notes[b]); });
}

void sortIndicesByPitchStartLength (std::vector<uint64_t>& indices, const ZLNote* notes)
{
    std::sort (indices.begin(), indices.end(),
               [notes] (uint64_t a, uint64_t b) { return pitchStartLengthLess (notes[a], notes[b]); });
}

void sortBendsByStart (std::vector<ZLBend>& bends)
{
    std::sort (bends.begin(), bends.end(),
               [] (const ZLBend& a, const ZLBend& b) { return a.start < b.start; });
}

void stableSortBendsByStart (std::vector<ZLBend>& bends)
{
    // Each bend goes in behind those with an equal start, so of two bends at step 4 the earlier
    // stays first.
    stableSortInPlace (bends.begin(), bends.end(),
                       [] (const ZLBend& a, const ZLBend& b) { return a.start < b.start; });
}

void fillIndices (std::vector<uint64_t>& indices, size_t count)
{
    indices.resize (count);
    for (size_t i = 0; i < count; ++i)
        indices[i] = i;
}

std::vector<int32_t> makeVectorFromSet (const std::set<uint8_t>& values)
{
    return {values.begin(), values.end()};
}

int countBitsInRange (const std::vector<bool>& bits, size_t first, size_t last)
{
    // With 10 bits, the range 8 to 20 counts bits 8 and 9; a first at or past the end gives 0.
    last = std::min (last, bits.size());
    int count = 0;
    for (size_t i = first; i < last; ++i)
        count += bits[i] ? 1 : 0;
    return count;
}
} // namespace ZL
