#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

/** The on-screen keyboards' key state and its two hand-overs with the audio thread, neither of
    which takes a lock there.

    Keys played on screen (the keyboard components write the state on the message thread) reach
    the audio thread through a single-producer, single-consumer queue, and each block takes in those
    played since the last one. The notes a block brings in go the other way through a second such
    queue, and the message thread sets them on the state, so that the keys show what an outside
    keyboard plays. The framework's state would take its lock on the audio thread for both, and the
    message thread holds that lock whenever a key is clicked.

    The state belongs to the message thread.
*/
class ZLOnScreenKeys : private juce::MidiKeyboardState::Listener
{
public:
    /** Events that may wait in each direction; more are dropped and counted. */
    static constexpr int capacity = 512;
    /** Keys played longer ago than this before the newest one are dropped, as the state does. */
    static constexpr uint32_t maxAgeMs = 500;

    ZLOnScreenKeys();
    ~ZLOnScreenKeys() override;

    ZLOnScreenKeys (const ZLOnScreenKeys&) = delete;
    ZLOnScreenKeys& operator= (const ZLOnScreenKeys&) = delete;

    /** The key state that the keyboard components show and play. Message thread. */
    juce::MidiKeyboardState& getState() noexcept { return state; }

    /** Audio thread: hands the block's incoming note-ons, note-offs and all-notes-off to the state,
        then adds the keys played on screen since the last block, spread over samples 0 to
        numSamples - 1 by the time they were played. Allocates nothing while the block's MIDI buffer
        has room. */
    void processNextBlock (juce::MidiBuffer& midi, int numSamples) noexcept;

    /** Audio thread: releases every key of the state on all channels (the panic). The releases
        come back as note-offs in a later block, like keys let go on screen. */
    void releaseAllKeys() noexcept;

    /** Sets on the state what the audio thread handed over. Runs by itself on the message thread
        after each block that handed something over; message thread. */
    void applyFromAudioThread();

    /** Events dropped because a queue was full. Safe from any thread. */
    uint64_t getNumDropped() const noexcept { return dropped.load (std::memory_order_relaxed); }

private:
    struct Event
    {
        uint32_t timeMs = 0;
        uint8_t bytes[3]{};
    };

    /** A fixed ring of events with one writer thread and one reader thread. */
    struct Queue
    {
        std::array<Event, capacity> events{};
        juce::AbstractFifo fifo{capacity};
    };

    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override;

    bool push (Queue& queue, const Event& event) noexcept;
    void pushKey (const juce::MidiMessage& message);
    void wakeMessageThread() noexcept;

    juce::MidiKeyboardState state;
    Queue toAudio;
    Queue fromAudio;
    std::atomic<uint64_t> dropped{0};
    std::atomic<bool> applyPosted{false};
    /** Set while the message thread sets the audio thread's notes, which must not travel back. */
    bool applying = false;
    /** A wake-up still queued when this is gone reaches nothing. */
    std::shared_ptr<ZLOnScreenKeys*> self;
};
