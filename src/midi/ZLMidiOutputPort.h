#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** One open external MIDI output. Destroying it closes the device and stops its sending thread.

    sendBlockOfMessages: audio thread, hands the events to the port's own sending thread.
    Everything else: message thread, except the panic's sendMessageNow on the audio thread.
*/
class ZLMidiOutputPort
{
public:
    virtual ~ZLMidiOutputPort() = default;

    /** Sends one message at once. */
    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
    /** Queues a block's events for the sending thread, sample positions counted from startMs at
        the given rate. */
    virtual void sendBlockOfMessages (const juce::MidiBuffer& buffer, double startMs, double sampleRate) = 0;
    virtual void startBackgroundThread() = 0;
    /** Stops the sending thread, waiting for it at most a few seconds. */
    virtual void stopBackgroundThread() = 0;
    virtual bool isBackgroundThreadRunning() const = 0;
};
