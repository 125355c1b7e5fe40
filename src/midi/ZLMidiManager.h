#pragma once

#include "engine/ZLListenerList.h"
#include "midi/ZLMidiDeviceBackend.h"
#include "midi/ZLMidiMapping.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

class ZLManager;

namespace vorn
{
class Writer;
class Reader;
} // namespace vorn

/** The MIDI switchboard of one processor: the system's device lists, each riff's external output
    (a device and a channel), the riff that feeds the processor's MIDI output, the queue of outgoing
    events the next block sends, the panic and the learnt commands.

    Devices are opened and closed on the message thread. The audio thread reaches a riff's open
    device through an atomic pointer that the message thread swaps; the old device is closed on
    the message thread once the audio thread has left it, so the audio thread never waits for a
    device to open or close. `lock` guards only the pending events: no other lock is taken while it
    is held, and the audio thread only tries it (what it finds taken goes out with the next block).
*/
class ZLMidiManager : private juce::Timer
{
public:
    /** Number of riff outputs. */
    static constexpr int numRiffs = 6;
    /** The output-riff value that stands for all riffs. */
    static constexpr uint8_t allRiffs = 6;
    /** Period of the device-list refresh. */
    static constexpr int refreshIntervalMs = 3000;

    /** Notifications, delivered on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The list of MIDI inputs changed (or the input channel was loaded). */
        virtual void midiInputsUpdated() {}
        /** The list of MIDI outputs changed. */
        virtual void midiOutputsChanged() {}
        /** A loaded state changed the riffs' outputs. */
        virtual void midiOutputRoutingChanged() {}
    };

    /** Channels 1..6 for riffs 1..6, no device open, all riffs to the processor's output; fills the
        device lists from the system and refreshes them every 3 s. Message thread, before the riffs. */
    explicit ZLMidiManager (ZLManager& manager);
    ~ZLMidiManager() override;

    ZLMidiManager (const ZLMidiManager&) = delete;
    ZLMidiManager& operator= (const ZLMidiManager&) = delete;

    //==============================================================================
    // Devices (message thread)
    /** Replaces where devices come from (tests) and refreshes the lists at once. Open outputs stay. */
    void setDeviceBackend (std::unique_ptr<ZLMidiDeviceBackend> backend);
    /** Re-reads both lists and notifies each one that changed; the timer calls it. */
    void refreshDeviceLists();
    const juce::Array<juce::MidiDeviceInfo>& getMidiInputs() const noexcept { return midiInputs; }
    const juce::Array<juce::MidiDeviceInfo>& getMidiOutputs() const noexcept { return midiOutputs; }

    //==============================================================================
    // Riff outputs (message thread)
    /** Opens entry deviceIndex - 1 of the output list for the riff, or closes its device for 0, an
        index past the list or a device that does not open. A note the riff is sounding gets its
        note-off on the old device only. */
    void setRiffOutputDevice (uint8_t riff, uint8_t deviceIndex);
    /** Changes the riff's channel 1..16; a sounding note is ended on the device and on the
        processor's output first. */
    void setRiffOutputChannel (uint8_t riff, uint8_t channel);
    /** Stores a loaded channel as it is, without a note-off; messages use the nearest of 1..16. */
    void restoreRiffOutputChannel (uint8_t riff, uint8_t channel);
    /** The riff that feeds the processor's MIDI output, 0..5 or 6 for all; the riffs that stop
        feeding it get note-offs for their sounding notes. Values above 6 are ignored. */
    void setPluginOutputRiff (uint8_t riff);
    uint8_t getPluginOutputRiff() const noexcept { return outputRiff.load(); }

    /** The assigned device's name, empty for none. */
    juce::String getRiffOutputName (uint8_t riff) const;
    /** The identifier the device was opened with, empty for none. */
    juce::String getRiffOutputIdentifier (uint8_t riff) const;
    /** Whether the riff has an open device. */
    bool hasRiffOutputDevice (uint8_t riff) const;
    /** The 1-based position of the riff's device in the output list, 0 for none or not listed
        (what the settings panel's device list selects). */
    int getRiffOutputDeviceIndex (uint8_t riff) const;
    /** The channel as stored (a loaded state may hold one outside 1..16). */
    uint8_t getStoredRiffOutputChannel (uint8_t riff) const noexcept;
    /** The channel 1..16 the riff plays on; safe from any thread, read without the lock. */
    int getRiffOutputChannel (int riff) const noexcept;

    /** Tells the listeners about a loaded routing (midiOutputRoutingChanged); any thread. */
    void notifyRoutingChanged() { listeners.call (&Listener::midiOutputRoutingChanged); }
    /** Tells the listeners about a loaded input channel (midiInputsUpdated); any thread. */
    void notifyInputsUpdated() { listeners.call (&Listener::midiInputsUpdated); }

    //==============================================================================
    // The block processing (audio thread, inside the callback lock)
    /** The panic: drops every riff's held notes, sends controller 123 on each open output's channel,
        replaces the queue by controller 123 on channels 1 to 16 and clears the panic request. While
        the message thread holds the queue, nothing happens and the request waits for the next block. */
    void allNotesOff();
    /** Moves the queued events into the block's MIDI output at their own positions; while the message
        thread holds the queue they wait for the next block. */
    void takePendingMidi (juce::MidiBuffer& output);
    /** Hands a riff's block to its open device at the prepared sample rate. Takes no lock. */
    void sendRiffBlock (int riff, const juce::MidiBuffer& buffer);

    /** Queues an event for the processor's next MIDI output; safe from any thread. */
    void addPendingMessage (const juce::MidiMessage& message, int samplePosition);
    /** A copy of the queued events; any thread. */
    juce::MidiBuffer getPendingMidi() const;
    /** The lock around the queue. */
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** The processor's rate, set when it is prepared; the block hand-over converts positions with it. */
    void setSampleRate (double rate) noexcept;
    double getSampleRate() const noexcept { return sampleRate.load(); }

    ZLMidiMapping& getMapping() noexcept { return mapping; }

    //==============================================================================
    // Stored form (the element "midiManager" of the processor state)
    /** Writes the controller channel, the plug-in output riff, the six riff outputs (device name and
        channel) and the mapping into the writer's element. */
    void serialize_V2 (vorn::Writer& writer) const;
    /** Reads them back: a device is looked up by its name in the output list (none found: the riff
        keeps its output), channels outside their ranges are limited or kept, "riffOutputs" and the
        mapping are required. Message thread or the state load's thread. */
    void deserialize_V2 (const vorn::Reader& reader);

    /** Applies a legacy XML "Midi" element: the controller channel, the plug-in output riff, each
        riff's output device (opened when a device of that name exists) and channel, and the learnt
        controllers. Null does nothing. Message thread or the state load's thread. */
    void loadLegacyXml (const juce::XmlElement* element);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    /** The "MIDI CC Channel" setting, 0 "Omni" or 1..16: stored and shown; learnt commands answer on
        every channel whatever it holds. Written directly by the settings panel and a state load. */
    std::atomic<uint8_t> inputChannel{0};
    /** Set by the "PANIC" button; the next block acts on it. */
    std::atomic<bool> panicRequested{false};

private:
    /** One riff's external output. */
    struct RiffOutput
    {
        juce::String name;
        juce::String identifier;
        std::atomic<uint8_t> channel{1};
        /** Owned and read by the message thread. */
        std::unique_ptr<ZLMidiOutputPort> device;
        /** The same device, as the audio thread sends through it. */
        std::atomic<ZLMidiOutputPort*> live{nullptr};
    };

    /** Puts the device in the riff's place and returns the one it replaces, once the audio thread
        no longer sends through that one. Message thread. */
    std::unique_ptr<ZLMidiOutputPort> swapDevice (RiffOutput& output, std::unique_ptr<ZLMidiOutputPort> next);

    /** Marks the audio thread's sends through the live devices, for swapDevice to wait out. */
    class DevicesInUse
    {
    public:
        explicit DevicesInUse (std::atomic<bool>& f) noexcept
            : flag (f)
        {
            flag.store (true);
        }
        ~DevicesInUse() { flag.store (false); }
        DevicesInUse (const DevicesInUse&) = delete;
        DevicesInUse& operator= (const DevicesInUse&) = delete;

    private:
        std::atomic<bool>& flag;
    };

    void timerCallback() override;
    /** The note-off of the riff's sounding note, when one sounds. Takes the riff's lock: never call
        it while holding `lock`. */
    std::optional<juce::MidiMessage> soundingNoteOff (uint8_t riff, bool deactivate);
    /** Queues note-offs for the processor's next block. */
    void addPendingNoteOffs (const std::optional<juce::MidiMessage>* noteOffs, size_t count);

    ZLManager& manager;
    ZLMidiMapping mapping;
    std::atomic<double> sampleRate{44100.0};
    std::unique_ptr<ZLMidiDeviceBackend> backend;
    juce::Array<juce::MidiDeviceInfo> midiInputs;
    juce::Array<juce::MidiDeviceInfo> midiOutputs;
    std::array<RiffOutput, numRiffs> riffOutputs;
    std::atomic<uint8_t> outputRiff{allRiffs};
    std::atomic<bool> audioUsesDevices{false};
    juce::CriticalSection lock;
    juce::MidiBuffer pendingMidi;
    ZLListenerList<Listener> listeners;
};
