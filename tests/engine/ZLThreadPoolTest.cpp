/*
 * Checks that the worker count stays between one and four, and that getShared hands out one pool
 * for as long as somebody holds it and a working new one later.
 */
#include <gtest/gtest.h>

#include "engine/ZLThreadPool.h"

TEST (ZLThreadPool, UsesAtMostFourWorkers)
{
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {8, 4}, {16, 4}, {0, 1}};
    for (auto [cpus, threads] : cases)
        EXPECT_EQ (ZLThreadPool::threadCountFor (cpus), threads) << cpus;

    auto pool = ZLThreadPool::getShared();
    EXPECT_EQ (pool->getNumThreads(), std::min (juce::SystemStats::getNumCpus(), 4));
}

TEST (ZLThreadPool, IsSharedWhileHeldAndMadeAgainAfterwards)
{
    std::weak_ptr<ZLThreadPool> watch;
    {
        auto first = ZLThreadPool::getShared();
        auto second = ZLThreadPool::getShared();
        EXPECT_EQ (first.get(), second.get());
        watch = first;
    }
    EXPECT_TRUE (watch.expired()); // the last holder destroyed it

    auto third = ZLThreadPool::getShared();
    ASSERT_NE (third, nullptr);
    // The old watch does not come back to life with the new pool.
    EXPECT_TRUE (watch.expired());

    std::atomic<bool> ran{false};
    third->addJob ([&] { ran = true; });
    // Waits at most 200 * 5 ms, about a second, for the job.
    for (int i = 0; i < 200 && !ran; ++i)
        juce::Thread::sleep (5);
    EXPECT_TRUE (ran);
}
