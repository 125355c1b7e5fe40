// Capture and apply of riff snapshots: the undo history, remix slots and presets restore riffs this way.
#include "engine/ZLManager.h"
#include "engine/ZLNotificationDeferral.h"
#include "sequencer/ZLRiffOrdering.h"
#include "sequencer/ZLRiffSnapshot.h"
#include "sequencer/ZLSequencer.h"
#include "vorn/Fnv1a.h"

#include <algorithm>
#include <bitset>
#include <optional>

ZLRiffSnapshot ZLSequencer::captureSnapshot() const
{
    ZLRiffSnapshot s;
    captureSnapshot (s);
    return s;
}

void ZLSequencer::captureSnapshot (ZLRiffSnapshot& s) const
{
    s.steps = steps;
    s.generatedVolumes = generatedVolumes;
    s.manualVolumeOverrides = manualVolumeOverrides;
    s.notes.assign (notes.begin(), notes.end());
    s.bends.assign (bends.begin(), bends.end()); // keeps the record's room

    s.quantization = quantization;
    s.stepsCount = stepsCount;
    s.range = range;
    s.shuffle = shuffle;
    s.motion = motion;
    s.infinityMode = static_cast<uint8_t> (infinityMode);
    s.infinitySteps = infinitySteps;
    s.infinityActive = infinityActive;
    s.scaleType = scale.getTypeId();
    s.scaleKey = scale.getRoot();
    s.octave = octaveState;
    s.enabled = enabled;
    s.bypassVolume = bypassVolume;
    s.bypassDensity = bypassDensity;
    s.bypassBend = bypassBend;
    s.foldActive = foldActive;

    const int blockCount = std::min<int> (manager.getGategridBlockCount(), maxBlocks);
    s.gategridBlocks.fill (0);
    s.gategridLocks.fill (0);
    for (int b = 0; b < blockCount; ++b)
    {
        s.gategridBlocks[(size_t) b] = gategridBlocks[(size_t) b];
        s.gategridLocks[(size_t) b] = gategridLocks[(size_t) b];
    }

    s.gategridPlaybackSpeed = gategridPlaybackSpeed;
    s.lockPitch = dice.getPitchLock();
    s.lockVolume = dice.getVolumeLock();
    s.lockDensity = dice.getDensityLock();
    s.lockBend = dice.getBendLock();
    s.pitchRangeLocked = dice.getCustomPitchRange();
    s.pitchRange = dice.getPitchRange();
    s.volumeRange = dice.getVolumeRange();
    s.densityRange = dice.getDensityRange();
    s.bendRange = dice.getBendRange();
    s.volumeRangeUseFull = dice.getVolumeFullRange();
    s.rootNotesPercent = dice.getRootNotes();
    s.rootGhostFillPercent = dice.getRootGhostFill();
    s.complexity = dice.getComplexity();
    s.repeatNotes = dice.getRepeatNotes();
    s.staccatoStepsPercent = dice.getStaccatoNotes();
    s.legatoStepsPercent = dice.getLegatoNotes();
    s.densityStepsPercent = dice.getDensityNoteAmount();
    s.bendStepsPercent = dice.getBendNoteAmount();
    s.selectedBendShapes = dice.getBendShapes();
}

void ZLSequencer::applySnapshot (const ZLRiffSnapshot& snapshot, bool contentOnly)
{
    // With a whole state the listeners hear of it all after the lock (see below).
    std::optional<ZLNotificationDeferral> deferral;
    if (!contentOnly)
        deferral.emplace();

    // The step count comes first: steps past a smaller count would otherwise be skipped below.
    if (!contentOnly)
        setSteps (snapshot.stepsCount);

    // The content goes in under one hold of the lock, so a block never sees it half restored and the
    // audio thread waits for a copy only; the listeners hear of it once the lock is released.
    std::bitset<numSteps> changedSteps;
    int shownSteps = 0;
    {
        const ZLRiffLock::ScopedLockType sl (lock);
        for (size_t i = 0; i < steps.size(); ++i)
            changedSteps[i] = steps[i] != snapshot.steps[i];
        steps = snapshot.steps;
        for (size_t i = 0; i < generatedVolumes.size(); ++i)
            generatedVolumes[i] = (uint8_t) std::clamp<int> (snapshot.generatedVolumes[i], 1, 127);
        manualVolumeOverrides = snapshot.manualVolumeOverrides;
        notes.clear();
        for (const auto& n : snapshot.notes)
            notes.push_back ({n.start, n.length, n.pitch, n.excluded, n.locked, 0});
        shownSteps = stepsCount;
    }

    // Steps past the count are not shown, but they are kept so that a restore is exact.
    for (int i = 0; i < shownSteps; ++i)
    {
        if (!changedSteps[(size_t) i])
            continue;
        listeners.call (&Listener::stepChanged, (uint8_t) i);
        if (contentOnly && i == shownSteps - 1)
            listeners.call (&Listener::stepsChanged);
    }
    listeners.call (&Listener::notesChanged);

    // What sounds keeps sounding: a recall while playing must not cut notes. Only a range change
    // (below) restarts the riff.
    if (contentOnly)
        return;

    // The settings are some forty fields, most through their own setters, each of which takes the
    // lock: held once around them all, the audio thread meets it once instead of at every field (and
    // each meeting costs both threads a trip through the system), and a block sees the old settings
    // or the new, never a mix. The fields written directly below rely on this hold.
    const ZLRiffLock::ScopedLockType settings (lock);
    {
        const bool startsRise =
            std::adjacent_find (snapshot.bends.begin(), snapshot.bends.end(),
                                [] (const ZLBend& a, const ZLBend& b) { return a.start >= b.start; })
            == snapshot.bends.end();
        if (startsRise)
        {
            bends.assign (snapshot.bends.begin(), snapshot.bends.end());
        }
        else
        {
            // Added one by one as the editor adds them, so that shapes on one step keep their order.
            bends.clear();
            for (const auto& b : snapshot.bends)
            {
                bends.push_back (b);
                ZL::sortBendsByStart (bends);
            }
        }
    }
    listeners.call (&Listener::pitchShapesChanged);

    setNoteLength (static_cast<ZLNoteLength> (std::min<int> (snapshot.quantization, kNumNoteLengths - 1)));
    setSteps (snapshot.stepsCount);

    if (snapshot.range != range)
    {
        ZLSequencerRange r = snapshot.range;
        r.end = (uint8_t) std::min<int> (r.end, numSteps - 1);
        r.start = std::min (r.start, r.end);
        setStepRange (r); // resynchronises and ends the held notes while the riff plays
    }

    setShuffle (snapshot.shuffle);
    setMotion (static_cast<ZLMotion> (snapshot.motion));
    setInfinityMode (static_cast<ZLInfinityMode> (snapshot.infinityMode));
    setInfinityCounter (snapshot.infinitySteps);
    {
        // Written directly: switching Grow on would empty the riff, but the snapshot's content
        // restored above is what Grow had grown.
        if (snapshot.infinityActive != infinityActive)
        {
            infinityActive = snapshot.infinityActive;
            infinityPass = 0;
            listeners.call (&Listener::infinityActiveChanged, riffIndex, infinityActive);
            listeners.call (&Listener::infinityPassChanged, riffIndex, uint8_t{0});
            manager.notifyRiffParameterChanged (vorn::fnv1a ("infinity-active"), riffIndex);
        }
    }

    {
        // The scale alone changes: the notes were just restored and must not move with it.
        scale.setType (snapshot.scaleType);
        scale.setRoot (snapshot.scaleKey);
        dice.getFoldMap().rebuild();
    }

    setOctave (snapshot.octave, false);

    {
        if (snapshot.enabled != enabled)
        {
            if (snapshot.enabled && (isTransportRunning() || isTriggeredRiff()))
                resync = true;
            enabled = snapshot.enabled;
            listeners.call (&Listener::enabledChanged, enabled);
        }
    }

    setUseOwnVelocities (snapshot.bypassVolume);
    setDensityBypass (snapshot.bypassDensity);
    setBendBypass (snapshot.bypassBend);
    setFold (snapshot.foldActive);

    const int blockCount = std::min<int> (getGategridBlockCount(), maxBlocks);
    for (int b = 0; b < blockCount; ++b)
    {
        const auto index = (size_t) b;
        if (gategridBlocks[index] != snapshot.gategridBlocks[index])
        {
            gategridBlocks[index] = snapshot.gategridBlocks[index];
            listeners.call (&Listener::gategridChanged, riffIndex);
        }
        if (gategridLocks[index] != snapshot.gategridLocks[index])
        {
            gategridLocks[index] = snapshot.gategridLocks[index];
            listeners.call (&Listener::gategridChanged, riffIndex);
        }
    }

    setPlaybackSpeed (snapshot.gategridPlaybackSpeed);

    dice.setPitchLock (snapshot.lockPitch);
    dice.setVolumeLock (snapshot.lockVolume);
    dice.setDensityLock (snapshot.lockDensity);
    dice.setBendLock (snapshot.lockBend);
    dice.setCustomPitchRange (snapshot.pitchRangeLocked);
    dice.setPitchRange (snapshot.pitchRange);
    dice.setVolumeRange (snapshot.volumeRange);
    dice.setDensityRange (snapshot.densityRange);
    dice.setBendRange (snapshot.bendRange);
    // Setting the volume range switches full range off, so the flag comes after it.
    dice.setVolumeFullRange (snapshot.volumeRangeUseFull, false);
    dice.setRootNotes (snapshot.rootNotesPercent);
    dice.setRootGhostFill (std::min<uint8_t> (snapshot.rootGhostFillPercent, 100));
    dice.setComplexity (snapshot.complexity);
    dice.setRepeatNotes (snapshot.repeatNotes);
    dice.setStaccatoNotes (snapshot.staccatoStepsPercent);
    dice.setLegatoNotes (snapshot.legatoStepsPercent);
    dice.setDensityNoteAmount (snapshot.densityStepsPercent);
    dice.setBendNoteAmount (snapshot.bendStepsPercent);
    dice.setBendShapes (snapshot.selectedBendShapes);
}
