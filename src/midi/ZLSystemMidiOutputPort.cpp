#include "midi/ZLSystemMidiOutputPort.h"

ZLSystemMidiOutputPort::ZLSystemMidiOutputPort (std::unique_ptr<juce::MidiOutput> d)
    : device (std::move (d))
{
}

void ZLSystemMidiOutputPort::sendMessageNow (const juce::MidiMessage& message)
{
    device->sendMessageNow (message);
}

void ZLSystemMidiOutputPort::sendBlockOfMessages (const juce::MidiBuffer& buffer, double startMs,
                                                  double sampleRate)
{
    device->sendBlockOfMessages (buffer, startMs, sampleRate);
}

void ZLSystemMidiOutputPort::startBackgroundThread()
{
    // The framework starts its sender at high priority.
    device->startBackgroundThread();
}

void ZLSystemMidiOutputPort::stopBackgroundThread()
{
    device->stopBackgroundThread();
}

bool ZLSystemMidiOutputPort::isBackgroundThreadRunning() const
{
    return device->isBackgroundThreadRunning();
}
