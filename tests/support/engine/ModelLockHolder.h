#pragma once

#include "engine/ZLManager.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace kestro::test
{
/** Another thread that holds every riff's lock and the callback lock until it is released or its bound runs
    out: whatever the message thread does meanwhile must not need them. A wait for one of them ends when the
    bound runs out, and the holder then says so. */
class ModelLockHolder
{
public:
    /** Returns once the other thread holds the locks. */
    explicit ModelLockHolder (ZLManager& manager, int boundMilliseconds = 5000);
    ~ModelLockHolder();

    /** Lets the locks go; true when they were still held, false when the bound had run out. */
    bool release();

    ModelLockHolder (const ModelLockHolder&) = delete;
    ModelLockHolder& operator= (const ModelLockHolder&) = delete;

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
    bool timedOut = false;
    std::thread thread;
};
} // namespace kestro::test
