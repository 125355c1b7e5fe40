#pragma once

/** Which of the program's threads is running, answered without taking a lock.

    The framework answers "is this the message thread" under a plain mutex that the message thread
    takes on every turn of its loop; a real-time thread must never wait for it. Here a thread is
    marked once: the message thread at start, the audio device's thread in its first callback. A
    thread that nobody marked asks the framework once, while a message manager exists, and keeps
    the answer.

    Safe from any thread.
*/
class ZLThreadRole
{
public:
    ZLThreadRole() = delete;

    /** Marks the calling thread as the message thread. */
    static void markMessageThread() noexcept;

    /** Marks the calling thread as the audio thread, which is never the message thread. */
    static void markAudioThread() noexcept;

    /** True on the message thread. Takes no lock once the thread is marked or has asked once. */
    static bool isMessageThread() noexcept;

    /** True on a thread marked as the audio thread; never asks the framework. */
    static bool isAudioThread() noexcept;
};
