/*
 * Decides which notes clash, which gate blocks a note switches on and where dragged positions
 * snap. The clash and snap rules only compute from their arguments, while block activation changes
 * the riff. Note positions are whole hundredths of a step, so block spans, given in steps, are
 * multiplied by 100 before they are compared.
 */
#include "ui/riffeditor/ZLNoteEditRules.h"

#include "engine/ZLManager.h"

#include <algorithm>
#include <cstdlib>

namespace ZLNoteEditRules
{
namespace
{
// Nearest multiple of the grid, halves rounding up.
int nearestMultiple (int position, int grid) noexcept
{
    // Integer division rounds toward zero, so negatives are rounded down by hand: -30 on a grid of
    // 25 gives -50, and the next line then picks -25.
    const auto down = position >= 0 ? (position / grid) * grid : -(((-position + grid - 1) / grid) * grid);
    return position - down >= grid - (position - down) ? down + grid : down;
}

int snapWithin (int position, int grid, int tolerance, bool& snapped) noexcept
{
    const auto nearest = nearestMultiple (position, grid);
    snapped = std::abs (nearest - position) <= tolerance;
    return snapped ? nearest : position;
}
} // namespace

bool notesConflict (const ZLNote& a, const ZLNote& b) noexcept
{
    const int aStart = a.start, aEnd = a.start + a.length;
    const int bStart = b.start, bEnd = b.start + b.length;

    // Ends are exclusive: a note that starts where the other stops does not conflict.
    if (!(bStart < aEnd && aStart < bEnd))
        return false;

    if (a.pitch == b.pitch || aStart / 100 == bStart / 100)
        return true;
    if (std::min (aEnd, bEnd) - std::max (aStart, bStart) > 25)
        return true;
    if (aStart <= bStart && aEnd > bEnd)
        return true;
    // For example, a at 210 to 230 inside b at 190 to 300 conflicts, although they overlap by only
    // 20 and start in different steps.
    return a.length < 26 && aStart >= bStart && bEnd > aEnd;
}

void activateBlocksUnderNote (ZLSequencer& riff, const ZLNote& note, bool fromFirstActive)
{
    const int count = std::max<int> (1, riff.getGategridBlockCount());
    const int noteStart = note.start, noteEnd = note.start + note.length;

    std::array<bool, ZLSequencerBase::maxBlocks> overlaps{};
    int firstActive = -1;
    for (int block = 0; block < count && block < ZLSequencerBase::maxBlocks; ++block)
    {
        const auto [first, end] = riff.getGategridBlockSpan (static_cast<uint8_t> (block));
        overlaps[(size_t) block] = noteEnd > first * 100 && noteStart < end * 100;
        if (overlaps[(size_t) block] && firstActive < 0 && riff.isGategridBlockActive (static_cast<uint8_t> (block)))
            firstActive = block;
    }

    // If the note overlaps blocks 2 to 4 and only 3 plays, this starts at 3 and switches on 4 but
    // not 2. If none plays, every overlapped block is switched on.
    const int from = fromFirstActive && firstActive >= 0 ? firstActive : 0;
    for (int block = from; block < count && block < ZLSequencerBase::maxBlocks; ++block)
    {
        const auto b = static_cast<uint8_t> (block);
        if (overlaps[(size_t) block] && !riff.isGategridBlockActive (b))
            riff.setGategridBlockActive (b, true, false, true, true);
    }
}

int snapEdge (int position) noexcept
{
    bool snapped = false;
    // Whole steps go first for their wider pull: 112 becomes 100, 121 becomes 125, and 113 stays.
    const auto toStep = snapWithin (position, 100, 12, snapped);
    if (snapped)
        return toStep;
    return snapWithin (position, 25, 5, snapped);
}

int snapMoveStart (int position) noexcept
{
    bool snapped = false;
    return snapWithin (position, 25, 7, snapped);
}
} // namespace ZLNoteEditRules
