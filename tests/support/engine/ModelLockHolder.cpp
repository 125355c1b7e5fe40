/*
 * Parks a second thread on the manager's locks. The constructor waits for the thread to report
 * that it holds them; release() or the time bound then lets it unlock and finish. One mutex guards
 * the three flags both threads share.
 */
#include "support/engine/ModelLockHolder.h"

#include <chrono>

namespace kestro::test
{
ModelLockHolder::ModelLockHolder (ZLManager& manager, int boundMilliseconds)
{
    thread = std::thread (
        [this, &manager, boundMilliseconds]
        {
            const juce::ScopedLock callback (manager.getCallbackLock());
            for (int r = 0; r < ZLManager::numRiffs; ++r)
                manager.getRiff (r).getLock().enter();

            std::unique_lock<std::mutex> lock (mutex);
            held = true;
            changed.notify_all();
            timedOut = !changed.wait_for (lock, std::chrono::milliseconds (boundMilliseconds),
                                          [this] { return released; });
            lock.unlock();

            // Unlocks the riffs in reverse order; the callback lock, taken first, goes last.
            for (int r = ZLManager::numRiffs; --r >= 0;)
                manager.getRiff (r).getLock().exit();
        });

    std::unique_lock<std::mutex> lock (mutex);
    // The flag covers a notification sent before this wait begins.
    changed.wait (lock, [this] { return held; });
}

ModelLockHolder::~ModelLockHolder()
{
    release();
}

bool ModelLockHolder::release()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        released = true;
        changed.notify_all();
    }
    // The mutex is free by now, as the thread needs it to wake; joining with it held would
    // deadlock.
    if (thread.joinable())
        thread.join();
    const std::lock_guard<std::mutex> lock (mutex);
    return !timedOut;
}
} // namespace kestro::test
