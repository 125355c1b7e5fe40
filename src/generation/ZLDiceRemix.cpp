// The remix of a riff's content and the pitch queries that the remix, the grow and disintegration
// modes and the preset writer share.
#include "generation/ZLDice.h"

#include "engine/ZLManager.h"
#include "sequencer/ZLSequencer.h"

#include <algorithm>
#include <iterator>
#include <random>

namespace
{
// Permutes with a std::mt19937 seeded from one draw of a freshly seeded source.
template <typename Container>
void freshShuffle (Container& values)
{
    // The permutation neither depends on the dice's own random source nor advances it, so
    // restoring that source's state does not repeat it.
    juce::Random fresh;
    fresh.setSeedRandomly();
    std::mt19937 engine ((uint32_t) fresh.nextInt());
    std::shuffle (values.begin(), values.end(), engine);
}

// Starts count 100 units per step, so a start of 350 lies in step 3. Of a chord, the note that
// comes first in the list is returned.
ZLNote* firstNoteStartingIn (ZLDice::NoteList& notes, int step)
{
    for (auto& n : notes)
        if (n.start < ZLSequencerBase::gridEnd && n.start / 100 == step)
            return &n;
    return nullptr;
}
} // namespace

// Both ends can come up: 60..127 asks for nextInt (68), which gives 0..67. Equal ends still use up
// a draw, an inverted range does not.
int ZLDice::uniformIn (int lo, int hi)
{
    return hi >= lo ? lo + random.nextInt (hi + 1 - lo) : lo;
}

int ZLDice::snapInWindow (int pitch, int low, int high) const
{
    const auto& scale = riff.getScale();
    if (scale.contains (pitch))
        return pitch;
    // At every distance the pitch above is tried before the one below, so a tie goes up: with 60
    // and 62 both in the scale and the window, 61 becomes 62. When the window holds no scale
    // pitch, the loop runs out and the pitch comes back unchanged.
    for (int d = 1; d <= high - low; ++d)
    {
        if (pitch + d <= high && scale.contains (pitch + d))
            return pitch + d;
        if (pitch - d >= low && scale.contains (pitch - d))
            return pitch - d;
    }
    return pitch;
}

//==============================================================================
ZLDice::PitchList ZLDice::getScalePitchesInWindow() const
{
    const int low = foldMap.noteOfRowClamped (pitchRange.getStart());
    const int high = foldMap.noteOfRowClamped (pitchRange.getEnd());

    PitchList pitches;
    for (int p = low; p <= high && pitches.size() < pitches.capacity(); ++p)
        pitches.push_back (snapInWindow (p, low, high));

    // Neighbouring pitches can snap to the same one, and unique removes adjacent equals. The
    // binary search in remix and the set difference in getUnusedPitchesInRange also need the
    // ascending order.
    std::sort (pitches.begin(), pitches.end());
    pitches.erase (std::unique (pitches.begin(), pitches.end()), pitches.end());
    return pitches;
}

ZLDice::PitchList ZLDice::getUsedPitches (const NoteList& notes)
{
    PitchList pitches;
    for (const auto& n : notes)
        pitches.push_back (n.pitch);
    std::sort (pitches.begin(), pitches.end());
    pitches.erase (std::unique (pitches.begin(), pitches.end()), pitches.end());
    return pitches;
}

ZLDice::PitchList ZLDice::getUnusedPitchesInRange (const NoteList& notes) const
{
    const auto window = getScalePitchesInWindow();
    const auto used = getUsedPitches (notes);
    PitchList unused;
    // Both lists are ascending, as set_difference requires: a window of 60, 62 and 64 with 62 in
    // use leaves 60 and 64.
    std::set_difference (window.begin(), window.end(), used.begin(), used.end(), std::back_inserter (unused));
    return unused;
}

ZLDice::StartStepList ZLDice::collectNoteStartSteps (const NoteList& notes)
{
    StartStepList starts;
    for (const auto& n : notes)
        if (n.start < ZLSequencerBase::gridEnd)
            starts.push_back ((uint8_t) (n.start / 100));
    return starts;
}

//==============================================================================
void ZLDice::remix (StepTable& steps, NoteList& notes)
{
    const juce::ScopedLock sl (lock);

    auto starts = collectNoteStartSteps (notes);
    if (starts.empty())
        return;
    freshShuffle (starts);

    const auto windowSorted = getScalePitchesInWindow();
    // The sorted list stays for the lookup and the mapping at the end; this shuffled copy hands
    // out the new pitches.
    auto window = windowSorted;
    freshShuffle (window);

    // Exchange pitches and volumes between pairs of note steps.
    const size_t passes = std::max<size_t> (1, starts.size() / 7);
    // One pass per seven notes, but at least one: 20 notes give 2 passes. That keeps k inside
    // starts, which is not empty here.
    for (size_t k = 0; k < passes; ++k)
    {
        const int s = starts[k];
        auto* a = firstNoteStartingIn (notes, s);
        if (a == nullptr)
            continue;

        const int r = random.nextInt ((int) starts.size());
        const int s2 = starts[(size_t) r];
        auto* b = firstNoteStartingIn (notes, s2);

        if (!lockPitch)
        {
            if (a->locked == 0)
                a->pitch = (uint8_t) window[k % window.size()];
            if (b != nullptr && b->locked == 0)
                b->pitch = (uint8_t) window[(size_t) r % window.size()];
        }

        if (!lockVolume)
        {
            for (const int step : {s, s2})
            {
                auto& record = steps[(size_t) step];
                if (!record.volumeLock)
                    record.volume = (uint8_t) juce::jlimit (
                        0, 127, uniformIn (volumeRange.getStart(), volumeRange.getEnd()));
            }
        }
    }

    if (!lockDensity)
        remixStutters (steps);

    // Notes outside the window's scale pitches move onto them, keeping their order of height.
    int lowest = 127, highest = 0;
    std::vector<ZLNote*> outside;
    for (auto& n : notes)
    {
        if (n.excluded != 0 || n.start >= ZLSequencerBase::gridEnd)
            continue;
        // The span also covers notes that already fit the window, so the outside ones are placed
        // by their height among all the notes that pass the check above.
        lowest = std::min<int> (lowest, n.pitch);
        highest = std::max<int> (highest, n.pitch);
        if (!std::binary_search (windowSorted.begin(), windowSorted.end(), (int) n.pitch))
            outside.push_back (&n);
    }
    std::stable_sort (outside.begin(), outside.end(),
                      [] (const ZLNote* x, const ZLNote* y)
                      { return x->start != y->start ? x->start < y->start : x->pitch < y->pitch; });

    const int size = (int) windowSorted.size();
    for (size_t j = 0; j < outside.size(); ++j)
    {
        int i = 0;
        if (highest > lowest)
        {
            // With pitches from 40 to 80 and nine window pitches, a note at 50 gives t = 0.25 and
            // so index 2.
            const double t =
                juce::jlimit (0.0, 1.0, (double) (outside[j]->pitch - lowest) / (highest - lowest));
            i = juce::jlimit (0, size - 1, juce::roundToInt (t * (size - 1)));
        }
        else
        {
            // The notes share one pitch, so there is no height to scale by; they climb the window
            // in start order and wrap at its top.
            i = (int) (j % (size_t) size);
        }
        outside[j]->pitch = (uint8_t) windowSorted[(size_t) i];
    }
}

void ZLDice::remixStutters (StepTable& steps)
{
    const int stepCount = std::min<int> (riff.stepsCount, ZLSequencerBase::numSteps);
    // Rounded down: 30 percent of 16 steps is 4.8, so 4 steps are flagged. Shuffling a fixed
    // number of flags gives an exact count of steps instead of a chance per step.
    const int k = (int) ((float) densityStepsPercent * (float) stepCount / 100.0f);

    boost::container::static_vector<bool, ZLSequencerBase::numSteps> flagged;
    for (int s = 0; s < stepCount; ++s)
        flagged.push_back (s < k);
    freshShuffle (flagged);

    const int lo = densityRange.getStart();
    const int hi = densityRange.getEnd();
    for (int s = 0; s < stepCount; ++s)
    {
        auto& record = steps[(size_t) s];
        if (record.stutterLock)
            continue;
        // Unflagged steps are reset to the low end, not left as they were: with a range of 1..4
        // they get 1.
        const int value = flagged[(size_t) s] && k > 0 && lo <= hi ? uniformIn (lo, hi) : lo;
        record.stutter = (uint8_t) juce::jlimit (0, 255, value);
    }
}

void ZLDice::randomizeGenrePattern (uint8_t root, uint16_t scaleType)
{
    const auto windowBefore = getPitchRange();

    riff.setScaleRoot (root);
    riff.setScaleType (scaleType);
    riff.fitToScale();

    // The scale change re-anchored the window; every riff gets the one from before.
    manager.forEachRiff ([&windowBefore] (ZLSequencer& r) { r.getDice().setPitchRange (windowBefore); });
    setPitchRange (windowBefore);

    // Runs after the window is back, since remix takes its pitches from it. Each round works on
    // the result of the one before.
    for (int i = 0; i < 5; ++i)
        remix (riff.steps, riff.notes);
}
