#include "PluginScannerTestSupport.h"

#include "support/FailFast.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The out-of-process scanner installed in a known-plug-in list, scanning real bundles in the real
// scanner child.
using namespace kestro::test;

namespace
{
class OutOfProcessScan : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (scannerChildExecutable().existsAsFile());
        ASSERT_TRUE (builtSineBundle().isDirectory());
        auto owned = std::make_unique<ZLOutOfProcessScanner>();
        scanner = owned.get();
        scanner->setChildExecutable (scannerChildExecutable());
        list.setCustomScanner (std::move (owned));
    }

    /** Scans the whole test folder off the message thread; returns the files that gave nothing. */
    juce::StringArray scanFolder()
    {
        juce::StringArray failed;
        offMessageThread ([&]
                          {
                              juce::VST3PluginFormat format;
                              juce::PluginDirectoryScanner directoryScan (list, format, folder.searchPath(), true,
                                                                          {}, true);
                              juce::String current;

                              while (directoryScan.scanNextFile (false, current))
                              {
                              }

                              failed = directoryScan.getFailedFiles();
                          });
        return failed;
    }

    /** Runs fileScan on another thread and keeps calling poke until it returns. */
    template <typename FileScan, typename Poke>
    static FileScanResult scanWhilePoking (FileScan&& fileScan, Poke&& poke)
    {
        FileScanResult result;
        std::atomic<bool> done { false };
        std::thread scanning ([&]
                              {
                                  result = fileScan();
                                  done = true;
                              });

        while (! done.load())
        {
            poke();
            pumpFor (5);
        }

        scanning.join();
        return result;
    }

    juce::KnownPluginList list;
    ZLOutOfProcessScanner* scanner = nullptr;
    TestVst3Folder folder;
};
} // namespace

TEST_F (OutOfProcessScan, FolderScanFindsTheSineAndSurvivesTheCrashingBundle)
{
    const auto sine = folder.installSine();
    const auto crash = folder.installMisbehaving ("crash");
    const auto notAPlugin = folder.installNotAPlugin();

    const auto failed = scanFolder();

    const auto types = list.getTypes();
    ASSERT_EQ (types.size(), 1);
    EXPECT_EQ (types[0].name, sineName);
    EXPECT_EQ (types[0].manufacturerName, sineManufacturer);
    EXPECT_TRUE (types[0].isInstrument);
    EXPECT_EQ (types[0].fileOrIdentifier, sine.getFullPathName());

    EXPECT_TRUE (list.getBlacklistedFiles().isEmpty());
    EXPECT_TRUE (failed.contains (crash.getFullPathName()));
    EXPECT_TRUE (failed.contains (notAPlugin.getFullPathName()));
}

TEST_F (OutOfProcessScan, CrashCostsOnlyItsOwnFileAndAFreshChildScansTheNext)
{
    const auto sine = folder.installSine();
    const auto crash = folder.installMisbehaving ("crash");

    for (int round = 0; round < 2; ++round)
    {
        const auto crashed = scanFile (list, crash);
        EXPECT_TRUE (crashed.found.isEmpty());
        EXPECT_FALSE (crashed.blacklisted);

        const auto next = scanFile (list, sine);
        ASSERT_EQ (next.found.size(), 1) << "round " << round;
        EXPECT_EQ (next.found[0]->name, sineName);
    }
}

TEST_F (OutOfProcessScan, StopRequestedSkipsEveryFileUntilTheScanFinishes)
{
    const auto sine = folder.installSine();
    scanner->stopRequested = true;

    const auto skipped = scanFile (list, sine);
    EXPECT_TRUE (skipped.found.isEmpty());
    EXPECT_FALSE (skipped.blacklisted);

    list.scanFinished();
    EXPECT_FALSE (scanner->stopRequested.load());
    EXPECT_EQ (scanFile (list, sine).found.size(), 1);
}

TEST_F (OutOfProcessScan, InterruptedFileNeverHandsItsLateAnswerToTheNextFile)
{
    const auto sine = folder.installSine();
    const auto slow = folder.installMisbehaving ("slow");

    const auto interrupted =
        scanWhilePoking ([&] { return scanFileHere (list, slow); }, [&] { scanner->interrupt(); });
    EXPECT_TRUE (interrupted.found.isEmpty());
    EXPECT_FALSE (interrupted.blacklisted);

    // A child kept after the interruption would answer "nothing" for the slow bundle in a few
    // seconds (it scans a file without results twice); give that late answer time to arrive.
    std::this_thread::sleep_for (std::chrono::seconds (6));

    const auto next = scanFile (list, sine);
    ASSERT_EQ (next.found.size(), 1);
    EXPECT_EQ (next.found[0]->name, sineName);
}

TEST_F (OutOfProcessScan, StopAndInterruptFreeAScanWaitingOnAHungChild)
{
    // "hang" blocks the child's channel thread, "stall" its message thread (where a file without
    // results is looked at again); in the second case the framework never notices anything.
    for (const auto* kind : { "hang", "stall" })
    {
        StallRelease release;
        const auto bundle = folder.installMisbehaving (kind);

        const auto stopped = scanWhilePoking ([&] { return scanFileHere (list, bundle); },
                                              [&]
                                              {
                                                  scanner->stopRequested = true;
                                                  scanner->interrupt();
                                              });
        EXPECT_TRUE (stopped.found.isEmpty()) << kind;
        EXPECT_FALSE (stopped.blacklisted) << kind;
        list.scanFinished();
    }
}

TEST_F (OutOfProcessScan, UnknownFormatNameGivesNothing)
{
    const auto sine = folder.installSine();
    juce::OwnedArray<juce::PluginDescription> result;
    EXPECT_TRUE (scanner->scanInChildProcess ("NoSuchFormat", sine.getFullPathName(), result));
    EXPECT_TRUE (result.isEmpty());
}

TEST_F (OutOfProcessScan, ChildThatCannotStartLeavesFilesUnscannedNeverBlacklisted)
{
    const auto sine = folder.installSine();
    const auto crash = folder.installMisbehaving ("crash");

    ScratchFolder executables;
    const auto notAProgram = executables.get().getChildFile ("not-a-program");
    notAProgram.replaceWithText ("plain text, not executable");

    const juce::File cases[] = { executables.get().getChildFile ("missing"), notAProgram };

    for (const auto& executable : cases)
    {
        scanner->setChildExecutable (executable);

        const auto failed = scanFolder();

        EXPECT_TRUE (list.getTypes().isEmpty()) << executable.getFileName();
        EXPECT_TRUE (list.getBlacklistedFiles().isEmpty()) << executable.getFileName();
        EXPECT_TRUE (failed.contains (sine.getFullPathName())) << executable.getFileName();
        EXPECT_TRUE (failed.contains (crash.getFullPathName())) << executable.getFileName();
    }

    // With the child back, the next scan finds the sine: nothing was remembered against the files.
    scanner->setChildExecutable (scannerChildExecutable());
    EXPECT_EQ (scanFile (list, sine).found.size(), 1);
}

// A child that dies at once used to cost its file 16 s or more and then every later file: each
// file gets tries of its own, each with a fresh child.
TEST_F (OutOfProcessScan, AChildThatDiesAtLaunchCostsATryNotTheRestOfTheScan)
{
    // Two copies of the sine, the second in a folder of its own (a bundle keeps its name).
    const auto first = folder.installSine();
    ASSERT_TRUE (
        first.copyDirectoryTo (folder.get().getChildFile ("copy").getChildFile (first.getFileName())));

    // The child as a script that dies right away at its first launches, then runs the real one.
    ScratchFolder scripts;
    const auto counter = scripts.get().getChildFile ("launches");
    const auto script = scripts.get().getChildFile ("dying-child");

    for (const int deaths : {1, triesPerFileForTest()})
    {
        ASSERT_TRUE (counter.replaceWithText (""));
        ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\n"
                                             "echo x >> '" +
                                                 counter.getFullPathName() +
                                                 "'\n"
                                                 "[ $(wc -l < '" +
                                                 counter.getFullPathName() + "') -le " +
                                                 juce::String (deaths) +
                                                 " ] && exit 1\n"
                                                 "exec '" +
                                                 scannerChildExecutable().getFullPathName() + "' \"$@\"\n",
                                             false, false, "\n"));
        ASSERT_TRUE (script.setExecutePermission (true));
        scanner->setChildExecutable (script);
        list.clear();

        const kestro::test::FinishWithin bound (120000, "a scan whose first children die");
        const auto failed = scanFolder();

        EXPECT_TRUE (list.getBlacklistedFiles().isEmpty()) << deaths;
        if (deaths == 1)
        {
            // The file whose child died got a second try: both plug-ins are found.
            EXPECT_EQ (list.getNumTypes(), 2) << deaths;
            EXPECT_TRUE (failed.isEmpty()) << deaths;
        }
        else
        {
            // Every try of the first file died: that file is reported, the next one is scanned.
            EXPECT_EQ (list.getNumTypes(), 1) << deaths;
            EXPECT_EQ (failed.size(), 1) << deaths;
        }
    }
}

// A plug-in that never returns used to keep the scan waiting for ever.
TEST_F (OutOfProcessScan, AFileThatNeverAnswersIsGivenUpAtItsDeadlineAndItsChildEnded)
{
    const auto sine = folder.installSine();

    // "hang" stops the child's channel thread, "stall" its message thread.
    for (const auto* kind : {"hang", "stall"})
    {
        scanner->setFileDeadline (std::chrono::seconds (2));
        StallRelease release;
        TestVst3Folder stuckFolder;
        const auto stuck = stuckFolder.installMisbehaving (kind);

        {
            // A scan that ignored its deadline would never end; many times the deadline is only a
            // hang guard.
            const kestro::test::FinishWithin bound (60000,
                                                    juce::String ("a scan of the ") + kind + " bundle");
            const auto result = scanFile (list, stuck);
            EXPECT_TRUE (result.found.isEmpty()) << kind;
            EXPECT_FALSE (result.blacklisted) << kind;
        }

        // The stuck child was ended, not left running; a fresh one scans the next file (with the
        // program's own deadline: a real scan may take longer than 2 s on a busy machine).
        EXPECT_EQ (runningScannerChildren(), 0) << kind;
        scanner->setFileDeadline (std::chrono::milliseconds (ZLOutOfProcessScanner::fileDeadlineMilliseconds));
        EXPECT_EQ (scanFile (list, sine).found.size(), 1) << kind;
        list.scanFinished();
    }
}
