#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Wakes the message thread from any thread without waiting and without allocating: a byte
    written into a non-blocking pipe that the message loop watches, so the callback runs on the
    message thread at its next turn. The audio thread can raise it; JUCE's own message queue
    takes a lock and may grow an array on every post, which the audio thread must not do.

    Build and destroy it on the message thread; `signal` is safe from any thread.
*/
class ZLMessageThreadWakeup
{
public:
    /** Registers the pipe with the message loop; the callback runs on the message thread. */
    explicit ZLMessageThreadWakeup (std::function<void()> onMessageThread);
    ~ZLMessageThreadWakeup();

    ZLMessageThreadWakeup (const ZLMessageThreadWakeup&) = delete;
    ZLMessageThreadWakeup& operator= (const ZLMessageThreadWakeup&) = delete;

    /** Asks for one call of the callback. Never blocks: a full pipe already holds a wake-up.
        Safe from any thread, real-time safe. */
    void signal() noexcept;

    /** False when the pipe could not be made; signal then does nothing. */
    bool isValid() const noexcept { return readFd >= 0; }

private:
    void drainAndCall();

    std::function<void()> callback;
    int readFd = -1;
    int writeFd = -1;
};
