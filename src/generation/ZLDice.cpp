/*
 * Rolls new notes, step volumes, stutter values and bends for one riff, using ranges and
 * percentages held here. The setters store a value under the lock and tell listeners about it;
 * randomize later reads those values, draws a note target and runs the passes whose aspect is
 * asked for and not locked. The passes write straight into the riff and share one random source,
 * so the order of draws affects what comes out. Some shuffles seed themselves instead, so equal
 * settings and an equal source can still give different riffs.
 */
#include "generation/ZLDice.h"

#include "engine/ZLManager.h"
#include "sequencer/ZLRiffOrdering.h"
#include "sequencer/ZLSequencer.h"
#include "vorn/Fnv1a.h"

#include <boost/container/static_vector.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace
{
// These ids are hashes of the strings, so changing a string changes the id that the manager is
// told about.
constexpr uint32_t complexityId = vorn::fnv1a ("mode-pitch-complexity");
constexpr uint32_t rootNotesId = vorn::fnv1a ("root-notes");
constexpr uint32_t noteLengthId = vorn::fnv1a ("note-length");
constexpr uint32_t repeatNotesId = vorn::fnv1a ("mode-pitch-repeat-notes");
constexpr uint32_t staccatoNotesId = vorn::fnv1a ("mode-duration-staccato-notes");
constexpr uint32_t legatoNotesId = vorn::fnv1a ("mode-duration-legato-notes");
constexpr uint32_t densityNoteAmountId = vorn::fnv1a ("mode-density-note-amount");
constexpr uint32_t bendNoteAmountId = vorn::fnv1a ("mode-bend-note-amount");
// Marks a setting that is reported to the listeners alone, not to the manager.
constexpr uint32_t noParameter = 0xFFFFFFFFu;
} // namespace

// The fold map gets a pointer to the same riff, so the riff has to outlive this object.
ZLDice::ZLDice (ZLSequencer& r, ZLManager& m)
    : riff (r)
    , manager (m)
    , riffIndex (r.riffIndex)
    , foldMap (&r)
{
    random.setSeedRandomly();
}

// Shared body of the single-value setters. An unchanged value returns early, so setting it again
// sends nothing. Listeners and the manager are called with the lock still held; the lock is
// re-entrant, so a listener may call a setter back on the same thread, but it must not wait for
// another thread that needs this lock.
template <typename T>
void ZLDice::setAmount (T& field, T value, void (Listener::*method) (uint8_t, T), uint32_t parameterId)
{
    const juce::ScopedLock sl (lock);
    if (field == value)
        return;
    field = value;
    listeners.call (method, riffIndex, value);
    if (parameterId != noParameter)
        manager.notifyRiffParameterChanged (parameterId, riffIndex);
}

void ZLDice::setComplexity (uint8_t v)
{
    setAmount (complexity, v, &Listener::complexityChanged, complexityId);
}
void ZLDice::setRootNotes (uint8_t v)
{
    setAmount (rootNotesPercent, v, &Listener::rootNotesChanged, rootNotesId);
}
void ZLDice::setRootGhostFill (uint8_t v)
{
    setAmount (rootGhostFillPercent, v, &Listener::rootGhostFillChanged, noParameter);
}
void ZLDice::setNoteLength (uint8_t v)
{
    setAmount (noteLengthPercent, v, &Listener::noteLengthChanged, noteLengthId);
}
void ZLDice::setRepeatNotes (bool v)
{
    setAmount (repeatNotes, v, &Listener::repeatNotesChanged, repeatNotesId);
}
void ZLDice::setStaccatoNotes (uint8_t v)
{
    setAmount (staccatoStepsPercent, v, &Listener::staccatoNotesChanged, staccatoNotesId);
}
void ZLDice::setLegatoNotes (uint8_t v)
{
    setAmount (legatoStepsPercent, v, &Listener::legatoNotesChanged, legatoNotesId);
}
void ZLDice::setDensityNoteAmount (uint8_t v)
{
    setAmount (densityStepsPercent, v, &Listener::densityNoteAmountChanged, densityNoteAmountId);
}
void ZLDice::setBendNoteAmount (uint8_t v)
{
    setAmount (bendStepsPercent, v, &Listener::bendNoteAmountChanged, bendNoteAmountId);
}

// Sets both pitch windows at once. The ends may come in either order and are clamped first, so 140
// and 60 give the window 60 to 127.
void ZLDice::setPitchRange (int start, int end)
{
    const int a = juce::jlimit (0, 127, start);
    const int b = juce::jlimit (0, 127, end);
    const juce::Range<int> window (std::min (a, b), std::max (a, b));

    // Remembered so that the pitchRange listeners are called last, outside the lock, when both
    // windows already hold the new value.
    bool windowChanged = false;
    {
        const juce::ScopedLock sl (lock);
        windowChanged = pitchRange != window;
        pitchRange = window;
    }
    {
        const juce::ScopedLock sl (lock);
        if (pitchInfinityRange != window)
        {
            pitchInfinityRange = window;
            listeners.call (&Listener::pitchInfinityRangeChanged, riffIndex, window);
        }
    }
    if (windowChanged)
        listeners.call (&Listener::pitchRangeChanged, riffIndex, window);
}

// Changes this one window and leaves pitchRange alone. Unlike setPitchRange it stores the range as
// given, without clamping to 0..127.
void ZLDice::setPitchInfinityRange (juce::Range<int> range)
{
    const juce::ScopedLock sl (lock);
    if (pitchInfinityRange == range)
        return;
    pitchInfinityRange = range;
    listeners.call (&Listener::pitchInfinityRangeChanged, riffIndex, range);
}

// The counterpart of setAmount for ranges, whose listener methods take a const reference. Ranges
// are stored unclamped; the passes clamp each drawn value before writing it to a step or bend.
void ZLDice::setRange (juce::Range<int>& field, juce::Range<int> value,
                       void (Listener::*method) (uint8_t, const juce::Range<int>&))
{
    const juce::ScopedLock sl (lock);
    if (field == value)
        return;
    field = value;
    listeners.call (method, riffIndex, value);
}

// This flag and the three lock flags after it make randomize skip the whole aspect, while the
// locks on single notes and steps are handled inside the passes.
void ZLDice::setPitchLock (bool v)
{
    setAmount (lockPitch, v, &Listener::pitchLockChanged, noParameter);
}
void ZLDice::setVolumeLock (bool v)
{
    setAmount (lockVolume, v, &Listener::volumeLockChanged, noParameter);
}
void ZLDice::setDensityLock (bool v)
{
    setAmount (lockDensity, v, &Listener::densityLockChanged, noParameter);
}
void ZLDice::setBendLock (bool v)
{
    setAmount (lockBend, v, &Listener::bendLockChanged, noParameter);
}
void ZLDice::setCustomPitchRange (bool v)
{
    setAmount (pitchRangeLocked, v, &Listener::customPitchRangeChanged, noParameter);
}
// When set, randomizeNotes stops after placing the notes, so they keep whole-step lengths and
// neither the tails nor the joining of equal pitches happens.
void ZLDice::setBypassArticulation (bool v)
{
    setAmount (bypassArticulation, v, &Listener::bypassArticulationChanged, noParameter);
}

// The full-range flag is dropped even when the range itself is unchanged, and its listeners hear
// of that before the range listeners do.
void ZLDice::setVolumeRange (juce::Range<int> range)
{
    {
        // A range of its own ends the full-range scale; the step volumes stay as they are.
        const juce::ScopedLock sl (lock);
        if (volumeRangeUseFull)
        {
            volumeRangeUseFull = false;
            listeners.call (&Listener::volumeFullRangeChanged, riffIndex, false);
        }
    }
    setRange (volumeRange, range, &Listener::volumeRangeChanged);
}

void ZLDice::setDensityRange (juce::Range<int> range)
{
    setRange (densityRange, range, &Listener::densityRangeChanged);
}

void ZLDice::setBendRange (juce::Range<int> range)
{
    setRange (bendRange, range, &Listener::bendRangeChanged);
}

// Switches between volumes counted within volumeRange and volumes counted over 0..127. With
// rescaleSteps the existing step volumes are converted so that they keep their relative place;
// without it the flag alone changes.
void ZLDice::setVolumeFullRange (bool on, bool rescaleSteps)
{
    // Writes the riff's steps, so the riff's lock comes first, as everywhere else.
    const ZLRiffLock::ScopedLockType riffLock (riff.getLock());
    const juce::ScopedLock sl (lock);

    if (volumeRangeUseFull == on)
        return;

    volumeRangeUseFull = on;
    listeners.call (&Listener::volumeFullRangeChanged, riffIndex, on);

    if (!rescaleSteps)
        return;

    // The conversion uses the range as it is now in both directions, so changing volumeRange in
    // between changes what switching back gives.
    const float lo = (float) volumeRange.getStart();
    const float hi = (float) volumeRange.getEnd();

    for (int s = 0; s < (int) riff.stepsCount && s < ZLSequencerBase::numSteps; ++s)
    {
        const float volume = (float) riff.steps[(size_t) s].volume;
        float converted = 0.0f;

        // With a range of 40 to 80, volume 60 lies halfway, giving 63.5. Volumes outside the range
        // are pinned to 0 or 127.
        if (on)
        {
            // An empty range maps everything onto its start.
            const float t = hi != lo ? juce::jlimit (0.0f, 1.0f, (volume - lo) / (hi - lo)) : 0.0f;
            converted = t * 127.0f;
        }
        else
        {
            // The reverse mapping: 127 becomes 80 and 0 becomes 40 for the same range.
            const float t = juce::jlimit (0.0f, 1.0f, volume / 127.0f);
            converted = lo + (hi - lo) * t;
        }

        // The cast drops the fraction, so 63.5 is stored as 63. Steps whose volume comes out the
        // same are not set again.
        const auto newVolume = (uint8_t) juce::jlimit (0, 127, (int) converted);
        if (newVolume != riff.steps[(size_t) s].volume)
            riff.setStepVolume ((uint8_t) s, newVolume);
    }
}

// An empty set is not stored, so this setter cannot leave the dice without a shape. The listeners
// are still called, with the kept set, so that a view showing the empty choice can return to it.
void ZLDice::setBendShapes (std::bitset<13> shapes)
{
    if (shapes == selectedBendShapes)
        return;

    const juce::ScopedLock sl (lock);
    if (shapes.any())
        selectedBendShapes = shapes;
    listeners.call (&Listener::bendShapesChanged, riffIndex, selectedBendShapes);
}

//==============================================================================
namespace
{
// One slot of a gap: a note of some steps, or a one-step rest.
struct Slot
{
    int length = 1;
    bool rest = false;
};

// A free stretch between locked notes, in whole steps. remaining counts the steps not yet given to
// a note; it can be zero or negative when locked notes touch or overlap, and such a gap receives
// nothing.
struct Gap
{
    int start = 0;
    int remaining = 0;
    boost::container::static_vector<Slot, 128> slots;
};

// Permutes with a std::mt19937 seeded from one draw of a freshly seeded source.
template <typename Container>
void freshShuffle (Container& values)
{
    juce::Random fresh; // seeds itself randomly
    std::mt19937 engine ((uint32_t) fresh.nextInt());
    std::shuffle (values.begin(), values.end(), engine);
}

// Compares against a value of 0..11, so root has to be a pitch class, not a full pitch.
bool isRootClass (int pitch, int root) noexcept
{
    return pitch % 12 == root;
}
} // namespace

// Copies the values without calling listeners or the manager. The random source is copied too, so
// both objects continue with the same draws.
void ZLDice::copySettingsFrom (const ZLDice& other)
{
    const juce::ScopedLock sl (lock);
    lockPitch = other.lockPitch;
    lockVolume = other.lockVolume;
    lockDensity = other.lockDensity;
    lockBend = other.lockBend;
    pitchRangeLocked = other.pitchRangeLocked;
    pitchRange = other.pitchRange;
    pitchInfinityRange = other.pitchInfinityRange;
    volumeRange = other.volumeRange;
    densityRange = other.densityRange;
    bendRange = other.bendRange;
    volumeRangeUseFull = other.volumeRangeUseFull;
    complexity = other.complexity;
    rootNotesPercent = other.rootNotesPercent;
    rootGhostFillPercent = other.rootGhostFillPercent;
    noteLengthPercent = other.noteLengthPercent;
    repeatNotes = other.repeatNotes;
    staccatoStepsPercent = other.staccatoStepsPercent;
    legatoStepsPercent = other.legatoStepsPercent;
    bypassArticulation = other.bypassArticulation;
    densityStepsPercent = other.densityStepsPercent;
    bendStepsPercent = other.bendStepsPercent;
    selectedBendShapes = other.selectedBendShapes;
    random = other.random;
    // The fold map belongs to this object's own riff, so just the folded flag is taken over and
    // the rows are rebuilt from there.
    foldMap.setFolded (other.foldMap.isFolded());
    foldMap.rebuild();
}

// Both ends can be drawn, hence the + 1: nextInt excludes its upper limit.
int ZLDice::drawBetween (int lo, int hi)
{
    // An empty or one-value range takes no draw.
    return hi > lo ? lo + random.nextInt (hi + 1 - lo) : lo;
}

// Collects the indices of the set bits and picks one with equal chance. With no bit set it returns
// 0 and takes no draw.
uint8_t ZLDice::pickBendShape()
{
    boost::container::static_vector<uint8_t, 13> allowed;
    for (size_t i = 0; i < selectedBendShapes.size(); ++i)
        if (selectedBendShapes.test (i))
            allowed.push_back ((uint8_t) i);

    if (allowed.empty())
        return 0;

    // The draw can be negative, so it is made unsigned before the remainder; otherwise the index
    // could be negative.
    return allowed[(size_t) ((uint64_t) random.nextInt64() % allowed.size())];
}

// Entry point for one aspect or the whole riff. The passes run in a fixed order on the shared
// source, so swapping them, or locking an earlier aspect, changes what the later ones draw.
void ZLDice::randomize (uint8_t aspect)
{
    const juce::ScopedLock sl (lock);

    const int stepCount = riff.stepsCount;

    // The note target is drawn for every aspect, so each call advances the source alike.
    const float f = (float) complexity / 100.0f * (float) stepCount;
    // The target lies within about a fifth of complexity times the step count. With complexity 50
    // and 16 steps, f is 8, lo is 6 and hiEx is 10, so 6 to 9 notes are drawn. Complexity 0 gives
    // 1 or 2.
    int lo = (int) (0.8f * f);
    if (lo < 2)
        lo = 1;
    const int hiEx = std::max (lo, std::min (std::max (lo + 1, (int) (1.2f * f)), stepCount) + 1);
    const int noteTarget = hiEx > lo ? lo + random.nextInt (hiEx - lo) : lo;

    const bool all = aspect == (uint8_t) ZLMode::wholeRiff;

    if ((all || aspect == (uint8_t) ZLMode::pitch) && !lockPitch)
        randomizeNotes (noteTarget);
    if ((all || aspect == (uint8_t) ZLMode::volume) && !lockVolume)
        randomizeVolumes();
    if ((all || aspect == (uint8_t) ZLMode::density) && !lockDensity)
        randomizeDensity();
    if ((all || aspect == (uint8_t) ZLMode::bend) && !lockBend)
        randomizeBends();
}

// Works in stages: keep the locked notes, split the free steps into gaps, fill the gaps with note
// lengths and rests, choose pitches, write the notes, then shape their ends. The target includes
// the locked notes, so if they already reach it no new note is added.
void ZLDice::randomizeNotes (int noteTarget)
{
    const int stepCount = riff.stepsCount;
    auto& notes = riff.notes;

    // Locked notes stay where they are; everything else goes.
    ZLSequencerBase::NoteList lockedNotes;
    for (const auto& n : notes)
        if (n.locked != 0)
            lockedNotes.push_back (n);
    const int lockedCount = (int) lockedNotes.size();
    notes = lockedNotes;

    // The stretches before, between and after the locked notes.
    boost::container::static_vector<Gap, ZLSequencerBase::maxNotes + 1> gaps;
    if (stepCount > 0)
    {
        // The gaps are found by walking from one note's end to the next one's start, which needs
        // the notes in time order. The riff's own list was copied before this sort.
        ZL::stableSortInPlace (lockedNotes.begin(), lockedNotes.end(),
                               [] (const ZLNote& a, const ZLNote& b) { return a.start < b.start; });
        int prevEnd = 0;
        bool closed = false;
        for (const auto& n : lockedNotes)
        {
            Gap g;
            g.start = prevEnd;
            // Positions are in hundredths of a step. In 16 steps, a locked note at 400 with length
            // 200 leaves a gap of 4 steps from step 0 and one of 10 from step 6.
            g.remaining = n.start / 100 - prevEnd;
            gaps.push_back (g);
            prevEnd = (n.start + n.length) / 100;
            // A note ending exactly at the riff's end leaves no last stretch to add.
            if (prevEnd == stepCount)
            {
                closed = true;
                break;
            }
        }
        if (!closed)
        {
            Gap g;
            g.start = prevEnd;
            g.remaining = stepCount - prevEnd;
            gaps.push_back (g);
        }
    }

    // Place the new notes, always into the longest gap left.
    int count = lockedCount;
    const auto longestFirst = [] (const Gap& a, const Gap& b) { return a.remaining > b.remaining; };
    // Sorted again in each round because the last note shortened its gap. Once the longest gap has
    // nothing left, no other has either, and the riff ends up with fewer notes than the target.
    while (count < noteTarget)
    {
        ZL::stableSortInPlace (gaps.begin(), gaps.end(), longestFirst);
        if (gaps.empty() || gaps.front().remaining <= 0)
            break;

        // x is the average length if the notes filled the riff. Below 50 percent the upper limit
        // shrinks towards 1, above it the lower limit grows towards x. For 16 steps and 4 notes, x
        // is 4: 0 percent gives length 1, 25 gives 1 to 3, 50 gives 1 to 4 and 100 gives 4.
        const float x = (float) stepCount / (float) noteTarget;
        float upper = x;
        float lower = 1.0f;
        if (noteLengthPercent < 50)
            upper = (float) noteLengthPercent / 50.0f * (x - 1.0f) + 1.0f;
        if (noteLengthPercent > 50)
            lower = (float) (noteLengthPercent - 50) / 50.0f * (x - 1.0f) + 1.0f;

        const int length = juce::roundToInt ((std::ceil (upper) - lower) * random.nextFloat() + lower);
        auto& gap = gaps.front();
        // Cutting to the gap keeps a new note from running into the next locked one.
        const int take = std::min (gap.remaining, length);
        if (gap.slots.size() < gap.slots.capacity())
            gap.slots.push_back ({take, false});
        gap.remaining -= take;
        ++count;
    }

    // Steps left over become single rests, shuffled among the notes. A gap of 6 holding notes of 3
    // and 1 gets two rests, so the notes can fall anywhere in it without overlapping.
    for (auto& gap : gaps)
    {
        for (int r = 0; r < gap.remaining && gap.slots.size() < gap.slots.capacity(); ++r)
            gap.slots.push_back ({1, true});
        freshShuffle (gap.slots);
    }

    // Pitch candidates: the window's pitches, the root class apart.
    const int root = riff.getScale().getRoot();
    // The pitch window is counted in fold map rows, so its ends are turned into pitches before
    // use.
    const int lowPitch = foldMap.noteOfRowClamped (pitchRange.getStart());
    const int highPitch = foldMap.noteOfRowClamped (pitchRange.getEnd());
    boost::container::static_vector<int, 16> rootPitches;
    boost::container::static_vector<int, 128> otherPitches;
    for (int p = lowPitch; p <= highPitch; ++p)
    {
        if (isRootClass (p, root))
        {
            if (rootPitches.size() < rootPitches.capacity())
                rootPitches.push_back (p);
        }
        else if (otherPitches.size() < otherPitches.capacity())
            otherPitches.push_back (p);
    }

    // Finds the nearest scale pitch inside the window, trying upwards first, so a tie goes to the
    // higher one. If the window holds no scale pitch, the clamped pitch is returned as it is.
    const auto snapInWindow = [&] (int p)
    {
        p = juce::jlimit (lowPitch, highPitch, p);
        if (riff.getScale().contains (p))
            return p;
        for (int d = 1; d <= highPitch - lowPitch; ++d)
        {
            if (p + d <= highPitch && riff.getScale().contains (p + d))
                return p + d;
            if (p - d >= lowPitch && riff.getScale().contains (p - d))
                return p - d;
        }
        return p;
    };

    boost::container::static_vector<int, ZLSequencerBase::maxNotes> pitchList;
    const int wanted = std::min (count, (int) pitchList.capacity());
    // With 8 notes and 25 percent, 2 pitches come from the root list. If there are no other
    // pitches the root fills the whole list, and if there is no root pitch the second loop fills
    // it.
    const int rootCount =
        otherPitches.empty() ? wanted : (int) ((float) rootNotesPercent * (float) wanted / 100.0f);
    for (int i = 0; i < rootCount && !rootPitches.empty() && (int) pitchList.size() < wanted; ++i)
        pitchList.push_back (rootPitches[(size_t) random.nextInt ((int) rootPitches.size())]);
    while ((int) pitchList.size() < wanted && !otherPitches.empty())
        pitchList.push_back (
            snapInWindow (otherPitches[(size_t) random.nextInt ((int) otherPitches.size())]));
    // The root pitches were added first, so without this shuffle they would all go to the first
    // notes.
    freshShuffle (pitchList);

    if (!repeatNotes && rootPitches.size() + otherPitches.size() >= 2)
    {
        // Goes left to right, so the entry before is already final. A replacement that equals the
        // following entry is caught in the next round, and no two neighbours in the list stay
        // equal.
        for (size_t i = 1; i < pitchList.size(); ++i)
        {
            if (pitchList[i] != pitchList[i - 1])
                continue;

            // A repeat looks in its own class's list first, then draws from the other list.
            const int repeated = pitchList[i];
            const bool rootClass = isRootClass (repeated, root);
            int replacement = repeated;
            bool found = false;

            const auto firstOther = [&] (auto& list)
            {
                freshShuffle (list);
                for (auto p : list)
                    if (p != repeated)
                    {
                        replacement = p;
                        found = true;
                        return;
                    }
            };

            // Staying in the same class keeps the share of root notes. The other list is used when
            // this one holds no different pitch, and its pitches differ by class.
            if (rootClass)
                firstOther (rootPitches);
            else
                firstOther (otherPitches);

            if (!found)
            {
                if (rootClass && !otherPitches.empty())
                    replacement = otherPitches[(size_t) random.nextInt ((int) otherPitches.size())];
                else if (!rootClass && !rootPitches.empty())
                    replacement = rootPitches[(size_t) random.nextInt ((int) rootPitches.size())];
            }
            pitchList[i] = replacement;
        }
    }

    size_t nextPitch = 0;
    for (const auto& gap : gaps)
    {
        int pos = 0;
        for (const auto& slot : gap.slots)
        {
            if (slot.rest)
            {
                ++pos;
                continue;
            }
            // 60 is the fallback when the list has run out, for example when the window gave no
            // candidates.
            const int pitch = nextPitch < pitchList.size() ? pitchList[nextPitch++] : 60;
            riff.addNoteAtStep ((uint8_t) (gap.start + pos), (uint8_t) slot.length, (uint8_t) pitch, 0, 0,
                                false);
            pos += slot.length;
        }
    }

    if (bypassArticulation)
        return;

    // Every note keeps its whole steps; its last step becomes a tail.
    const int s = staccatoStepsPercent;
    // The tail's range slides with s, and higher values give longer tails: 0 gives 25, 50 gives 25
    // to 125 and 100 gives 125. Anything above 100 reaches into the next step.
    const int tailLow = s <= 50 ? 25 : 25 + (int) ((float) (s - 50) / 50.0f * 100.0f);
    const int tailHigh = s <= 50 ? 25 + (int) ((float) s / 50.0f * 100.0f) : 125;
    for (auto& n : notes)
    {
        if (n.excluded != 0 || n.length == 0)
            continue;
        // Subtracting 1 makes a full last step count as the tail: 300 keeps 200 and gets a new
        // tail, ending between 225 and 325.
        const int whole = (std::max<int> (n.length, 1) - 1) / 100;
        const int tail = drawBetween (tailLow, tailHigh);
        n.length = (uint16_t) std::min (12800, whole * 100 + tail);
    }

    if (notes.size() < 2)
        return;

    // Tails that reach the next note of the same pitch join it.
    ZL::stableSortInPlace (notes.begin(), notes.end(),
                           [] (const ZLNote& a, const ZLNote& b)
                           { return a.pitch != b.pitch ? a.pitch < b.pitch : a.start < b.start; });
    ZLSequencerBase::NoteList merged;
    for (const auto& n : notes)
    {
        if (!merged.empty())
        {
            auto& kept = merged.back();
            const int keptEnd = kept.start + kept.length;
            // Touching counts as reaching. A note at 0 with length 325 and one of the same pitch
            // at 300 with length 125 become one of length 425.
            if (kept.pitch == n.pitch && keptEnd >= n.start)
            {
                // Taking the later end covers a note that lies wholly inside the kept one. The
                // earlier note's other fields survive.
                kept.length = (uint16_t) (std::max (keptEnd, n.start + n.length) - kept.start);
                continue;
            }
        }
        merged.push_back (n);
    }
    notes = merged;
}

// Gives each unlocked step its own draw from volumeRange. A locked step takes no draw, so locking
// one shifts the values of the steps after it.
void ZLDice::randomizeVolumes()
{
    const int stepCount = std::min<int> (riff.stepsCount, ZLSequencerBase::numSteps);
    for (int s = 0; s < stepCount; ++s)
    {
        auto& step = riff.steps[(size_t) s];
        if (!step.volumeLock)
            step.volume =
                (uint8_t) juce::jlimit (0, 127, drawBetween (volumeRange.getStart(), volumeRange.getEnd()));
    }
}

// Marks an exact number of steps instead of rolling a chance for each: 25 percent of 16 steps
// marks 4. Marked steps draw from the range and the others get its start.
void ZLDice::randomizeDensity()
{
    const int stepCount = std::min<int> (riff.stepsCount, ZLSequencerBase::numSteps);
    const int k = (int) ((float) densityStepsPercent * (float) stepCount / 100.0f);

    boost::container::static_vector<bool, ZLSequencerBase::numSteps> flagged;
    for (int s = 0; s < stepCount; ++s)
        flagged.push_back (s < k);
    freshShuffle (flagged);

    const int lo = densityRange.getStart();
    const int hi = densityRange.getEnd();
    for (int s = 0; s < stepCount; ++s)
    {
        auto& step = riff.steps[(size_t) s];
        // Tested after the marks are dealt, so a mark that falls on a locked step is lost and
        // fewer steps are drawn.
        if (step.stutterLock)
            continue;
        const int value = flagged[(size_t) s] && k > 0 && lo <= hi ? drawBetween (lo, hi) : lo;
        step.stutter = (uint8_t) juce::jlimit (0, 255, value);
    }
}

// Replaces all bends of the riff, including when the amount is 0, which leaves it with none.
void ZLDice::randomizeBends()
{
    const int stepCount = riff.stepsCount;
    // The 0.5 limits bends to half the steps at 100 percent: 8 of 16.
    const int k = (int) ((float) bendStepsPercent * 0.5f * (float) stepCount / 100.0f);

    boost::container::static_vector<int, ZLSequencerBase::numSteps> order (
        (size_t) std::clamp (stepCount, 0, ZLSequencerBase::numSteps));
    std::iota (order.begin(), order.end(), 0);
    // Taking the first k entries of a shuffled list of steps means no step gets two bends. This
    // shuffle uses the dice's own source, unlike the one for density.
    ZL::shuffleWithRandom (order, random);

    riff.bends.clear();
    for (int i = 0; i < k && i < stepCount; ++i)
    {
        ZLBend bend;
        bend.start = (uint8_t) order[(size_t) i];
        bend.length = 1;
        bend.shape = pickBendShape();
        bend.depth = (uint8_t) juce::jlimit (0, 255, drawBetween (bendRange.getStart(), bendRange.getEnd()));
        riff.bends.push_back (bend);
    }
    // The bends were added in shuffled order, so they are put back in order of start.
    ZL::stableSortBendsByStart (riff.bends);
}
