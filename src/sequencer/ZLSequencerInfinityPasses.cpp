// The two riff infinity modes that change a riff a little at every pass of its loop: disintegration
// removes notes until the riff is empty, growth adds one-step notes towards a note count that suits
// the dice's complexity. Both run on the audio thread inside the callback lock at riff cycle ends.
#include "sequencer/ZLSequencer.h"

#include "engine/ZLManager.h"
#include "midi/ZLGategridBlockMerge.h"
#include "sequencer/ZLLaneCopy.h"
#include "sequencer/ZLRiffOrdering.h"
#include "vorn/Fnv1a.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t infinityActiveId = vorn::fnv1a ("infinity-active");

bool anyBlockLocked (const std::array<uint8_t, ZLSequencerBase::maxBlocks>& locks, uint8_t blockCount)
{
    const auto marked = std::min<size_t> (blockCount, locks.size());
    return std::any_of (locks.begin(), locks.begin() + (std::ptrdiff_t) marked,
                        [] (uint8_t m) { return m != 0; });
}

// lo + a value below span, one draw whatever the span (juce::Random::nextInt's own mapping).
int drawFrom (juce::Random& random, int lo, int span)
{
    const auto draw = (uint32_t) random.nextInt();
    return span > 0 ? lo + (int) (((uint64_t) draw * (uint64_t) span) >> 32) : lo;
}

// Step lists in room of their own: the passes run on the audio thread.
using StepList = boost::container::static_vector<int, ZLSequencerBase::numSteps>;
// Every free step plus the early steps twice over for an empty or late-starting riff.
using CandidateList = boost::container::static_vector<int, 2 * ZLSequencerBase::numSteps>;

// The start steps of the notes that start inside the grid, ascending, each once.
StepList distinctStartSteps (const ZLSequencerBase::NoteList& notes)
{
    const auto collected = ZLDice::collectNoteStartSteps (notes);
    StepList starts (collected.begin(), collected.end());
    std::sort (starts.begin(), starts.end());
    starts.erase (std::unique (starts.begin(), starts.end()), starts.end());
    return starts;
}
} // namespace

//==============================================================================
void ZLSequencer::keepForLockedBlocks()
{
    infinityKeep.steps = steps;
    infinityKeep.notes = notes;
    infinityKeep.ownLane = generatedVolumes;
    infinityKeep.edited = manualVolumeOverrides;

    // The records are only needed, and only worth the copy, when some block is locked.
    if (anyBlockLocked (gategridLocks, manager.getGategridBlockCount()))
        captureGeneratedNotes (infinityKeep.records);
    else
        infinityKeep.records.clear();
}

void ZLSequencer::relayOverGategridBlocks()
{
    const ZLRiffLock::ScopedLockType sl (lock);
    const uint8_t stepCount = stepsCount;
    const uint8_t blockCount = manager.getGategridBlockCount();
    if (!anyBlockLocked (gategridLocks, blockCount))
        return;

    GeneratedNoteList recordsAfter;
    captureGeneratedNotes (recordsAfter);
    const uint8_t* mask = gategridLocks.data();
    ZLGategridBlockMerge::copyStepsInSelectedBlocks (steps, infinityKeep.steps, mask, stepCount, blockCount);
    ZLGategridBlockMerge::mergeNotesInSelectedBlocks (notes, infinityKeep.notes, mask, stepCount, blockCount);
    copyLaneOverActiveBlocks (generatedVolumes.data(), infinityKeep.ownLane.data(), mask, stepCount,
                              blockCount);
    copyLaneOverActiveBlocks (manualVolumeOverrides.data(), infinityKeep.edited.data(), mask, stepCount,
                              blockCount);
    restoreGeneratedNotes (infinityKeep.records.data(), infinityKeep.records.size(), recordsAfter.data(),
                           recordsAfter.size(), mask, stepCount, blockCount);
}

void ZLSequencer::postRiffInfinityOff (bool notifyContent)
{
    auto delivery = [flag = aliveFlag.alive, this, notifyContent]
        {
            if (!flag->load())
                return;
            if (notifyContent)
            {
                listeners.call (&Listener::stepsChanged);
                listeners.call (&Listener::notesChanged);
            }
            manager.setRiffInfinityState (manager.getRiffInfinityMode(), manager.getRiffInfinityCounter(),
                                          false);
        };

    // The audio thread runs the passes: the queue neither allocates nor waits.
    if (auto* queue = ZLNotificationQueue::getInstanceWithoutCreating())
        queue->post (std::move (delivery));
    else
        juce::MessageManager::callAsync (std::move (delivery));
}

//==============================================================================
void ZLSequencer::disintegrateSequence()
{
    if (locked)
        return;

    const ZLRiffLock::ScopedLockType sl (lock);
    keepForLockedBlocks();

    // A counter of 0 would divide by zero below; it counts as a single pass.
    const int passes = std::max<int> (1, infinitySteps);
    const int stepCount = stepsCount;
    ++infinityPass;
    const int pass = infinityPass;

    if (pass < passes)
    {
        listeners.call (&Listener::infinityProgressChanged, riffIndex, infinityPass);

        auto starts = distinctStartSteps (notes);
        if (starts.empty())
            return;
        ZL::shuffleWithFreshRandom (starts);

        int toRemove = (int) starts.size() / (passes - pass + 1);
        if (stepCount < passes)
            toRemove = (pass % 4 == 0 && random.nextBool()) ? 1 : 0;

        for (int i = 0; i < toRemove && !starts.empty(); ++i)
        {
            const int step = starts.back();
            starts.pop_back();
            removeNotesIf ([step] (ZLNote note) { return note.start / 100 == step; });
        }

        relayOverGategridBlocks();
        postToListeners (&Listener::stepsChanged);
        postToListeners (&Listener::notesChanged);
        return;
    }

    // The last pass: what is left goes, except inside the locked blocks.
    flush = true;
    std::fill (steps.begin(), steps.begin() + std::min (stepCount, numSteps), ZLStep{});
    notes.clear();
    relayOverGategridBlocks();

    if (infinityActive)
    {
        infinityActive = false;
        infinityPass = 0;
        listeners.call (&Listener::infinityActiveChanged, riffIndex, false);
        listeners.call (&Listener::infinityPassChanged, riffIndex, uint8_t{0});
        manager.notifyRiffParameterChanged (infinityActiveId, riffIndex);
    }

    postRiffInfinityOff (true);
}

//==============================================================================
void ZLSequencer::growSequence()
{
    if (locked)
        return;

    const ZLRiffLock::ScopedLockType sl (lock);
    keepForLockedBlocks();

    const int passes = std::max<int> (1, infinitySteps);
    const int stepCount = std::min<int> (stepsCount, numSteps);
    ++infinityPass;
    const int pass = infinityPass;
    const bool lastPass = pass >= passes;

    // Every step that a note covers with a whole step of its length is taken.
    std::array<bool, numSteps> occupied{};
    int firstStart = -1;
    for (const auto& note : notes)
    {
        const int first = note.start / 100;
        const int end = first + note.length / 100;
        for (int s = first; s < end && s < stepCount; ++s)
            occupied[(size_t) s] = true;
        firstStart = firstStart < 0 ? first : std::min (firstStart, first);
    }

    CandidateList candidates;
    for (int s = 0; s < stepCount; ++s)
        if (!occupied[(size_t) s])
            candidates.push_back (s);

    // The note target of the dice's complexity, drawn from the dice's own source.
    auto& diceRandom = dice.getRandom();
    const float c = (float) dice.getComplexity() / 100.0f * (float) stepCount;
    const int targetLow = std::max ((int) (c * 0.8f), 1);
    const int targetHigh = std::min (std::max (targetLow + 1, (int) (c * 1.2f)), stepCount);
    auto drawTarget = [&]
    { return drawFrom (diceRandom, targetLow, std::max (targetLow, targetHigh + 1) - targetLow); };

    const int remaining = std::max (1, passes - pass + 1);
    int toAdd = drawTarget() / passes;
    if (stepCount <= drawTarget())
        toAdd = (int) std::ceil ((double) candidates.size() / (double) remaining);
    if (lastPass)
    {
        const int startCount = (int) distinctStartSteps (notes).size();
        if (startCount < drawTarget())
            toAdd = drawTarget() - startCount + 1;
    }
    if (drawTarget() < passes - pass)
        toAdd = random.nextBool() ? 1 : 0;

    // An empty or late-starting riff grows from its beginning first.
    const double early = std::sqrt ((double) stepCount);
    if (firstStart < 0 || firstStart > early)
        for (int copy = 0; copy < 2; ++copy)
            for (int s = 0; s < early && candidates.size() < candidates.capacity(); ++s)
                candidates.push_back (s);

    ZL::shuffleWithRandom (candidates, random);

    if (toAdd > 0)
    {
        const auto [windowLow, windowHigh] = pitchWindowAsPitches (dice.getPitchRange());
        const juce::Range<int> window (windowLow, windowHigh);

        ZLDice::PitchList unused;
        if (!dice.getRepeatNotes())
        {
            unused = dice.getUnusedPitchesInRange (notes);
            if (!unused.empty())
                ZL::shuffleWithFreshRandom (unused);
        }
        const bool fromList = !unused.empty();

        const auto volumes = dice.getVolumeRange();
        const int volumeLow = volumes.getStart();
        const int volumeSpan = std::max (volumeLow, volumes.getEnd()) - volumeLow;

        for (int i = 0; i < toAdd && !candidates.empty(); ++i)
        {
            int pitch = drawFrom (random, windowLow, std::max (windowLow, windowHigh + 1) - windowLow);
            if (fromList)
                pitch = unused[(size_t) i % unused.size()];
            else
                ZLScale::snapNoteToScale (scale, pitch, &window, true);

            const int step = candidates.back();
            candidates.erase (std::remove (candidates.begin(), candidates.end(), step), candidates.end());

            addNoteAtStep ((uint8_t) step, 1, (uint8_t) std::clamp (pitch, 0, 127), 0, 0, false);
            const int volume = drawFrom (random, volumeLow, volumeSpan);
            steps[(size_t) step] = {(uint8_t) std::clamp (volume, 0, 127), 1, false, false};
        }
    }

    if (lastPass)
    {
        if (infinityActive)
        {
            infinityActive = false;
            infinityPass = 0;
            listeners.call (&Listener::infinityActiveChanged, riffIndex, false);
            listeners.call (&Listener::infinityPassChanged, riffIndex, uint8_t{0});
            manager.notifyRiffParameterChanged (infinityActiveId, riffIndex);
        }
        postRiffInfinityOff (false);
    }

    relayOverGategridBlocks();

    listeners.call (&Listener::infinityProgressChanged, riffIndex, infinityPass);
    listeners.call (&Listener::stepsChanged);
    listeners.call (&Listener::notesChanged);
}
