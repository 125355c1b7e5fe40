/*
 * Mixes two versions of a riff block by block. A shared rounding rule turns a block index into
 * step limits, and the step copy and the note overlap test both use it, so steps and notes change
 * over at the same places. Notes are collected in a separate list and assigned to dst at the end.
 */
#include "midi/ZLGategridBlockMerge.h"

#include "sequencer/ZLRiffOrdering.h"

#include <algorithm>
#include <cmath>

namespace ZLGategridBlockMerge
{
namespace
{
int blockCountOf (uint8_t blockCount) noexcept
{
    // At least 1, because boundary divides by it.
    return std::clamp<int> (blockCount, 1, ZLSequencerBase::maxBlocks);
}

// With 32 steps and 5 blocks the limits are 0, 6, 13, 19, 26 and 32, so blocks may differ in
// length.
int boundary (int block, int stepCount, int n) noexcept
{
    return static_cast<int> (
        std::nearbyint (static_cast<double> (block) * stepCount / static_cast<double> (n)));
}

bool anyChosen (const uint8_t* flags, uint8_t blockCount) noexcept
{
    // Unlike blockCountOf this has no lower limit: a count of 0 reads no flag and gives false.
    const int n = std::min<int> (blockCount, ZLSequencerBase::maxBlocks);
    for (int b = 0; b < n; ++b)
        if (flags[b] != 0)
            return true;
    return false;
}
} // namespace

bool overlapsSelectedGategridBlock (int32_t start, int32_t end, const uint8_t* flags, uint8_t stepCount,
                                    uint8_t blockCount, uint32_t unitsPerStep)
{
    const int n = blockCountOf (blockCount);
    // The sum is made in 64 bits so that start + 1 can't overflow.
    const int64_t endOrOne = std::max<int64_t> (end, static_cast<int64_t> (start) + 1);
    for (int b = 0; b < n; ++b)
    {
        if (flags[b] == 0)
            continue;
        const int bs = boundary (b, stepCount, n);
        const int be = std::max (bs, std::min<int> (stepCount, boundary (b + 1, stepCount, n)));
        if (start < static_cast<int64_t> (be) * unitsPerStep &&
            endOrOne > static_cast<int64_t> (bs) * unitsPerStep)
            return true;
    }
    return false;
}

void copyStepsInSelectedBlocks (StepTable& dst, const StepTable& src, const uint8_t* flags, uint8_t stepCount,
                                uint8_t blockCount)
{
    if (!anyChosen (flags, blockCount))
        return;
    const int n = blockCountOf (blockCount);
    for (int b = 0; b < n; ++b)
    {
        if (flags[b] == 0)
            continue;
        const int bs = boundary (b, stepCount, n);
        const int be = std::max (bs, std::min<int> (stepCount, boundary (b + 1, stepCount, n)));
        // stepCount may exceed the table, so numSteps also limits the copy.
        for (int s = bs; s < be && s < ZLSequencerBase::numSteps; ++s)
            dst[static_cast<size_t> (s)] = src[static_cast<size_t> (s)];
    }
}

void mergeNotesInSelectedBlocks (NoteList& dst, const NoteList& src, const uint8_t* flags, uint8_t stepCount,
                                 uint8_t blockCount)
{
    if (!anyChosen (flags, blockCount))
        return;

    auto inChosen = [&] (const ZLNote& note)
    {
        const int length = std::max<int> (note.length, 1);
        return overlapsSelectedGategridBlock (note.start, note.start + length, flags, stepCount, blockCount,
                                              100);
    };

    NoteList merged;
    // Notes of src go in first and so have first claim on the capacity and on their pitches.
    for (const auto& note : src)
        if (inChosen (note) && merged.size() < merged.capacity())
            merged.push_back (note);

    for (const auto& note : dst)
    {
        // A note that only reaches into a chosen block counts as inside it and is dropped here.
        if (inChosen (note))
            continue;
        const bool clashes = std::any_of (merged.begin(), merged.end(),
                                          [&] (const ZLNote& kept)
                                          {
                                              // Touching ends don't clash: a note ending at 200
                                              // and one starting at 200 both stay.
                                              return kept.pitch == note.pitch &&
                                                     kept.start < note.start + note.length &&
                                                     kept.start + kept.length > note.start;
                                          });
        if (!clashes && merged.size() < merged.capacity())
            merged.push_back (note);
    }

    // In place: locked blocks are put back on the audio thread at loop ends.
    ZL::stableSortInPlace (merged.begin(), merged.end(), ZL::startPitchLengthLess);
    dst = merged;
}
} // namespace ZLGategridBlockMerge
