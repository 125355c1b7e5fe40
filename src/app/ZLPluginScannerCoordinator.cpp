#include "app/ZLPluginScannerCoordinator.h"

#include "app/ZLPluginScannerChannel.h"
#include "app/platform/ZLChildProcesses.h"

#include <algorithm>

ZLPluginScannerCoordinator::ZLPluginScannerCoordinator (const juce::File& executable, int connectionTimeoutMs)
{
    if (!executable.existsAsFile())
        return;

    // The launch starts the child on this thread: the one child that appears is ours.
    const auto before = ZLChildProcesses::childrenOfThisThread();

    // The child's output goes nowhere: nobody reads it, and a chatty plug-in must not stall the
    // child on a full pipe.
    childStarted =
        launchWorkerProcess (executable, ZLPluginScannerChannel::commandLineId, connectionTimeoutMs, 0);

    std::vector<int> started;
    for (const auto pid : ZLChildProcesses::childrenOfThisThread())
        if (std::find (before.begin(), before.end(), pid) == before.end())
            started.push_back (pid);

    if (started.size() == 1)
        childProcessId = started.front();
}

ZLPluginScannerCoordinator::~ZLPluginScannerCoordinator()
{
    // Close the channel while this object is still whole: the channel thread may be delivering an
    // answer or a lost connection right now.
    killWorkerProcess();

    // A child stuck in a plug-in never gets to act on the quit request; end it from here.
    if (childProcessId != 0)
        ZLChildProcesses::endAndCollect (childProcessId);

    const std::lock_guard<std::mutex> lock (mutex);
    answer.reset();
}

bool ZLPluginScannerCoordinator::hasChildEnded() const
{
    return childProcessId != 0 && ZLChildProcesses::hasEnded (childProcessId);
}

bool ZLPluginScannerCoordinator::sendScanRequest (const juce::String& formatName,
                                                  const juce::String& fileOrIdentifier)
{
    if (! childStarted)
        return false;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        interrupted = false;

        if (connectionLost)
            return false;
    }

    return sendMessageToWorker (ZLPluginScannerChannel::makeRequest (formatName, fileOrIdentifier));
}

ZLPluginScannerCoordinator::WaitResult
ZLPluginScannerCoordinator::waitForAnswer (std::chrono::milliseconds timeout,
                                           std::unique_ptr<juce::XmlElement>& answerOut)
{
    std::unique_lock<std::mutex> lock (mutex);
    answerReady.wait_for (lock, timeout, [this] { return interrupted || connectionLost || answerArrived; });

    if (interrupted)
    {
        interrupted = false;
        return WaitResult::interrupted;
    }

    if (connectionLost)
    {
        connectionLost = false;
        return WaitResult::connectionLost;
    }

    if (answerArrived)
    {
        answerArrived = false;
        answerOut = std::move (answer);
        return WaitResult::answerArrived;
    }

    return WaitResult::timedOut;
}

void ZLPluginScannerCoordinator::interrupt()
{
    const std::lock_guard<std::mutex> lock (mutex);
    interrupted = true;
    answerReady.notify_one();
}

void ZLPluginScannerCoordinator::handleMessageFromWorker (const juce::MemoryBlock& message)
{
    auto parsed = ZLPluginScannerChannel::parseAnswer (message);

    const std::lock_guard<std::mutex> lock (mutex);
    answer = std::move (parsed);
    answerArrived = true;
    answerReady.notify_one();
}

void ZLPluginScannerCoordinator::handleConnectionLost()
{
    const std::lock_guard<std::mutex> lock (mutex);
    connectionLost = true;
    answerReady.notify_one();
}
