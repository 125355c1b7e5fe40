#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

class ZLPluginScannerCoordinator;

/** Scans every plug-in file of a known-plug-in list in a child process, so a plug-in that crashes or
    misbehaves while it is loaded costs only its own file.

    One child serves all files of a scan. A child that cannot be reached or is lost is replaced by a
    fresh one, for another try at the same file (up to `triesPerFile`) and for every later file; a
    file whose child does not answer within the file deadline is given up and its child ended. A
    file given up is reported as not scanned, never blacklisted, and the scan goes on.

    The scan calls run on whatever thread scans the list; `interrupt` and `stopRequested` may be
    used from any thread.
*/
class ZLOutOfProcessScanner : public juce::KnownPluginList::CustomScanner
{
public:
    ZLOutOfProcessScanner();
    /** Ends the child, if one runs. */
    ~ZLOutOfProcessScanner() override;

    /** Scans one file in the child. Always true: a file is never blacklisted here, because neither
        a crash, a silent child nor a child that cannot start says the file is bad; such files come
        back empty. */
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

    /** How long a file may take in the child before it is given up; the program's own unless set.
        Safe from any thread. */
    void setFileDeadline (std::chrono::milliseconds deadline);

    /** The time a file may take in the child. */
    static constexpr int fileDeadlineMilliseconds = 30000;

    /** How often one file is sent to a fresh child when the child could not be reached or was lost. */
    static constexpr int triesPerFile = 2;

    /** How long a new child may take to open its end of the channel; also how long the channel
        waits for a sign of life from a running child. */
    static constexpr int connectionTimeoutMilliseconds = 2000;

    /** How often a wait for the answer looks at the child's process and the stop requests. */
    static constexpr int answerPollMilliseconds = 50;

    /** Set to stop a running scan: every further file returns at once with nothing. Cleared when the
        scan finishes. */
    std::atomic<bool> stopRequested { false };

private:
    enum class Outcome
    {
        handled,  // answered, or given up for good (stopped, interrupted, past its deadline)
        childLost // the child could not be reached or was lost: worth another try with a fresh one
    };

    Outcome tryInChild (const juce::String& formatName, const juce::String& fileOrIdentifier,
                        juce::OwnedArray<juce::PluginDescription>& result);
    bool shouldGiveUp() const;
    std::unique_ptr<ZLPluginScannerCoordinator> takeCoordinator();

    std::mutex requestMutex; // one request at a time, whichever thread scans the list
    mutable std::mutex mutex;
    std::unique_ptr<ZLPluginScannerCoordinator> coordinator;
    juce::File childExecutable;
    std::chrono::milliseconds fileDeadline{fileDeadlineMilliseconds};

    JUCE_DECLARE_NON_COPYABLE (ZLOutOfProcessScanner)
};
