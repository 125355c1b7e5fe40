// Locked gate blocks keep their content through every regeneration and copy: the riff takes the
// content before the change and puts the locked blocks' share of it back afterwards.
#include "midi/ZLGategridBlockMerge.h"
#include "sequencer/ZLLaneCopy.h"
#include "sequencer/ZLSequencer.h"

#include <algorithm>

ZLSequencer::LockedBlockContent ZLSequencer::captureLockedBlockContent()
{
    return {steps, notes, bends, generatedVolumes, manualVolumeOverrides, captureGeneratedNotes()};
}

void ZLSequencer::restoreLockedBlockContent (const LockedBlockContent& before, uint8_t stepCount,
                                             uint8_t blockCount, bool withSteps)
{
    const uint8_t* mask = gategridLocks.data();
    const int flagsToCheck = std::min<int> (blockCount, maxBlocks);
    // Without a locked block there is nothing to put back, and the generated-note table stays as
    // the change left it.
    if (std::none_of (mask, mask + flagsToCheck, [] (uint8_t m) { return m != 0; }))
        return;

    const auto recordsAfter = captureGeneratedNotes();
    if (withSteps)
        ZLGategridBlockMerge::copyStepsInSelectedBlocks (steps, before.steps, mask, stepCount, blockCount);
    ZLGategridBlockMerge::mergeNotesInSelectedBlocks (notes, before.notes, mask, stepCount, blockCount);
    restorePitchShapesInBlocks (bends, before.bends, mask, stepCount, blockCount);
    copyLaneOverActiveBlocks (generatedVolumes.data(), before.ownLane.data(), mask, stepCount, blockCount);
    copyLaneOverActiveBlocks (manualVolumeOverrides.data(), before.edited.data(), mask, stepCount,
                              blockCount);
    restoreGeneratedNotes (before.records, recordsAfter, mask, stepCount, blockCount);
}
