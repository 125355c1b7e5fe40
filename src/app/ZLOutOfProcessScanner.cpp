#include "app/ZLOutOfProcessScanner.h"

#include "app/ZLPluginScannerChannel.h"
#include "app/ZLPluginScannerCoordinator.h"

#include <algorithm>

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

void ZLOutOfProcessScanner::setFileDeadline (std::chrono::milliseconds deadline)
{
    const std::lock_guard<std::mutex> lock (mutex);
    fileDeadline = deadline;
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
    // Requests carry no identity, so two scanning threads must never share the child at once.
    const std::lock_guard<std::mutex> requestLock (requestMutex);

    // A child that dies is no verdict on the file, nor on the files after it: each file gets its own
    // tries, each with a fresh child.
    for (int attempt = 0; attempt < triesPerFile; ++attempt)
        if (tryInChild (formatName, fileOrIdentifier, result) == Outcome::handled)
            break;

    return true;
}

ZLOutOfProcessScanner::Outcome
ZLOutOfProcessScanner::tryInChild (const juce::String& formatName, const juce::String& fileOrIdentifier,
                                   juce::OwnedArray<juce::PluginDescription>& result)
{
    if (shouldGiveUp())
        return Outcome::handled;

    std::chrono::milliseconds deadline{};
    bool needsChild = false;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        deadline = fileDeadline;
        needsChild = coordinator == nullptr;
    }

    if (needsChild)
    {
        // Starting a child can take a while; interrupt() must not wait for it.
        auto started = std::make_unique<ZLPluginScannerCoordinator> (getChildExecutable(),
                                                                     connectionTimeoutMilliseconds);

        const std::lock_guard<std::mutex> lock (mutex);
        coordinator = std::move (started);
    }

    ZLPluginScannerCoordinator* child = nullptr;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        child = coordinator.get();
    }

    // The coordinator is replaced only under requestMutex, so child stays valid until we drop it.
    if (child->hasChildEnded() || !child->sendScanRequest (formatName, fileOrIdentifier))
    {
        takeCoordinator().reset();
        return Outcome::childLost;
    }

    const auto giveUpAt = std::chrono::steady_clock::now() + deadline;

    for (;;)
    {
        if (shouldGiveUp())
        {
            takeCoordinator().reset();
            return Outcome::handled;
        }

        const auto now = std::chrono::steady_clock::now();

        // A child stuck inside a plug-in never answers, and its channel may look alive for ever.
        if (now >= giveUpAt)
        {
            takeCoordinator().reset();
            return Outcome::handled;
        }

        const auto slice = std::min (std::chrono::milliseconds (answerPollMilliseconds),
                                     std::chrono::duration_cast<std::chrono::milliseconds> (giveUpAt - now) +
                                         std::chrono::milliseconds (1));
        std::unique_ptr<juce::XmlElement> answer;

        switch (child->waitForAnswer (slice, answer))
        {
            case ZLPluginScannerCoordinator::WaitResult::timedOut:
                // The channel notices a dead child only after a while; the process table at once.
                if (child->hasChildEnded())
                {
                    takeCoordinator().reset();
                    return Outcome::childLost;
                }
                continue;

            case ZLPluginScannerCoordinator::WaitResult::interrupted:
                // Requests carry no number, so a child that may still answer the abandoned request
                // must not be asked about the next file.
                takeCoordinator().reset();
                return Outcome::handled;

            case ZLPluginScannerCoordinator::WaitResult::connectionLost:
                takeCoordinator().reset();
                return Outcome::childLost;

            case ZLPluginScannerCoordinator::WaitResult::answerArrived:
                if (answer != nullptr)
                    ZLPluginScannerChannel::readDescriptions (*answer, result);

                return Outcome::handled;
        }
    }
}
