#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

/** Sends an external output's timed events from a thread of its own.

    The audio thread only copies a block's events into storage reserved up front (single producer,
    single consumer, no lock), so it never allocates or waits for the sender, unlike the framework's
    own scheduling, which allocates a node per event under a lock the sending thread shares. Events
    that do not fit, or that are longer than `maxEventBytes` (a riff sends notes, bends and
    controllers only), are dropped and counted.
*/
class ZLMidiSendQueue : private juce::Thread
{
public:
    /** Receives each event on the sending thread when its time has come. */
    using Sink = std::function<void (const juce::MidiMessage&)>;

    static constexpr int capacity = 4096;
    static constexpr int maxEventBytes = 12;

    explicit ZLMidiSendQueue (Sink sink);
    ~ZLMidiSendQueue() override;

    /** Audio thread: queues a block's events, sample positions counted from startMs at sampleRate. */
    void push (const juce::MidiBuffer& buffer, double startMs, double sampleRate) noexcept;

    /** Starts the sending thread. */
    void start();
    /** Stops the sending thread (waiting at most a few seconds) and forgets what was not sent yet;
        the sink is not called after this returns. Call while nothing pushes. */
    void stop();
    bool isRunning() const;

    /** Events dropped because the queue was full or they were too long. */
    uint64_t getDroppedCount() const noexcept { return dropped.load (std::memory_order_relaxed); }

private:
    struct Event
    {
        double timeMs = 0.0;
        uint8_t numBytes = 0;
        uint8_t data[maxEventBytes]{};
    };

    void run() override;

    Sink sink;
    std::unique_ptr<Event[]> events;
    // The framework's FIFO keeps one slot free.
    juce::AbstractFifo fifo{capacity + 1};
    std::atomic<uint64_t> dropped{0};
};
