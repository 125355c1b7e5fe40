/*
 * Keeps the transport state in atomics and turns tempo and sample rate into step lengths in
 * samples. Play changes arrive at once, through a pending slot emptied at the start of a block, or
 * from the keyboard, and converge on playStateChanged, which notifies and recomputes the lengths.
 * Setters that take the callback lock declare the notification deferral first, so that it outlives
 * the lock.
 */
#include "engine/ZLPlayhead.h"

#include "app/ZLWrapperType.h"
#include "engine/ZLProcessor.h"

#include <cmath>
#include <limits>

namespace
{
// Whole notes per step for each ZLNoteLength: a triplet is two thirds of the straight length above it.
constexpr std::array<double, kNumNoteLengths> kNoteLengthFactors{
    4.0,       2.0,        1.0,        1.0 / 2.0,  1.0 / 3.0,  1.0 / 4.0,  1.0 / 6.0,
    1.0 / 8.0, 1.0 / 12.0, 1.0 / 16.0, 1.0 / 24.0, 1.0 / 32.0, 1.0 / 48.0, 1.0 / 64.0};

// The tempo comparison of the newer framework: absolute for tiny differences, relative otherwise.
bool tempoUnchanged (double oldBpm, double newBpm) noexcept
{
    // Infinity minus infinity is not a number and would fail both tests below, so a non-finite old
    // tempo is compared directly.
    if (!std::isfinite (oldBpm))
        return oldBpm == newBpm;

    const auto diff = std::abs (oldBpm - newBpm);
    return diff <= std::numeric_limits<double>::min() ||
           diff <= std::max (std::abs (oldBpm), std::abs (newBpm)) * std::numeric_limits<double>::epsilon();
}
} // namespace

ZLPlayhead::ZLPlayhead (ZLProcessor& o)
    : owner (o)
    , hostSync (!ZL::isStandaloneWrapper())
{
    recomputeNoteLengths();
}

bool ZLPlayhead::isKeyboardTriggerMode() const noexcept
{
    return owner.getTriggerMode() == ZLSequencerMode::Keyboard;
}

bool ZLPlayhead::isEffectivelyPlaying() const noexcept
{
    return isKeyboardTriggerMode() ? isKeyboardPlaying() : isPlaying();
}

bool ZLPlayhead::isRiffTriggered (int riffIndex) const noexcept
{
    const auto t = getTriggeredRiff();
    return t == -2 || (t >= 0 && t == riffIndex);
}

bool ZLPlayhead::isRiffRunning (int riffIndex) const noexcept
{
    return isEffectivelyPlaying() || isRiffTriggered (riffIndex);
}

void ZLPlayhead::setSampleRate (double newSampleRate) noexcept
{
    sampleRate.store (newSampleRate, std::memory_order_relaxed);
}

void ZLPlayhead::recomputeNoteLengths() noexcept
{
    // Four beats of 60 seconds make 240: at 120 BPM and 44100 Hz a whole note lasts 88200 samples
    // and a quarter 22050.
    const auto wholeNote = 240.0 / getBpm() * getSampleRate();
    for (size_t i = 0; i < kNoteLengthFactors.size(); ++i)
    {
        noteLengthSamples[i] = wholeNote * kNoteLengthFactors[i];
        stepPairSamples[i] = 2.0 * noteLengthSamples[i];
    }
}

void ZLPlayhead::playStateChanged (bool nowPlaying)
{
    if (nowPlaying && !isHostSynced())
        setPosition (0);

    listeners.call (&Listener::playingChanged, nowPlaying);
    recomputeNoteLengths();
}

void ZLPlayhead::setHostSync (bool on)
{
    if (isHostSynced() == on)
        return;

    const ZLNotificationDeferral deferral; // listeners after the lock
    const juce::ScopedLock sl (owner.getCallbackLock());
    hostSync.store (on, std::memory_order_relaxed);
    listeners.call (&Listener::hostSyncChanged, on);
}

void ZLPlayhead::setPlaying (bool play, bool deferred)
{
    if (deferred)
    {
        // One slot holds the request, so a start followed by a stop before the next block leaves
        // only the stop.
        pendingPlayState.exchange (play ? 1 : 0);
        return;
    }

    const ZLNotificationDeferral deferral; // listeners after the lock
    const juce::ScopedLock sl (owner.getCallbackLock());
    // The exchange returns the old state, so a call that repeats the current state neither rewinds
    // nor notifies.
    if (playing.exchange (play, std::memory_order_relaxed) != play)
        playStateChanged (play);
}

void ZLPlayhead::setKeyboardPlaying (bool on)
{
    const auto wasPlaying = isEffectivelyPlaying();
    keyboardPlaying.store (on, std::memory_order_relaxed);
    const auto nowPlaying = isEffectivelyPlaying();

    // Outside the Keyboard mode the flag is stored but the effective state stays the same, so
    // nothing is announced.
    if (wasPlaying != nowPlaying)
        playStateChanged (nowPlaying);
}

void ZLPlayhead::applyPendingPlayState()
{
    // Reading and clearing in one step leaves a request that arrives later for the next block.
    const auto request = pendingPlayState.exchange (-1);
    if (request == -1)
        return;

    const bool play = request == 1;
    if (playing.exchange (play, std::memory_order_relaxed) != play)
        playStateChanged (play);
}

void ZLPlayhead::setTempo (double newBpm)
{
    if (!std::isfinite (newBpm) || newBpm <= 0.0)
        return;

    if (tempoUnchanged (getBpm(), newBpm))
        return;

    const ZLNotificationDeferral deferral; // listeners after the lock
    const juce::ScopedLock sl (owner.getCallbackLock());
    const auto oldBpm = getBpm();

    // Scaling keeps the musical place: sample 22050 at 120 BPM is one beat in, and becomes 44100
    // at 60 BPM.
    if (!isHostSynced())
        setPosition ((int64_t) std::floor (oldBpm / newBpm * (double) getPositionSamples()));

    bpm.store (newBpm, std::memory_order_relaxed);
    recomputeNoteLengths();
    listeners.call (&Listener::tempoChanged, newBpm);
}
