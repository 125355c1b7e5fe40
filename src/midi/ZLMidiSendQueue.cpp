/*
 * Delivers timed MIDI events to a sink from a separate thread. push turns each sample position
 * into a millisecond time and writes the event into a ring; run looks at the oldest entry, waits
 * until its time has come, passes it to the sink and only then frees its slot. stop ends that
 * thread before it clears the ring.
 */
#include "midi/ZLMidiSendQueue.h"

#include <cstring>

namespace
{
// The longest the sender sleeps before it looks at the queue again.
constexpr int pollIntervalMs = 1;
constexpr int stopTimeoutMs = 4000;
} // namespace

ZLMidiSendQueue::ZLMidiSendQueue (Sink s)
    : juce::Thread ("Kestro MIDI output")
    , sink (std::move (s))
    , events (std::make_unique<Event[]> (static_cast<size_t> (capacity + 1)))
{
}

ZLMidiSendQueue::~ZLMidiSendQueue()
{
    stop();
}

void ZLMidiSendQueue::push (const juce::MidiBuffer& buffer, double startMs, double sampleRate) noexcept
{
    const auto msPerSample = sampleRate > 0.0 ? 1000.0 / sampleRate : 0.0;

    for (const auto metadata : buffer)
    {
        if (metadata.numBytes <= 0 || metadata.numBytes > maxEventBytes)
        {
            dropped.fetch_add (1, std::memory_order_relaxed);
            continue;
        }

        // The slot is published when scope is destroyed at the end of the pass, so run never sees
        // a half-written event.
        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 == 0)
        {
            dropped.fetch_add (1, std::memory_order_relaxed);
            continue;
        }

        auto& event = events[static_cast<size_t> (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
        // startMs must be on the clock of getMillisecondCounterHiRes, which run compares it with;
        // at 48000 Hz, sample 480 falls 10 ms after it.
        event.timeMs = startMs + msPerSample * metadata.samplePosition;
        event.numBytes = static_cast<uint8_t> (metadata.numBytes);
        std::memcpy (event.data, metadata.data, static_cast<size_t> (metadata.numBytes));
    }
}

void ZLMidiSendQueue::start()
{
    if (!isThreadRunning())
        startThread (juce::Thread::Priority::high);
}

void ZLMidiSendQueue::stop()
{
    stopThread (stopTimeoutMs);
    // Resetting moves both ends of the ring, so the sending thread must have ended first.
    fifo.reset();
}

bool ZLMidiSendQueue::isRunning() const
{
    return isThreadRunning();
}

void ZLMidiSendQueue::run()
{
    while (!threadShouldExit())
    {
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToRead (1, start1, size1, start2, size2);
        if (size1 == 0)
        {
            wait (pollIntervalMs);
            continue;
        }

        // Not due yet: nothing behind it is either, as blocks arrive in time order.
        const auto& event = events[static_cast<size_t> (start1)];
        if (event.timeMs > juce::Time::getMillisecondCounterHiRes())
        {
            wait (pollIntervalMs);
            continue;
        }

        sink (juce::MidiMessage (event.data, event.numBytes, event.timeMs));
        fifo.finishedRead (1);
    }
}
