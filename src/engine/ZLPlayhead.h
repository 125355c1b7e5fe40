#pragma once

#include "engine/ZLListenerList.h"
#include "engine/ZLNoteLength.h"

#include <array>
#include <atomic>
#include <cstdint>

class ZLProcessor;

/** The transport of one processor: sample rate, play position, tempo, play
    state, host synchronisation and the note-length durations in samples that
    the riffs read on the audio thread.

    Scalars are atomics so that the editor may read them while the audio thread
    writes; the duration tables are written only under the processor's callback
    lock, which the audio thread holds for a whole block.
*/
class ZLPlayhead
{
public:
    /** Transport notifications; delivered on the message thread. */
    class Listener
    {
    public:
        virtual void hostSyncChanged (bool) {}
        virtual void playingChanged (bool) {}
        virtual void tempoChanged (double) {}

    protected:
        ~Listener() = default;
    };

    /** The owner gives the callback lock and the trigger mode. */
    explicit ZLPlayhead (ZLProcessor& owner);

    ZLPlayhead (const ZLPlayhead&) = delete;
    ZLPlayhead& operator= (const ZLPlayhead&) = delete;

    /** Switches host synchronisation; takes the callback lock. Message thread or audio thread. */
    void setHostSync (bool on);

    /** Deferred: stores the request for the next block (safe from any thread, never waits).
        Immediate: applies it now under the callback lock. */
    void setPlaying (bool play, bool deferred);

    /** Play state driven by the performance keyboard; audio thread, inside the callback lock. */
    void setKeyboardPlaying (bool on);

    /** Ignores values that are not finite and positive, or equal to the current tempo. */
    void setTempo (double bpm);

    /** Applies the pending play request; audio thread, first thing in each block. */
    void applyPendingPlayState();

    /** The transport state that the riffs follow (keyboard state in the Keyboard trigger mode). */
    bool isEffectivelyPlaying() const noexcept;

    /** True while the riff plays whatever the transport says. */
    bool isRiffTriggered (int riffIndex) const noexcept;

    /** True when the riff advances: effectively playing, or triggered. */
    bool isRiffRunning (int riffIndex) const noexcept;

    /** The transport's play state. */
    bool isPlaying() const noexcept { return playing.load (std::memory_order_relaxed); }
    /** The play state driven by the performance keyboard. */
    bool isKeyboardPlaying() const noexcept { return keyboardPlaying.load (std::memory_order_relaxed); }
    /** True while the transport follows the host. */
    bool isHostSynced() const noexcept { return hostSync.load (std::memory_order_relaxed); }
    /** True in the Keyboard trigger mode. */
    bool isKeyboardTriggerMode() const noexcept;
    /** The play position in samples. */
    int64_t getPositionSamples() const noexcept { return position.load (std::memory_order_relaxed); }
    /** The tempo in beats per minute. */
    double getBpm() const noexcept { return bpm.load (std::memory_order_relaxed); }
    /** The sample rate the durations are computed for. */
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }
    /** -1 none, -2 all riffs, else the riff that plays whatever the transport says. */
    int8_t getTriggeredRiff() const noexcept { return triggeredRiff.load (std::memory_order_relaxed); }

    /** Samples of one step at this note length. Audio thread or under the callback lock. */
    double getNoteLengthSamples (ZLNoteLength length) const noexcept
    {
        return noteLengthSamples[index (length)];
    }

    /** Samples of a pair of steps at this note length. */
    double getStepPairSamples (ZLNoteLength length) const noexcept { return stepPairSamples[index (length)]; }

    /** Stores the sample rate; the duration tables follow at the next play-state change. */
    void setSampleRate (double newSampleRate) noexcept;

    /** Moves the position on; audio thread. */
    void advance (int64_t samples) noexcept { position.fetch_add (samples, std::memory_order_relaxed); }

    void setPosition (int64_t newPosition) noexcept
    {
        position.store (newPosition, std::memory_order_relaxed);
    }

    /** -1 none, -2 all riffs (preset preview), or a riff index. */
    void setTriggeredRiff (int8_t riff) noexcept { triggeredRiff.store (riff, std::memory_order_relaxed); }

    /** Recomputes both duration tables from the tempo and sample rate. */
    void recomputeNoteLengths() noexcept;

    /** Message thread only. */
    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

private:
    static size_t index (ZLNoteLength length) noexcept
    {
        const auto i = (size_t) length;
        return i < (size_t) kNumNoteLengths ? i : (size_t) kNumNoteLengths - 1;
    }

    void playStateChanged (bool nowPlaying);

    std::atomic<double> sampleRate{44100.0};
    std::atomic<int64_t> position{0};
    std::array<double, kNumNoteLengths> noteLengthSamples{};
    std::array<double, kNumNoteLengths> stepPairSamples{};
    std::atomic<int32_t> pendingPlayState{-1};
    ZLProcessor& owner;
    std::atomic<bool> hostSync;
    std::atomic<double> bpm{120.0};
    std::atomic<bool> playing{false};
    std::atomic<bool> keyboardPlaying{false};
    std::atomic<int8_t> triggeredRiff{-1};
    ZLListenerList<Listener> listeners;
};
