// A riff generated from the preset library: the library path of the whole-riff generation and the
// smart dice's source of riffs.
#include "sequencer/ZLSequencer.h"

#include "app/platform/ZLThreadRole.h"
#include "engine/ZLManager.h"
#include "engine/ZLNotificationDeferral.h"
#include "persistence/ZLPresetManager.h"

#include <juce_events/juce_events.h>

bool ZLSequencer::generateFromPresetLibrary()
{
    auto root = scale.getRoot();
    auto type = scale.getTypeId();
    if (!manager.getScaleLock())
    {
        root = (uint8_t) random.nextInt (12);
        type = (uint16_t) (random.nextInt (67) + 1);
    }

    auto& presets = manager.getPresetManager();
    const auto selection = presets.getSmartTagSelection();
    if (selection.count == 0)
        return false;

    const auto draw = (uint64_t) random.nextInt64();
    const auto tag = selection.tags[(size_t) (draw % selection.count)];

    if (ZLThreadRole::isMessageThread())
    {
        // The files are read before the riff's lock is taken: the audio thread never waits on them.
        const auto load = presets.pickRiffFromPreset (riffIndex, tag);
        if (load == nullptr)
            return false;
        finishLibraryRiff (
            [&load] (ZLSequencer& target)
            {
                target.manualVolumeOverrides.fill (0);
                return load (target);
            },
            root, type);
        return true;
    }

    // Reading the library here could stall the audio thread: the riff changes when the pick arrives.
    presets.loadRiffFromPresetLater (riffIndex, tag,
                                     [this, root, type] (const std::function<bool (ZLSequencer&)>& load)
                                     { finishLibraryRiff (load, root, type); });
    return false;
}

void ZLSequencer::finishLibraryRiff (const std::function<bool (ZLSequencer&)>& load, uint8_t root,
                                     uint16_t scaleType)
{
    if (locked)
        return;

    // The listeners run once the lock is released.
    const ZLNotificationDeferral deferral;
    const ZLRiffLock::ScopedLockType sl (lock);
    const auto before = captureLockedBlockContent();
    const uint8_t stepCount = stepsCount;
    const uint8_t blockCount = manager.getGategridBlockCount();

    if (!load (*this))
        return;

    dice.randomizeGenrePattern (root, scaleType);
    applyDurationMode();
    restoreLockedBlockContent (before, stepCount, blockCount, true);
    resetSpeedHistory();
    flush = true;

    listeners.call (&Listener::stepsChanged);
    listeners.call (&Listener::notesChanged);
    listeners.call (&Listener::pitchShapesChanged);
}

void ZLSequencer::loadRandomPresetRiff (std::array<ZLStep, numSteps>& stepTable, NoteList& noteList)
{
    // The smart set belongs to the message thread.
    if (!ZLThreadRole::isMessageThread())
        return;

    auto& presets = manager.getPresetManager();
    if (presets.smartPresets.empty())
        return;

    auto it = presets.smartPresets.begin();
    std::advance (it, random.nextInt ((int) presets.smartPresets.size()));
    presets.readRiffTables (*it, riffIndex, stepTable, noteList);
}
