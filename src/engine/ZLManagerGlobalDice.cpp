// The control strip's dice button: new content for the selected and linked riffs in one undo step.
#include "app/ZLGlobalSettingsManager.h"
#include "engine/ZLManager.h"

void ZLManager::rollGlobalDice()
{
    // Every listener hears the roll once no lock is held any more.
    const ZLNotificationDeferral deferral;
    undoHistory.push();

    std::array<ZLSequencer*, numRiffs> targets{};
    size_t count = 0;
    forEachSelectedAndLinkedRiff ([&targets, &count] (ZLSequencer& riff) { targets[count++] = &riff; });

    if (count > 0)
    {
        if (getRootGhostFill())
            randomizeRootGhostFillForSelectedAndLinked();

        if (ZLGlobalSettingsManager::getInstance().randomizationEngine.load() == 0)
        {
            // One new riff; the others become variations of it.
            targets[0]->generateSequence (5);
            targets[0]->notifyRiffRegenerated();
            for (size_t i = 1; i < count; ++i)
            {
                targets[i]->copyRiffFrom (targets[0]);
                targets[i]->notifyRiffRegenerated();
            }
            if (getRandomLink())
                randomizeGategridBlocksForSelected();
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
            {
                targets[i]->generateSequence (5);
                targets[i]->notifyRiffRegenerated();
            }
            if (getRandomLink())
                randomizeGategridBlocksForSelected();
            randomizeVolumeLane();
            randomizeStutterLane();
            randomizeBendLane();
        }
    }

    undoHistory.endTransaction();
}
