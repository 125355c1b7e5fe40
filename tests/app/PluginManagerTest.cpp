/*
 * Runs the plug-in manager through its whole life: creation from the list file, scans, autosave,
 * rescans on a thread, stop and deletion. The fixture gives each test a clean list file and its
 * own plug-in folder, and manager() points the singleton at the scanner child and that folder.
 * Because the file is read when the manager is created, tests that prepare its content write it
 * while no manager exists. Broadcasts and autosave need the message loop, so tests pump it before
 * they look at their effects.
 */
#include "PluginScannerTestSupport.h"

#include "app/ZLKnownPluginFile.h"
#include "app/ZLPluginManager.h"
#include "support/FailFast.h"
#include "support/MessagePump.h"


#include <gtest/gtest.h>

// The plug-in manager singleton: its known-plug-in file, its autosave and its full rescan thread,
// with every scan going through the real scanner child.
using namespace kestro::test;

namespace
{
// Counts delivered callbacks, not single changes: JUCE change messages are asynchronous and
// several changes may arrive as one. Tests can therefore ask for zero or for at least one, but not
// for an exact number.
struct ChangeCounter : juce::ChangeListener
{
    int changes = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
};

class PluginManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The old manager goes first, so that it cannot write the file again after it has been
        // deleted.
        ZLPluginManager::shutdown();
        listFile = ZLPluginManager::getKnownPluginListFile();
        // Has to stand before the deletion: if the path lies outside the test root, SetUp() ends
        // here and a user's real list stays untouched.
        ASSERT_TRUE (listFile.isAChildOf (appTestRoot())) << listFile.getFullPathName();
        // Recursive because one test puts a folder in the place of the file.
        listFile.deleteRecursively();
    }

    void TearDown() override
    {
        ZLPluginManager::shutdown();
        kestro::test::pumpFor (20); // let posted list broadcasts find no manager
        listFile.deleteRecursively();
    }

    /** The manager, scanning in our child and rescanning only the test folder. */
    ZLPluginManager& manager()
    {
        // Creates the manager if there is none, otherwise returns the living one and only applies
        // the two settings again. They have to be set before a scan starts.
        auto* m = ZLPluginManager::getInstance();
        m->outOfProcessScanner->setChildExecutable (scannerChildExecutable());
        m->setRescanFolders (folder.searchPath());
        return *m;
    }

    /** Deletes the manager and makes a new one, which reads the file again. */
    ZLPluginManager& restart()
    {
        ZLPluginManager::shutdown();
        return manager();
    }

    std::unique_ptr<juce::XmlElement> readListFile() const
    {
        // Parses the file anew on each call and gives null when it is missing or not well-formed,
        // so callers check for null before they use the result.
        return juce::XmlDocument (listFile).getDocumentElement();
    }

    juce::File listFile;
    TestVst3Folder folder;
};
} // namespace

TEST_F (PluginManagerTest, IsOneInstanceUntilDeleted)
{
    auto* first = ZLPluginManager::getInstance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (ZLPluginManager::getInstance(), first);
    EXPECT_EQ (ZLPluginManager::getInstanceWithoutCreating(), first);
    EXPECT_EQ (first->formatManager.getNumFormats(), 1);
    EXPECT_EQ (first->formatManager.getFormat (0)->getName(), "VST3");

    ZLPluginManager::deleteInstance();
    EXPECT_EQ (ZLPluginManager::getInstanceWithoutCreating(), nullptr);
}

TEST_F (PluginManagerTest, FileIsWrittenOnlyAfterTheFirstChangeAndReadsBackEqual)
{
    const auto sine = folder.installSine();
    const auto crash = folder.installMisbehaving ("crash");

    auto& first = manager();
    EXPECT_TRUE (first.knownPluginList.getTypes().isEmpty());
    // Gives a wrongly posted save time to run; without it the check below would pass simply
    // because nothing had been delivered yet.
    pumpFor (100);
    EXPECT_FALSE (listFile.exists()) << "nothing changed yet";

    EXPECT_EQ (scanFile (first.knownPluginList, sine).found.size(), 1);
    first.knownPluginList.addToBlacklist (crash.getFullPathName());
    // Waits for two children, not just for the file: a save may fall between the scan and the
    // blacklisting and hold the PLUGIN entry alone. The null check covers a file that does not
    // parse yet.
    ASSERT_TRUE (pumpUntil ([&] { return listFile.existsAsFile() && readListFile() != nullptr
                                      && readListFile()->getNumChildElements() == 2; }));

    auto xml = readListFile();
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("KNOWNPLUGINS"));
    EXPECT_NE (xml->getChildByName ("PLUGIN"), nullptr);
    ASSERT_NE (xml->getChildByName ("BLACKLISTED"), nullptr);
    EXPECT_EQ (xml->getChildByName ("BLACKLISTED")->getStringAttribute ("id"), crash.getFullPathName());

    // Taken before restart(), which deletes the manager that `first` refers to.
    const auto before = first.knownPluginList.getTypes();
    const auto writtenText = listFile.loadFileAsString();
    const auto writtenTime = listFile.getLastModificationTime();

    auto& second = restart();
    pumpFor (100);

    const auto after = second.knownPluginList.getTypes();
    ASSERT_EQ (after.size(), before.size());
    EXPECT_TRUE (after[0].isDuplicateOf (before[0]));
    EXPECT_EQ (after[0].name, sineName);
    EXPECT_EQ (after[0].manufacturerName, sineManufacturer);
    EXPECT_TRUE (after[0].isInstrument);
    EXPECT_EQ (second.knownPluginList.getBlacklistedFiles(), juce::StringArray (crash.getFullPathName()));

    // Reading the file is no change: it is not written again.
    EXPECT_EQ (listFile.loadFileAsString(), writtenText);
    // The time is compared as well because a rewrite with the same text would pass the comparison
    // above.
    EXPECT_EQ (listFile.getLastModificationTime(), writtenTime);
}

TEST_F (PluginManagerTest, BlacklistedFileFromTheListIsSkippedByLaterScans)
{
    const auto sine = folder.installSine();

    // Written by hand before manager() is called, since the list is read only when the manager is
    // created.
    juce::XmlElement stored ("KNOWNPLUGINS");
    stored.createNewChildElement ("BLACKLISTED")->setAttribute ("id", sine.getFullPathName());
    ASSERT_TRUE (listFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (stored.writeTo (listFile));

    auto& m = manager();
    EXPECT_TRUE (m.knownPluginList.getBlacklistedFiles().contains (sine.getFullPathName()));
    EXPECT_TRUE (scanFile (m.knownPluginList, sine).found.isEmpty());

    // The scan of one file has respected the blacklist; this repeats the check for the full
    // rescan, which finds the bundle by walking the folder.
    ASSERT_TRUE (m.scanAllFormatsAsync());
    ASSERT_TRUE (pumpUntil ([&] { return ! m.isScanRunning(); }, 60000));
    EXPECT_TRUE (m.knownPluginList.getTypes().isEmpty());
}

TEST_F (PluginManagerTest, UnreadableListFileGivesAnEmptyList)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
    };

    // The second case is well-formed and even has a PLUGIN child, so only its root tag can cause
    // it to be turned down. The third makes the path exist without being a file.
    const Case cases[] = {
        { "not XML", [] (const juce::File& f) { f.replaceWithText ("\x01\x02 garbage <<<"); } },
        { "another root",
          [] (const juce::File& f) { f.replaceWithText ("<SOMETHING><PLUGIN name=\"x\"/></SOMETHING>"); } },
        { "a folder", [] (const juce::File& f) { f.createDirectory(); } },
    };

    for (const auto& c : cases)
    {
        // Each case needs a new manager, and the old one has to be gone before its file is
        // replaced.
        ZLPluginManager::shutdown();
        listFile.deleteRecursively();
        ASSERT_TRUE (listFile.getParentDirectory().createDirectory());
        c.make (listFile);

        auto& m = manager();
        EXPECT_TRUE (m.knownPluginList.getTypes().isEmpty()) << c.what;
        EXPECT_TRUE (m.knownPluginList.getBlacklistedFiles().isEmpty()) << c.what;
    }
}

TEST_F (PluginManagerTest, SuspendedAutosaveWritesOnlyOnExplicitSave)
{
    const auto sine = folder.installSine();
    auto& m = manager();
    m.autoSaveSuspended = true;

    EXPECT_EQ (scanFile (m.knownPluginList, sine).found.size(), 1);
    // Long enough for an autosave to show itself if the flag did not hold it back.
    pumpFor (200);
    EXPECT_FALSE (listFile.exists());

    EXPECT_TRUE (m.saveKnownPluginList());
    auto xml = readListFile();
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByName ("PLUGIN"), nullptr);
    EXPECT_EQ (xml->getChildByName ("PLUGIN")->getStringAttribute ("name"), sineName);
}

TEST_F (PluginManagerTest, FullRescanFindsTheSineAndSavesTheList)
{
    folder.installSine();
    const auto crash = folder.installMisbehaving ("crash");

    auto& m = manager();
    ChangeCounter counter;
    m.knownPluginList.addChangeListener (&counter);

    ASSERT_TRUE (m.scanAllFormatsAsync());
    ASSERT_TRUE (pumpUntil ([&] { return ! m.isScanRunning(); }, 60000));
    // The rescan's end is seen by polling, so messages it posted may still be waiting; this
    // delivers them to the counter before the counter is removed.
    pumpFor (100);
    // The counter is local and dies before TearDown() deletes the manager, so it has to be
    // unregistered here or the list would keep a dangling pointer.
    m.knownPluginList.removeChangeListener (&counter);

    const auto types = m.knownPluginList.getTypes();
    ASSERT_EQ (types.size(), 1);
    EXPECT_EQ (types[0].name, sineName);
    // A bundle that crashes the child during a full rescan is left out of the list but not
    // blacklisted.
    EXPECT_FALSE (m.knownPluginList.getBlacklistedFiles().contains (crash.getFullPathName()));
    EXPECT_GE (counter.changes, 1);

    auto xml = readListFile();
    ASSERT_NE (xml, nullptr);
    EXPECT_NE (xml->getChildByName ("PLUGIN"), nullptr);
}

TEST_F (PluginManagerTest, SecondQuickRescanDoesNothingAndStopJoinsTheThread)
{
    // The hung bundle keeps the first rescan busy for as long as the test needs.
    folder.installMisbehaving ("hang");

    auto& m = manager();
    ChangeCounter counter;
    m.knownPluginList.addChangeListener (&counter);

    EXPECT_TRUE (m.scanAllFormatsAsync());
    // The second call is refused while the first rescan runs and leaves that one going, as the
    // next line shows.
    EXPECT_FALSE (m.scanAllFormatsAsync());
    EXPECT_TRUE (m.isScanRunning());

    m.stopScan();
    // Checked without pumping: by the time stopScan() returns, the rescan has ended.
    EXPECT_FALSE (m.isScanRunning());
    EXPECT_TRUE (m.shouldStop());
    // The two flags differ after a stop: the manager's shouldStop() stays true, while the
    // scanner's own request is cleared again, so it does not linger into later scans.
    EXPECT_FALSE (m.outOfProcessScanner->stopRequested.load());

    pumpFor (100);
    m.knownPluginList.removeChangeListener (&counter);
    EXPECT_EQ (counter.changes, 0) << "a stopped rescan posts no broadcast";
    // A bundle whose scan was interrupted by the stop is not held to be bad.
    EXPECT_TRUE (m.knownPluginList.getBlacklistedFiles().isEmpty());

    // The manager can rescan again afterwards.
    EXPECT_TRUE (m.scanAllFormatsAsync());
    m.stopScan();
}

TEST_F (PluginManagerTest, ShutdownDuringAHungRescanReturnsAndDeletesTheManager)
{
    // "stall" keeps the child's message thread busy while its channel stays alive, so only the stop
    // and the interruption can end the wait.
    for (const auto* kind : { "hang", "stall" })
    {
        StallRelease release;
        // A new folder for each kind, so that the second round meets only its own bundle. For the
        // same reason the manager is set up by hand below: manager() would point it at the
        // fixture's folder.
        TestVst3Folder hungFolder;
        hungFolder.installMisbehaving (kind);

        auto* m = ZLPluginManager::getInstance();
        m->outOfProcessScanner->setChildExecutable (scannerChildExecutable());
        m->setRescanFolders (hungFolder.searchPath());

        ASSERT_TRUE (m->scanAllFormatsAsync()) << kind;
        pumpFor (500); // long enough for the child to be stuck in the bundle

        // Starts after the pumping, so the limit covers the shutdown alone.
        const FinishWithin bound (20000, juce::String ("shutting down during a rescan stuck in the ") + kind +
                                             " bundle");
        ZLPluginManager::shutdown();
        EXPECT_EQ (ZLPluginManager::getInstanceWithoutCreating(), nullptr) << kind;
    }
}

// A list file of 50,000 entries used to hold the first use of the manager for half a minute.
TEST_F (PluginManagerTest, AHugeListFileLoadsOnlyWhatAFolderCouldHoldAndAtOnce)
{
    ZLPluginManager::shutdown();
    juce::MemoryOutputStream text;
    text << "<KNOWNPLUGINS>";
    // Each entry has its own name and path, from /p/0.vst3 to /p/49999.vst3, so merged duplicates
    // cannot explain a shorter list.
    for (int i = 0; i < 50000; ++i)
        text << "<PLUGIN name=\"P" << i << "\" format=\"VST3\" file=\"/p/" << i
             << ".vst3\" numOutputs=\"2\"/>";
    text << "</KNOWNPLUGINS>";
    ASSERT_TRUE (listFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (listFile.replaceWithData (text.getData(), text.getDataSize()));

    // Only a hang guard: the time itself is measured in bench/app.
    const FinishWithin bound (60000, "loading a 50,000-entry known-plug-in list");
    auto* m = ZLPluginManager::getInstance();

    // Exactly the maximum is kept, so an overlong file is cut to the limit and not rejected as a
    // whole.
    EXPECT_EQ (m->knownPluginList.getNumTypes(), ZLKnownPluginFile::maxPlugins);
    // The file keeps its 50,000 entries although fewer were loaded: the shortened list is not
    // written back by loading.
    EXPECT_EQ (listFile.getSize(), (juce::int64) text.getDataSize()) << "reading changes nothing";
}
