#pragma once

#include <juce_core/juce_core.h>

/** Real-time scheduling for the audio device's thread.

    The framework starts the device's thread at a raised normal priority, which a busy desktop still
    preempts. The thread asks for first-in-first-out real-time scheduling itself, once, at a priority
    within what the system lets this user have (RLIMIT_RTPRIO, the audio group's "rtprio" limit);
    where the system refuses, the thread goes on as it was. The answer is kept for the settings
    panel.
*/
class ZLAudioThreadPriority
{
public:
    ZLAudioThreadPriority() = delete;

    /** The priority asked for when the limit allows it (1 is the lowest, 99 the highest). */
    static constexpr int wantedPriority = 70;

    enum class Outcome
    {
        notAsked, // no audio thread has run yet
        granted,
        refused
    };

    struct Answer
    {
        Outcome outcome = Outcome::notAsked;
        int priority = 0; // the real-time priority granted, 0 otherwise
    };

    /** The priority to ask for under a real-time limit (RLIM_INFINITY for none). A limit of 0 leaves
        only privileged processes a real-time priority; they are asked at the wanted priority. */
    static int priorityWithinLimit (unsigned long long limit) noexcept;

    /** The priority to ask for under this process's own real-time limit. */
    static int priorityForThisProcess() noexcept;

    /** Asks for real-time scheduling for the calling thread, keeps and returns the answer. Refused
        quietly. Call from the audio thread itself. */
    static Answer requestForCallingThread() noexcept;

    /** The answer the audio thread last got. Safe from any thread. */
    static Answer getLastAnswer() noexcept;

    /** The settings panel's line about the audio thread's scheduling. */
    static juce::String describe (Answer answer);
};
