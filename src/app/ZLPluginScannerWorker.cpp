#include "app/ZLPluginScannerWorker.h"

#include "app/ZLPluginScannerChannel.h"

ZLPluginScannerWorker::ZLPluginScannerWorker()
{
    formatManager.addDefaultFormats();
}

ZLPluginScannerWorker::~ZLPluginScannerWorker()
{
    cancelPendingUpdate();
}

void ZLPluginScannerWorker::handleMessageFromCoordinator (const juce::MemoryBlock& request)
{
    if (request.isEmpty())
        return;

    const std::lock_guard<std::mutex> lock (mutex);
    auto descriptions = scanRequest (request);

    if (! descriptions.isEmpty())
    {
        sendDescriptions (descriptions);
        return;
    }

    // Nothing found here may only mean the format wants the message thread: try again there, which
    // also sends the one answer this request is owed.
    pendingRequests.push_back (request);
    triggerAsyncUpdate();
}

void ZLPluginScannerWorker::handleConnectionLost()
{
    // A plug-in stuck in a scan would keep this process alive for ever (quitting waits for the
    // channel's thread); with nobody left to answer, leave at once instead.
    std::unique_lock<std::mutex> lock (mutex, std::try_to_lock);

    if (! lock.owns_lock())
        juce::Process::terminate();

    lock.unlock();
    juce::MessageManager::getInstance()->stopDispatchLoop();
}

void ZLPluginScannerWorker::handleAsyncUpdate()
{
    for (;;)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (pendingRequests.empty())
            return;

        sendDescriptions (scanRequest (pendingRequests.front()));
        pendingRequests.pop_front();
    }
}

juce::OwnedArray<juce::PluginDescription>
ZLPluginScannerWorker::scanRequest (const juce::MemoryBlock& request)
{
    juce::String formatName, fileOrIdentifier;
    ZLPluginScannerChannel::readRequest (request, formatName, fileOrIdentifier);

    juce::PluginDescription description;
    description.fileOrIdentifier = fileOrIdentifier;
    description.uniqueId = 0;
    description.deprecatedUid = 0;

    juce::OwnedArray<juce::PluginDescription> found;

    for (auto* format : formatManager.getFormats())
    {
        if (format->getName() != formatName)
            continue;

        if (! format->requiresUnblockedMessageThreadDuringCreation (description)
            || juce::MessageManager::getInstance()->isThisTheMessageThread())
            format->findAllTypesForFile (found, fileOrIdentifier);

        break;
    }

    return found;
}

void ZLPluginScannerWorker::sendDescriptions (const juce::OwnedArray<juce::PluginDescription>& descriptions)
{
    sendMessageToCoordinator (ZLPluginScannerChannel::makeAnswer (descriptions));
}
