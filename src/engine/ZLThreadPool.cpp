/*
 * Keeps only a weak reference to the process-wide worker pool, so the pool ends with its last
 * outside holder and the next request builds another.
 */
#include "engine/ZLThreadPool.h"

namespace
{
struct SharedEntry
{
    juce::SpinLock lock;
    std::weak_ptr<ZLThreadPool> pool;
};

SharedEntry& sharedEntry()
{
    static SharedEntry entry;
    return entry;
}
} // namespace

ZLThreadPool::ZLThreadPool (int numThreads)
    : juce::ThreadPool (numThreads)
{
}

int ZLThreadPool::threadCountFor (int numCpus) noexcept
{
    return juce::jlimit (1, 4, numCpus);
}

std::shared_ptr<ZLThreadPool> ZLThreadPool::getShared()
{
    auto& entry = sharedEntry();
    // Held across both check and creation, or two threads could each build a pool.
    const juce::SpinLock::ScopedLockType sl (entry.lock);

    if (auto living = entry.pool.lock())
        return living;

    std::shared_ptr<ZLThreadPool> created (
        new ZLThreadPool (threadCountFor (juce::SystemStats::getNumCpus())));
    entry.pool = created;
    return created;
}
