/*
 * Reads child and process state from the proc file system, and kills and reaps children. hasEnded
 * and endAndCollect both rely on the parent id that statusOf parses, so a process with another
 * parent counts as ended and is not signalled. Collecting comes last, because it frees the pid.
 */
#include "app/platform/ZLChildProcesses.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
struct ProcessStatus
{
    char state = 0;
    int parent = 0;
};

/** The state letter and parent id from /proc/<pid>/stat; nothing when the process is gone. */
std::optional<ProcessStatus> statusOf (int pid)
{
    const auto text = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();

    // "pid (name) S ppid ...": the name may hold spaces and brackets, so look after the last ')'.
    const auto afterName = text.fromLastOccurrenceOf (")", false, false).trim();
    if (afterName.isEmpty())
        return std::nullopt;

    const auto fields = juce::StringArray::fromTokens (afterName, " ", "");
    if (fields.size() < 2)
        return std::nullopt;

    // After "42 (a) b) S 7 1" is cut at the last bracket, "S 7 1" gives state 'S' and parent 7.
    return ProcessStatus{(char) fields[0][0], fields[1].getIntValue()};
}

bool isOurChild (int pid)
{
    const auto status = statusOf (pid);
    // Only positive ids pass, since kill takes zero or a negative id as a group of processes.
    return pid > 0 && status.has_value() && status->parent == (int) ::getpid();
}
} // namespace

std::vector<int> ZLChildProcesses::childrenOfThisThread()
{
    std::vector<int> children;
    const auto text = juce::File ("/proc/thread-self/children").loadFileAsString();

    for (const auto& token : juce::StringArray::fromTokens (text, " \n", ""))
        if (token.containsOnly ("0123456789") && token.isNotEmpty())
            children.push_back (token.getIntValue());

    return children;
}

bool ZLChildProcesses::hasEnded (int pid)
{
    const auto status = statusOf (pid);
    // An uncollected zombie still has a stat entry naming us as parent, so only its state letter
    // shows that it ended.
    return !status.has_value() || status->parent != (int) ::getpid() || status->state == 'Z' ||
           status->state == 'X';
}

void ZLChildProcesses::endAndCollect (int pid)
{
    if (!isOurChild (pid))
        return;

    ::kill (pid, SIGKILL);

    int status = 0;
    // A signal can interrupt the wait before the child is collected, which would leave a zombie.
    while (::waitpid (pid, &status, 0) < 0 && errno == EINTR)
    {
    }
}
