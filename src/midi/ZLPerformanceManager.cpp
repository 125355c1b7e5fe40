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

void ZLPerformanceManager::setHold (std::atomic<bool>& hold, bool value, void (Listener::*method) (bool))
{
    if (hold.load() == value)
        return;

    bool keyboardMode = false;
    {
        const juce::ScopedLock sl (lock);
        hold = value;
        listeners.call (method, value);
        keyboardMode = getTriggerMode() == ZLSequencerMode::Keyboard;
    }
    resetKeyStates (keyboardMode);
}

void ZLPerformanceManager::setRiffsHold (bool hold)
{
    setHold (riffsHold, hold, &Listener::riffsHoldChanged);
}

void ZLPerformanceManager::setSequencerHold (bool hold)
{
    setHold (sequencerHold, hold, &Listener::sequencerHoldChanged);
}

void ZLPerformanceManager::setRemixesHold (bool hold)
{
    setHold (remixesHold, hold, &Listener::remixesHoldChanged);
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

void ZLPerformanceManager::setQuantizeRemixes (bool quantize)
{
    if (quantizeRemixes.exchange (quantize) == quantize)
        return;
    listeners.call (&Listener::remixesQuantizeChanged, quantize);
}

void ZLPerformanceManager::emptySlot (ZLRemixSlot& slot, int index)
{
    slot.active = slot.user = slot.fullState = false;
    slot.snapshots.fill (ZLRiffSnapshot{});
    if (selectedRemix.load() == index)
        selectedRemix = -1;
    listeners.call (&Listener::remixCleared, manager.getSelectedRiff(), index);
}

void ZLPerformanceManager::clearRemix (int slot)
{
    if (slot < 0 || slot >= numRemixSlots)
        return;

    auto& target = remixes[(size_t) slot];
    if (target.locked)
    {
        target.locked = false;
        listeners.call (&Listener::remixStateChanged, manager.getSelectedRiff());
        return;
    }

    if (target.active)
        emptySlot (target, slot);
}

void ZLPerformanceManager::clearUnlockedRemixes()
{
    for (int i = 0; i < numRemixSlots; ++i)
    {
        auto& slot = remixes[(size_t) i];
        if (slot.active && !slot.locked)
            emptySlot (slot, i);
    }
}

void ZLPerformanceManager::storeRemix (uint32_t slot)
{
    if (slot >= (uint32_t) numRemixSlots || remixes[slot].locked)
        return;

    auto& target = remixes[slot];
    for (size_t r = 0; r < target.snapshots.size(); ++r)
    {
        auto& riff = manager.getRiff ((int) r);
        const juce::ScopedLock sl (riff.getLock());
        target.snapshots[r] = ZLRiffSnapshot::capture (manager, riff);
    }
    target.active = target.user = target.fullState = true;
    listeners.call (&Listener::remixStored, manager.getSelectedRiff(), (int) slot);
}

void ZLPerformanceManager::toggleRemixLock (int slot)
{
    if (slot < 0 || slot >= numRemixSlots)
        return;

    remixes[(size_t) slot].locked = !remixes[(size_t) slot].locked;
    listeners.call (&Listener::remixStateChanged, manager.getSelectedRiff());
}
