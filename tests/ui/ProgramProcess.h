#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace kestro::test
{
/** A program started as a child process with some environment variables replaced, so tests know its
    process id, its exit status and its peak memory. A child still running at the end is killed. */
class ProgramProcess
{
public:
    ProgramProcess() = default;
    ~ProgramProcess();

    /** Starts the executable with these arguments; environment holds "NAME=value" entries that replace
        or add to this process's own. False when it could not be started. */
    bool start (const juce::File& executable, const juce::StringArray& arguments,
                const juce::StringArray& environment);

    /** The child's process id, 0 before a start. */
    long getPid() const noexcept { return pid; }

    /** True while the child has not exited. */
    bool isRunning();

    /** Waits up to the given time for the exit; the exit code, or nothing when it still runs or was
        ended by a signal. */
    std::optional<int> waitForExit (int milliseconds);

    /** The child's peak resident memory in kB, known once it has exited. */
    long getPeakMemoryKb() const noexcept { return peakMemoryKb; }

private:
    bool reap (bool wait);

    long pid = 0;
    bool exited = false;
    int status = 0;
    long peakMemoryKb = 0;
};
} // namespace kestro::test
