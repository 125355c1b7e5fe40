#pragma once

#include "engine/ZLListenerList.h"
#include "engine/ZLSequencerMode.h"
#include "midi/ZLKeyZone.h"
#include "midi/ZLOnScreenKeys.h"
#include "midi/ZLRemixSlot.h"
#include "sequencer/ZLTriggerKeys.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>

class ZLManager;

namespace vorn
{
class Writer;
class Reader;
} // namespace vorn

/** The performance keyboard: three key zones (Riffs, Sequencer, Remixes) whose notes start, hold and
    latch riffs or store and recall the 24 remix slots, the trigger mode and the three hold switches.
    Key flags are single atomics written whole, so the riffs read them on the audio thread without a
    lock. */
class ZLPerformanceManager
{
public:
    /** Six riff keys and the C key that stands for all riffs. */
    static constexpr int numZoneKeys = 7;
    /** Index of the all-riffs key in a zone. */
    static constexpr int allRiffsKey = 6;
    /** The remix slots. */
    static constexpr int numRemixSlots = 24;
    /** Remix keys: one per slot, then the flag that some slot key is held. */
    static constexpr int numRemixKeys = numRemixSlots + 1;
    /** Index of the any-remix-held flag in `remixKeys`. */
    static constexpr int anyRemixKey = numRemixSlots;

    /** Whether a stored element carries the remix slots' records. */
    enum class SlotRecords : uint8_t
    {
        included,
        /** Only for the copy a state load keeps of the state it replaces: the slots stay in memory. */
        leftOut
    };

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
    ~ZLPerformanceManager();

    ZLPerformanceManager (const ZLPerformanceManager&) = delete;
    ZLPerformanceManager& operator= (const ZLPerformanceManager&) = delete;

    //==============================================================================
    // Keys
    /** True when a zone claimed the note (it must then not sound). Audio thread inside the callback
        lock; the on-screen remixes keyboard calls it on the message thread with fromAudioThread false.
        A remix key pressed on the audio thread is stored or recalled a moment later on the message
        thread. */
    bool handleMidiMessage (const juce::MidiMessage& message, bool fromAudioThread = true);
    /** Whether handling the message on the audio thread can change what a riff plays or where the
        transport is; when not, the riffs need not stop at it. Inside the callback lock. */
    bool canChangeRiffs (const juce::MidiMessage& message) const noexcept;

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

    /** A zone's start note, channel and length. Message thread, or inside the callback lock. */
    ZLKeyZone getKeyZone (PerformanceFeature zone) const noexcept
    {
        return featureRootNotes[(size_t) zone % 3];
    }
    /** Moves the zone's start; a zone already there takes the old start, and overlapping zones are
        pushed up by octaves in note order. Notifies keyZonesChanged. Message thread. */
    void setKeyZoneStart (PerformanceFeature zone, int start);
    /** 0 = any channel, 1..16 that channel. Notifies keyZonesChanged. Message thread. */
    void setKeyZoneChannel (PerformanceFeature zone, uint8_t channel);

    /** Whether the riff's key in the Riffs zone, or the zone's all-riffs key, is held. */
    bool isRiffKeyHeld (int riff) const noexcept;
    /** Whether any of the six riff keys of the Riffs zone is held. */
    bool isAnyRiffKeyHeld() const noexcept;
    /** Whether any of the six riff keys of the Sequencer zone is held. */
    bool isAnySequencerKeyHeld() const noexcept;
    /** Whether the keyboard triggers the riff now (see the trigger mode). */
    bool triggersRiff (int riff) const noexcept;
    /** The key flags as one record; safe from any thread. */
    ZLTriggerKeys getTriggerKeys() const noexcept;

    /** Sends keyStatesChanged to the listeners: at once on the message thread; from another thread
        it is posted without allocating, at most one waiting at a time. */
    void notifyKeyStatesChanged();

    /** The on-screen keyboards' key state. Message thread. */
    juce::MidiKeyboardState& getKeyboardState() noexcept { return onScreenKeys.getState(); }
    /** The key state with its lock-free hand-overs to and from the audio thread. */
    ZLOnScreenKeys& getOnScreenKeys() noexcept { return onScreenKeys; }

    //==============================================================================
    // Remix slots (message thread unless noted)
    /** Stores the live riffs into a slot as the user's remix; slots above 23 and locked slots are
        left alone. */
    void storeRemix (uint32_t slot);
    /** Locks or unlocks a slot 0..23, filled or not. */
    void toggleRemixLock (int slot);
    /** Erases a slot: a locked one is only unlocked, a filled one emptied. Slots outside 0..23 are
        ignored. */
    void clearRemix (int slot);
    /** Empties every filled slot that is not locked, in slot order. Called on another thread (the
        MIDI command, on the audio thread) it runs a moment later on the message thread. */
    void clearUnlockedRemixes();
    /** Moves a filled slot onto another, whatever was there; a locked target refuses. */
    void moveRemix (int from, int to);

    /** Recalls wait for the selected riff's next step when on. Nothing when unchanged. */
    void setQuantizeRemixes (bool quantize);
    bool getQuantizeRemixes() const noexcept { return quantizeRemixes.load(); }

    /** The slot last recalled, -1 for none. */
    int32_t getSelectedRemix() const noexcept { return selectedRemix.load(); }
    /** Whether the slot is the one last recalled and the riffs still equal it. */
    bool isRemixCurrent (int slot) const;

    /** A slot 0..23 by reference, for readers on the message thread, where every slot writer runs. */
    const ZLRemixSlot& getRemixSlot (int slot) const noexcept
    {
        return (*remixes)[(size_t) slot % numRemixSlots];
    }
    /** A copy of the slot, taken under the callback lock; empty outside 0..23. */
    ZLRemixSlot getRemix (int slot) const;
    /** The slot's four flags only (active, locked, user, fullState); empty outside 0..23. */
    ZLRemixSlot::Flags getRemixFlags (int slot) const;

    /** What the remixes keyboard draws of the slots, copied in one go. */
    struct RemixesPicture
    {
        std::array<ZLRemixSlot::Flags, numRemixSlots> flags{};
        /** The slot last recalled while the riffs still equal it, else -1. */
        int currentSlot = -1;
    };
    /** Copies every slot's flags under one hold of the callback lock and tells whether the slot last
        recalled is still current. Message thread, outside painting. */
    RemixesPicture takeRemixesPicture() const;
    /** How many notifications the performance manager has raised: it moves with every change of the
        slots. Safe from any thread. */
    uint64_t getChangeCount() const noexcept { return listeners.getCallCount(); }

    /** Fills every unlocked slot: slot 0 with the live riffs, the others with remixed variations, slot s
        arriving s x 15 ms later on the message thread. Message thread or audio thread. */
    void generateRemixes();

    /** Writes the element `performanceManager`: trigger mode and holds, the 24 slots (unless left
        out), the quantize setting, the current remix and the three zones. */
    void serialize_V2 (vorn::Writer& writer, SlotRecords slots = SlotRecords::included) const;

    /** Reads it back. Every unlocked slot is emptied; then every slot takes the live riffs, then the
        stored records; a slot whose stored riffs cannot be read keeps what was read. The slots read
        replace the old ones at once, and the old ones are kept until the next read. "remixes" and
        "featureRootNotes" are required. Slot numbers and zone values outside the model are skipped
        or limited.
        With the records left out, the slots that the last read replaced come back instead (none
        when it failed before replacing them): a failed state load puts back what it changed. */
    void deserialize_V2 (const vorn::Reader& reader, SlotRecords slots = SlotRecords::included);

    /** A state load begins: the slots an earlier read replaced are no longer its to put back,
        even when it fails before reaching this element. */
    void startStateLoad() noexcept { replacedSlotsKept = false; }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** Key flags of the Riffs and Sequencer zones (riff keys 0..5, then the all-riffs key). */
    std::array<std::atomic<bool>, numZoneKeys> riffKeys{};
    std::array<std::atomic<bool>, numZoneKeys> sequencerKeys{};
    /** Key flags of the Remixes zone, then whether any of them is set. */
    std::array<std::atomic<bool>, numRemixKeys> remixKeys{};
    /** On while the transport plays in the Playback mode with no riff key held; kept by block processing. */
    std::atomic<bool> playbackTriggersAll{false};

private:
    /** The zone (a PerformanceFeature) that claims the note message, or -1. */
    int zoneOf (const juce::MidiMessage& message) const noexcept;
    bool handleRiffZone (std::array<std::atomic<bool>, numZoneKeys>& keys, bool hold, int note, bool press);
    bool handleRemixZone (int slot, bool press, bool fromAudioThread);
    void setHold (std::atomic<bool>& hold, bool value, void (Listener::*method) (bool));
    /** Writes the zones while the audio thread, which reads them, waits. */
    void setZones (const std::array<ZLKeyZone, 3>& zones);
    void recallRemix (int slot);
    /** Recalls the content as one undo step and makes the slot the current remix. */
    void applyRecall (const ZLRemixSlot& content, int slot);
    /** Empties the slot in place, keeping its room for the next store; the caller holds the callback
        lock. True when it held something. */
    bool emptySlot (int slot);
    /** Empties every unlocked slot on the calling thread. */
    void emptyUnlockedSlots();
    bool isRemixLocked (int slot) const;
    /** A remix key press on the message thread: stores or recalls. */
    void pressRemixKey (int slot);
    /** Runs the remix keys pressed on the audio thread since the last call. Message thread. */
    void runPressedRemixKeys();
    /** Applies the recall of that press: at once, or when its step came. Nothing when a later press
        has been applied meanwhile. */
    void applyStagedRecall (uint32_t press);
    void completeGeneratedRemix (int slot, std::array<ZLRiffSnapshot, 6>& content);

    ZLManager& manager;
    ZLOnScreenKeys onScreenKeys;
    std::atomic<ZLSequencerMode> triggerMode{ZLSequencerMode::Playback};
    std::atomic<bool> triggerHold{false};
    std::atomic<bool> riffsHold{false};
    std::atomic<bool> sequencerHold{false};
    std::atomic<bool> remixesHold{false};
    /** Written under the callback lock, read by the audio thread inside it. */
    std::array<ZLKeyZone, 3> featureRootNotes{{{36, 0, 12}, {48, 0, 12}, {60, 0, 24}}};
    using Slots = std::array<ZLRemixSlot, numRemixSlots>;
    /** Writes the slots' records. */
    void writeRemixSlots (vorn::Writer& writer) const;
    /** Reads the stored slots into the spare room and swaps them in. */
    void readRemixSlots (const vorn::Reader& reader);
    /** Swaps back the slots the last read replaced, if it got so far. */
    void putBackReplacedSlots();

    /** The slots, read by the audio thread under the callback lock. A state read fills the spare
        room and only swaps the two under the lock: nothing is copied or freed while it is held. */
    std::unique_ptr<Slots> remixes;
    /** The spare room; after a read it holds the slots replaced, for a failed load to put back.
        Touched only by state reads. */
    std::unique_ptr<Slots> spareRemixes;
    bool replacedSlotsKept = false;
    /** A recall as pressed: the slot's content, copied at the press into room prepared at
        construction (nothing is allocated or freed under the callback lock), its slot and its press
        number. */
    struct StagedRecall
    {
        ZLRemixSlot content;
        int slot = -1;
        uint32_t press = 0;
    };
    /** The last two presses by press number: a step that came before a later press still finds its
        own content when the message thread gets to it. Message thread. */
    std::array<StagedRecall, 2> stagedRecalls;
    uint32_t recallPresses = 0;
    /** The newest press applied; an older one arriving later is dropped (last press wins). */
    uint32_t appliedPress = 0;
    std::atomic<int32_t> selectedRemix{-1};
    std::atomic<bool> quantizeRemixes{false};
    juce::CriticalSection lock;
    /** Generated remixes still on their way hold this weakly: once the manager is gone they reach no
        one. */
    std::shared_ptr<ZLPerformanceManager*> liveness;
    /** Remix keys pressed on the audio thread wait here for the message thread: a slot copy is too
        much for one block and would allocate there. One wake-up serves every press waiting. */
    std::array<int, 64> pressedRemixKeys{};
    juce::AbstractFifo pressedRemixFifo{64};
    std::atomic<bool> pressesPosted{false};
    std::atomic<bool> keyStatesPosted{false};
    ZLListenerList<Listener> listeners;
};
