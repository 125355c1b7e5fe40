#pragma once

#include <functional>

/** Holds back the notifications raised on the message thread while it lives there and delivers
    them, in the order they were raised, when the outermost one on the thread ends.

    Operations that change the model under the callback lock or a riff's lock open one before
    they take the lock, so that the listeners (panels that repaint, the manager's host updates) run
    after the lock is released and the audio thread never waits for them. The listeners hear the
    same calls in the same order; only later.

    Nests. Made on any other thread it does nothing: notifications raised there are posted anyway.
*/
class ZLNotificationDeferral
{
public:
    ZLNotificationDeferral();
    ~ZLNotificationDeferral();

    ZLNotificationDeferral (const ZLNotificationDeferral&) = delete;
    ZLNotificationDeferral& operator= (const ZLNotificationDeferral&) = delete;

    /** Opens one without an object, for a holder whose scope is not a block (a riff's lock): returns
        whether it holds, and a true answer is paired with one call of close(). */
    static bool open() noexcept;
    static void close();

    /** Whether one is open on this thread. */
    static bool isHolding() noexcept;

    /** Keeps a delivery until the outermost deferral ends. Only while isHolding(). */
    static void hold (std::function<void()> delivery);

private:
    bool holding;
};
