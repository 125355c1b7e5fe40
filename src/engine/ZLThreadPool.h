#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The worker pool that every processor of the process shares for slow preset-library jobs.
    It lives while some manager holds it and is made again when needed after that. */
class ZLThreadPool : public juce::ThreadPool
{
public:
    /** The living pool, or a new one; safe from any thread. */
    static std::shared_ptr<ZLThreadPool> getShared();

    /** Worker count for a machine with this many logical processors: at most four. */
    static int threadCountFor (int numCpus) noexcept;

private:
    explicit ZLThreadPool (int numThreads);
};
