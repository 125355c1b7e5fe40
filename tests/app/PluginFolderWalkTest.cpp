/*
 * Checks that the search for plug-in files ends, and lists each real bundle once, when symbolic
 * links lead back into the folder being searched. Two tests call the walk directly, through
 * walk(), on a temporary folder; the last goes through the plug-in manager, where the walk runs as
 * part of a background rescan. FinishWithin guards the calls that could otherwise go on without
 * end.
 */
#include "PluginScannerTestSupport.h"

#include "app/ZLPluginFolderWalk.h"
#include "app/ZLPluginManager.h"
#include "support/FailFast.h"

#include <gtest/gtest.h>

#include <atomic>

// The folder walk that feeds every scan, over plug-in folders with links that loop.
using namespace kestro::test;

namespace
{
juce::StringArray walk (const juce::File& folder, const std::function<bool()>& shouldStop = {})
{
    juce::VST3PluginFormat format;
    return ZLPluginFolderWalk::findPluginFiles (format, juce::FileSearchPath (folder.getFullPathName()), true,
                                                shouldStop);
}

// The first argument is what the link points to, the second is where the link is made. A failed
// ASSERT here leaves only this helper: the test is marked as failed but goes on.
void link (const juce::File& target, const juce::File& linkFile)
{
    ASSERT_TRUE (target.createSymbolicLink (linkFile, true)) << linkFile.getFullPathName();
}
} // namespace

TEST (PluginFolderWalk, EveryRealFolderIsWalkedOnceAndEveryPluginListedOnce)
{
    TestVst3Folder folder;
    const auto sine = folder.installSine();
    const auto inner = folder.get().getChildFile ("Instruments").getChildFile ("Synths");
    ASSERT_TRUE (inner.createDirectory());
    const auto crash = folder.install (builtMisbehavingBundle ("crash"));

    // ln -s . loop, a second loop, a link back up from below, a link to a bundle, a dangling link.
    link (folder.get(), folder.get().getChildFile ("loop"));
    // With two links back to the top, each level offers two ways down again, so a walk that
    // followed them blindly would meet 2, 4, 8 and more paths to the same folder.
    link (folder.get(), folder.get().getChildFile ("again"));
    link (folder.get(), inner.getChildFile ("up"));
    // This alias leads to a bundle that is also found under its real path, so the count below has
    // to stay at 2, not 3.
    link (sine, inner.getChildFile ("Sine alias.vst3"));
    link (folder.get().getChildFile ("gone"), folder.get().getChildFile ("dangling"));

    const FinishWithin bound (20000, "walking a plug-in folder with looping links");
    const auto found = walk (folder.get());

    EXPECT_EQ (found.size(), 2) << found.joinIntoString ("\n");
    EXPECT_TRUE (found.contains (sine.getFullPathName()));
    EXPECT_TRUE (found.contains (crash.getFullPathName()));
}

TEST (PluginFolderWalk, AStopEndsTheWalk)
{
    TestVst3Folder folder;
    folder.installSine();
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE (folder.get().getChildFile ("f" + juce::String (i)).createDirectory());

    int looks = 0;
    // The answers are no, no, no, yes. A final count of 4 also shows that the question is not
    // asked again after the yes.
    const auto found = walk (folder.get(), [&] { return ++looks > 3; });
    EXPECT_EQ (looks, 4) << "the walk asks before each folder and stops at the first yes";
    // The stop may come before or after the sine bundle is reached, so both 0 and 1 are right.
    EXPECT_LE (found.size(), 1);
}

// Through the manager: the rescan used to register one instrument 41 times behind `ln -s . loop`,
// and with two such links it walked for ever, so that shutting down waited for ever too.
TEST (PluginFolderWalk, TheManagersRescanListsALoopedInstrumentOnceAndStopsAtShutdown)
{
    // Drops a manager left by an earlier test, so that the settings below go to a new one.
    ZLPluginManager::shutdown();
    TestVst3Folder folder;
    folder.installSine();
    link (folder.get(), folder.get().getChildFile ("loop"));

    {
        const FinishWithin bound (60000, "a rescan of a folder with one looping link");
        auto* m = ZLPluginManager::getInstance();
        m->outOfProcessScanner->setChildExecutable (scannerChildExecutable());
        m->setRescanFolders (folder.searchPath());
        ASSERT_TRUE (m->scanAllFormatsAsync());
        // The wait is shorter than the guard around it, so a slow rescan fails here as an ordinary
        // expectation first.
        EXPECT_TRUE (pumpUntil ([m] { return !m->isScanRunning(); }, 50000));
        EXPECT_EQ (m->knownPluginList.getNumTypes(), 1);
        ZLPluginManager::shutdown();
    }

    link (folder.get(), folder.get().getChildFile ("again"));
    link (folder.get(), folder.get().getChildFile ("third"));
    const FinishWithin bound (30000, "shutting down during a rescan of a folder with looping links");
    auto* m = ZLPluginManager::getInstance();
    m->outOfProcessScanner->setChildExecutable (scannerChildExecutable());
    m->setRescanFolders (folder.searchPath());
    ASSERT_TRUE (m->scanAllFormatsAsync());
    // Follows the start at once, with no pumping in between, so that the shutdown meets a rescan
    // that has just begun.
    ZLPluginManager::shutdown();
    EXPECT_EQ (ZLPluginManager::getInstanceWithoutCreating(), nullptr);
    ZLPluginManager::getKnownPluginListFile().deleteFile();
}
