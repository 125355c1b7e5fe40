#include "midi/ZLPerformanceManager.h"

#include "engine/ZLManager.h"
#include "engine/ZLPlayhead.h"
#include "vorn/Fnv1a.h"

namespace
{
constexpr uint32_t triggerModeId = vorn::fnv1a ("trigger-mode");
} // namespace

ZLPerformanceManager::ZLPerformanceManager (ZLManager& m)
    : manager (m)
{
}

bool ZLPerformanceManager::handleMidiMessage (const juce::MidiMessage&)
{
    // No keyboard zone is laid out yet, so no note is taken.
    return false;
}

void ZLPerformanceManager::setTriggerMode (ZLSequencerMode mode)
{
    if (mode == triggerMode.load())
        return;
    {
        const juce::ScopedLock sl (lock);
        triggerMode = mode;
        listeners.call (&Listener::triggerModeChanged, mode);
    }
    manager.notifyParameterChanged (triggerModeId);
}

bool ZLPerformanceManager::isRiffKeyHeld (int riff) const noexcept
{
    if (riffKeys[allRiffsKey].load())
        return true;
    return riff >= 0 && riff < allRiffsKey && riffKeys[static_cast<size_t> (riff)].load();
}

bool ZLPerformanceManager::isAnyRiffKeyHeld() const noexcept
{
    for (int r = 0; r < allRiffsKey; ++r)
        if (riffKeys[static_cast<size_t> (r)].load())
            return true;
    return false;
}

ZLTriggerKeys ZLPerformanceManager::getTriggerKeys() const noexcept
{
    ZLTriggerKeys keys;
    keys.riffsAll = riffKeys[allRiffsKey].load();
    keys.sequencerAll = sequencerKeys[allRiffsKey].load();
    keys.remixAny = remixKeys[numRemixKeys - 1].load();
    for (size_t r = 0; r < keys.riffs.size(); ++r)
    {
        keys.riffs[r] = riffKeys[r].load();
        keys.sequencer[r] = sequencerKeys[r].load();
    }
    keys.playbackTriggersAll = playbackTriggersAll.load();
    return keys;
}

bool ZLPerformanceManager::triggersRiff (int riff) const noexcept
{
    return getTriggerKeys().triggers (getTriggerMode(), static_cast<uint8_t> (juce::jlimit (0, 255, riff)));
}

void ZLPerformanceManager::resetKeyStates (bool stopPlayback)
{
    {
        const juce::ScopedLock sl (lock);
        for (auto& key : riffKeys)
            key = false;
        for (auto& key : sequencerKeys)
            key = false;
        for (auto& key : remixKeys)
            key = false;
        if (stopPlayback)
            manager.getPlayhead().setKeyboardPlaying (false);
    }
    notifyKeyStatesChanged();
}
