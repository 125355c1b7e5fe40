// A gate block dropped from one grid onto another. The whole move runs inside the callback lock so
// that the audio thread never plays a half-moved block.
#include "engine/ZLManager.h"

bool ZLManager::dropGategridBlock (uint8_t sourceRiff, uint8_t sourceBlock, uint8_t targetRiff,
                                   uint8_t targetBlock)
{
    const auto count = getGategridBlockCount();
    if (sourceRiff >= numRiffs || targetRiff >= numRiffs || sourceBlock >= count || targetBlock >= count)
        return false;
    if (sourceRiff == targetRiff && sourceBlock == targetBlock)
        return false;

    auto& source = getRiff (sourceRiff);
    auto& target = getRiff (targetRiff);
    if (source.gategridLocks[sourceBlock] != 0 || target.gategridLocks[targetBlock] != 0)
        return false;

    const juce::ScopedLock sl (getCallbackLock());
    const bool mono = getGategridMode() == GategridMode::mono;

    if (getGategridDragCopies())
    {
        const bool wasActive = source.isGategridBlockActive (sourceBlock);
        target.copyGategridBlock (&source, sourceBlock, targetBlock);
        if (mono)
        {
            // The active block moves with its copy instead of being decided at random.
            if (targetBlock == sourceBlock && wasActive)
                source.setGategridBlockActive (sourceBlock, false, true, false, true);
            enforceMonoBlock (targetBlock, targetRiff);
        }
    }
    else
    {
        target.swapGategridBlocks (&source, targetBlock, sourceBlock);
        if (mono)
        {
            enforceMonoBlock (targetBlock, targetRiff);
            enforceMonoBlock (sourceBlock, sourceRiff);
        }
    }
    return true;
}
