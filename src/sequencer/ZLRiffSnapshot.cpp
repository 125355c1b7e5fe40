/*
 * Compares two riff records and hands the copying in both directions to the riff itself. One path
 * returns a fresh record, another fills a record that already exists, and the way back writes a
 * record into a riff, so the riff's own code decides which fields travel and in what order.
 * Equality looks at the two records alone and reads no riff.
 */
#include "sequencer/ZLRiffSnapshot.h"

#include "sequencer/ZLSequencer.h"

bool ZLRiffSnapshot::operator== (const ZLRiffSnapshot& o) const noexcept
{
    // The sizes are compared before std::equal because that call knows only the end of the first
    // list: 5 notes against 3 would read past the second. A field added to the record has to be
    // added here too, or records that differ only in it count as equal.
    return steps == o.steps && notes.size() == o.notes.size() &&
           std::equal (notes.begin(), notes.end(), o.notes.begin()) && bends == o.bends &&
           generatedVolumes == o.generatedVolumes && manualVolumeOverrides == o.manualVolumeOverrides &&
           quantization == o.quantization && stepsCount == o.stepsCount && range == o.range &&
           shuffle == o.shuffle && motion == o.motion && infinityMode == o.infinityMode &&
           infinitySteps == o.infinitySteps && infinityActive == o.infinityActive &&
           scaleType == o.scaleType && scaleKey == o.scaleKey && octave == o.octave && enabled == o.enabled &&
           bypassVolume == o.bypassVolume && bypassDensity == o.bypassDensity && bypassBend == o.bypassBend &&
           foldActive == o.foldActive && gategridBlocks == o.gategridBlocks &&
           gategridLocks == o.gategridLocks && gategridPlaybackSpeed == o.gategridPlaybackSpeed &&
           lockPitch == o.lockPitch && lockVolume == o.lockVolume && lockDensity == o.lockDensity &&
           lockBend == o.lockBend && pitchRangeLocked == o.pitchRangeLocked && pitchRange == o.pitchRange &&
           volumeRange == o.volumeRange && densityRange == o.densityRange && bendRange == o.bendRange &&
           volumeRangeUseFull == o.volumeRangeUseFull && rootNotesPercent == o.rootNotesPercent &&
           rootGhostFillPercent == o.rootGhostFillPercent && complexity == o.complexity &&
           repeatNotes == o.repeatNotes && staccatoStepsPercent == o.staccatoStepsPercent &&
           legatoStepsPercent == o.legatoStepsPercent && densityStepsPercent == o.densityStepsPercent &&
           bendStepsPercent == o.bendStepsPercent && selectedBendShapes == o.selectedBendShapes;
}

ZLRiffSnapshot ZLRiffSnapshot::capture (const ZLManager&, const ZLSequencer& riff)
{
    // The riff reads the manager's block count itself.
    return riff.captureSnapshot();
}

void ZLRiffSnapshot::captureInto (const ZLManager&, const ZLSequencer& riff, ZLRiffSnapshot& out)
{
    riff.captureSnapshot (out);
}

void ZLRiffSnapshot::apply (ZLManager&, ZLSequencer& riff, const ZLRiffSnapshot& snapshot, bool contentOnly)
{
    // contentOnly is passed through untouched, so the riff alone decides what a partial write
    // leaves out.
    riff.applySnapshot (snapshot, contentOnly);
}
