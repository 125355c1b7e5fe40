#pragma once

#include "midi/ZLMidiOutputPort.h"
#include "midi/ZLMidiSendQueue.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

/** An open system MIDI output. Timed blocks go through a queue of our own, so that the audio
    thread neither allocates nor waits when it hands them over. */
class ZLSystemMidiOutputPort : public ZLMidiOutputPort
{
public:
    explicit ZLSystemMidiOutputPort (std::unique_ptr<juce::MidiOutput> device);

    void sendMessageNow (const juce::MidiMessage& message) override;
    void sendBlockOfMessages (const juce::MidiBuffer& buffer, double startMs, double sampleRate) override;
    void startBackgroundThread() override;
    void stopBackgroundThread() override;
    bool isBackgroundThreadRunning() const override;

private:
    std::unique_ptr<juce::MidiOutput> device;
    // Declared after the device: its thread stops before the device closes.
    ZLMidiSendQueue queue;
};
