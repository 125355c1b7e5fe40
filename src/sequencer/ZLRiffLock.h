#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** A riff's re-entrant lock that counts how often it was taken, so that the audio thread can tell
    whether anyone else held it, and so could have changed the riff, since its own last hold. */
class ZLRiffLock
{
public:
    void enter() const noexcept
    {
        lock.enter();
        ++holds;
    }

    bool tryEnter() const noexcept
    {
        if (!lock.tryEnter())
            return false;
        ++holds;
        return true;
    }

    void exit() const noexcept { lock.exit(); }

    /** How often the lock was taken so far; read it with the lock held. */
    uint64_t getHoldCount() const noexcept { return holds; }

    using ScopedLockType = juce::GenericScopedLock<ZLRiffLock>;
    using ScopedUnlockType = juce::GenericScopedUnlock<ZLRiffLock>;
    using ScopedTryLockType = juce::GenericScopedTryLock<ZLRiffLock>;

private:
    // First, so that the lock's address is that of the system mutex (the lock-wait bench relies on it).
    juce::CriticalSection lock;
    mutable uint64_t holds = 0;
};
