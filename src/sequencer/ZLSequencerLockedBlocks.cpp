// Locked gate blocks keep their content through every regeneration and copy: the riff takes the
// content before the change and puts the locked blocks' share of it back afterwards.
#include "midi/ZLGategridBlockMerge.h"
#include "sequencer/ZLLaneCopy.h"
#include "sequencer/ZLSequencer.h"

#include <algorithm>

ZLSequencer::LockedBlockContent ZLSequencer::captureLockedBlockContent()
{
    // Fixed room only: the infinity modes regenerate riffs on the audio thread.
    LockedBlockContent content;
    content.steps = steps;
    content.notes = notes;
    content.bends.assign (bends.begin(),
                          bends.begin() + (std::ptrdiff_t) std::min (bends.size(), content.bends.capacity()));
    content.ownLane = generatedVolumes;
    content.edited = manualVolumeOverrides;
    captureGeneratedNotes (content.records);
    return content;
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

    GeneratedNoteList recordsAfter;
    captureGeneratedNotes (recordsAfter);
    if (withSteps)
        ZLGategridBlockMerge::copyStepsInSelectedBlocks (steps, before.steps, mask, stepCount, blockCount);
    ZLGategridBlockMerge::mergeNotesInSelectedBlocks (notes, before.notes, mask, stepCount, blockCount);
    restorePitchShapesInBlocks (bends, before.bends.data(), before.bends.size(), mask, stepCount, blockCount);
    copyLaneOverActiveBlocks (generatedVolumes.data(), before.ownLane.data(), mask, stepCount, blockCount);
    copyLaneOverActiveBlocks (manualVolumeOverrides.data(), before.edited.data(), mask, stepCount,
                              blockCount);
    restoreGeneratedNotes (before.records.data(), before.records.size(), recordsAfter.data(),
                           recordsAfter.size(), mask, stepCount, blockCount);
}
