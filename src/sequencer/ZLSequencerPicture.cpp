#include "sequencer/ZLRiffPicture.h"
#include "sequencer/ZLSequencer.h"

void ZLSequencer::takePicture (ZLRiffPicture& picture) const
{
    // Already held here means a change is under way on this thread (a listener called inside it).
    const bool insideChange = lock.isHeldByCurrentThread();
    const ZLRiffLock::ScopedLockType sl (lock);
    picture.version = getChangeCount();
    picture.provisional = insideChange;
    picture.taken = true;
    picture.notes = notes;
    picture.steps = steps;
    picture.generatedVolumes = generatedVolumes;
    picture.manualVolumeOverrides = manualVolumeOverrides;
    picture.gategridBlocks = gategridBlocks;
    picture.gategridLocks = gategridLocks;
    picture.stepsCount = stepsCount;
    picture.range = range;
    picture.quantization = quantization;
    picture.usingOwnVelocities = bypassVolume;
}
