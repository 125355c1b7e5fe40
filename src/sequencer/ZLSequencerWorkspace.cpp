// A whole-riff generation asked for on the message thread runs in a double of the riff: the riff's
// lock is held only while the riff is handed over and while the result is taken back, so the audio
// thread never waits for a generator, a dice or a remix. The double notifies the riff's own
// listeners, in the order the generation raises its notifications, and the generation code is the
// riff's own.
#include "sequencer/ZLSequencer.h"

#include "app/platform/ZLThreadRole.h"
#include "engine/ZLManager.h"
#include "generation/ZLGeneratedNoteTables.h"

std::vector<ZLGenerationInfo>& ZLSequencer::generationTable()
{
    return isWorkspace ? workspaceTable : ZLGeneratedNoteTables::forRiff (riffIndex);
}

bool ZLSequencer::generatesInWorkspace (uint8_t what)
{
    // The style generators, the other engine's dice and the remix all rebuild the whole riff; only the
    // "Smart" mode and the audio thread work in place.
    if (isWorkspace || what != (uint8_t) ZLMode::wholeRiff || !ZLThreadRole::isMessageThread())
        return false;

    const auto diceMode = manager.getDiceMode();
    if (diceMode == 0)
        return true;
    if (diceMode != 1)
        return false;

    // An empty selected riff is not remixed but warned about, in place, with nothing to take back.
    const ZLRiffLock::ScopedLockType sl (lock);
    return riffIndex != manager.getSelectedRiff() || !notes.empty();
}

ZLSequencer& ZLSequencer::getWorkspace()
{
    if (workspace == nullptr)
    {
        workspace = std::make_unique<ZLSequencer> (manager, playhead, midiManager, riffIndex);
        workspace->isWorkspace = true;
        workspace->workspaceTable.reserve (maxNotes);
        workspace->listeners.forwardTo (listeners);
        workspace->dice.listeners.forwardTo (dice.listeners);
    }
    return *workspace;
}

void ZLSequencer::generateInWorkspace (uint8_t what)
{
    auto& double_ = getWorkspace();
    {
        const ZLRiffLock::ScopedLockType sl (lock);
        const ZLRiffLock::ScopedLockType dl (double_.lock);
        double_.takeGenerationInputsFrom (*this);
    }

    double_.generateHere (what);

    const ZLRiffLock::ScopedLockType sl (lock);
    const ZLRiffLock::ScopedLockType dl (double_.lock);
    takeGeneratedContentFrom (double_);
}

void ZLSequencer::takeGenerationInputsFrom (const ZLSequencer& riff)
{
    steps = riff.steps;
    notes = riff.notes;
    bends.assign (riff.bends.begin(), riff.bends.end());
    generatedVolumes = riff.generatedVolumes;
    manualVolumeOverrides = riff.manualVolumeOverrides;
    stepsCount = riff.stepsCount;
    range = riff.range;
    quantization = riff.quantization;
    shuffle = riff.shuffle;
    swingRatio = riff.swingRatio;
    motion = riff.motion;
    staccatoAll = riff.staccatoAll;
    legatoAll = riff.legatoAll;
    bypassVolume = riff.bypassVolume;
    bypassDensity = riff.bypassDensity;
    bypassBend = riff.bypassBend;
    gategridBlocks = riff.gategridBlocks;
    gategridLocks = riff.gategridLocks;
    mode = riff.mode;
    octaveState = riff.octaveState;
    octaveOffset = riff.octaveOffset;
    foldActive = riff.foldActive;
    showScaleActive = riff.showScaleActive;
    locked = riff.locked;
    selected = riff.selected;
    link = riff.link;
    random = riff.random;
    speedLevel = riff.speedLevel;
    workspaceTable.assign (ZLGeneratedNoteTables::forRiff (riffIndex).begin(),
                           ZLGeneratedNoteTables::forRiff (riffIndex).end());

    scale.copyFrom (riff.scale);
    dice.copySettingsFrom (riff.dice); // after the scale: the fold map follows it
}

void ZLSequencer::takeGeneratedContentFrom (const ZLSequencer& double_)
{
    steps = double_.steps;
    notes = double_.notes;
    bends.assign (double_.bends.begin(), double_.bends.end());
    generatedVolumes = double_.generatedVolumes;
    manualVolumeOverrides = double_.manualVolumeOverrides;
    random = double_.random;
    generationTable().assign (double_.workspaceTable.begin(), double_.workspaceTable.end());

    {
        // The window the style drew; the double has told the dice's listeners already.
        const juce::ScopedLock dl (dice.lock);
        dice.pitchRangeLocked = double_.dice.pitchRangeLocked;
        dice.pitchRange = double_.dice.pitchRange;
        dice.pitchInfinityRange = double_.dice.pitchInfinityRange;
        dice.random = double_.dice.random;
    }

    speedLevel = double_.speedLevel;
    speedHistory.clear();
    flush = true; // what still sounds belongs to the old content
}
