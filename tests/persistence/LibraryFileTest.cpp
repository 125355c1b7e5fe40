// The library file "library.zlx": its document, reading it back, and writes from the pool.
#include "persistence/PresetTestSupport.h"
#include "support/DamagedImages.h"
#include "support/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kestro::test;

namespace
{
// Exercises the document that keeps favourites, smart presets and packs between starts. Some tests
// fill the sets in memory, write the file and parse it; others put text on disk and read it into
// sets that already hold something, to see what is replaced and what survives. One prepares the
// folder before the program's objects exist, because the library is read when they are created.
// Saves made through saveContent run on the pool, so a test must wait for the pool before it
// judges the file.
struct LibraryFile : PresetsFolderTest
{

    // Gives up after about 5 seconds, 500 rounds of 10 ms, and returns without an error even if
    // jobs remain; the checks that follow have to notice that.
    static void waitForPool (ZLManager& m)
    {
        for (int i = 0; i < 500 && m.getThreadPool().getNumJobs() > 0; ++i)
            juce::Thread::sleep (10);
    }
};

juce::String libraryText (ZLPresetManager& presets)
{
    return presets.libraryFile.loadFileAsString();
}
} // namespace

TEST_F (LibraryFile, DocumentHasTheDeclarationCrLfAndTheThreeListsInOrder)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    ASSERT_TRUE (presets.savePreset ("UMine", {0, 0, 0}));

    // Inserted with "U" before "F" on purpose: the file is expected in sorted order, so the "F"
    // preset comes first below. The pack's ids are checked in the same way.
    presets.favorites.insert ("UMine");
    presets.favorites.insert ("FKestro Pulse 01");
    presets.smartPresets.insert ("UMine");
    auto pack = std::make_unique<ZLPresetPack>();
    pack->name = "Live Set";
    pack->author = "me";
    pack->presetIds.insert ("UMine");
    pack->presetIds.insert ("FKestro Bass Hooks 02");
    presets.packs.push_back (std::move (pack));
    ASSERT_TRUE (presets.writeLibrary());

    const auto text = libraryText (presets);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"));
    // Once the complete line ends are removed, a remaining newline would be one written without
    // its carriage return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "zephlorvane.kestro4_PresetLibrary");
    EXPECT_EQ (root->getNumAttributes(), 0);
    ASSERT_EQ (root->getNumChildElements(), 3);
    EXPECT_EQ (root->getChildElement (0)->getTagName(), "Favorite");
    EXPECT_EQ (root->getChildElement (1)->getTagName(), "Smart");
    EXPECT_EQ (root->getChildElement (2)->getTagName(), "Packs");

    const auto* favorites = root->getChildElement (0);
    ASSERT_EQ (favorites->getNumChildElements(), 2);
    EXPECT_EQ (favorites->getChildElement (0)->getTagName(), "F");
    EXPECT_EQ (favorites->getChildElement (0)->getAllSubText(), "FKestro Pulse 01");
    EXPECT_EQ (root->getChildElement (1)->getChildElement (0)->getTagName(), "S");

    const auto* packXml = root->getChildElement (2)->getChildElement (0);
    EXPECT_EQ (packXml->getTagName(), "Pack");
    EXPECT_EQ (packXml->getStringAttribute ("name"), "Live Set");
    EXPECT_EQ (packXml->getStringAttribute ("author"), "me");
    // Neither was set on the pack, but both attributes must be present, if only as empty text.
    EXPECT_TRUE (packXml->hasAttribute ("description"));
    EXPECT_TRUE (packXml->hasAttribute ("image"));
    ASSERT_EQ (packXml->getNumChildElements(), 2);
    EXPECT_EQ (packXml->getChildElement (0)->getTagName(), "P");
    EXPECT_EQ (packXml->getChildElement (0)->getAllSubText(), "FKestro Bass Hooks 02");
}

TEST_F (LibraryFile, ReadingTakesTheFileAsTheDocumentsSay)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    ASSERT_TRUE (presets.savePreset ("UHere", {0, 0, 0}));

    // Covers how loosely the file is read: the case of the root and list tags may differ, and the
    // tags of entries and packs may be anything. The ids are a mix of an existing user preset, one
    // that is gone, a factory one and one with a path in it.
    ASSERT_TRUE (presets.libraryFile.replaceWithText (
        "<ZEPHLORVANE.Kestro4_presetlibrary>"
        "<favorite><F>UGone Already</F><X>UHere</X></favorite>"
        "<Packs>"
        "<Pack name=\"Empty\" image=\"nothing-here\"><P>UGone Already</P></Pack>"
        "<Whatever name=\"Full\"><P>UHere</P><P>FKestro Pulse 09</P><P>U../escape</P></Whatever>"
        "</Packs></ZEPHLORVANE.Kestro4_presetlibrary>"));
    // Something for the missing "Smart" list to clear; with an empty set the check below would
    // prove nothing.
    presets.smartPresets.insert ("UStale");
    presets.readLibrary();

    // Favourites keep the id of a preset that no longer exists, whereas the packs below drop it.
    EXPECT_EQ (presets.favorites, (ZLPresetIdSet{"UGone Already", "UHere"}));
    EXPECT_TRUE (presets.smartPresets.empty()); // "Smart" is missing
    ASSERT_EQ (presets.packs.size(), 2u);
    EXPECT_TRUE (presets.packs[0]->presetIds.empty());
    EXPECT_EQ (presets.packs[0]->image.first, "");
    // The factory id stays and the one that climbs out of the folder is dropped. The ids come back
    // sorted, not in file order.
    EXPECT_EQ (presets.packs[1]->presetIds, (ZLPresetIdSet{"FKestro Pulse 09", "UHere"}));

    // a missing image is written back as an empty name
    ASSERT_TRUE (presets.writeLibrary());
    const auto again = juce::parseXML (presets.libraryFile);
    EXPECT_EQ (again->getChildByName ("Packs")->getChildElement (0)->getStringAttribute ("image", "x"), "");
}

TEST_F (LibraryFile, DamagedPackImagesLeaveTheirPacksTheDefaultLookAndTheStartGoesOn)
{
    const auto cache = presetsFolder().getChildFile ("ImageCache");
    ASSERT_TRUE (cache.createDirectory());

    juce::XmlElement root ("zephlorvane.kestro4_PresetLibrary");
    auto* packList = root.createNewChildElement ("Packs");
    // The pack's name and its image are the same string, which lets the loop at the end compare
    // the kept image name with the pack's own name.
    const auto addPack = [&] (const juce::String& image)
    {
        auto* pack = packList->createNewChildElement ("Pack");
        pack->setAttribute ("name", image);
        pack->setAttribute ("image", image);
    };

    // The sound image goes first, so pack 0 shows that images are loaded at all. Damaged image i
    // then belongs to pack i + 1, and the FIFO to the last one.
    const auto good = writtenPng (200, 100);
    ASSERT_TRUE (cache.getChildFile ("good.png").replaceWithData (good.getData(), good.getSize()));
    addPack ("good");
    const auto damaged = damagedImages();
    for (size_t i = 0; i < damaged.size(); ++i)
    {
        const auto& bytes = damaged[i].bytes;
        ASSERT_TRUE (cache.getChildFile ("damaged" + juce::String (i) + ".png")
                         .replaceWithData (bytes.getData(), bytes.getSize()));
        addPack ("damaged" + juce::String (i));
    }
    const auto fifo = cache.getChildFile ("pipe.png");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    addPack ("pipe");
    // Must be on disk before the harness below is created, as its start is what reads the library.
    ASSERT_TRUE (root.writeTo (presetsFolder().getChildFile ("library.zlx")));

    // A start stuck opening the FIFO is let go after a while, and the test fails.
    std::mutex lock;
    std::condition_variable started;
    bool done = false;
    std::atomic<bool> stuck{false};
    std::thread watchdog (
        [&]
        {
            std::unique_lock<std::mutex> hold (lock);
            // The predicate is tested before waiting and after each wake-up, so a start that
            // finished before this thread got here is not missed, and a spurious wake-up does not
            // end the wait.
            if (started.wait_for (hold, std::chrono::seconds (30), [&] { return done; }))
                return;
            stuck = true;
            const int fd = open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close (fd);
        });

    {
        ProcessorHarness harness; // reads the library as every start does
        {
            // The flag is changed under the lock so that the change cannot fall between the
            // watchdog's test of it and its going to sleep, which would lose the notification.
            const std::lock_guard<std::mutex> hold (lock);
            done = true;
        }
        started.notify_all();
        // Joined before the first ASSERT, because that may return early and destroying a thread
        // that is still joinable terminates the program. It also makes the value of stuck final.
        watchdog.join();
        EXPECT_FALSE (stuck.load()) << "the start waited on the FIFO";

        auto& presets = harness.manager().getPresetManager();
        // The good image and the FIFO account for the two extra packs: none is dropped because its
        // image cannot be read.
        ASSERT_EQ (presets.packs.size(), damaged.size() + 2);
        EXPECT_EQ (presets.packs[0]->image.second.getWidth(), 200);
        for (size_t i = 1; i < presets.packs.size(); ++i)
        {
            const auto& pack = *presets.packs[i];
            // Pack 1 belongs to damaged[0], hence the minus one; the index past the last damaged
            // image is the FIFO.
            const auto what = i <= damaged.size() ? damaged[i - 1].what : "a FIFO";
            EXPECT_FALSE (pack.image.second.isValid()) << what;
            EXPECT_EQ (pack.image.first, pack.name)
                << what << ": the name stays, as for any image that does not decode";
        }
        // A bad image is no reason to bother the user at the start.
        EXPECT_TRUE (takePopups (harness.manager()).empty());
    }
    fifo.deleteFile();
}

TEST_F (LibraryFile, AMissingFavoriteListEmptiesTheFavourites)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    presets.favorites.insert ("FKestro Pulse 01");
    // The root is the right one, so this counts as a library without favourites. That is the
    // difference from the next test, where the file is not accepted and the set stays.
    ASSERT_TRUE (presets.libraryFile.replaceWithText ("<zephlorvane.kestro4_PresetLibrary><Smart/></zephlorvane.kestro4_PresetLibrary>"));
    presets.readLibrary();
    EXPECT_TRUE (presets.favorites.empty());
}

TEST_F (LibraryFile, AForeignOrUnreadableFileLeavesTheLibraryAsItWas)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    presets.favorites.insert ("FKestro Pulse 01");

    // The last text has the right root but an instruction inside an element, so it is not the name
    // alone that decides. A file that is refused must leave the sets as they were instead of
    // emptying them.
    for (const char* text : {"<SomethingElse><Favorite/></SomethingElse>", "not xml at all", "",
                             "<zephlorvane.kestro4_PresetLibrary><Favorite><?x?>/"})
    {
        ASSERT_TRUE (presets.libraryFile.replaceWithText (text));
        presets.readLibrary();
        EXPECT_EQ (presets.favorites.size(), 1u) << text;
    }
}

TEST_F (LibraryFile, WritesFromThePoolNeverOverlapAndTheLastContentEndsOnDisk)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();

    std::atomic<bool> reading{true};
    std::atomic<int> broken{0};
    std::thread reader (
        [&]
        {
            while (reading)
            {
                const auto text = presets.libraryFile.loadFileAsString();
                // Text that does not parse means that the reader saw a file half written. Empty
                // text is let through, since there may be no file before the first save.
                if (text.isNotEmpty() && juce::parseXML (text) == nullptr)
                    ++broken;
            }
        });

    // Each round adds one favourite and asks for a save, so the versions on disk differ in length
    // and an older one that finished last would be short of entries.
    for (int i = 0; i < 200; ++i)
    {
        presets.favorites.insert ("UFavourite " + juce::String (i));
        presets.saveContent();
    }
    // The reader goes on until the pool is idle, so it also watches the last writes; it is joined
    // before its count is read.
    waitForPool (m);
    reading = false;
    reader.join();

    EXPECT_EQ (broken.load(), 0);
    const auto root = juce::parseXML (presets.libraryFile);
    ASSERT_NE (root, nullptr);
    // All 200 must be there: a lower number means that earlier content was written over the
    // latest.
    EXPECT_EQ (root->getChildByName ("Favorite")->getNumChildElements(), 200);
}

TEST_F (LibraryFile, AWriteThatCannotReplaceTheFileFailsAndChangesNothing)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    // A folder with the file's name stands in the way, so the new content cannot be moved into
    // place. The write has to report this and leave the folder alone.
    presets.libraryFile.deleteFile();
    ASSERT_TRUE (presets.libraryFile.createDirectory());
    EXPECT_FALSE (presets.writeLibrary());
    EXPECT_TRUE (presets.libraryFile.isDirectory());
}
