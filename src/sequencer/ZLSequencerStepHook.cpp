// The lane infinity part of the riff's step hook: after a chosen number of passes over the step
// range the shared volume lane, the riff's pitches or the shared bend lane are regenerated. It runs
// on the audio thread under the riff's lock, so everything it wants shown is posted.
#include "sequencer/ZLSequencer.h"

#include "engine/ZLManager.h"

#include <algorithm>

void ZLSequencer::advanceLaneInfinity()
{
    if (!passEnded)
        return;
    passEnded = false;

    if (!selected)
        return;

    if (volumeInfinity.active)
    {
        ++volumeInfinity.counter;
        if (volumeInfinity.counter >= volumeInfinity.passes)
        {
            // Only riff 1 regenerates the lane all riffs share; the others just count.
            if (riffIndex == 0)
                manager.randomizeVolumeLane();
            volumeInfinity.counter = 0;
            postToListeners (&Listener::stepsChanged);
        }
        postToListeners (&Listener::volumeInfinityCounterChanged, riffIndex, volumeInfinity.counter);
    }

    if (pitchInfinity.active)
    {
        ++pitchInfinity.counter;
        if (pitchInfinity.counter >= pitchInfinity.passes)
        {
            const auto [lo, hi] = pitchWindowAsPitches (dice.getPitchInfinityRange());
            const juce::Range<int> limits (lo, hi);

            for (auto& note : notes)
            {
                if (note.excluded != 0 || note.locked != 0)
                    continue;
                int v = random.nextInt (juce::Range<int> (lo, std::max (lo, hi + 1)));
                ZLScale::snapNoteToScale (scale, v, &limits, true);
                note.pitch = static_cast<uint8_t> (std::clamp (v, 0, 127));
            }

            pitchInfinity.counter = 0;
            postToListeners (&Listener::notesChanged);
        }
        postToListeners (&Listener::pitchInfinityCounterChanged, riffIndex, pitchInfinity.counter);
    }

    if (bendInfinity.active)
    {
        ++bendInfinity.counter;
        if (bendInfinity.counter < bendInfinity.passes)
        {
            postToListeners (&Listener::bendInfinityCounterChanged, riffIndex, bendInfinity.counter);
            return;
        }

        if (riffIndex == 0)
            manager.randomizeBendLane();
        bendInfinity.counter = 0;
        postToListeners (&Listener::pitchShapesChanged);
        postToListeners (&Listener::bendInfinityCounterChanged, riffIndex, uint8_t{0});
    }
}

std::pair<int, int> ZLSequencer::pitchWindowAsPitches (juce::Range<int> window) const
{
    int lo = std::min (window.getStart(), window.getEnd());
    int hi = std::max (window.getStart(), window.getEnd());

    // A folded piano roll counts the window in rows of scale notes: draw between the notes they show.
    const auto& foldMap = dice.getFoldMap();
    if (foldActive && foldMap.isFolded() && foldMap.getRowCount() > 0)
    {
        lo = foldMap.noteOfRowClamped (lo);
        hi = foldMap.noteOfRowClamped (hi);
    }

    return {std::clamp (lo, 0, 127), std::clamp (hi, 0, 127)};
}

void ZLSequencer::setInfinityPass (uint8_t pass, bool notifyUnchanged)
{
    const ZLRiffLock::ScopedLockType sl (lock);
    if (pass == infinityPass && !notifyUnchanged)
        return;
    infinityPass = pass;
    listeners.call (&Listener::infinityPassChanged, riffIndex, pass);
}
