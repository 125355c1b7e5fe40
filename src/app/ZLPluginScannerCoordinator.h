#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

/** The application's end of the channel to one scanner child: starts the child, sends it one request
    at a time and hands the answer to the thread that waits for it.

    The handlers run on the channel's own thread; everything else is safe from any thread. Deleting
    the coordinator tells the child to quit and closes the channel.
*/
class ZLPluginScannerCoordinator : private juce::ChildProcessCoordinator
{
public:
    /** Starts the given executable as the scanner child when it names an existing file; otherwise no
        child is started and every request fails. A child that has not opened its end of the
        channel within connectionTimeoutMs counts as lost. */
    ZLPluginScannerCoordinator (const juce::File& executable, int connectionTimeoutMs);

    /** Closes the channel and ends the child for good, also one stuck inside a plug-in. */
    ~ZLPluginScannerCoordinator() override;

    /** True when the child was started and its channel opened. */
    bool isChildStarted() const noexcept { return childStarted; }

    /** True when the child process is known to have ended (crashed or quit); the channel may not
        have noticed yet. */
    bool hasChildEnded() const;

    /** Sends the request for one file; false when there is no child or the channel is closed.
        Clears an interruption left over from an earlier request. */
    bool sendScanRequest (const juce::String& formatName, const juce::String& fileOrIdentifier);

    /** What a wait for the child ended with; tested in this order when several hold. */
    enum class WaitResult
    {
        timedOut,
        interrupted,
        connectionLost,
        answerArrived
    };

    /** Waits up to the given time for an answer, a lost channel or an interruption, and clears the
        flag it reports. With an answer, answer receives it (null when its text was no XML). */
    WaitResult waitForAnswer (std::chrono::milliseconds timeout, std::unique_ptr<juce::XmlElement>& answer);

    /** Wakes a thread waiting for the answer; it gives up on the current request. */
    void interrupt();

private:
    void handleMessageFromWorker (const juce::MemoryBlock& message) override;
    void handleConnectionLost() override;

    std::mutex mutex;
    std::condition_variable answerReady;
    std::unique_ptr<juce::XmlElement> answer;
    bool connectionLost = false;
    bool answerArrived = false;
    bool interrupted = false;
    bool childStarted = false;
    int childProcessId = 0; // 0 when the system could not say which process the child is

    JUCE_DECLARE_NON_COPYABLE (ZLPluginScannerCoordinator)
};
