#pragma once

#include "AppTestFolders.h"

#include "app/ZLOutOfProcessScanner.h"
#include "support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

// What the scanner tests share: the scanner child built beside them, our own sine instrument, the
// bundles that crash, hang or answer late, and a temporary VST3 folder to install them into.
namespace kestro::test
{
inline juce::File scannerChildExecutable()
{
    return juce::File (KESTRO_SCANNER_CHILD);
}

inline juce::File builtSineBundle()
{
    // The binary lives in <bundle>/Contents/x86_64-linux.
    return juce::File (KESTRO_TEST_SINE_BINARY_DIR).getParentDirectory().getParentDirectory();
}

/** "crash", "hang", "slow" or "stall". */
inline juce::File builtMisbehavingBundle (const juce::String& kind)
{
    const auto name = "KestroTest" + kind.substring (0, 1).toUpperCase() + kind.substring (1);
    return juce::File (KESTRO_TEST_BAD_BUNDLES_DIR).getChildFile (name + ".vst3");
}

inline constexpr const char* sineName = "Kestro Test Sine";

inline int triesPerFileForTest()
{
    return ZLOutOfProcessScanner::triesPerFile;
}

/** Scanner children of this process that are still running (a crashed or finished child that was not
    reaped yet does not count). */
inline int runningScannerChildren()
{
    int running = 0;
    const auto self = juce::File ("/proc/self/task");

    for (const auto& task : self.findChildFiles (juce::File::findDirectories, false))
    {
        juce::StringArray children;
        children.addTokens (task.getChildFile ("children").loadFileAsString(), " \n", "");
        children.removeEmptyStrings();

        for (const auto& pid : children)
        {
            const auto proc = juce::File ("/proc").getChildFile (pid);
            const auto stat = proc.getChildFile ("stat").loadFileAsString();
            const auto state = stat.fromLastOccurrenceOf (")", false, false).trim().substring (0, 1);

            if (proc.getChildFile ("comm").loadFileAsString().trim().startsWith ("kestro_scanner") &&
                state != "Z")
                ++running;
        }
    }

    return running;
}
inline constexpr const char* sineManufacturer = "Zephlorvane";

/** A temporary VST3 folder; bundles are copied in on request and everything goes with the object. */
class TestVst3Folder
{
public:
    const juce::File& get() const { return scratch.get(); }

    /** Copies a built bundle in and returns the copy. */
    juce::File install (const juce::File& bundle) const
    {
        const auto target = get().getChildFile (bundle.getFileName());
        bundle.copyDirectoryTo (target);
        return target;
    }

    juce::File installSine() const { return install (builtSineBundle()); }
    juce::File installMisbehaving (const juce::String& kind) const
    {
        return install (builtMisbehavingBundle (kind));
    }

    /** A folder named like a bundle that holds only a text file. */
    juce::File installNotAPlugin() const
    {
        const auto bundle = get().getChildFile ("NotAPlugin.vst3");
        bundle.createDirectory();
        bundle.getChildFile ("readme.txt").replaceWithText ("This is not a plug-in.");
        return bundle;
    }

    juce::FileSearchPath searchPath() const { return juce::FileSearchPath (get().getFullPathName()); }

private:
    ScratchFolder scratch;
};

/** While it lives, the "stall" bundle's second look (on the child's message thread) waits; it lets
    such a child go when the object goes. */
class StallRelease
{
public:
    StallRelease()
        : releaseFile (appTestRoot().getChildFile ("stall-releases").getNonexistentChildFile ("release", ""))
    {
        releaseFile.getParentDirectory().createDirectory();
        ::setenv ("KESTRO_TEST_STALL_RELEASE", releaseFile.getFullPathName().toRawUTF8(), 1);
    }

    ~StallRelease()
    {
        releaseFile.create();
        ::unsetenv ("KESTRO_TEST_STALL_RELEASE");
    }

private:
    juce::File releaseFile;
};

/** A scan of one file through a list, the way the list's own scans call the custom scanner. */
struct FileScanResult
{
    juce::OwnedArray<juce::PluginDescription> found;
    bool blacklisted = false;
};

inline FileScanResult scanFileHere (juce::KnownPluginList& list, const juce::File& file)
{
    FileScanResult result;
    juce::VST3PluginFormat format;
    list.scanAndAddFile (file.getFullPathName(), false, result.found, format);
    result.blacklisted = list.getBlacklistedFiles().contains (file.getFullPathName());
    return result;
}

/** Runs work on a thread of its own while this (message) thread keeps the message loop going, the
    way the program scans: the channel reports some losses through the message thread. */
template <typename Work>
void offMessageThread (Work&& work)
{
    std::atomic<bool> done { false };
    std::thread worker ([&]
                        {
                            work();
                            done = true;
                        });
    pumpUntil ([&] { return done.load(); }, 10 * 60 * 1000);
    worker.join();
}

/** One file scanned the way the program scans it: away from the message thread. */
inline FileScanResult scanFile (juce::KnownPluginList& list, const juce::File& file)
{
    FileScanResult result;
    offMessageThread ([&] { result = scanFileHere (list, file); });
    return result;
}

/** The framework's coordinator with nothing of ours on top: sees the child's answers byte for byte. */
class RawScannerCoordinator : public juce::ChildProcessCoordinator
{
public:
    ~RawScannerCoordinator() override { killWorkerProcess(); }

    bool launch() { return launchWorkerProcess (scannerChildExecutable(), "kestropluginscanner", 0, 0); }

    bool send (const juce::MemoryBlock& request) { return sendMessageToWorker (request); }

    /** Waits (bounded, for safety only) until n answers have come; returns them. */
    std::vector<juce::MemoryBlock> waitForAnswers (size_t n)
    {
        std::unique_lock<std::mutex> lock (mutex);
        ready.wait_for (lock, std::chrono::seconds (60), [&] { return answers.size() >= n || lost; });
        return answers;
    }

private:
    void handleMessageFromWorker (const juce::MemoryBlock& message) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        answers.push_back (message);
        ready.notify_all();
    }

    void handleConnectionLost() override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        lost = true;
        ready.notify_all();
    }

    std::mutex mutex;
    std::condition_variable ready;
    std::vector<juce::MemoryBlock> answers;
    bool lost = false;
};
} // namespace kestro::test
