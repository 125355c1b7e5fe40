/*
 * Checks the timed MIDI sender with a sink that records each message and the clock at the call. A
 * test pushes a buffer with a start time in milliseconds and a sample rate; the queue adds each
 * event's sample offset to that start and calls the sink from its own thread once the time has
 * come. Waiting is done by polling the recorder, except where the absence of a call is the point
 * and a fixed sleep is needed.
 */
#include <gtest/gtest.h>

#include "midi/ZLMidiSendQueue.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
/** What the sending thread handed on, with the clock reading at each call. */
struct Received
{
    // Guards both vectors, which the sending thread fills while the test reads them.
    std::mutex mutex;
    std::vector<juce::MidiMessage> messages;
    std::vector<double> sentAtMs;

    // Takes the mutex itself, so it must not be called by code that already holds it: std::mutex
    // cannot be locked twice by one thread. The tests read messages.size() directly in that case.
    size_t size()
    {
        const std::scoped_lock sl (mutex);
        return messages.size();
    }

    bool waitFor (size_t count)
    {
        // hang guard only
        for (int i = 0; i < 5000 && size() < count; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return size() >= count;
    }
};

// The sink keeps a reference, so the recorder has to outlive the queue. The tests declare it first
// for that reason.
ZLMidiSendQueue::Sink recordInto (Received& received)
{
    return [&received] (const juce::MidiMessage& message)
    {
        const std::scoped_lock sl (received.mutex);
        received.messages.push_back (message);
        received.sentAtMs.push_back (juce::Time::getMillisecondCounterHiRes());
    };
}
} // namespace

TEST (MidiSendQueue, SendsEveryEventInOrderWithItsBytesAndNeverBeforeItsTime)
{
    Received received;
    ZLMidiSendQueue queue (recordInto (received));
    queue.start();

    juce::MidiBuffer first, second;
    first.addEvent (juce::MidiMessage::noteOn (3, 60, (uint8_t) 100), 0);
    first.addEvent (juce::MidiMessage::pitchWheel (3, 9000), 441);  // 10 ms in
    first.addEvent (juce::MidiMessage::noteOff (3, 60, (uint8_t) 0), 882); // 20 ms in
    second.addEvent (juce::MidiMessage::controllerEvent (3, 7, 90), 0);

    // The 30 ms of lead leave time to push both buffers before the first event is due.
    const auto startMs = juce::Time::getMillisecondCounterHiRes() + 30.0;
    queue.push (first, startMs, 44100.0);
    // The second buffer starts 25 ms after the first, behind its last event at 882 / 44100 s = 20
    // ms, so the expected order is also the order of the due times.
    queue.push (second, startMs + 25.0, 44100.0);
    ASSERT_TRUE (received.waitFor (4));

    const std::scoped_lock sl (received.mutex);
    const std::vector<juce::MidiMessage> expected{juce::MidiMessage::noteOn (3, 60, (uint8_t) 100),
                                                  juce::MidiMessage::pitchWheel (3, 9000),
                                                  juce::MidiMessage::noteOff (3, 60, (uint8_t) 0),
                                                  juce::MidiMessage::controllerEvent (3, 7, 90)};
    const double dueMs[] = {startMs, startMs + 10.0, startMs + 20.0, startMs + 25.0};
    ASSERT_EQ (received.messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& got = received.messages[i];
        EXPECT_EQ (juce::MemoryBlock (got.getRawData(), (size_t) got.getRawDataSize()),
                   juce::MemoryBlock (expected[i].getRawData(), (size_t) expected[i].getRawDataSize()))
            << "event " << i;
        // The message that reaches the sink carries its due time in milliseconds as its time
        // stamp. The tolerance covers rounding in the conversion from samples.
        EXPECT_NEAR (got.getTimeStamp(), dueMs[i], 1.0e-6) << "event " << i;
        // Only an early call fails. How late one may be depends on the machine's scheduling, so no
        // upper limit is set.
        EXPECT_GE (received.sentAtMs[i], dueMs[i]) << "event " << i << " went out early";
    }
    EXPECT_EQ (queue.getDroppedCount(), 0u);
}

TEST (MidiSendQueue, DropsAndCountsWhatDoesNotFitOrIsTooLong)
{
    Received received;
    ZLMidiSendQueue queue (recordInto (received));

    // Not started: nothing drains, so the queue fills.
    juce::MidiBuffer full;
    for (int i = 0; i < ZLMidiSendQueue::capacity + 5; ++i)
        full.addEvent (juce::MidiMessage::noteOn (1, i % 128, (uint8_t) 1), 0);
    queue.push (full, juce::Time::getMillisecondCounterHiRes(), 44100.0);
    EXPECT_EQ (queue.getDroppedCount(), 5u);

    // Empties the queue although it never ran. Otherwise the start below would send the old
    // events, and the recorder would hold more than one message.
    queue.stop();
    const uint8_t sysex[] = {0xf0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xf7};
    juce::MidiBuffer mixed;
    // The long message goes in ahead of the note, to show that dropping it does not cost the event
    // behind it.
    mixed.addEvent (sysex, (int) sizeof (sysex), 0);
    mixed.addEvent (juce::MidiMessage::noteOn (1, 64, (uint8_t) 90), 0);
    queue.start();
    queue.push (mixed, juce::Time::getMillisecondCounterHiRes(), 44100.0);
    ASSERT_TRUE (received.waitFor (1));
    // The count goes on across stop and start: five from the overfull queue and one for the long
    // message.
    EXPECT_EQ (queue.getDroppedCount(), 6u);

    const std::scoped_lock sl (received.mutex);
    ASSERT_EQ (received.messages.size(), 1u) << "the full queue's events were forgotten at the stop";
    EXPECT_TRUE (received.messages[0].isNoteOn());
    EXPECT_EQ (received.messages[0].getNoteNumber(), 64);
}

TEST (MidiSendQueue, StopForgetsWhatIsNotDueAndCallsTheSinkNoMore)
{
    Received received;
    ZLMidiSendQueue queue (recordInto (received));
    queue.start();

    juce::MidiBuffer later;
    later.addEvent (juce::MidiMessage::noteOn (1, 60, (uint8_t) 100), 0);
    queue.push (later, juce::Time::getMillisecondCounterHiRes() + 200.0, 44100.0);
    queue.stop();
    EXPECT_FALSE (queue.isRunning());

    // Sleeps past the 200 ms at which the event was due, so a call that was merely delayed would
    // show.
    std::this_thread::sleep_for (std::chrono::milliseconds (250));
    EXPECT_EQ (received.size(), 0u);

    queue.start(); // a restart does not bring the forgotten event back
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    EXPECT_EQ (received.size(), 0u);
}
