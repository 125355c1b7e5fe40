#pragma once

/** Real-time scheduling for the sound server client's thread that carries the program's sound.

    Through a sound server's ALSA plug-in, each block the audio thread writes is passed on to the
    server by the client library's own event-loop thread in this process, which the library starts
    at normal priority. On a busy machine that thread waits behind other work while the real-time
    audio thread has long written its block: the server's buffer of a few blocks runs dry and the
    sound stops until the plug-in has reconnected. The thread is given the audio
    thread's scheduling one step lower, where the system grants it, and left as it is where not.

    Message thread, once the audio device is open (the plug-in starts the thread when it opens).
*/
class ZLSoundServerClientPriority
{
public:
    ZLSoundServerClientPriority() = delete;

    /** The name the sound server's client library gives its event-loop thread. */
    static constexpr const char* clientThreadName = "threaded-ml";

    /** Gives every thread of this process with the client thread's name that does not yet run in
        real time first-in-first-out scheduling; returns how many it raised. Refused quietly. */
    static int raiseClientThreads() noexcept;
};
