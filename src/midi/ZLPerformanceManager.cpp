#include "midi/ZLPerformanceManager.h"

#include "app/platform/ZLThreadRole.h"
#include "engine/ZLManager.h"
#include "engine/ZLPlayhead.h"
#include "engine/ZLUndoHistory.h"
#include "sequencer/ZLSequencer.h"
#include "vorn/Fnv1a.h"

#include <algorithm>

namespace
{
constexpr uint32_t triggerModeId = vorn::fnv1a ("trigger-mode");

// Riff key of a pitch class: C is every riff, D..B riffs 1..6, black keys none.
constexpr std::array<int, 12> keyOfPitchClass{
    ZLPerformanceManager::allRiffsKey, -1, 0, -1, 1, 2, -1, 3, -1, 4, -1, 5};
} // namespace

ZLPerformanceManager::ZLPerformanceManager (ZLManager& m)
    : manager (m)
    , remixes (std::make_unique<Slots>())
    , spareRemixes (std::make_unique<Slots>())
    , liveness (std::make_shared<ZLPerformanceManager*> (this))
{
    // Room for a riff's most bends in every slot and in the recall's copy, so that the slots' copies
    // under the callback lock (storing, a recall's staging, moving) never take memory.
    const auto prepare = [] (ZLRemixSlot& slot)
    {
        for (auto& snapshot : slot.snapshots)
            snapshot.bends.reserve (ZLSequencerBase::numSteps);
    };
    for (auto& staged : stagedRecalls)
        prepare (staged.content);
    for (auto* slots : {remixes.get(), spareRemixes.get()})
        for (auto& slot : *slots)
            prepare (slot);
}

ZLPerformanceManager::~ZLPerformanceManager()
{
    liveness.reset();
}

void ZLPerformanceManager::notifyKeyStatesChanged()
{
    if (ZLThreadRole::isMessageThread())
    {
        listeners.call (&Listener::keyStatesChanged);
        return;
    }

    // Every key of a block would post its own call; one waiting call tells the same.
    if (keyStatesPosted.exchange (true))
        return;
    manager.postToMessageThread (
        [] (ZLManager& m)
        {
            auto& performance = m.getPerformanceManager();
            performance.keyStatesPosted = false;
            performance.listeners.call (&Listener::keyStatesChanged);
        });
}

void ZLPerformanceManager::runPressedRemixKeys()
{
    pressesPosted = false;
    std::array<int, 64> slots{};
    int count = 0;
    {
        const auto scope = pressedRemixFifo.read (pressedRemixFifo.getNumReady());
        scope.forEach ([&] (int index) { slots[(size_t) count++] = pressedRemixKeys[(size_t) index]; });
    }
    for (int i = 0; i < count; ++i)
        pressRemixKey (slots[(size_t) i]);
}

void ZLPerformanceManager::pressRemixKey (int slot)
{
    if (getRemixFlags (slot).active)
        recallRemix (slot);
    else
        storeRemix (static_cast<uint32_t> (slot));
}

//==============================================================================
bool ZLPerformanceManager::handleMidiMessage (const juce::MidiMessage& message, bool fromAudioThread)
{
    const int zone = zoneOf (message);
    if (zone < 0)
        return false;

    const int note = message.getNoteNumber();
    const bool press = message.isNoteOn();
    if (zone == (int) PerformanceFeature::riffs)
        return handleRiffZone (riffKeys, riffsHold.load(), note, press);
    if (zone == (int) PerformanceFeature::sequencer)
        return handleRiffZone (sequencerKeys, sequencerHold.load(), note, press);
    return handleRemixZone (note - getKeyZone (PerformanceFeature::remixes).startNote, press, fromAudioThread);
}

int ZLPerformanceManager::zoneOf (const juce::MidiMessage& message) const noexcept
{
    if (!message.isNoteOnOrOff())
        return -1;

    const int note = message.getNoteNumber();
    const int channel = message.getChannel();
    for (int z = 0; z < 3; ++z)
    {
        const auto zone = getKeyZone (static_cast<PerformanceFeature> (z));
        if (note >= zone.startNote && note < zone.startNote + zone.length &&
            (zone.channel == 0 || zone.channel == channel))
            return z;
    }
    return -1;
}

bool ZLPerformanceManager::canChangeRiffs (const juce::MidiMessage& message) const noexcept
{
    const int zone = zoneOf (message);
    // A remix key only flags itself and queues its press for the message thread, except that in
    // Keyboard mode it starts and stops the transport.
    if (zone == (int) PerformanceFeature::remixes)
        return getTriggerMode() == ZLSequencerMode::Keyboard;
    return zone >= 0;
}

bool ZLPerformanceManager::handleRiffZone (std::array<std::atomic<bool>, numZoneKeys>& keys, bool hold,
                                           int note, bool press)
{
    const int key = keyOfPitchClass[static_cast<size_t> (note % 12)];
    if (key < 0)
        return true;

    auto anyHeld = [&keys]
    {
        for (auto& k : keys)
            if (k.load())
                return true;
        return false;
    };

    const bool wasAnyHeld = anyHeld();
    auto& flag = keys[static_cast<size_t> (key)];
    if (hold)
    {
        if (press)
            flag = !flag.load();
    }
    else
    {
        flag = press;
    }

    if (getTriggerMode() == ZLSequencerMode::Keyboard)
    {
        auto& playhead = manager.getPlayhead();
        if (!wasAnyHeld)
            playhead.setPosition (0);
        playhead.setKeyboardPlaying (anyHeld());
    }

    notifyKeyStatesChanged();
    return true;
}

bool ZLPerformanceManager::handleRemixZone (int slot, bool press, bool fromAudioThread)
{
    if (slot < 0 || slot >= numRemixSlots)
        return true;

    {
        // The on-screen keyboard calls in on the message thread; the flags and the keyboard's play
        // state belong to the audio thread, so they change under the callback lock.
        const juce::ScopedLock sl (manager.getCallbackLock());
        const bool wasAnyHeld = remixKeys[anyRemixKey].load();
        auto& flag = remixKeys[static_cast<size_t> (slot)];
        if (remixesHold.load())
        {
            if (press)
                flag = !flag.load();
        }
        else
        {
            flag = press;
        }

        bool any = false;
        for (int s = 0; s < numRemixSlots; ++s)
            any = any || remixKeys[static_cast<size_t> (s)].load();
        remixKeys[anyRemixKey] = any;

        if (getTriggerMode() == ZLSequencerMode::Keyboard)
        {
            auto& playhead = manager.getPlayhead();
            if (!wasAnyHeld)
                playhead.setPosition (0);
            playhead.setKeyboardPlaying (any);
        }
    }

    if (press)
    {
        // Copying a slot is too much for one block and would allocate there: the message thread
        // stores or recalls a moment later.
        if (fromAudioThread)
        {
            // A flood that fills the queue loses its latest presses, never a block.
            const auto scope = pressedRemixFifo.write (1);
            scope.forEach ([this, slot] (int index) { pressedRemixKeys[(size_t) index] = slot; });
            if (!pressesPosted.exchange (true))
                manager.postToMessageThread ([] (ZLManager& m)
                                             { m.getPerformanceManager().runPressedRemixKeys(); });
        }
        else
            pressRemixKey (slot);
    }

    notifyKeyStatesChanged();
    return true;
}

//==============================================================================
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

void ZLPerformanceManager::setHold (std::atomic<bool>& flag, bool on, void (Listener::*method) (bool))
{
    if (flag.load() == on)
        return;

    bool keyboardMode = false;
    {
        const juce::ScopedLock sl (lock);
        flag = on;
        listeners.call (method, on);
        keyboardMode = getTriggerMode() == ZLSequencerMode::Keyboard;
    }
    resetKeyStates (keyboardMode);
}

void ZLPerformanceManager::setRiffsHold (bool on)
{
    setHold (riffsHold, on, &Listener::riffsHoldChanged);
}

void ZLPerformanceManager::setSequencerHold (bool on)
{
    setHold (sequencerHold, on, &Listener::sequencerHoldChanged);
}

void ZLPerformanceManager::setRemixesHold (bool on)
{
    setHold (remixesHold, on, &Listener::remixesHoldChanged);
}

void ZLPerformanceManager::resetKeyStates (bool stopPlayback)
{
    {
        // The audio thread holds the callback lock when it reaches the performance lock, so the
        // callback lock comes first here too.
        const juce::ScopedLock callback (manager.getCallbackLock());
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

//==============================================================================
void ZLPerformanceManager::setKeyZoneStart (PerformanceFeature zone, int start)
{
    const auto given = static_cast<size_t> (zone) % featureRootNotes.size();
    auto z = featureRootNotes;
    const auto newStart = static_cast<uint8_t> (start);

    for (size_t i = 0; i < z.size(); ++i)
        if (i != given && z[i].startNote == newStart)
        {
            z[i].startNote = z[given].startNote;
            break;
        }
    z[given].startNote = newStart;

    std::array<size_t, 3> order{0, 1, 2};
    std::stable_sort (order.begin(), order.end(),
                      [&z] (size_t a, size_t b) { return z[a].startNote < z[b].startNote; });

    // Overlaps push a zone up by octaves, and the push carries on to every zone above it.
    int offset = 0;
    for (size_t k = 1; k < order.size(); ++k)
    {
        const auto& before = z[order[k - 1]];
        auto& zoneHere = z[order[k]];
        while (zoneHere.startNote + offset < before.startNote + before.length)
            offset += 12;
        zoneHere.startNote = static_cast<uint8_t> (zoneHere.startNote + offset);
    }

    setZones (z);
    listeners.call (&Listener::keyZonesChanged);
}

void ZLPerformanceManager::setKeyZoneChannel (PerformanceFeature zone, uint8_t channel)
{
    auto z = featureRootNotes;
    z[static_cast<size_t> (zone) % z.size()].channel = std::min<uint8_t> (channel, 16);
    setZones (z);
    listeners.call (&Listener::keyZonesChanged);
}

void ZLPerformanceManager::setZones (const std::array<ZLKeyZone, 3>& zones)
{
    // Three bytes per zone: the audio thread must never see a zone half moved.
    const juce::ScopedLock sl (manager.getCallbackLock());
    featureRootNotes = zones;
}

//==============================================================================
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

bool ZLPerformanceManager::isAnySequencerKeyHeld() const noexcept
{
    for (int r = 0; r < allRiffsKey; ++r)
        if (sequencerKeys[static_cast<size_t> (r)].load())
            return true;
    return false;
}

ZLTriggerKeys ZLPerformanceManager::getTriggerKeys() const noexcept
{
    ZLTriggerKeys keys;
    keys.riffsAll = riffKeys[allRiffsKey].load();
    keys.sequencerAll = sequencerKeys[allRiffsKey].load();
    keys.remixAny = remixKeys[anyRemixKey].load();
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
    // Every riff asks at every segment of a block: read only the keys the answer turns on instead of
    // gathering all of them first.
    return ZLTriggerKeys::decide (
        getTriggerMode(), static_cast<uint8_t> (juce::jlimit (0, 255, riff)),
        [this]
        {
            return riffKeys[allRiffsKey].load() || sequencerKeys[allRiffsKey].load() ||
                   remixKeys[anyRemixKey].load();
        },
        [this] (size_t r) { return riffKeys[r].load() || sequencerKeys[r].load(); },
        [this] { return playbackTriggersAll.load(); });
}
