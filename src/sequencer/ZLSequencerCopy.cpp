// Moving riff content between riffs (drag and drop, linked dice rolls) and inside one riff (region copy).
#include "engine/ZLManager.h"
#include "generation/ZLGeneratedNoteTables.h"
#include "sequencer/ZLSequencer.h"

#include <algorithm>
#include <cmath>

namespace
{
using Lane = std::array<uint8_t, ZLSequencerBase::numSteps>;

// One piece of [s, e) cut to [lo, hi), or an empty range.
juce::Range<int> cut (int s, int e, int lo, int hi)
{
    // Works on half-open ranges: a note at [150, 350) cut to [200, 300) gives [200, 300), while
    // cut to [400, 500) gives a = 400 and b = 350, so the result is empty. An empty result stays
    // empty when a caller shifts it.
    const int a = std::max (s, lo), b = std::min (e, hi);
    return b > a ? juce::Range<int> (a, b) : juce::Range<int>();
}
} // namespace

// Replaces the notes in three stages: snapshot under the source's lock, normalise with neither
// lock held, write under this riff's lock. The two locks are not nested, so the source may also be
// this riff itself.
void ZLSequencer::copyRiffNotesFrom (const ZLSequencer* source)
{
    if (source == nullptr)
        return;

    // The source's notes with the velocities they play at, read under the source's lock only.
    std::vector<ZLNoteRecord> records;
    std::vector<ZLBend> sourceBends;
    {
        auto& sourceLock = const_cast<ZLSequencer*> (source)->lock;
        const ZLRiffLock::ScopedLockType sl (sourceLock);
        for (const auto& n : source->notes)
        {
            // Note positions are in hundredths of a step, so a start of 250 belongs to step 2. The
            // clamp keeps the index inside the per-step lanes.
            const auto s = (size_t) std::min (n.start / 100, numSteps - 1);
            // A step edited by hand, or a riff that doesn't bypass volumes, supplies the step's
            // own volume; otherwise the generated velocity is taken.
            const bool stepVolume = source->manualVolumeOverrides[s] != 0 || !source->bypassVolume;
            records.push_back ({n, stepVolume ? source->steps[s].volume : source->generatedVolumes[s]});
        }
        sourceBends = source->bends;
    }
    records = normalizeNoteList (std::move (records));

    {
        const ZLRiffLock::ScopedLockType sl (lock);
        // Has to be taken before the notes are cleared, because the restore at the end of this
        // scope puts it back over the copied content.
        const auto before = captureLockedBlockContent();
        const int stepCount = stepsCount;
        const int blockCount = getGategridBlockCount();

        notes.clear();
        generatedVolumes.fill (80);
        // The records already carry the chosen velocity. An override flag left set would make the
        // choice made above pick the step's volume over the copied one.
        manualVolumeOverrides.fill (0);
        for (const auto& r : records)
        {
            if (notes.size() >= maxNotes)
                break;
            notes.push_back (r.note);
            const auto s = (size_t) std::min (r.note.start / 100, numSteps - 1);
            // Velocity 0 is replaced by the default of 80. The lane holds one value per step, so
            // of two notes starting at 210 and 260 the later in the list decides step 2.
            generatedVolumes[s] = r.velocity == 0 ? uint8_t{80} : r.velocity;
        }
        if (source != this)
            bends = sourceBends;

        generationTable().clear();
        restoreLockedBlockContent (before, (uint8_t) stepCount, (uint8_t) blockCount, false);
        resetSpeedHistory();
    }

    // Called once the lock scope has closed, so listeners don't run under the lock taken here.
    listeners.call (&Listener::notesChanged);
    listeners.call (&Listener::pitchShapesChanged);
}

// Copies the settings and steps as well as the notes, then remixes the result. Unlike
// copyRiffNotesFrom it refuses a locked riff and the riff itself, and it empties the bends instead
// of copying them.
void ZLSequencer::copyRiffFrom (const ZLSequencer* source)
{
    if (source == nullptr || source == this || locked)
        return;

    auto& src = *const_cast<ZLSequencer*> (source);
    std::array<ZLStep, numSteps> sourceSteps;
    Lane sourceVelocities;
    NoteList sourceNotes;
    ZLSequencerRange sourceRange;
    uint8_t sourceStepCount = 0;
    {
        // Everything needed from these members goes into locals here, so this lock is released
        // before the destination's is taken.
        const ZLRiffLock::ScopedLockType sl (src.lock);
        sourceSteps = src.steps;
        sourceVelocities = src.generatedVolumes;
        sourceNotes = src.notes;
        sourceRange = src.range;
        sourceStepCount = src.stepsCount;
    }

    // These setters run before the capture below, so the captured content and both counts describe
    // the riff as the setters leave it.
    setSteps (sourceStepCount);
    setStepRange (sourceRange);
    setScaleType (src.scale.getTypeId());
    setScaleRoot (src.scale.getRoot());
    dice.setPitchRange (src.dice.getPitchRange());

    {
        const ZLRiffLock::ScopedLockType sl (lock);
        const auto before = captureLockedBlockContent();
        const int stepCount = stepsCount;
        const int blockCount = getGategridBlockCount();

        steps = sourceSteps;
        generatedVolumes = sourceVelocities;
        manualVolumeOverrides.fill (0);
        notes = sourceNotes;
        bends.clear();
        dice.remix (steps, notes);
        // Must follow the remix, since the lane is rebuilt from the volumes the steps hold at this
        // point. A volume of 0 becomes 80 here too.
        for (size_t s = 0; s < steps.size(); ++s)
            generatedVolumes[s] = steps[s].volume == 0 ? uint8_t{80} : steps[s].volume;

        generationTable().clear();
        // Comes last because the assignments above would otherwise overwrite the content it
        // restores.
        restoreLockedBlockContent (before, (uint8_t) stepCount, (uint8_t) blockCount, true);
    }

    listeners.call (&Listener::stepsChanged);
    listeners.call (&Listener::notesChanged);
    listeners.call (&Listener::pitchShapesChanged);
}

// Exchanges notes, bends, both velocity lanes and the speed state. Steps, step count, scale and
// block flags stay with their own riff. Null or the same riff does nothing.
void ZLSequencer::swapRiffWith (ZLSequencer* other)
{
    if (other == nullptr || other == this)
        return;

    struct Content
    {
        NoteList notes;
        std::vector<ZLBend> bends;
        Lane velocities;
        Lane edited;
        // The speed level and its history of note lists travel with the notes, so they still
        // belong to the notes they were recorded for.
        int8_t speedLevel = 0;
        std::vector<NoteList> speedHistory;
    };

    // Each riff is read and written under its own lock only, so two swaps can never deadlock.
    const auto take = [] (ZLSequencer& r)
    {
        const ZLRiffLock::ScopedLockType sl (r.lock);
        return Content{r.notes,      r.bends,       r.generatedVolumes, r.manualVolumeOverrides,
                       r.speedLevel, r.speedHistory};
    };
    const auto put = [] (ZLSequencer& r, const Content& c)
    {
        const ZLRiffLock::ScopedLockType sl (r.lock);
        r.notes = c.notes;
        r.bends = c.bends;
        r.generatedVolumes = c.velocities;
        r.manualVolumeOverrides = c.edited;
        r.speedLevel = c.speedLevel;
        r.speedHistory = c.speedHistory;
    };

    // Both snapshots must exist before the first put; otherwise the second take would read content
    // that had just been overwritten.
    const auto mine = take (*this);
    const auto theirs = take (*other);
    put (*this, theirs);
    put (*other, mine);

    listeners.call (&Listener::notesChanged);
    listeners.call (&Listener::pitchShapesChanged);
    other->listeners.call (&Listener::notesChanged);
    other->listeners.call (&Listener::pitchShapesChanged);
}

// Copies steps, notes and bends of a half-open step range to the place offset steps away,
// replacing what is there. Notes and bends reaching into the destination are cut at its edges. The
// source range stays as it was unless the two overlap.
void ZLSequencer::copyRegion (juce::Range<int> stepRange, int32_t offset)
{
    const int start = stepRange.getStart(), end = stepRange.getEnd();
    // The overlay keeps the destination inside the riff; anything else is refused, not wrapped.
    if (start < 0 || end > numSteps || end <= start || start + offset < 0 || end + offset > numSteps)
        return;

    {
        const ZLRiffLock::ScopedLockType sl (lock);

        // Limits what survives to the right of the destination. The larger value is used so that a
        // destination beyond the current step count still gives a valid bound.
        const int gridEnd100 = std::max ((end + offset) * 100, stepsCount * 100);
        const int d0 = (start + offset) * 100, d1 = (end + offset) * 100;
        const int s0 = start * 100, s1 = end * 100;

        // A note yields at most three pieces, which is why three times maxNotes is enough room
        // before the limit is checked.
        boost::container::static_vector<ZLNote, 3 * maxNotes> pieces;
        for (const auto& n : notes)
        {
            const int s = n.start, e = n.start + n.length;
            // The parts are what lies before the destination, what lies after it, and the shifted
            // copy. For steps 0 to 2 with offset 4, a note at [100, 500) leaves [100, 400),
            // nothing after 600, and a copy at [500, 600).
            const juce::Range<int> parts[] = {cut (s, e, s, std::max (d0, 0)), cut (s, e, d1, gridEnd100),
                                              cut (s, e, s0, s1) + offset * 100};
            for (const auto& p : parts)
            {
                if (p.isEmpty())
                    continue;
                auto piece = n;
                piece.start = (uint16_t) p.getStart();
                piece.length = (uint16_t) p.getLength();
                pieces.push_back (piece);
            }
        }
        // More pieces than a riff holds: the copy is refused as a whole.
        if (pieces.size() > maxNotes)
            return;

        const int stepEnd = std::max (end + offset, (int) stepsCount);
        std::vector<ZLBend> bendPieces;
        for (const auto& b : bends)
        {
            // Bends are placed in whole steps, so the same three cuts are made without the factor
            // of 100.
            const int s = b.start, e = b.start + b.length;
            const juce::Range<int> parts[] = {cut (s, e, s, std::max (start + offset, 0)),
                                              cut (s, e, end + offset, stepEnd),
                                              cut (s, e, start, end) + offset};
            for (const auto& p : parts)
            {
                // Start and length are stored in 8 bits, so a piece that doesn't fit is dropped
                // instead of wrapping round.
                if (p.isEmpty() || p.getStart() > 255 || p.getLength() > 255)
                    continue;
                auto piece = b;
                piece.start = (uint8_t) p.getStart();
                piece.length = (uint8_t) p.getLength();
                bendPieces.push_back (piece);
            }
        }

        // The temporary array lets source and destination overlap: with offset 1, a direct forward
        // copy would read steps it had just written. This comes after the size check, so a refused
        // copy leaves the steps untouched too.
        std::array<ZLStep, numSteps> copied;
        std::copy (steps.begin() + start, steps.begin() + end, copied.begin());
        std::copy (copied.begin(), copied.begin() + (end - start), steps.begin() + start + offset);

        notes.assign (pieces.begin(), pieces.end());
        bends.assign (bendPieces.begin(), bendPieces.end()); // the riff keeps the room it reserved
    }

    listeners.call (&Listener::stepsChanged);
    listeners.call (&Listener::notesChanged);
    listeners.call (&Listener::pitchShapesChanged);
}
