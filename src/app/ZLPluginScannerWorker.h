#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <deque>
#include <mutex>

/** The scanner child's end of the channel: scans one plug-in file per request and answers with the
    descriptions it found.

    The program builds one at start-up and lets it look at the command line; when the scanner id is
    there the process stays a windowless scanner until the channel closes, and then stops its message
    loop so the process quits.
*/
class ZLPluginScannerWorker : private juce::ChildProcessWorker, private juce::AsyncUpdater
{
public:
    ZLPluginScannerWorker();
    ~ZLPluginScannerWorker() override;

    /** True when the command line carries the id and the channel to the parent is open; message thread. */
    using juce::ChildProcessWorker::initialiseFromCommandLine;

    /** Scans the file a request names; an unknown format, or one that must create plug-ins on the
        message thread while this is another thread, gives nothing. */
    juce::OwnedArray<juce::PluginDescription> scanRequest (const juce::MemoryBlock& request);

    /** Sends one answer with these descriptions. */
    void sendDescriptions (const juce::OwnedArray<juce::PluginDescription>& descriptions);

private:
    void handleMessageFromCoordinator (const juce::MemoryBlock& request) override;
    void handleConnectionLost() override;
    void handleAsyncUpdate() override;

    std::mutex mutex;
    std::deque<juce::MemoryBlock> pendingRequests;
    juce::AudioPluginFormatManager formatManager;

    JUCE_DECLARE_NON_COPYABLE (ZLPluginScannerWorker)
};
