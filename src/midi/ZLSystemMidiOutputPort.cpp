/*
 * Sends to one open device in two ways: single messages go out directly on the calling thread,
 * while timed blocks pass through the queue, whose callback sends them to the same device.
 */
#include "midi/ZLSystemMidiOutputPort.h"

// The callback goes through the member, as d is empty after the move.
ZLSystemMidiOutputPort::ZLSystemMidiOutputPort (std::unique_ptr<juce::MidiOutput> d)
    : device (std::move (d))
    , queue ([this] (const juce::MidiMessage& message) { device->sendMessageNow (message); })
{
}

void ZLSystemMidiOutputPort::sendMessageNow (const juce::MidiMessage& message)
{
    device->sendMessageNow (message);
}

void ZLSystemMidiOutputPort::sendBlockOfMessages (const juce::MidiBuffer& buffer, double startMs,
                                                  double sampleRate)
{
    queue.push (buffer, startMs, sampleRate);
}

void ZLSystemMidiOutputPort::startBackgroundThread()
{
    queue.start();
}

void ZLSystemMidiOutputPort::stopBackgroundThread()
{
    queue.stop();
}

bool ZLSystemMidiOutputPort::isBackgroundThreadRunning() const
{
    return queue.isRunning();
}
