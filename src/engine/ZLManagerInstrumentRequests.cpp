/*
 * Passes a request for the instrument UI to the listeners on the message thread.
 */
#include "engine/ZLManager.h"

void ZLManager::invokeInstrumentUI()
{
    postToMessageThread ([] (ZLManager& m) { m.listeners.call (&Listener::instrumentUIRequested); });
}
