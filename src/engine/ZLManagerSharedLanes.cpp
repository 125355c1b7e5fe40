// The VOLUME, STUTTER and BEND lanes that all six riffs share: the manager keeps the master copy and
// writes every change into each riff's own steps and bends, which are what the riffs play.
#include "engine/ZLManager.h"

#include "sequencer/ZLRiffOrdering.h"

#include <boost/container/static_vector.hpp>

#include <algorithm>
#include <array>

namespace
{
using BendCopy = boost::container::static_vector<ZLBend, ZLSequencerBase::numSteps>;

// Writes one step of a riff when the change alters it; steps at or past the riff's count stay.
template <typename Change>
void writeStep (ZLSequencer& riff, uint8_t step, Change&& change)
{
    // Some callers already hold this lock when they come here, so it has to be re-entrant.
    const ZLRiffLock::ScopedLockType sl (riff.getLock());
    if (step >= riff.stepsCount || step >= ZLSequencerBase::numSteps)
        return;
    // The change works on a copy, so a step that comes out equal is not written.
    auto updated = riff.steps[step];
    change (updated);
    if (updated != riff.steps[step])
        riff.steps[step] = updated;
}

void writeVolume (ZLSequencer& riff, uint8_t step, uint8_t volume)
{
    writeStep (riff, step, [volume] (ZLStep& s) { s.volume = volume; });
}

void writeStutter (ZLSequencer& riff, uint8_t step, uint8_t stutter)
{
    writeStep (riff, step, [stutter] (ZLStep& s) { s.stutter = stutter; });
}

// The whole lane in one hold of the riff's lock, instead of a lock per step: the loop end that
// rolls the lane runs on the audio thread, and a block then sees the old lane or the new one.
void writeLane (ZLSequencer& riff, const std::array<uint8_t, ZLSequencerBase::numSteps>& lane,
                uint8_t ZLStep::*field)
{
    const ZLRiffLock::ScopedLockType sl (riff.getLock());
    const int count = std::min<int> (riff.stepsCount, ZLSequencerBase::numSteps);
    for (int s = 0; s < count; ++s)
        riff.steps[(size_t) s].*field = lane[(size_t) s];
}

void clearEditedMarks (ZLSequencer& riff)
{
    const ZLRiffLock::ScopedLockType sl (riff.getLock());
    riff.manualVolumeOverrides.fill (0);
}
} // namespace

// A step past the lane answers with a fixed 80 instead of reading beyond the array.
uint8_t ZLManager::getSharedVolume (uint8_t step) const noexcept
{
    return step < ZLSequencerBase::numSteps ? sharedVolume[step] : uint8_t{80};
}

uint8_t ZLManager::getSharedStutter (uint8_t step) const noexcept
{
    return step < ZLSequencerBase::numSteps ? sharedStutter[step] : uint8_t{1};
}

std::vector<ZLBend> ZLManager::getSharedBends() const
{
    // The caller gets a copy and can go through the bends without the lock.
    const juce::SpinLock::ScopedLockType sl (sharedBendsLock);
    return sharedBends;
}

//==============================================================================
void ZLManager::setVolumeStep (uint8_t step, uint8_t volume, bool notify, bool keepEdited)
{
    if (step >= ZLSequencerBase::numSteps)
        return;

    // The master copy follows riff 0. With keepEdited, and step 4 marked as edited in riff 0 but
    // not in riff 1, riff 1 takes the new volume while the master and riff 0 keep the old one.
    const bool firstRiffEdited = keepEdited && riffs[0]->manualVolumeOverrides[step] != 0;
    if (!firstRiffEdited)
        sharedVolume[step] = volume;

    for (auto& riff : riffs)
    {
        // Held over the mark check and the write, so that the mark cannot change between them.
        const ZLRiffLock::ScopedLockType sl (riff->getLock());
        if (keepEdited && riff->manualVolumeOverrides[step] != 0)
            continue;
        writeVolume (*riff, step, volume);
    }

    // Without notify the lane's listeners hear nothing, but the host is still told.
    if (notify)
        listeners.call (&Listener::volumeLaneChanged);
    sendHostDisplayUpdate();
}

void ZLManager::setVolumeStepEdited (uint8_t step, uint8_t volume)
{
    if (step >= ZLSequencerBase::numSteps)
        return;

    sharedVolume[step] = volume;
    for (auto& riff : riffs)
    {
        const ZLRiffLock::ScopedLockType sl (riff->getLock());
        writeVolume (*riff, step, volume);
        // The mark makes a later setVolumeStep with keepEdited pass this step by. It is set even
        // where the step lies past the riff's count and writeVolume wrote nothing.
        riff->manualVolumeOverrides[step] = 1;
    }

    listeners.call (&Listener::volumeLaneChanged);
    sendHostDisplayUpdate();
}

// Takes the marks away but leaves the volumes, so the next setVolumeStep with keepEdited may
// overwrite them.
void ZLManager::resetVolumeOverrides()
{
    for (auto& riff : riffs)
        clearEditedMarks (*riff);

    listeners.call (&Listener::volumeLaneChanged);
    sendHostDisplayUpdate();
}

void ZLManager::resetVolumeLane()
{
    // Riff 0 decides for the whole lane: while it uses its own velocities, nothing is reset.
    if (riffs[0]->isUsingOwnVelocities())
        return;

    sharedVolume.fill (100);
    for (auto& riff : riffs)
    {
        const ZLRiffLock::ScopedLockType sl (riff->getLock());
        for (int s = 0; s < ZLSequencerBase::numSteps; ++s)
            writeVolume (*riff, (uint8_t) s, 100);
        riff->manualVolumeOverrides.fill (0);
    }

    listeners.call (&Listener::volumeLaneChanged);
    sendHostDisplayUpdate();
}

void ZLManager::randomizeVolumeLane()
{
    auto& first = *riffs[0];
    if (first.isUsingOwnVelocities())
        return;

    // Riff 0 generates into its own steps; the volumes found there become the master and go to the
    // other riffs, which is why the copying loop starts at 1.
    first.generateSequence (2);

    std::array<uint8_t, ZLSequencerBase::numSteps> lane{};
    {
        const ZLRiffLock::ScopedLockType sl (first.getLock());
        for (size_t s = 0; s < lane.size(); ++s)
            lane[s] = first.steps[s].volume;
    }

    sharedVolume = lane;
    for (size_t r = 1; r < riffs.size(); ++r)
        writeLane (*riffs[r], lane, &ZLStep::volume);

    // The edited volumes have been replaced, so their marks go too; otherwise setVolumeStep with
    // keepEdited would spare the generated ones.
    for (auto& riff : riffs)
        clearEditedMarks (*riff);

    listeners.call (&Listener::volumeLaneChanged);
    sendHostDisplayUpdate();
}

// Updates the master copy alone: no riff is written and no listener is told. Where riff 0's step
// is marked as edited, the master keeps its volume.
void ZLManager::storeGeneratedVolume (uint8_t step, uint8_t volume)
{
    if (step >= ZLSequencerBase::numSteps || riffs[0] == nullptr)
        return;
    if (riffs[0]->manualVolumeOverrides[step] == 0)
        sharedVolume[step] = volume;
}

//==============================================================================
void ZLManager::setStutterStep (uint8_t step, uint8_t stutter)
{
    if (step >= ZLSequencerBase::numSteps)
        return;

    // Stutter has no edited marks, so each riff takes the value if the step lies within its count.
    sharedStutter[step] = stutter;
    for (auto& riff : riffs)
        writeStutter (*riff, step, stutter);

    listeners.call (&Listener::stutterLaneChanged);
    sendHostDisplayUpdate();
}

void ZLManager::resetStutterLane()
{
    sharedStutter.fill (1);
    for (auto& riff : riffs)
    {
        const ZLRiffLock::ScopedLockType sl (riff->getLock());
        for (int s = 0; s < ZLSequencerBase::numSteps; ++s)
            writeStutter (*riff, (uint8_t) s, 1);
    }

    listeners.call (&Listener::stutterLaneChanged);
}

void ZLManager::randomizeStutterLane()
{
    auto& first = *riffs[0];
    first.generateSequence (3);

    std::array<uint8_t, ZLSequencerBase::numSteps> lane{};
    {
        const ZLRiffLock::ScopedLockType sl (first.getLock());
        for (size_t s = 0; s < lane.size(); ++s)
            lane[s] = first.steps[s].stutter;
    }

    sharedStutter = lane;
    for (size_t r = 1; r < riffs.size(); ++r)
        writeLane (*riffs[r], lane, &ZLStep::stutter);

    listeners.call (&Listener::stutterLaneChanged);
}

//==============================================================================
void ZLManager::copySharedBendsInto (ZLSequencer& riff, const ZLBend* bends, size_t count)
{
    // One lock around the whole replacement, so that no block plays a half-copied lane.
    const ZLRiffLock::ScopedLockType sl (riff.getLock());
    // The old bends go first, since addPitchShape adds to what is there.
    riff.clearPitchShapes();
    for (size_t i = 0; i < count; ++i)
        riff.addPitchShape (bends[i]);
}

// Hands the master bends to all riffs. Sorting reorders the master itself, so the index given to
// replacePitchBend or removePitchBend counts in sorted order: a bend added between two others gets
// index 1, and the second one moves to 2.
void ZLManager::applySharedBends (bool sort)
{
    // The fixed-capacity copy needs no heap allocation under the spin lock, and the lane's writers
    // hold it to numSteps bends. The riffs are written after the spin lock is released:
    // rebuildSharedLanesFromFirstRiff takes the bends lock inside a riff's lock, so nesting them
    // the other way round could deadlock.
    BendCopy copy;
    {
        const juce::SpinLock::ScopedLockType sl (sharedBendsLock);
        if (sort)
            ZL::sortBendsByStart (sharedBends);
        copy.assign (sharedBends.begin(), sharedBends.end());
    }

    for (auto& riff : riffs)
        copySharedBendsInto (*riff, copy.data(), copy.size());
}

void ZLManager::addPitchBend (ZLBend shape)
{
    {
        const juce::SpinLock::ScopedLockType sl (sharedBendsLock);
        // The lane's room was reserved up front; a full lane refuses more.
        if (sharedBends.size() >= (size_t) ZLSequencerBase::numSteps)
            return;
        sharedBends.push_back (shape);
    }
    applySharedBends (true);
    listeners.call (&Listener::bendLaneChanged);
}

void ZLManager::replacePitchBend (uint8_t index, ZLBend shape)
{
    {
        const juce::SpinLock::ScopedLockType sl (sharedBendsLock);
        if (index >= sharedBends.size())
            return;
        sharedBends[index] = shape;
    }
    // The new shape may start elsewhere, so the order has to be made again.
    applySharedBends (true);
    listeners.call (&Listener::bendLaneChanged);
}

void ZLManager::removePitchBend (uint8_t index)
{
    {
        const juce::SpinLock::ScopedLockType sl (sharedBendsLock);
        if (index >= sharedBends.size())
            return;
        sharedBends.erase (sharedBends.begin() + index);
    }
    // Erasing leaves the other bends in order, so no sort is needed.
    applySharedBends (false);
    listeners.call (&Listener::bendLaneChanged);
}

void ZLManager::clearPitchBends()
{
    {
        const juce::SpinLock::ScopedLockType sl (sharedBendsLock);
        sharedBends.clear();
    }
    for (auto& riff : riffs)
        riff->clearPitchShapes();
    listeners.call (&Listener::bendLaneChanged);
}

void ZLManager::randomizeBendLane()
{
    auto& first = *riffs[0];
    first.generateSequence (4);

    BendCopy copy;
    {
        const ZLRiffLock::ScopedLockType sl (first.getLock());
        // Bends beyond the copy's fixed capacity are cut off.
        const size_t count = std::min (first.bends.size(), copy.capacity());
        copy.assign (first.bends.begin(), first.bends.begin() + (std::ptrdiff_t) count);
    }
    {
        const juce::SpinLock::ScopedLockType sl (sharedBendsLock);
        sharedBends.assign (copy.begin(), copy.end());
    }

    for (size_t r = 1; r < riffs.size(); ++r)
        copySharedBendsInto (*riffs[r], copy.data(), copy.size());

    listeners.call (&Listener::bendLaneChanged);
}

// The riffs take the lane's volumes with StepVolumes::fromLane and otherwise keep their own;
// stutters and bends are replaced either way.
void ZLManager::applySharedLanesToRiffs (StepVolumes volumes)
{
    BendCopy copy;
    {
        const juce::SpinLock::ScopedLockType sl (sharedBendsLock);
        copy.assign (sharedBends.begin(), sharedBends.end());
    }

    const bool laneVolumes = volumes == StepVolumes::fromLane;
    for (auto& riff : riffs)
    {
        {
            // Held across all steps, so that a block does not meet a half-written lane; the bends
            // follow in a hold of their own.
            const ZLRiffLock::ScopedLockType sl (riff->getLock());
            for (size_t s = 0; s < ZLSequencerBase::numSteps; ++s)
                writeStep (*riff, (uint8_t) s,
                           [this, s, laneVolumes] (ZLStep& step)
                           {
                               if (laneVolumes)
                                   step.volume = sharedVolume[s];
                               step.stutter = sharedStutter[s];
                           });
        }
        copySharedBendsInto (*riff, copy.data(), copy.size());
    }

    // Sent even when the riffs kept their volumes, since rebuildSharedLanesFromFirstRiff refills
    // the master before it calls this.
    listeners.call (&Listener::volumeLaneChanged);
    listeners.call (&Listener::stutterLaneChanged);
    listeners.call (&Listener::bendLaneChanged);
}
