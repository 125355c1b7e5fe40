#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <mutex>

class ZLPluginScannerCoordinator;

/** Scans every plug-in file of a known-plug-in list in a child process, so a plug-in that crashes or
    misbehaves while it is loaded costs only its own file.

    One child serves all files of a scan; a crash or a lost channel starts a fresh one for the next
    file. The scan calls run on whatever thread scans the list; `interrupt` and `stopRequested` may be
    used from any thread.
*/
class ZLOutOfProcessScanner : public juce::KnownPluginList::CustomScanner
{
public:
    ZLOutOfProcessScanner();
    /** Ends the child, if one runs. */
    ~ZLOutOfProcessScanner() override;

    /** Scans one file in the child. Always true: a file is never blacklisted here, because neither
        a crash nor a child that cannot start says the file is bad; such files come back empty. */
    bool findPluginTypesFor (juce::AudioPluginFormat& format,
                             juce::OwnedArray<juce::PluginDescription>& result,
                             const juce::String& fileOrIdentifier) override;

    /** A scan has ended: clears `stopRequested` and ends the child. */
    void scanFinished() override;

    /** Makes a scan that waits for the child's answer give up on the current file. The child is then
        replaced, so its late answer can never be taken for the next file. Safe from any thread. */
    void interrupt();

    /** Sends one request to the child and collects its answer into result. True when the file was
        handled (with or without results). */
    bool scanInChildProcess (const juce::String& formatName, const juce::String& fileOrIdentifier,
                             juce::OwnedArray<juce::PluginDescription>& result);

    /** The executable started as the child; the program's own unless set. Safe from any thread. */
    void setChildExecutable (const juce::File& executable);
    juce::File getChildExecutable() const;

    /** How long one wait for the child's answer lasts before the stop requests are looked at again. */
    static constexpr int answerWaitMilliseconds = 30000;

    /** Set to stop a running scan: every further file returns at once with nothing. Cleared when the
        scan finishes. */
    std::atomic<bool> stopRequested { false };

private:
    bool shouldGiveUp() const;
    std::unique_ptr<ZLPluginScannerCoordinator> takeCoordinator();

    std::mutex requestMutex; // one request at a time, whichever thread scans the list
    mutable std::mutex mutex;
    std::unique_ptr<ZLPluginScannerCoordinator> coordinator;
    juce::File childExecutable;
    bool childUnavailable = false; // our own child could not be started during this scan

    JUCE_DECLARE_NON_COPYABLE (ZLOutOfProcessScanner)
};
