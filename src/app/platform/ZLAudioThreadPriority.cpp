/*
 * Asks the system for real-time scheduling for the calling thread and remembers the outcome. The
 * priority is derived from the process's resource limit, and the answer travels to other threads
 * through one atomic word.
 */
#include "app/platform/ZLAudioThreadPriority.h"

#include <algorithm>
#include <atomic>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

namespace
{
// Outcome and priority in one word, so that a reader never sees one without the other.
std::atomic<int> lastAnswer{0};

// The outcome sits above the low eight bits, which hold the priority: granted (1) at 70 packs to
// 256 + 70 = 326. The initial word 0 unpacks to notAsked.
int pack (ZLAudioThreadPriority::Answer a) noexcept
{
    return (static_cast<int> (a.outcome) << 8) | (a.priority & 0xFF);
}

ZLAudioThreadPriority::Answer unpack (int word) noexcept
{
    return {static_cast<ZLAudioThreadPriority::Outcome> (word >> 8), word & 0xFF};
}
} // namespace

int ZLAudioThreadPriority::priorityWithinLimit (unsigned long long limit) noexcept
{
    const int lowest = std::max (1, sched_get_priority_min (SCHED_FIFO));
    const int highest = std::max (lowest, sched_get_priority_max (SCHED_FIFO));
    const int wanted = std::clamp (wantedPriority, lowest, highest);
    if (limit == 0 || limit == static_cast<unsigned long long> (RLIM_INFINITY))
        return wanted;
    // A limit of 20 gives 20, while a limit of 95 gives the wanted 70.
    return static_cast<int> (
        std::clamp<unsigned long long> (limit, (unsigned long long) lowest, (unsigned long long) wanted));
}

int ZLAudioThreadPriority::priorityForThisProcess() noexcept
{
    rlimit limit{};
    // A failed query counts as a limit of 0, so the wanted priority is still asked for and the
    // system decides.
    const auto rtprio =
        getrlimit (RLIMIT_RTPRIO, &limit) == 0 ? static_cast<unsigned long long> (limit.rlim_cur) : 0ULL;
    return priorityWithinLimit (rtprio);
}

ZLAudioThreadPriority::Answer ZLAudioThreadPriority::requestForCallingThread() noexcept
{
    sched_param param{};
    param.sched_priority = priorityForThisProcess();

    Answer answer;
    // On refusal the thread's scheduling stays unchanged and priority 0 is recorded.
    if (pthread_setschedparam (pthread_self(), SCHED_FIFO, &param) == 0)
        answer = {Outcome::granted, param.sched_priority};
    else
        answer = {Outcome::refused, 0};

    lastAnswer.store (pack (answer), std::memory_order_release);
    return answer;
}

ZLAudioThreadPriority::Answer ZLAudioThreadPriority::getLastAnswer() noexcept
{
    return unpack (lastAnswer.load (std::memory_order_acquire));
}

juce::String ZLAudioThreadPriority::describe (Answer answer)
{
    switch (answer.outcome)
    {
        case Outcome::granted:
            return "Audio thread: real-time priority " + juce::String (answer.priority);
        case Outcome::refused:
            return "Audio thread: normal priority (real-time not granted)";
        case Outcome::notAsked:
            break;
    }
    return "Audio thread: not running";
}
