#include "app/ZLOutOfProcessScanner.h"

#include "app/ZLPluginScannerChannel.h"
#include "app/ZLPluginScannerCoordinator.h"

ZLOutOfProcessScanner::ZLOutOfProcessScanner()
    : childExecutable (getScannerExecutable())
{
}

ZLOutOfProcessScanner::~ZLOutOfProcessScanner()
{
    const std::lock_guard<std::mutex> requestLock (requestMutex);
    takeCoordinator().reset();
}

bool ZLOutOfProcessScanner::findPluginTypesFor (juce::AudioPluginFormat& format,
                                                juce::OwnedArray<juce::PluginDescription>& result,
                                                const juce::String& fileOrIdentifier)
{
    return scanInChildProcess (format.getName(), fileOrIdentifier, result);
}

void ZLOutOfProcessScanner::scanFinished()
{
    stopRequested = false;

    const std::lock_guard<std::mutex> requestLock (requestMutex);
    takeCoordinator().reset();

    const std::lock_guard<std::mutex> lock (mutex);
    childUnavailable = false;
}

void ZLOutOfProcessScanner::interrupt()
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (coordinator != nullptr)
        coordinator->interrupt();
}

void ZLOutOfProcessScanner::setChildExecutable (const juce::File& executable)
{
    const std::lock_guard<std::mutex> lock (mutex);
    childExecutable = executable;
}

juce::File ZLOutOfProcessScanner::getChildExecutable() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return childExecutable;
}

bool ZLOutOfProcessScanner::shouldGiveUp() const
{
    if (auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob(); job != nullptr && job->shouldExit())
        return true;

    return stopRequested.load();
}

std::unique_ptr<ZLPluginScannerCoordinator> ZLOutOfProcessScanner::takeCoordinator()
{
    // Ending a child can take a moment; it happens outside the lock so interrupt() never waits for it.
    const std::lock_guard<std::mutex> lock (mutex);
    return std::move (coordinator);
}

bool ZLOutOfProcessScanner::scanInChildProcess (const juce::String& formatName,
                                                const juce::String& fileOrIdentifier,
                                                juce::OwnedArray<juce::PluginDescription>& result)
{
    if (shouldGiveUp())
        return true;

    // Requests carry no identity, so two scanning threads must never share the child at once.
    const std::lock_guard<std::mutex> requestLock (requestMutex);
    bool freshChild = false;

    {
        const std::lock_guard<std::mutex> lock (mutex);

        // Once our own child failed to start, the rest of the scan would only fail the same way.
        if (childUnavailable)
            return true;

        freshChild = coordinator == nullptr;
    }

    if (freshChild)
    {
        // Starting a child can take a while; interrupt() must not wait for it.
        auto started = std::make_unique<ZLPluginScannerCoordinator> (getChildExecutable());

        const std::lock_guard<std::mutex> lock (mutex);
        coordinator = std::move (started);
    }

    ZLPluginScannerCoordinator* child = nullptr;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        child = coordinator.get();
    }

    // The coordinator is replaced only under requestMutex, so child stays valid until we drop it.
    if (! child->sendScanRequest (formatName, fileOrIdentifier))
    {
        takeCoordinator().reset();

        if (freshChild)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            childUnavailable = true;
        }

        return true;
    }

    for (;;)
    {
        if (shouldGiveUp())
        {
            takeCoordinator().reset();
            return true;
        }

        std::unique_ptr<juce::XmlElement> answer;

        switch (child->waitForAnswer (std::chrono::milliseconds (answerWaitMilliseconds), answer))
        {
            case ZLPluginScannerCoordinator::WaitResult::timedOut:
                continue;

            case ZLPluginScannerCoordinator::WaitResult::interrupted:
            case ZLPluginScannerCoordinator::WaitResult::connectionLost:
                // Requests carry no number, so a child that may still answer the abandoned request
                // must not be asked about the next file.
                takeCoordinator().reset();
                return true;

            case ZLPluginScannerCoordinator::WaitResult::answerArrived:
                if (answer != nullptr)
                    ZLPluginScannerChannel::readDescriptions (*answer, result);

                return true;
        }
    }
}
