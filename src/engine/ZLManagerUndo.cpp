// The manager's side of the undo history: the scale-lock flag that every undo step carries.
#include "engine/ZLManager.h"

bool ZLManager::getScaleLockForUndo() const
{
    return undoScaleLock;
}

void ZLManager::restoreScaleLockFromUndo (bool scaleLock)
{
    if (scaleLock == undoScaleLock)
        return;
    undoScaleLock = scaleLock;
    listeners.call (&Listener::scaleLockChanged, scaleLock);
}
