// The riff side of generation: style parameters from the riff, the generators' note commit and records,
// root fill and scale fitting.
#include "sequencer/ZLSequencer.h"

#include "generation/ZLGeneratedNoteTables.h"
#include "generation/ZLGeneratedRiff.h"
#include "generation/ZLGuitarGenerator.h"
#include "generation/ZLHookGenerator.h"
#include "generation/ZLLeadArpsGenerator.h"
#include "generation/ZLPulseGenerator.h"
#include "generation/ZLRootFill.h"
#include "generation/ZLScalePitches.h"
#include "sequencer/ZLRiffOrdering.h"

#include <algorithm>
#include <cmath>

namespace
{
// Block b of n over the steps starts at round(b * steps / n), halves to even.
int blockBoundary (int b, int stepCount, int n)
{
    // Neighbouring blocks share an edge, so they leave no gap. With 16 steps in 3 blocks the edges
    // are 0, 5, 11 and 16; 10 steps in 4 blocks give 0, 2, 5, 8 and 10, because 2.5 and 7.5 are
    // halves.
    return (int) std::nearbyint ((double) b * stepCount / n);
}

// Whether [start, end) in units of 1/unit step overlaps a marked gategrid block.
bool overlapsMarkedBlock (int start, int end, int unit, const uint8_t* mask, int stepCount, int blockCount)
{
    if (mask == nullptr)
        return false;

    // A count of 0 is read as one block, which keeps blockBoundary from dividing by zero, and no
    // mask entry past the sixteenth is read.
    const int n = std::clamp (blockCount, 1, 16);
    for (int b = 0; b < n; ++b)
    {
        if (mask[b] == 0)
            continue;

        const int bs = blockBoundary (b, stepCount, n);
        const int be = std::max (bs, blockBoundary (b + 1, stepCount, n));
        // A block over steps 4 to 7 with unit 100 spans [400, 800): a note [350, 420) overlaps it,
        // while [300, 400) and one starting at 800 do not. The max with start + 1 makes an empty
        // interval count as one unit long.
        if (start < std::max (bs, std::min (stepCount, be)) * unit && std::max (end, start + 1) > bs * unit)
            return true;
    }
    return false;
}
} // namespace

// No seed is set here; generateHere and applyRootNotes write params.seed afterwards. Window, scale
// and range are read during the call, so changes to them must come first.
ZLStyleParams ZLSequencer::makeStyleParams (const ZLSequencer& riff, const juce::String& styleName)
{
    const auto window = riff.dice.getPitchRange();

    ZLStyleFrame frame;
    frame.scaleRoot = riff.scale.getRoot();
    frame.scaleType = riff.scale.getTypeId();
    frame.windowLow = window.getStart();
    frame.windowHigh = window.getEnd();
    frame.rangeFirst = riff.range.start;
    frame.rangeLast = riff.range.end;
    return makeStyleParamsForFrame (frame, styleName);
}

std::vector<ZLGeneratedNote> ZLSequencer::captureGeneratedNotes()
{
    GeneratedNoteList captured;
    captureGeneratedNotes (captured);
    return {captured.begin(), captured.end()};
}

// Note i belongs to record i of the generation table, so this pairing holds only as long as both
// are changed in the same order. Whatever the list held before is dropped.
void ZLSequencer::captureGeneratedNotes (GeneratedNoteList& captured)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    const auto& table = generationTable();

    captured.clear();
    for (size_t i = 0; i < notes.size(); ++i)
    {
        ZLGeneratedNote g;
        g.note = notes[i];

        if (i < table.size())
            g.info = table[i];
        else
        {
            // Notes added by editing after generation get what the riff itself would play.
            const int step = notes[i].start / 100;
            g.info = ZLGenerationInfo{};
            g.info.velocity = step < numSteps ? generatedVolumes[(size_t) step] : 80;
            g.info.step = step;
        }
        captured.push_back (g);
    }
}

std::vector<ZLGeneratedNote> ZLSequencer::captureNonRootFillNotes()
{
    auto captured = captureGeneratedNotes();
    captured.erase (std::remove_if (captured.begin(), captured.end(),
                                    [] (const ZLGeneratedNote& g)
                                    {
                                        return g.info.articulation != nullptr &&
                                               ZLArticulation::same (g.info.articulation,
                                                                     ZLArticulation::rootFill);
                                    }),
                    captured.end());
    return captured;
}

void ZLSequencer::restoreGeneratedNotes (const std::vector<ZLGeneratedNote>& saved,
                                         const std::vector<ZLGeneratedNote>& fresh, const uint8_t* blockMask,
                                         uint8_t stepCount, uint8_t blockCount)
{
    restoreGeneratedNotes (saved.data(), saved.size(), fresh.data(), fresh.size(), blockMask, stepCount,
                           blockCount);
}

// Rebuilds only the records, so the notes must already be in their final state. Each note is
// looked up by equality among the saved notes when it reaches into a marked block, otherwise among
// the fresh ones. One record is pushed per note, which brings the table back in step.
void ZLSequencer::restoreGeneratedNotes (const ZLGeneratedNote* saved, size_t savedCount,
                                         const ZLGeneratedNote* fresh, size_t freshCount, const uint8_t* blockMask,
                                         uint8_t stepCount, uint8_t blockCount)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    auto& table = generationTable();
    table.clear();
    table.reserve (notes.size());

    for (const auto& note : notes)
    {
        const int start = note.start;
        const int end = start + std::max<int> (note.length, 1);
        const bool kept = overlapsMarkedBlock (start, end, 100, blockMask, stepCount, blockCount);
        const auto* first = kept ? saved : fresh;
        const auto* last = first + (kept ? savedCount : freshCount);
        const auto match =
            std::find_if (first, last, [&note] (const ZLGeneratedNote& g) { return g.note == note; });

        if (match != last)
            table.push_back (match->info);
        else
        {
            const int step = note.start / 100;
            ZLGenerationInfo info;
            info.velocity = step < numSteps ? generatedVolumes[(size_t) step] : 80;
            info.step = step;
            table.push_back (info);
        }
    }
}

void ZLSequencer::applyGeneratedNotes (const std::vector<ZLGeneratedNote>& list)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    // The loop below appends, so old notes and old records have to go together before it; a
    // leftover on either side would shift every later pair.
    clearNotesAndSilence();

    auto& table = generationTable();
    table.clear();
    table.reserve (list.size());

    for (const auto& g : list)
    {
        const uint32_t start = g.note.start;
        // Clips the note at 3200: start 3100 with length 250 becomes 100 long. For a start past
        // 3200 the difference comes out negative, but addGeneratedNote refuses such a note by its
        // start.
        const int32_t length =
            g.note.length == 0 ? 1 : std::min<int32_t> ((int32_t) (3200 - start), g.note.length);

        // A record is kept only for a note the riff took, so records and notes stay index for index.
        if (addGeneratedNote (start, length, g.note.pitch, g.info.velocity))
            table.push_back (g.info);
    }

    storeStepVolumes();
}

// Appends one note and makes its velocity the volume of its step. False means that nothing was
// changed, and callers keeping records must then skip theirs. Length, pitch and velocity are
// forced into range and are no reason to refuse.
bool ZLSequencer::addGeneratedNote (uint32_t start, int32_t length, int32_t pitch, int32_t velocity)
{
    // Must come before 3200 - start is formed: that subtraction is unsigned and wraps for larger
    // starts.
    if (start >= 3200)
        return false;

    // applyGeneratedNotes and the generators already hold this lock when they call, so it has to
    // stay re-entrant.
    const ZLRiffLock::ScopedLockType sl (lock);
    if (notes.size() >= maxNotes)
        return false;

    const auto clippedLength = (uint16_t) (length < 1 ? 1 : std::min ((int32_t) (3200 - start), length));
    addNote ((uint16_t) start, clippedLength, (uint8_t) std::clamp (pitch, 0, 127), 0, 0);

    const auto step = (uint8_t) (start / 100);
    const auto volume = (uint8_t) std::clamp (velocity, 1, 127);
    // The volume belongs to the step, not the note: notes at 1210 and 1250 both fall in step 12,
    // and the one added last decides.
    setStepVolume (step, volume);
    if (step < numSteps)
        generatedVolumes[step] = volume;

    return true;
}

void ZLSequencer::fitNotePitchesToScale (const ZLStyleParams& params)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    const int lo = std::clamp (params.pitchLow, 0, 127);
    const int hi = std::max (lo, std::clamp (params.pitchHigh, 0, 127));
    const juce::Range<int> limits (lo, hi);

    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto note = notes[i];
        if (note.excluded != 0)
            continue;

        const int p0 = std::min<int> (note.pitch, 127);
        int p = p0;
        ZLScale::snapNoteToScale (scale, p, &limits, true);
        p = std::clamp (p, 0, 127);

        // A window without a pitch of the scale leaves p out of scale: snap freely instead.
        int check = p;
        // Snapping without limits leaves a pitch of the scale where it is, so a changed check
        // shows that p is outside the scale.
        ZLScale::snapNoteToScale (scale, check, nullptr, true);
        if (check != p)
        {
            p = p0;
            ZLScale::snapNoteToScale (scale, p, nullptr, true);
        }

        if (p != note.pitch)
        {
            auto moved = note;
            moved.pitch = (uint8_t) p;
            // The index is narrowed to uint8_t, so this relies on maxNotes being at most 256.
            setNote ((uint8_t) i, moved);
        }
    }
}

// Captures the riff with its records, lets ZLRootFill::build make a new list and replaces the riff
// by it. Notes and records must therefore be in step on entry. Callers run fitNotePitchesToScale
// afterwards, so that the new list is fitted as well.
void ZLSequencer::addRootFill (const ZLStyleParams& params, const std::vector<int>& pitches)
{
    const ZLRiffLock::ScopedLockType sl (lock);

    ZLRootFill::Frame frame;
    frame.amount = dice.getRootGhostFill();
    if (frame.amount == 0 || notes.empty())
        return;

    frame.rangeFirst = range.start;
    frame.rangeLast = range.end;
    frame.scaleRoot = scale.getRoot();
    frame.fallbackRoot =
        ZLScalePitches::nearestInScaleWithin (scale, params.rootNote, params.pitchLow, params.pitchHigh);

    applyGeneratedNotes (ZLRootFill::build (captureGeneratedNotes(), frame, params, pitches));
}

namespace
{
// Clears the table but not the notes, so the riff must be empty on entry, as generateFromStyle
// makes it; otherwise record 0 would describe an old note. The caller also has to hold the riff's
// lock, since the table is changed without taking it.
void commitToRiff (ZLSequencer& riff, std::vector<ZLGenerationInfo>& table, const ZLGeneratedRiff& generated)
{
    table.clear();

    for (const auto& g : generated.getNotes())
        if (riff.addGeneratedNote (g.note.start, g.note.length, g.note.pitch, g.info.velocity))
            table.push_back (g.info);
}
} // namespace

void ZLSequencer::generatePulse (const ZLStyleParams& params)
{
    ZLGeneratedRiff generated;
    ZLPulseGenerator::generate (params, generated);
    const ZLRiffLock::ScopedLockType sl (lock);
    commitToRiff (*this, generationTable(), generated);
}

void ZLSequencer::generateHook (const ZLStyleParams& params, std::mt19937& random,
                                const std::vector<int>& pitches, uint8_t rangeStart, uint8_t rangeLength)
{
    ZLGeneratedRiff generated;
    ZLHookGenerator::generate (params, random, pitches, rangeStart, rangeLength, generated);
    const ZLRiffLock::ScopedLockType sl (lock);
    commitToRiff (*this, generationTable(), generated);
}

void ZLSequencer::generateLeadArps (const ZLStyleParams& params, std::mt19937& random,
                                    const std::vector<int>& pitches)
{
    ZLGeneratedRiff generated;
    ZLLeadArpsGenerator::generate (params, random, pitches, generated);
    const ZLRiffLock::ScopedLockType sl (lock);
    commitToRiff (*this, generationTable(), generated);
}

void ZLSequencer::generateGuitar (const ZLStyleParams& params)
{
    ZLGeneratedRiff generated;
    ZLGuitarGenerator::generate (params, generated);
    const ZLRiffLock::ScopedLockType sl (lock);
    commitToRiff (*this, generationTable(), generated);
}

std::vector<ZLNoteRecord> ZLSequencer::normalizeNoteList (std::vector<ZLNoteRecord> records)
{
    return ZLNoteListNormaliser::normalizeNoteList (std::move (records));
}

void ZLSequencer::restorePitchShapesInBlocks (std::vector<ZLBend>& shapes, const std::vector<ZLBend>& saved,
                                              const uint8_t* blockMask, uint8_t stepCount, uint8_t blockCount)
{
    restorePitchShapesInBlocks (shapes, saved.data(), saved.size(), blockMask, stepCount, blockCount);
}

// Bends are measured in whole steps, hence unit 1 in the overlap test. Shapes touching a marked
// block are removed whole, even where they reach outside it, and saved shapes touching one take
// their place. Without a marked block, or with a blockCount of 0, the list keeps even its order.
void ZLSequencer::restorePitchShapesInBlocks (std::vector<ZLBend>& shapes, const ZLBend* saved, size_t savedCount,
                                              const uint8_t* blockMask, uint8_t stepCount, uint8_t blockCount)
{
    if (blockMask == nullptr)
        return;

    const int marked = std::min<int> (blockCount, 16);
    if (std::none_of (blockMask, blockMask + marked, [] (uint8_t m) { return m != 0; }))
        return;

    const auto span = [] (const ZLBend& b) { return std::max<int> (b.length, 1); };
    const auto byStart = [] (const ZLBend& a, const ZLBend& b) { return a.start < b.start; };

    shapes.erase (std::remove_if (shapes.begin(), shapes.end(),
                                  [&] (const ZLBend& b) {
                                      return overlapsMarkedBlock (b.start, b.start + span (b), 1, blockMask,
                                                                  stepCount, blockCount);
                                  }),
                  shapes.end());

    if (savedCount == 0)
    {
        ZL::stableSortInPlace (shapes.begin(), shapes.end(), byStart);
        return;
    }

    const int n = std::clamp<int> (blockCount, 1, 16);
    for (size_t i = 0; i < savedCount; ++i)
    {
        const auto& b = saved[i];
        for (int block = 0; block < n; ++block)
        {
            if (blockMask[block] == 0)
                continue;

            const int bs = blockBoundary (block, stepCount, n);
            const int be = std::max (bs, blockBoundary (block + 1, stepCount, n));
            if (b.start < std::max (bs, std::min<int> (stepCount, be)) && b.start + span (b) > bs)
            {
                shapes.push_back (b);
                // Stops at the first hit so that a shape is added once: with 16 steps in 4 marked
                // blocks, one over steps 3 to 6 touches the first two.
                break;
            }
        }
    }

    ZL::stableSortInPlace (shapes.begin(), shapes.end(), byStart);
}
