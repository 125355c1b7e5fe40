// The manager's side of the undo history: the scale-lock flag that every undo step carries.
#include "engine/ZLManager.h"

bool ZLManager::getScaleLockForUndo() const
{
    return getScaleLock();
}

void ZLManager::restoreScaleLockFromUndo (bool shouldLock)
{
    setScaleLock (shouldLock);
}
