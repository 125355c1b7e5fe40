#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kestro::test
{
/** Ends the whole test program with a failure when the scope it guards has not been left within
    the given time: a test of something that used to hang fails at once instead of waiting for the
    ctest time-out. Only for code that cannot be stopped from outside (a blocked open, a stuck
    join); everything else should wait with a bound and fail with an expectation. */
class FinishWithin
{
public:
    FinishWithin (int milliseconds, const juce::String& what);
    ~FinishWithin();

    FinishWithin (const FinishWithin&) = delete;
    FinishWithin& operator= (const FinishWithin&) = delete;

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog;
};
} // namespace kestro::test
