#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kestro::test
{
/** A mutex that the counting thread asked for with a blocking lock, and where it first did. */
struct LockedMutex
{
    const void* address = nullptr;
    size_t times = 0;
    std::string firstStack;
};

/** Records every mutex that the thread that creates it asks for with a blocking lock (the way a
    thread ends up waiting for another), until it is destroyed. This program replaces
    pthread_mutex_lock for everything linked into it. */
class CountLocksOnThisThread
{
public:
    CountLocksOnThisThread() noexcept;
    ~CountLocksOnThisThread();
    CountLocksOnThisThread (const CountLocksOnThisThread&) = delete;
    CountLocksOnThisThread& operator= (const CountLocksOnThisThread&) = delete;
};

/** The mutexes recorded since the last reset, on any thread. */
std::vector<LockedMutex> lockedMutexes();
/** Forgets them. Call while nothing counts. */
void resetLockedMutexes() noexcept;
} // namespace kestro::test
