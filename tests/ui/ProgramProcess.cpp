/*
 * Runs a child through posix_spawn and collects it with wait4. start records the process id; after
 * that reap alone asks the system about the child, polled by isRunning and waitForExit and
 * blocking in the destructor. It sets exited, status and peakMemoryKb together. A child can be
 * collected only once, so exited keeps later calls from waiting on it again.
 */
#include "ProgramProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace kestro::test
{
ProgramProcess::~ProgramProcess()
{
    if (pid > 0 && !exited)
    {
        ::kill ((pid_t) pid, SIGKILL);
        // Waits for the killed child, which would otherwise stay behind as a zombie.
        reap (true);
    }
}

bool ProgramProcess::start (const juce::File& executable, const juce::StringArray& arguments,
                            const juce::StringArray& environment)
{
    juce::StringArray args;
    args.add (executable.getFullPathName());
    args.addArray (arguments);

    juce::StringArray env;
    for (auto** e = environ; *e != nullptr; ++e)
    {
        const auto entry = juce::String::fromUTF8 (*e);
        // The name keeps its "=", so an own entry "HOME=/x" replaces HOME but not HOMEPATH.
        const auto name = entry.upToFirstOccurrenceOf ("=", true, false);
        bool replaced = false;
        for (const auto& own : environment)
            replaced = replaced || own.startsWith (name);
        if (!replaced)
            env.add (entry);
    }
    env.addArray (environment);

    std::vector<std::string> argStorage, envStorage;
    for (const auto& a : args)
        argStorage.push_back (a.toStdString());
    for (const auto& e : env)
        envStorage.push_back (e.toStdString());

    // These point into the strings above, so they are taken only once both vectors have stopped
    // growing.
    std::vector<char*> argv, envp;
    for (auto& a : argStorage)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    for (auto& e : envStorage)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    pid_t child = 0;
    if (posix_spawn (&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return false;

    pid = child;
    exited = false;
    return true;
}

bool ProgramProcess::reap (bool wait)
{
    if (pid <= 0 || exited)
        return exited;

    int s = 0;
    rusage usage{};
    const auto r = ::wait4 ((pid_t) pid, &s, wait ? 0 : WNOHANG, &usage);
    if (r == (pid_t) pid)
    {
        exited = true;
        status = s;
        // Linux gives ru_maxrss in kB.
        peakMemoryKb = usage.ru_maxrss;
    }
    return exited;
}

bool ProgramProcess::isRunning()
{
    return pid > 0 && !reap (false);
}

std::optional<int> ProgramProcess::waitForExit (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (!reap (false) && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (10);

    if (!exited || !WIFEXITED (status))
        return std::nullopt;
    return WEXITSTATUS (status);
}
} // namespace kestro::test
