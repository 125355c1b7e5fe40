#pragma once

#include "engine/ZLListenerList.h"
#include "engine/ZLSequencerMode.h"
#include "sequencer/ZLTriggerKeys.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

class ZLManager;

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

    /** Notifications, delivered on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void keyStatesChanged() {}
        virtual void triggerModeChanged (ZLSequencerMode) {}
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

    /** Clears every key flag of the three zones (not playbackTriggersAll); with stopPlayback the
        keyboard's playing state goes off. Notifies keyStatesChanged. */
    void resetKeyStates (bool stopPlayback);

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
    ZLManager& manager;
    juce::MidiKeyboardState keyboardState;
    std::atomic<ZLSequencerMode> triggerMode{ZLSequencerMode::Playback};
    juce::CriticalSection lock;
    ZLListenerList<Listener> listeners;
};
