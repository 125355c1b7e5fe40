#pragma once

#include "midi/ZLMidiMapping.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <memory>

class ZLManager;

/** The MIDI services of one processor: the per-riff external outputs, the pending outgoing
    MIDI that the next block sends, the panic request and the learnt commands.

    The lock guards the pending buffer and the outputs; no other lock is taken while it is held.
*/
class ZLMidiManager
{
public:
    /** Number of riff outputs. */
    static constexpr int numRiffs = 6;

    /** One riff's external output: its channel 1..16 and the device, null when none is open. */
    struct RiffOutput
    {
        uint8_t channel = 1;
        std::unique_ptr<juce::MidiOutput> device;
    };

    /** Built inside the manager before the riffs. */
    explicit ZLMidiManager (ZLManager& manager);
    ~ZLMidiManager();

    ZLMidiManager (const ZLMidiManager&) = delete;
    ZLMidiManager& operator= (const ZLMidiManager&) = delete;

    /** Drops every riff's held and pending notes, sends controller 123 on each open output's
        channel, queues controller 123 on channels 1 to 16 and clears the panic request.
        Audio thread inside the callback lock, or message thread while no block runs. */
    void allNotesOff();

    /** The riff's output channel 1..16; read without the lock. */
    int getRiffOutputChannel (int riff) const noexcept;

    /** Stores a riff's output channel, clamped to 1..16. */
    void setRiffOutputChannel (int riff, int channel);

    /** Adds a message to the pending outgoing MIDI; safe from any thread. */
    void addPendingMessage (const juce::MidiMessage& message, int samplePosition);

    /** Sends every riff's block through its open output; audio thread, takes the lock. */
    void sendRiffBlock (int riff, const juce::MidiBuffer& buffer);

    juce::CriticalSection& getLock() noexcept { return lock; }
    juce::MidiBuffer& getPendingMidi() noexcept { return pendingMidi; }
    ZLMidiMapping& getMapping() noexcept { return mapping; }
    std::array<RiffOutput, numRiffs>& getRiffOutputs() noexcept { return riffOutputs; }

    /** Set by the settings panel's "PANIC" button; block processing acts on it. */
    std::atomic<bool> panicRequested{false};

    /** The rate the outputs' block sending assumes. */
    std::atomic<double> sampleRate{44100.0};

private:
    ZLManager& manager;
    juce::CriticalSection lock;
    juce::MidiBuffer pendingMidi;
    std::array<RiffOutput, numRiffs> riffOutputs;
    ZLMidiMapping mapping;
};
