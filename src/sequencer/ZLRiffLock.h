#pragma once

#include "engine/ZLNotificationDeferral.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <utility>

/** A riff's re-entrant lock that counts how often it was taken, so that the audio thread can tell
    whether anyone else held it, and so could have changed the riff, since its own last hold.

    Taken again by the thread that holds it (a whole-state restore holds it around some forty setters
    that each take it), it only counts: the system's priority-inheriting mutex is asked once per
    outermost hold.

    Held on the message thread, it holds back the notifications raised there until its outermost
    release: no listener ever runs inside a riff's lock, so none can take another lock there (the
    callback lock, which the audio thread holds while it waits for a riff, would close a cycle). */
class ZLRiffLock
{
public:
    void enter() const noexcept
    {
        if (reentered())
            return;
        lock.enter();
        taken();
    }

    bool tryEnter() const noexcept
    {
        if (reentered())
            return true;
        if (!lock.tryEnter())
            return false;
        taken();
        return true;
    }

    void exit() const noexcept
    {
        if (--depth > 0)
            return;
        const bool deliver = std::exchange (deferring, false);
        owner.store (nullptr, std::memory_order_relaxed);
        lock.exit();
        // The held notifications go out after the release; a listener may take the lock again.
        if (deliver)
            ZLNotificationDeferral::close();
    }

    /** Whether the calling thread holds the lock now. */
    bool isHeldByCurrentThread() const noexcept
    {
        return owner.load (std::memory_order_relaxed) == thisThread();
    }

    /** How often the lock was taken so far; read it with the lock held. */
    uint64_t getHoldCount() const noexcept { return holds; }

    using ScopedLockType = juce::GenericScopedLock<ZLRiffLock>;
    using ScopedUnlockType = juce::GenericScopedUnlock<ZLRiffLock>;
    using ScopedTryLockType = juce::GenericScopedTryLock<ZLRiffLock>;

private:
    // A token per thread: its address tells the threads apart.
    static const void* thisThread() noexcept
    {
        static thread_local const char token = 0;
        return &token;
    }

    // Only the holder ever stores its own token, so reading it back means this thread holds the lock.
    bool reentered() const noexcept
    {
        if (owner.load (std::memory_order_relaxed) != thisThread())
            return false;
        ++depth;
        ++holds;
        return true;
    }

    void taken() const noexcept
    {
        owner.store (thisThread(), std::memory_order_relaxed);
        depth = 1;
        ++holds;
        deferring = ZLNotificationDeferral::open();
    }

    // First, so that the lock's address is that of the system mutex (the lock-wait bench relies on it).
    juce::CriticalSection lock;
    mutable std::atomic<const void*> owner{nullptr};
    mutable int depth = 0;
    mutable bool deferring = false; // only the holder reads or writes it
    mutable uint64_t holds = 0;
};
