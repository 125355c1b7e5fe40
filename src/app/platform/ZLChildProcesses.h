#pragma once

#include <vector>

/** What the program asks the system about the child processes it starts (the plug-in scanner's):
    which child a launch made, whether it has ended, and ending it for good.

    A child stays ours until it is collected here: the framework never collects its children, so a
    process id handed out by `childrenOfThisThread` cannot be reused by another process before
    `endAndCollect`. Safe from any thread.
*/
class ZLChildProcesses
{
public:
    ZLChildProcesses() = delete;

    /** The children that the calling thread started and nobody has collected yet, running or
        ended; empty when the system cannot say. */
    static std::vector<int> childrenOfThisThread();

    /** True when the process is no running child of ours any more (it ended, or it is not ours). */
    static bool hasEnded (int pid);

    /** Ends a child of ours at once and collects it, so it leaves nothing behind. Does nothing for
        a process that is not our child. */
    static void endAndCollect (int pid);
};
