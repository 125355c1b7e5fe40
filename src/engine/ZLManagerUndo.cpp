// The manager's side of the undo history: the scale-lock flag and the shared lanes that every undo step carries.
#include "engine/ZLManager.h"

bool ZLManager::getScaleLockForUndo() const
{
    return getScaleLock();
}

void ZLManager::restoreScaleLockFromUndo (bool shouldLock)
{
    setScaleLock (shouldLock);
}

void ZLManager::captureSharedLanesForUndo (ZLUndoEntry& entry) const
{
    entry.sharedVolume = sharedVolume;
    entry.sharedStutter = sharedStutter;
    const juce::SpinLock::ScopedLockType sl (sharedBendsLock);
    entry.sharedBends.assign (sharedBends.begin(), sharedBends.end());
}

void ZLManager::restoreSharedLanesFromUndo (const ZLUndoEntry& entry)
{
    const bool volumeChanged = sharedVolume != entry.sharedVolume;
    const bool stutterChanged = sharedStutter != entry.sharedStutter;
    sharedVolume = entry.sharedVolume;
    sharedStutter = entry.sharedStutter;

    bool bendsChanged = false;
    {
        const juce::SpinLock::ScopedLockType sl (sharedBendsLock);
        bendsChanged = sharedBends != entry.sharedBends;
        // The lane's reserved room holds any captured lane: no allocation under the callback lock.
        sharedBends.assign (entry.sharedBends.begin(), entry.sharedBends.end());
    }

    if (volumeChanged)
        listeners.call (&Listener::volumeLaneChanged);
    if (stutterChanged)
        listeners.call (&Listener::stutterLaneChanged);
    if (bendsChanged)
        listeners.call (&Listener::bendLaneChanged);
}
