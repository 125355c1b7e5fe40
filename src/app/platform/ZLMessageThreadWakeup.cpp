/*
 * Carries a wake-up from signal through a pipe to the message loop, which sees readFd become
 * readable and runs drainAndCall.
 */
#include "app/platform/ZLMessageThreadWakeup.h"

#include <fcntl.h>
#include <unistd.h>

ZLMessageThreadWakeup::ZLMessageThreadWakeup (std::function<void()> onMessageThread)
    : callback (std::move (onMessageThread))
{
    int fds[2] = {-1, -1};
    if (::pipe2 (fds, O_NONBLOCK | O_CLOEXEC) != 0)
        return;

    readFd = fds[0];
    writeFd = fds[1];
    juce::LinuxEventLoop::registerFdCallback (readFd, [this] (int) { drainAndCall(); });
}

ZLMessageThreadWakeup::~ZLMessageThreadWakeup()
{
    if (readFd < 0)
        return;

    // The loop must stop watching the descriptor before its number is closed and can be reused.
    juce::LinuxEventLoop::unregisterFdCallback (readFd);
    ::close (readFd);
    ::close (writeFd);
}

void ZLMessageThreadWakeup::signal() noexcept
{
    if (writeFd < 0)
        return;

    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (writeFd, &byte, 1); // a full pipe is awake already
}

void ZLMessageThreadWakeup::drainAndCall()
{
    char bytes[64];
    // Draining first merges waiting signals into one call, while a signal raised during the
    // callback leaves a new byte for another.
    while (::read (readFd, bytes, sizeof (bytes)) > 0)
    {
    }

    if (callback)
        callback();
}
