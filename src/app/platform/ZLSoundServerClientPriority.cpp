/*
 * Walks this process's threads in /proc/self/task and moves those named clientThreadName to
 * SCHED_FIFO. The priority is derived from the audio thread's, so the two keep their order. A
 * thread that has gone or that the system refuses to raise is skipped and not counted.
 */
#include "app/platform/ZLSoundServerClientPriority.h"

#include "app/platform/ZLAudioThreadPriority.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sched.h>

namespace
{
bool hasClientThreadName (const char* tid)
{
    char path[320];
    std::snprintf (path, sizeof path, "/proc/self/task/%s/comm", tid);
    FILE* file = std::fopen (path, "re");
    if (file == nullptr)
        return false;
    char name[32]{};
    const bool read = std::fgets (name, sizeof name, file) != nullptr;
    std::fclose (file);
    if (!read)
        return false;
    // fgets keeps the newline that ends comm, and with it the comparison would not match.
    name[std::strcspn (name, "\n")] = '\0';
    return std::strcmp (name, ZLSoundServerClientPriority::clientThreadName) == 0;
}

// An audio priority of 60 gives 59 here, and the lower bound keeps the result at 1 or more.
int clientPriority() noexcept
{
    // Below the audio thread, which writes the blocks this thread passes on.
    return std::max (std::max (1, sched_get_priority_min (SCHED_FIFO)),
                     ZLAudioThreadPriority::priorityForThisProcess() - 1);
}
} // namespace

int ZLSoundServerClientPriority::raiseClientThreads() noexcept
{
    DIR* tasks = opendir ("/proc/self/task");
    if (tasks == nullptr)
        return 0;

    int raised = 0;
    const int priority = clientPriority();
    while (const dirent* entry = readdir (tasks))
    {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9' || !hasClientThreadName (entry->d_name))
            continue;
        const auto tid = static_cast<pid_t> (std::strtol (entry->d_name, nullptr, 10));
        const int policy = sched_getscheduler (tid);
        // Threads already in real time keep their priority, so a repeated call does not count them
        // again.
        if (policy == SCHED_FIFO || policy == SCHED_RR)
            continue;
        sched_param param{};
        param.sched_priority = priority;
        if (sched_setscheduler (tid, SCHED_FIFO, &param) == 0)
            ++raised;
    }
    closedir (tasks);
    return raised;
}
