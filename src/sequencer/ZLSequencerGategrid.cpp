/*
 * Divides a riff's steps into blocks, keeps an on flag and a lock flag for them, and moves block
 * content within or between riffs. A block index is first turned into a step span; swap and copy
 * lift the content out of one span with positions made relative to its start, then write it into
 * another span, clipped to fit. Steps and bends are placed in whole steps, notes in hundredths of
 * a step, hence the factor of 100 between them. Content must be lifted out before anything is
 * written, because writing clears the target span.
 */
#include "sequencer/ZLSequencer.h"

#include "engine/ZLManager.h"
#include "midi/ZLMidiManager.h"
#include "midi/ZLPerformanceManager.h"

#include <algorithm>
#include <cmath>

namespace
{
/** A block's content lifted out of a riff, positions relative to the block's start. */
struct BlockContent
{
    boost::container::static_vector<ZLStep, ZLSequencerBase::numSteps> steps;
    // Starts here are in hundredths of a step from the block's start, while the bends below count
    // whole steps.
    ZLSequencerBase::NoteList notes;
    std::vector<ZLBend> bends;
};

// With the default rounding mode, ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven (double v) noexcept
{
    return static_cast<int> (std::nearbyint (v));
}

// Reads the riff without changing it and keeps just the part of a note or bend inside the block.
// For steps 4 to 8, a note at 350 with length 200 is stored with start 0 and length 150; its first
// 50 are not part of the content.
BlockContent extractBlockContent (const ZLSequencer& riff, int first, int end)
{
    BlockContent content;
    for (int s = first; s < end && s < ZLSequencerBase::numSteps; ++s)
        content.steps.push_back (riff.steps[static_cast<size_t> (s)]);

    const int hs = first * 100, he = end * 100;
    for (const auto& note : riff.notes)
    {
        const int a = std::max<int> (note.start, hs);
        const int b = std::min<int> (note.start + note.length, he);
        if (b > a)
        {
            auto part = note;
            part.start = static_cast<uint16_t> (a - hs);
            part.length = static_cast<uint16_t> (b - a);
            content.notes.push_back (part);
        }
    }

    for (const auto& bend : riff.bends)
    {
        // The same clipping as for notes, in whole steps; shape and depth are carried over
        // unchanged even when the bend is shortened.
        const int a = std::max<int> (bend.start, first);
        const int b = std::min<int> (bend.start + bend.length, end);
        if (b > a)
            content.bends.push_back (
                {static_cast<uint8_t> (a - first), static_cast<uint8_t> (b - a), bend.shape, bend.depth});
    }
    return content;
}

// Empties [hs, he) of existing notes and puts the source notes there. A note spanning the whole
// block is split: with hs 400 and he 800, one at [300, 1000) leaves [300, 400) and [800, 1000).
void insertBlockNotes (ZLSequencer& riff, const ZLSequencerBase::NoteList& source, int hs, int he)
{
    // An existing note leaves at most a head and a tail, and the source list adds one piece per
    // note, so three times maxNotes covers the worst case.
    boost::container::static_vector<ZLNote, 3 * ZLSequencerBase::maxNotes> result;
    for (const auto& note : riff.notes)
    {
        const int s = note.start, e = note.start + note.length;
        if (e <= hs || s >= he)
        {
            result.push_back (note);
            continue;
        }
        if (s < hs)
        {
            auto head = note;
            head.length = static_cast<uint16_t> (hs - s);
            result.push_back (head);
        }
        if (e > he)
        {
            auto tail = note;
            tail.start = static_cast<uint16_t> (he);
            tail.length = static_cast<uint16_t> (e - he);
            result.push_back (tail);
        }
    }
    for (const auto& note : source)
    {
        const int start = note.start + hs;
        // Content from a wider block is trimmed at he. A note starting at or beyond he gets a
        // length of zero or less and is skipped.
        const int length = std::min<int> (note.length, he - start);
        if (length <= 0)
            continue;
        auto placed = note;
        placed.start = static_cast<uint16_t> (start);
        placed.length = static_cast<uint16_t> (length);
        result.push_back (placed);
    }

    // Head, tail and placed notes were appended out of order. The stable sort keeps surviving
    // notes ahead of placed ones with the same start.
    std::stable_sort (result.begin(), result.end(),
                      [] (const ZLNote& a, const ZLNote& b) { return a.start < b.start; });
    // Because the list is sorted first, the notes dropped over the limit are those that start
    // last.
    const auto kept = std::min (result.size(), ZLSequencerBase::maxNotes);
    riff.notes.assign (result.begin(), result.begin() + static_cast<std::ptrdiff_t> (kept));
}

// Does for bends what insertBlockNotes does for notes, but in whole steps and without a limit on
// their number. Both halves of a split bend keep the full shape and depth.
void insertBlockPitchShapes (ZLSequencer& riff, const std::vector<ZLBend>& source, int first, int end)
{
    std::vector<ZLBend> result;
    for (const auto& bend : riff.bends)
    {
        const int s = bend.start, e = bend.start + bend.length;
        if (e <= first || s >= end)
        {
            result.push_back (bend);
            continue;
        }
        if (s < first)
            result.push_back ({bend.start, static_cast<uint8_t> (first - s), bend.shape, bend.depth});
        if (e > end)
            result.push_back (
                {static_cast<uint8_t> (end), static_cast<uint8_t> (e - end), bend.shape, bend.depth});
    }
    for (const auto& bend : source)
    {
        const int start = bend.start + first;
        const int length = std::min<int> (bend.length, end - start);
        if (length > 0)
            result.push_back (
                {static_cast<uint8_t> (start), static_cast<uint8_t> (length), bend.shape, bend.depth});
    }
    std::stable_sort (result.begin(), result.end(),
                      [] (const ZLBend& a, const ZLBend& b) { return a.start < b.start; });
    riff.bends.assign (result.begin(), result.end()); // the riff keeps the room it reserved
}

// Writes content into a span that may differ in size from the one it came from. Longer content is
// cut off at the end of the span.
void writeBlockContent (ZLSequencer& riff, const BlockContent& content, int first, int end)
{
    // Resetting first matters when the content is shorter: four steps written into a span of six
    // leave the last two at their defaults, not at their old values.
    for (int s = first; s < end && s < ZLSequencerBase::numSteps; ++s)
        riff.steps[static_cast<size_t> (s)] = ZLStep{};
    for (size_t i = 0; i < content.steps.size() && first + static_cast<int> (i) < end; ++i)
        riff.steps[static_cast<size_t> (first) + i] = content.steps[i];
    insertBlockNotes (riff, content.notes, first * 100, end * 100);
    insertBlockPitchShapes (riff, content.bends, first, end);
}
} // namespace

// A held riff key makes an existing block count as active whatever its own flag says. The range
// check comes first, so a block outside the grid stays inactive even then.
bool ZLSequencer::isGategridBlockActive (uint8_t block)
{
    if (block >= getGategridBlockCount() || block >= maxBlocks)
        return false;
    if (manager.getPerformanceManager().isRiffKeyHeld (riffIndex))
        return true;
    return gategridBlocks[block] != 0;
}

bool ZLSequencer::isTriggerActive()
{
    return manager.getPerformanceManager().triggersRiff (riffIndex);
}

// Falls back to channel 1 when there is no MIDI manager.
int ZLSequencer::getOutputChannel()
{
    return midiManager != nullptr ? midiManager->getRiffOutputChannel (riffIndex) : 1;
}

// Returns the half-open step range of a block. A block's end is rounded by the same formula as the
// next block's start, so neighbours meet without gaps: 16 steps in 3 blocks give 0 to 5, 5 to 11
// and 11 to 16. With more blocks than steps some spans are empty, which callers must check.
std::pair<int, int> ZLSequencer::getGategridBlockSpan (uint8_t block)
{
    const int n = std::max<int> (1, getGategridBlockCount());
    const int first = roundHalfEven (static_cast<double> (block) * stepsCount / n);
    // The outer max turns a block beyond the grid into an empty span: with 16 steps and 4 blocks,
    // block 5 starts at 20 and also ends there.
    const int end = std::max (
        first, std::min<int> (stepsCount, roundHalfEven (static_cast<double> (block + 1) * stepsCount / n)));
    return {first, end};
}

// Changes one on flag; force overrides the block's lock. Listener calls and the manager's mono
// rule are switched by separate arguments, so a caller can suppress one and keep the other.
void ZLSequencer::setGategridBlockActive (uint8_t block, bool active, bool force, bool notifyManager,
                                          bool notify)
{
    {
        const ZLRiffLock::ScopedLockType sl (lock);
        if (block >= getGategridBlockCount() || block >= maxBlocks)
            return;
        if (gategridLocks[block] != 0 && !force)
            return;
        // An unchanged flag ends the call here, so neither the listeners nor the mono rule run for
        // it.
        if ((gategridBlocks[block] != 0) == active)
            return;
        gategridBlocks[block] = active ? 1 : 0;
        if (notify)
            listeners.call (&Listener::gategridChanged, riffIndex);
    }

    // The rule writes other riffs, so it must not run while this riff's lock is held.
    if (notifyManager && manager.getGategridMode() == ZLManager::GategridMode::mono)
        manager.enforceMonoBlock (block, riffIndex);
}

// Sets the flag that makes setGategridBlockActive refuse a change without force. Writing the value
// it already has sends no notification.
void ZLSequencer::setGategridBlockLocked (uint8_t block, bool shouldLock)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (block >= getGategridBlockCount() || block >= maxBlocks)
        return;
    if ((gategridLocks[block] != 0) == shouldLock)
        return;
    gategridLocks[block] = shouldLock ? 1 : 0;
    listeners.call (&Listener::gategridChanged, riffIndex);
}

// Carries the on and lock flags over to a new block count: a new block is set when an old block it
// overlaps was set. Going from 3 blocks to 2, the middle one overlaps both halves, so both are set
// if it was.
void ZLSequencer::resampleGategridBlocks (uint8_t oldCount, uint8_t newCount)
{
    // The clamp keeps the divisor above zero and the indices inside the arrays.
    const int o = std::clamp<int> (oldCount, 1, maxBlocks);
    const int n = std::clamp<int> (newCount, 1, maxBlocks);

    auto resample = [o, n] (const std::array<uint8_t, maxBlocks>& old)
    {
        // Starts zeroed, so entries from the new count upwards are cleared.
        std::array<uint8_t, maxBlocks> result{};
        for (int j = 0; j < n; ++j)
        {
            const auto lo = static_cast<int> (std::floor (static_cast<double> (j) * o / n));
            const auto hi = static_cast<int> (std::ceil (static_cast<double> (j + 1) * o / n));
            for (int k = lo; k < hi && k < o; ++k)
                if (old[static_cast<size_t> (k)] != 0)
                    result[static_cast<size_t> (j)] = 1;
        }
        return result;
    };

    const ZLRiffLock::ScopedLockType sl (lock);
    gategridBlocks = resample (gategridBlocks);
    gategridLocks = resample (gategridLocks);
    listeners.call (&Listener::gategridChanged, riffIndex);
}

void ZLSequencer::notifyGategridChanged()
{
    listeners.call (&Listener::gategridChanged, riffIndex);
}

// Exchanges flags and content of two blocks, which may lie in the same riff and have different
// lengths.
void ZLSequencer::swapGategridBlocks (ZLSequencer* source, uint8_t targetBlock, uint8_t sourceBlock)
{
    if (source == nullptr || targetBlock >= maxBlocks || sourceBlock >= maxBlocks)
        return;

    const auto [tFirst, tEnd] = getGategridBlockSpan (targetBlock);
    const auto [uFirst, uEnd] = source->getGategridBlockSpan (sourceBlock);

    // The flags change places even when one of the spans turns out empty and no content is moved.
    std::swap (gategridBlocks[targetBlock], source->gategridBlocks[sourceBlock]);
    std::swap (gategridLocks[targetBlock], source->gategridLocks[sourceBlock]);

    if (tEnd > tFirst && uEnd > uFirst)
    {
        // Both blocks are lifted out before either is written, since the first write would destroy
        // what the second extraction needs.
        const auto mine = extractBlockContent (*this, tFirst, tEnd);
        const auto theirs = extractBlockContent (*source, uFirst, uEnd);
        writeBlockContent (*this, theirs, tFirst, tEnd);
        writeBlockContent (*source, mine, uFirst, uEnd);
    }

    for (auto* riff : {this, source})
    {
        riff->listeners.call (&Listener::stepsChanged);
        riff->listeners.call (&Listener::notesChanged);
        riff->listeners.call (&Listener::pitchShapesChanged);
        riff->listeners.call (&Listener::gategridChanged, riff->riffIndex);
        // When both blocks belong to this riff, the loop stops after its first pass, so its
        // listeners are told once.
        if (riff == source)
            break;
    }
}

// Overwrites the target block with the source's content and lock flag. An empty span on either
// side returns before any flag is touched, unlike in the swap.
void ZLSequencer::copyGategridBlock (ZLSequencer* source, uint8_t sourceBlock, uint8_t targetBlock)
{
    if (source == nullptr || targetBlock >= maxBlocks || sourceBlock >= maxBlocks)
        return;

    const auto [tFirst, tEnd] = getGategridBlockSpan (targetBlock);
    const auto [uFirst, uEnd] = source->getGategridBlockSpan (sourceBlock);
    if (tEnd <= tFirst || uEnd <= uFirst)
        return;

    const auto content = extractBlockContent (*source, uFirst, uEnd);
    const bool sourceActive = source->gategridBlocks[sourceBlock] != 0;
    // In mono mode a target that was on stays on even if the source is off; in other modes it
    // simply takes the source's state.
    if (manager.getGategridMode() == ZLManager::GategridMode::mono)
        gategridBlocks[targetBlock] = (gategridBlocks[targetBlock] != 0 || sourceActive) ? 1 : 0;
    else
        gategridBlocks[targetBlock] = sourceActive ? 1 : 0;
    gategridLocks[targetBlock] = source->gategridLocks[sourceBlock];

    writeBlockContent (*this, content, tFirst, tEnd);

    listeners.call (&Listener::stepsChanged);
    listeners.call (&Listener::notesChanged);
    listeners.call (&Listener::pitchShapesChanged);
    listeners.call (&Listener::gategridChanged, riffIndex);
}
