#pragma once

#include "engine/ZLListenerList.h"
#include "engine/ZLSequencerMode.h"
#include "midi/ZLKeyZone.h"
#include "midi/ZLRemixSlot.h"
#include "sequencer/ZLTriggerKeys.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

class ZLManager;

namespace vorn
{
class Writer;
class Reader;
} // namespace vorn

/** The performance keyboard: the on-screen keyboard state, the trigger mode and the key
    flags of the Riffs, Sequencer and Remixes zones. Until zones are played it claims no
    incoming message, so every key flag stays clear. */
class ZLPerformanceManager
{
public:
    /** Six riff keys and the C key that stands for all riffs. */
    static constexpr int numZoneKeys = 7;
    /** Index of the all-riffs key in a zone. */
    static constexpr int allRiffsKey = 6;
    /** Remix keys; the last counts as an all-riffs key. */
    static constexpr int numRemixKeys = 25;

    /** The remix slots. */
    static constexpr int numRemixSlots = 24;

    /** A key zone, also the index into featureRootNotes. */
    enum class PerformanceFeature : uint8_t
    {
        riffs = 0,
        sequencer = 1,
        remixes = 2
    };

    /** Notifications, delivered on the message thread. The riff argument is the manager's selected
        riff when the notification was raised. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void remixesQuantizeChanged (bool) {}
        virtual void triggerModeChanged (ZLSequencerMode) {}
        virtual void triggerHoldChanged (bool) {}
        virtual void riffsHoldChanged (bool) {}
        virtual void sequencerHoldChanged (bool) {}
        virtual void remixesHoldChanged (bool) {}
        virtual void remixStored (uint8_t /*selectedRiff*/, int /*slot*/) {}
        virtual void remixCleared (uint8_t /*selectedRiff*/, int /*slot*/) {}
        virtual void remixStateChanged (uint8_t /*selectedRiff*/) {}
        virtual void keyStatesChanged() {}
        virtual void keyZonesChanged() {}
    };

    explicit ZLPerformanceManager (ZLManager& manager);

    ZLPerformanceManager (const ZLPerformanceManager&) = delete;
    ZLPerformanceManager& operator= (const ZLPerformanceManager&) = delete;

    /** True when a keyboard zone used the message (note-ons and note-offs only).
        Audio thread, inside the processor's callback lock. */
    bool handleMidiMessage (const juce::MidiMessage& message);

    /** Stores the mode, notifies and pushes "trigger-mode"; nothing when unchanged. */
    void setTriggerMode (ZLSequencerMode mode);
    /** Safe from any thread. */
    ZLSequencerMode getTriggerMode() const noexcept { return triggerMode.load(); }

    /** The zones latch (true) or follow the keys (false). A change clears every key flag, and in
        Keyboard mode stops the keyboard's playing. Nothing when unchanged. */
    void setRiffsHold (bool hold);
    void setSequencerHold (bool hold);
    void setRemixesHold (bool hold);
    bool getTriggerHold() const noexcept { return triggerHold.load(); }
    bool getRiffsHold() const noexcept { return riffsHold.load(); }
    bool getSequencerHold() const noexcept { return sequencerHold.load(); }
    bool getRemixesHold() const noexcept { return remixesHold.load(); }

    /** Clears every key flag of the three zones (not playbackTriggersAll); with stopPlayback the
        keyboard's playing state goes off. Notifies keyStatesChanged. */
    void resetKeyStates (bool stopPlayback);

    /** Recalls wait for the selected riff's next step when on. Nothing when unchanged. */
    void setQuantizeRemixes (bool quantize);
    bool getQuantizeRemixes() const noexcept { return quantizeRemixes.load(); }

    /** The slot last recalled, -1 for none. */
    int32_t getSelectedRemix() const noexcept { return selectedRemix.load(); }

    /** Stores the live riffs into a slot as the user's remix; slots above 23 and locked slots are
        left alone. */
    void storeRemix (uint32_t slot);
    /** Locks or unlocks a slot 0..23, filled or not. */
    void toggleRemixLock (int slot);

    /** Erases a slot: a locked one is only unlocked, a filled one emptied. Slots outside 0..23 are
        ignored. */
    void clearRemix (int slot);
    /** Empties every filled slot that is not locked, in slot order. */
    void clearUnlockedRemixes();

    /** A slot 0..23 (read access for the panels). */
    const ZLRemixSlot& getRemixSlot (int slot) const noexcept { return remixes[(size_t) slot % remixes.size()]; }
    /** A zone's start note, channel and length. */
    ZLKeyZone getKeyZone (PerformanceFeature zone) const noexcept { return featureRootNotes[(size_t) zone % 3]; }

    /** Writes the element `performanceManager`: trigger mode and holds, the 24 slots, the quantize
        setting, the current remix and the three zones. */
    void serialize_V2 (vorn::Writer& writer) const;

    /** Reads it back. Every slot first takes the live riffs, then the stored records; a slot whose
        stored riffs cannot be read keeps what was read. "remixes" and "featureRootNotes" are
        required. Slot numbers and zone values outside the model are skipped or limited. */
    void deserialize_V2 (const vorn::Reader& reader);

    /** Whether the riff's key in the Riffs zone, or the zone's all-riffs key, is held. */
    bool isRiffKeyHeld (int riff) const noexcept;
    /** Whether any of the six riff keys of the Riffs zone is held. */
    bool isAnyRiffKeyHeld() const noexcept;
    /** Whether the keyboard triggers the riff now (see the trigger mode). */
    bool triggersRiff (int riff) const noexcept;

    /** Sends keyStatesChanged to the listeners; any thread. */
    void notifyKeyStatesChanged() { listeners.call (&Listener::keyStatesChanged); }

    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** Key flags of the Riffs and Sequencer zones (riff keys 0..5, then the all-riffs key). */
    std::array<std::atomic<bool>, numZoneKeys> riffKeys{};
    std::array<std::atomic<bool>, numZoneKeys> sequencerKeys{};
    /** Key flags of the Remixes zone. */
    std::array<std::atomic<bool>, numRemixKeys> remixKeys{};
    /** On while the transport plays in the Playback mode with no riff key held; kept by block processing. */
    std::atomic<bool> playbackTriggersAll{false};

    /** The key flags as one record; safe from any thread. */
    ZLTriggerKeys getTriggerKeys() const noexcept;

private:
    void setHold (std::atomic<bool>& hold, bool value, void (Listener::*method) (bool));
    void emptySlot (ZLRemixSlot& slot, int index);

    ZLManager& manager;
    juce::MidiKeyboardState keyboardState;
    std::atomic<ZLSequencerMode> triggerMode{ZLSequencerMode::Playback};
    std::atomic<bool> triggerHold{false};
    std::atomic<bool> riffsHold{false};
    std::atomic<bool> sequencerHold{false};
    std::atomic<bool> remixesHold{false};
    std::array<ZLKeyZone, 3> featureRootNotes{{{36, 0, 12}, {48, 0, 12}, {60, 0, 24}}};
    std::array<ZLRemixSlot, numRemixSlots> remixes;
    std::atomic<int32_t> selectedRemix{-1};
    std::atomic<bool> quantizeRemixes{false};
    juce::CriticalSection lock;
    ZLListenerList<Listener> listeners;
};
