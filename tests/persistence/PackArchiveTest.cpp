// Pack archives: what an export writes, what an import takes, and archives made to do harm.
#include "persistence/PackTestSupport.h"
#include "persistence/PresetTestSupport.h"
#include "persistence/ZLPackArchive.h"
#include "support/DamagedImages.h"
#include "support/FileFaults.h"
#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestro::test;

namespace
{
// Gives each test a scratch folder on top of the presets folder set up by the base fixture. Tests
// export packs into it or write archives there by hand, then import them through the preset
// manager of their own harness and compare popups, packs and files on disk. Popups are taken from
// one shared queue, so a test that counts them has to empty it before the step it watches.
struct PackArchive : PresetsFolderTest
{
    // The base fixture is set up first and torn down last, so the scratch folder exists only while
    // the base fixture does.
    void SetUp() override
    {
        PresetsFolderTest::SetUp();
        // createTempFile only picks an unused name in the system's temporary folder; nothing is on
        // disk until createDirectory makes it.
        work = juce::File::createTempFile ("packs");
        work.createDirectory();
    }
    void TearDown() override
    {
        work.deleteRecursively();
        PresetsFolderTest::TearDown();
    }

    juce::File work;
};

// Ids carry a leading letter before the preset's name: F for factory presets, U for the user's
// own. Tests that export these two read their files, so both must exist in the factory set.
const juce::StringArray twoFactory{"FKestro Bass Hooks 01", "FKestro Pulse 07"};

/** The core's words for the one popup queued since the last look, which must be the import failure's;
    an empty text leaves the window its plain "Failed to import pack.". */
juce::String importFailureMessage (ZLManager& manager)
{
    // Taking the popups also removes them, so a second call sees only what was queued after this
    // one.
    const auto popups = takePopups (manager);
    // A wrong count or type comes back as text, not as a failure here, so the caller's EXPECT_EQ
    // prints it. One popup of another type therefore reads "popups: 1".
    if (popups.size() != 1 || popups[0].type != ZLPopupType::packImportFailed)
        return "popups: " + juce::String ((int) popups.size());
    return popups[0].text.isEmpty() ? juce::String ("(plain failure)") : popups[0].text;
}
} // namespace

TEST_F (PackArchive, ExportWritesStoredEntriesInOrderWithTheDescription)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    ASSERT_TRUE (presets.savePreset ("UMine", {0, 0, 0}));
    const auto imageName = writeCacheImage (presets, "cover", 40, 20);

    // UGone was never saved and has no file. It is skipped and the numbering closes up, so four
    // ids give three entries, p0 to p2.
    auto index =
        addTestPack (presets, "Live Set", {twoFactory[0], twoFactory[1], "UMine", "UGone"}, imageName);
    presets.packs[(size_t) index]->author = "me";
    presets.packs[(size_t) index]->description = "three";

    const auto archive = work.getChildFile ("live.ktpack");
    ASSERT_TRUE (exportAndWait (presets, index, archive));

    // The order is part of the check: image first, then the presets, and the description last.
    EXPECT_EQ (entryNames (archive), juce::StringArray ({"cover.png", "_presets/p0.zlp", "_presets/p1.zlp",
                                                         "_presets/p2.zlp", "pack.zlx"}));

    // The entries are the files themselves, byte for byte, in id order.
    juce::ZipFile zip (archive);
    for (int i = 0; i < 3; ++i)
    {
        // Entry 0 is the image, so preset i sits at entry i + 1. The two factory ids sort before
        // UMine because F comes before U.
        const auto id = i < 2 ? twoFactory[i] : juce::String ("UMine");
        const auto entry = ZLPackArchive::readEntry (zip, i + 1, 1 << 20);
        ASSERT_TRUE (entry.has_value());
        juce::MemoryBlock file;
        presets.getPresetFile (id).loadFileAsData (file);
        EXPECT_EQ (*entry, file) << id;
    }

    const auto text = entryText (archive, "pack.zlx");
    // Compared as raw text because parsing would hide the line breaks and the order of the
    // attributes. The image attribute holds the name without its ".png".
    EXPECT_TRUE (text.startsWith (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<zephlorvane.kestro4_Pack v=\"1\" "
        "name=\"Live Set\" author=\"me\" description=\"three\" image=\"cover\">"));
    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    const auto* list = root->getChildByName ("Presets");
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (list->getNumChildElements(), 3);
    // The description stores the id without its leading letter: "FKestro Bass Hooks 01" becomes
    // "Kestro Bass Hooks 01", and UMine becomes "Mine".
    EXPECT_EQ (list->getChildElement (0)->getStringAttribute ("name"), "Kestro Bass Hooks 01");
    EXPECT_EQ (list->getChildElement (2)->getStringAttribute ("name"), "Mine");
    ASSERT_NE (root->getChildByName ("Samples"), nullptr);
    EXPECT_EQ (root->getChildByName ("Samples")->getNumChildElements(), 0);

    // An outside reader's opinion of the archive, asked for only when runUnzip gives a listing;
    // without one the checks above stand alone.
    if (const auto listing = runUnzip ("-v", archive))
    {
        for (const auto* name : {"cover.png", "_presets/p0.zlp", "_presets/p2.zlp", "pack.zlx"})
            EXPECT_TRUE (listing->contains (name)) << *listing;
        // The listing shows "Defl" in the method column of a deflated entry and "Stored" for one
        // kept as it is.
        EXPECT_FALSE (listing->contains ("Defl")) << "every entry is stored: " << *listing;
        // The -t option reads every entry and compares its checksum, which the listing alone does
        // not do.
        EXPECT_TRUE (runUnzip ("-t", archive)->contains ("No errors detected")) << *runUnzip ("-t", archive);
    }
}

TEST_F (PackArchive, ExportOfAPackWithoutFilesStillWritesTheDescription)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    // Neither id has a file behind it and no image is named, so the description is all that is
    // left to write.
    const auto index = addTestPack (presets, "Empty", {"UNobody", "FNothing Here"}, {});

    const auto archive = work.getChildFile ("empty.ktpack");
    ASSERT_TRUE (exportAndWait (presets, index, archive));
    EXPECT_EQ (entryNames (archive), juce::StringArray ({"pack.zlx"}));

    const auto root = juce::parseXML (entryText (archive, "pack.zlx"));
    ASSERT_NE (root, nullptr);
    EXPECT_FALSE (root->hasAttribute ("image"));
    // An empty list is still written as an element, so a reader finds both "Presets" and "Samples"
    // whatever the pack holds.
    EXPECT_EQ (root->getChildByName ("Presets")->getNumChildElements(), 0);
    EXPECT_EQ (root->getChildByName ("Samples")->getNumChildElements(), 0);
}

TEST_F (PackArchive, AStoredImageThatDoesNotReadIsLeftOutOfTheExport)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    ASSERT_TRUE (presets.savePreset ("UMine", {0, 0, 0}));
    presets.imageCacheFolder.createDirectory();
    // A PNG starts with 8 bytes of signature and 25 of header, so 60 bytes keep the size readable
    // but cut the file before its end. A check of the header alone would let this image through.
    const auto damaged = firstBytes (writtenPng (40, 20), 60);
    presets.imageCacheFolder.getChildFile ("cut.png").replaceWithData (damaged.getData(), damaged.getSize());
    // A plain open of a FIFO for reading waits until some writer opens it. An export that tried to
    // read this image that way would not finish.
    const auto fifo = presets.imageCacheFolder.getChildFile ("pipe.png");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    for (const char* image : {"cut", "pipe"})
    {
        const auto index = addTestPack (presets, image, {"UMine"}, image);
        const auto archive = work.getChildFile (juce::String (image) + ".ktpack");
        // An unusable image costs the pack only its picture: the export still succeeds, with the
        // preset and a description that names no image.
        ASSERT_TRUE (exportAndWait (presets, index, archive)) << image;
        EXPECT_EQ (entryNames (archive), juce::StringArray ({"_presets/p0.zlp", "pack.zlx"})) << image;
        EXPECT_FALSE (juce::parseXML (entryText (archive, "pack.zlx"))->hasAttribute ("image")) << image;
    }
    fifo.deleteFile();
}

TEST_F (PackArchive, ExportFailuresLeaveTheTargetAsItWasAndSkipTheCallback)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    ASSERT_TRUE (presets.savePreset ("UMine", {0, 0, 0}));
    const auto index = addTestPack (presets, "Set", {"UMine"}, {});

    // A folder that does not exist: refused at once.
    bool called = false;
    // Calls exportPack directly, without the waiting helper, because the popup must already be
    // queued when the call returns.
    presets.exportPack (index, work.getChildFile ("missing/set.ktpack"), [&] { called = true; });
    auto popups = takePopups (harness.manager());
    ASSERT_EQ (popups.size(), 1u);
    EXPECT_EQ (popups[0].type, ZLPopupType::packExportFailed);

    // A write that fails half-way keeps the old archive whole.
    const auto target = work.getChildFile ("set.ktpack");
    // 12 characters repeated 100 times make 1200 bytes, far more than the 64 allowed below, so a
    // target that had been overwritten in place could not still match.
    const juce::String old (juce::String::repeatedString ("old archive ", 100));
    ASSERT_TRUE (target.replaceWithText (old));
    {
        // The limit lasts only for this block, so the reads and any later writes of the test run
        // without it.
        ScopedFileSizeLimit limit (64);
        EXPECT_FALSE (exportAndWait (presets, index, target));
    }
    // Lets messages still under way arrive before the checks. A late callback from the first
    // export would set "called" here and be caught at the end.
    pumpFor (50);
    popups = takePopups (harness.manager());
    ASSERT_EQ (popups.size(), 1u);
    EXPECT_EQ (popups[0].type, ZLPopupType::packExportFailed);
    EXPECT_EQ (target.loadFileAsString(), old);
    EXPECT_FALSE (called);
}

TEST_F (PackArchive, ExportShipsOnlySamplesInsideTheDocumentsFolder)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    const auto documents = getAppFolders().documentsFolder;
    ASSERT_TRUE (documents.getChildFile ("Samples/kick.wav").create());
    documents.getChildFile ("Samples/kick.wav").replaceWithText ("kick");
    // Sits in the parent of the documents folder, exactly where "../secret.wav" leads from there.
    // It has to exist, or its absence from the archive would prove nothing.
    const auto outside = documents.getParentDirectory().getChildFile ("secret.wav");
    outside.replaceWithText ("not ours");

    // A legacy preset naming one sample inside, one that climbs out and one absolute path.
    presets.userFolder.createDirectory();
    // s0 climbs out, s1 is inside, s2 is absolute, and s3 names the same file as s1 with a
    // backslash.
    presets.userFolder.getChildFile ("Old.zlp").replaceWithText (
        "<?xml version=\"1.0\"?>\n<zephlorvane.kestro4_Preset s0=\"../secret.wav\" s1=\"Samples/kick.wav\" "
        "s2=\"" +
        outside.getFullPathName() + "\" s3=\"Samples\\kick.wav\"><Riff/></zephlorvane.kestro4_Preset>");
    // The file was put in the folder behind the manager's back; the rescan is what makes it known
    // as UOld.
    presets.rescanUserPresets();
    const auto index = addTestPack (presets, "Legacy", {"UOld"}, {});

    const auto archive = work.getChildFile ("legacy.ktpack");
    ASSERT_TRUE (exportAndWait (presets, index, archive));
    // s1 and s3 lead to the same file, so it is shipped once. The number in "_samples/s0" counts
    // shipped samples and has nothing to do with the preset's own attribute s0.
    EXPECT_EQ (entryNames (archive), juce::StringArray ({"_presets/p0.zlp", "_samples/s0", "pack.zlx"}));
    EXPECT_EQ (entryText (archive, "_samples/s0"), "kick");

    const auto root = juce::parseXML (entryText (archive, "pack.zlx"));
    ASSERT_NE (root, nullptr);
    const auto* p = root->getChildByName ("Presets")->getChildElement (0);
    // A refused reference is left out, while the others keep their attribute names. Both s1 and s3
    // hold "0", the index of the one shipped sample.
    EXPECT_FALSE (p->hasAttribute ("s0"));
    EXPECT_EQ (p->getStringAttribute ("s1"), "0");
    EXPECT_FALSE (p->hasAttribute ("s2"));
    EXPECT_EQ (p->getStringAttribute ("s3"), "0");
    // Only the file name travels, without the "Samples" folder it came from.
    EXPECT_EQ (root->getChildByName ("Samples")->getChildElement (0)->getAllSubText(), "kick.wav");
    outside.deleteFile();
}

TEST_F (PackArchive, ExportUsesNoWorkFileNamedAfterThePack)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    // The link below goes into the temporary folder that all programs share, so a random number
    // keeps its name from meeting one left by another run.
    const auto packName = "Shared " + juce::String (juce::Random::getSystemRandom().nextInt64());
    const auto index = addTestPack (presets, packName, {twoFactory[0]}, {});

    // Somebody else's link where the old work file used to be: it must stay untouched.
    const auto victim = work.getChildFile ("victim.txt");
    victim.replaceWithText ("keep");
    const auto trap = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("_zlvn_" + packName + "_pack");
    // Makes a link at the trap path that points to victim.txt. Writing through that path would
    // change the victim, and replacing the path would remove the link; the two checks after the
    // export cover one case each.
    ASSERT_TRUE (victim.createSymbolicLink (trap, true));

    ASSERT_TRUE (exportAndWait (presets, index, work.getChildFile ("shared.ktpack")));
    EXPECT_EQ (victim.loadFileAsString(), "keep");
    EXPECT_TRUE (trap.isSymbolicLink());
    // The link lies outside the work folder, so TearDown would not remove it.
    trap.deleteFile();
}

TEST_F (PackArchive, ImportAddsOnlyWhatTheFactoryLacksAndSelectsThePack)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    ASSERT_TRUE (presets.savePreset ("UMine", {0, 0, 0}));
    juce::MemoryBlock mine;
    presets.getPresetFile ("UMine").loadFileAsData (mine);
    const auto imageName = writeCacheImage (presets, "cover", 40, 20);
    const auto index = addTestPack (presets, "Live Set", {twoFactory[0], twoFactory[1], "UMine"}, imageName);

    const auto archive = work.getChildFile ("live.ktpack");
    ASSERT_TRUE (exportAndWait (presets, index, archive));

    // As on another machine: the same factory presets, no user preset, no pack.
    presets.deletePack (index, true);
    ASSERT_FALSE (presets.getPresetFile ("UMine").exists());

    ASSERT_TRUE (importAndWait (presets, archive));
    EXPECT_TRUE (takePopups (harness.manager()).empty());
    ASSERT_EQ (presets.packs.size(), 1u);
    const auto& pack = *presets.packs[0];
    EXPECT_EQ (pack.name, "Live Set");
    // The archive holds three presets, but the two the factory already has are not added, so the
    // pack ends up with one id.
    EXPECT_EQ (pack.presetIds, ZLPresetIdSet ({"UMine"}));
    EXPECT_EQ (presets.selectedPack, 0);
    EXPECT_EQ (presets.filterCategory, 5);
    EXPECT_EQ (presets.userPresets.count ("UMine"), 1u);
    EXPECT_DOUBLE_EQ (presets.importProgress, 1.0);

    juce::MemoryBlock imported;
    presets.getPresetFile ("UMine").loadFileAsData (imported);
    // The entry is stored as it came, byte for byte, not loaded and saved again.
    EXPECT_EQ (imported, mine);

    // The image name was taken by the exported pack's own image: the import numbers it.
    EXPECT_EQ (pack.image.first, "cover2");
    EXPECT_TRUE (pack.image.second.isValid());
    EXPECT_TRUE (presets.imageCacheFolder.getChildFile ("cover2.png").existsAsFile());
}

TEST_F (PackArchive, ImportReplacesAUserPresetAndDropsItsRecords)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    // The preset is saved from 40 here and from 60 later, so the exported file and the one it
    // replaces differ and the final comparison can tell them apart.
    fillRiffs (harness.manager(), 40);
    ASSERT_TRUE (presets.savePreset ("UMine", {0, 0, 0}));
    juce::MemoryBlock exported;
    presets.getPresetFile ("UMine").loadFileAsData (exported);
    const auto index = addTestPack (presets, "Out", {"UMine"}, {});
    const auto archive = work.getChildFile ("out.ktpack");
    ASSERT_TRUE (exportAndWait (presets, index, archive));
    // Frees the name "Out", which the import would otherwise report as taken.
    presets.deletePack (index, false);

    fillRiffs (harness.manager(), 60);
    ASSERT_TRUE (presets.savePreset ("UMine", {0, 0, 0}));
    presets.setFavorite ("UMine", true);

    ASSERT_TRUE (importAndWait (presets, archive));
    juce::MemoryBlock now;
    presets.getPresetFile ("UMine").loadFileAsData (now);
    EXPECT_EQ (now, exported);
    // The favorite mark belonged to the replaced preset, so it goes with it. An import that fails
    // to replace the file must keep the mark, as later tests check.
    EXPECT_EQ (presets.favorites.count ("UMine"), 0u);
    EXPECT_EQ (presets.packs.back()->presetIds.count ("UMine"), 1u);
}

TEST_F (PackArchive, ImportFailuresReportTheirPopupAndChangeNothing)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    // Holds the name that the last case collides with, and is the single pack expected after every
    // case.
    addTestPack (presets, "Taken", {}, {});

    struct Case
    {
        const char* what;
        std::vector<ArchiveEntry> entries;
        ZLPopupType popup;
        // The popup's extra text: empty for a plain failure, the pack's name when that name is
        // taken.
        juce::String text;
    };
    // The description must be called "pack.zlx" at the top level, parse as XML and have a pack as
    // its root. Each of the first four cases breaks one of these; the fifth is readable and fails
    // only on its name.
    const std::vector<Case> cases{
        {"no description", {{"_presets/p0.zlp", "x"}}, ZLPopupType::packImportFailed, {}},
        {"description in a folder", {{"sub/pack.zlx", packXml ("A", {})}}, ZLPopupType::packImportFailed, {}},
        {"another root",
         {{"pack.zlx", "<?xml version=\"1.0\"?><zephlorvane.kestro4_Preset name=\"B\"/>"}},
         ZLPopupType::packImportFailed,
         {}},
        {"not XML", {{"pack.zlx", "garbage"}}, ZLPopupType::packImportFailed, {}},
        {"taken name",
         {{"pack.zlx", packXml ("Taken", {"New One"})}, {"_presets/p0.zlp", "x"}},
         ZLPopupType::packExists,
         "Taken"},
    };

    for (const auto& c : cases)
    {
        const auto archive = writeArchive (work.getChildFile ("case.ktpack"), c.entries);
        // True means that the import came to an end, not that it succeeded; the popup tells which.
        ASSERT_TRUE (importAndWait (presets, archive)) << c.what;
        const auto popups = takePopups (harness.manager());
        ASSERT_EQ (popups.size(), 1u) << c.what;
        EXPECT_EQ (popups[0].type, c.popup) << c.what;
        EXPECT_EQ (popups[0].text, c.text) << c.what;
        EXPECT_EQ (presets.packs.size(), 1u) << c.what;
        EXPECT_FALSE (presets.getPresetFile ("UNew One").exists()) << c.what;
    }

    // A source that is no archive at all reads as one without entries.
    const auto notZip = work.getChildFile ("text.ktpack");
    notZip.replaceWithText ("plain text");
    ASSERT_TRUE (importAndWait (presets, notZip));
    const auto popups = takePopups (harness.manager());
    ASSERT_EQ (popups.size(), 1u);
    EXPECT_EQ (popups[0].type, ZLPopupType::packImportFailed);
}

TEST_F (PackArchive, AFifoPickedAsTheArchiveIsRefusedWithoutOpeningIt)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    const auto fifo = work.getChildFile ("pipe.ktpack");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // Kept in a variable instead of asserted at once, because a failed ASSERT leaves the test
    // immediately and would leave the import waiting on the pipe.
    const bool finished = importAndWait (presets, fifo);
    if (!finished)
    {
        // The import sits in open(): a writer that comes and goes lets it return.
        const int fd = open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK, opening for writing fails at once if nobody has the pipe open for
        // reading, so there may be no descriptor to close.
        if (fd >= 0)
            close (fd);
    }
    // Asserted only now, after a stuck import has had its chance to return.
    ASSERT_TRUE (finished);
    const auto popups = takePopups (harness.manager());
    ASSERT_EQ (popups.size(), 1u);
    EXPECT_EQ (popups[0].type, ZLPopupType::packImportFailed);
}

TEST_F (PackArchive, NamesFromTheArchiveNeverLeaveTheirFolders)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    presets.userFolder.createDirectory();
    // The folder where "../Escaped" would land if it were joined to the user folder unchecked.
    const auto presetsRoot = presets.userFolder.getParentDirectory();

    // Each hostile "P" name pairs with its own entry; only "Fine" and the numbered ones around the
    // nameless child are plain names.
    const juce::StringArray names{"../Escaped", "/tmp/Absolute",
                                  "a\\b",       "..",
                                  ".",          "Ctl\x01Name",
                                  "",           "Fine",
                                  "Sub/Dir",    presets.userFolder.getChildFile ("Abs").getFullPathName()};
    // The image name climbs out as well, and an entry of exactly that name exists, so it cannot be
    // passed over merely for being missing.
    std::vector<ArchiveEntry> entries{{"pack.zlx", packXml ("Hostile", names, "../../Escaped")},
                                      {"../../Escaped.png", pngBytes (4, 4)}};
    // Each body differs by its number: "Fine" is name 7 and so gets presetFileBytes (8). Had the
    // refused names shifted the pairing, the content check below would fail.
    for (int i = 0; i < names.size(); ++i)
        entries.push_back ({"_presets/p" + juce::String (i) + ".zlp", presetFileBytes ((uint8_t) (i + 1))});

    const auto archive = writeArchive (work.getChildFile ("hostile.ktpack"), entries);
    ASSERT_TRUE (importAndWait (presets, archive));
    // Names that are refused raise no popup, unlike presets whose contents cannot be read. The
    // pack is still added with what remains.
    EXPECT_TRUE (takePopups (harness.manager()).empty());

    ASSERT_EQ (presets.packs.size(), 1u);
    EXPECT_EQ (presets.packs[0]->presetIds, ZLPresetIdSet ({"UFine"}));
    EXPECT_EQ (fileContent (presets.getPresetFile ("UFine")), presetFileBytes (8));
    // A refused image name leaves the pack without a picture; an image that is found but damaged
    // stops the whole import instead.
    EXPECT_TRUE (presets.packs[0]->image.first.isEmpty());

    EXPECT_FALSE (presetsRoot.getChildFile ("Escaped.zlp").exists());
    EXPECT_FALSE (presetsRoot.getParentDirectory().getChildFile ("Escaped.png").exists());
    EXPECT_FALSE (juce::File ("/tmp/Absolute.zlp").exists());
    // Searches all levels and counts folders too, so a "Sub" folder made for "Sub/Dir" would also
    // show up.
    const auto userFiles = presets.userFolder.findChildFiles (juce::File::findFilesAndDirectories, true);
    // juce::Array gives a default File for an index past the end, so the message can be built even
    // when the folder is empty.
    ASSERT_EQ (userFiles.size(), 1) << userFiles[1].getFullPathName();
    EXPECT_EQ (userFiles[0].getFileName(), "Fine.zlp");
}

TEST_F (PackArchive, ArchivesPastTheLimitsAreRefusedBeforeAnythingIsWritten)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    presets.userFolder.createDirectory();

    // A valid archive that the cases build on, so the one thing they change is the only ground for
    // refusal.
    const std::vector<ArchiveEntry> small{{"pack.zlx", packXml ("Big", {"Big One"}, "big")},
                                          {"big.png", pngBytes (4, 4)},
                                          {"_presets/p0.zlp", presetFileBytes (1)}};

    struct Case
    {
        const char* what;
        // Builds the archive when its case's turn comes, not when the list is made.
        std::function<juce::File()> make;
    };
    const std::vector<Case> cases{
        {"entries claiming more than 200 MB",
         [&]
         {
             auto file = writeArchive (work.getChildFile ("big.ktpack"), small);
             // Entry 2 is the preset. It alone claims the full allowance, so the small description
             // and image push the sum over it. Only the declared size changes; no such amount of
             // data is written.
             setDeclaredSize (file, 2, (uint32_t) ZLPackArchive::maxUnpackedBytes);
             return file;
         }},
        {"more than 10,000 entries",
         [&]
         {
             auto entries = small;
             // Adds maxEntries padding entries to the three of the small archive, which makes
             // three too many.
             for (int i = 0; i < ZLPackArchive::maxEntries; ++i)
                 entries.push_back ({"pad/" + juce::String (i), ""});
             return writeArchive (work.getChildFile ("many.ktpack"), entries);
         }},
    };

    for (const auto& c : cases)
    {
        const auto archive = c.make();
        ASSERT_TRUE (importAndWait (presets, archive)) << c.what;
        const auto popups = takePopups (harness.manager());
        ASSERT_EQ (popups.size(), 1u) << c.what;
        EXPECT_EQ (popups[0].type, ZLPopupType::packImportFailed) << c.what;
        EXPECT_TRUE (presets.packs.empty()) << c.what;
        // The user folder was created empty at the start, so a count of 0 means that not even a
        // temporary file or subfolder was left there.
        EXPECT_EQ (presets.userFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0)
            << c.what;
        EXPECT_FALSE (presets.imageCacheFolder.getChildFile ("big.png").exists()) << c.what;
    }

    // Just inside the entry limit still imports.
    auto entries = small;
    // Three fewer padding entries than before: with the three real ones the total is exactly
    // maxEntries, so the limit itself is still allowed.
    for (int i = 0; i < ZLPackArchive::maxEntries - (int) small.size(); ++i)
        entries.push_back ({"pad/" + juce::String (i), ""});
    ASSERT_TRUE (importAndWait (presets, writeArchive (work.getChildFile ("full.ktpack"), entries)));
    EXPECT_EQ (presets.packs.size(), 1u);
}

TEST_F (PackArchive, APresetEntryThatIsNotWholeLeavesTheOldPresetInPlace)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    ASSERT_TRUE (presets.savePreset ("UMine", {0, 0, 0}));
    ASSERT_TRUE (presets.savePreset ("UOther", {0, 0, 0}));
    juce::MemoryBlock mine;
    presets.getPresetFile ("UMine").loadFileAsData (mine);
    presets.setFavorite ("UMine", true);

    // The first entry claims more bytes than it holds, as a cut-off download would.
    auto archive =
        writeArchive (work.getChildFile ("cut.ktpack"), {{"pack.zlx", packXml ("Cut", {"Mine", "Other"})},
                                                         {"_presets/p0.zlp", presetFileBytes (1)},
                                                         {"_presets/p1.zlp", presetFileBytes (2)}});
    // Entry 1 is p0, the body meant for "Mine". Entry 2, for "Other", stays whole and has to be
    // imported all the same.
    setDeclaredSize (archive, 1, 5000);
    // Empties the queue, since importFailureMessage accepts exactly one popup.
    takePopups (harness.manager());

    ASSERT_TRUE (importAndWait (presets, archive));
    juce::MemoryBlock now;
    presets.getPresetFile ("UMine").loadFileAsData (now);
    EXPECT_EQ (now, mine);
    // The file was not replaced, so the records about it must stay too.
    EXPECT_EQ (presets.favorites.count ("UMine"), 1u);
    ASSERT_EQ (presets.packs.size(), 1u);
    EXPECT_EQ (presets.packs[0]->presetIds, ZLPresetIdSet ({"UOther"}));
    EXPECT_EQ (fileContent (presets.getPresetFile ("UOther")), presetFileBytes (2));
    // The failure popup also reports a partial import: the pack is added and the text counts what
    // was left out.
    EXPECT_EQ (importFailureMessage (harness.manager()),
               "1 of 2 presets could not be read and were left out.");
    // Hidden files are searched for because the other checks would not notice a leftover whose
    // name starts with a dot.
    EXPECT_TRUE (presets.userFolder.findChildFiles (juce::File::findFiles, false, ".*").isEmpty())
        << "no temporary file stays behind";
}

TEST_F (PackArchive, DescriptionChildrenPairWithTheirEntriesByPosition)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();

    // The middle child has no name but still takes index 1; without "Presets" there are none.
    const auto archive = writeArchive (
        work.getChildFile ("pairs.ktpack"),
        {{"pack.zlx",
          "<?xml version=\"1.0\"?><zephlorvane.kestro4_pack name=\"Pairs\"><Presets><P name=\"First\"/>"
          "<P/><P name=\"Third\"/></Presets></zephlorvane.kestro4_pack>"},
         {"_presets/p0.zlp", presetFileBytes (10)},
         {"_presets/p1.zlp", presetFileBytes (11)},
         {"_presets/p2.zlp", presetFileBytes (12)}});
    ASSERT_TRUE (importAndWait (presets, archive));
    ASSERT_EQ (presets.packs.size(), 1u);
    // Entry p1 belongs to the nameless child and is not used. "Third" must therefore get body 12
    // from p2, not body 11. The root is spelled "_pack" here and "_Pack" in the next archive, and
    // both are taken.
    EXPECT_EQ (presets.packs[0]->presetIds, ZLPresetIdSet ({"UFirst", "UThird"}));
    EXPECT_EQ (fileContent (presets.getPresetFile ("UThird")), presetFileBytes (12));

    ASSERT_TRUE (
        importAndWait (presets, writeArchive (work.getChildFile ("none.ktpack"),
                                              {{"pack.zlx", "<zephlorvane.kestro4_Pack name=\"None\"/>"}})));
    ASSERT_EQ (presets.packs.size(), 2u);
    // A pack that lists no presets is still added; only one whose listed presets are all refused
    // is turned away.
    EXPECT_TRUE (presets.packs[1]->presetIds.empty());
}

TEST_F (PackArchive, AnArchiveWhoseImageIsRefusedImportsNothing)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    // The folder exists before the first import, so the counts below look at a real, empty folder.
    presets.userFolder.createDirectory();
    takePopups (harness.manager());

    for (const auto& damaged : damagedImages())
    {
        const auto archive = writeArchive (work.getChildFile ("image.ktpack"),
                                           {{"pack.zlx", packXml ("Pictured", {"New One"}, "cover")},
                                            {"cover.png", damaged.bytes},
                                            {"_presets/p0.zlp", presetFileBytes (1)}});
        ASSERT_TRUE (importAndWait (presets, archive)) << damaged.what;
        EXPECT_EQ (importFailureMessage (harness.manager()),
                   "(plain failure)")
            << damaged.what;
        EXPECT_TRUE (presets.packs.empty()) << damaged.what;
        // The preset in the archive is good, so an empty user folder shows that nothing of the
        // pack is kept once its image is refused.
        EXPECT_EQ (presets.userFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0)
            << damaged.what;
        EXPECT_EQ (presets.imageCacheFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0)
            << damaged.what;
    }

    // The same archive with a whole image imports, image and all.
    const auto archive = writeArchive (work.getChildFile ("image.ktpack"),
                                       {{"pack.zlx", packXml ("Pictured", {"New One"}, "cover")},
                                        {"cover.png", writtenJpeg (30, 20)},
                                        {"_presets/p0.zlp", presetFileBytes (1)}});
    // The entry is called cover.png but holds a JPEG: the image is judged by its contents, not by
    // its ending.
    ASSERT_TRUE (importAndWait (presets, archive));
    EXPECT_TRUE (takePopups (harness.manager()).empty());
    ASSERT_EQ (presets.packs.size(), 1u);
    EXPECT_EQ (presets.packs[0]->image.first, "cover");
    EXPECT_EQ (presets.packs[0]->image.second.getWidth(), 30);
}

TEST_F (PackArchive, APresetThatDoesNotReadReplacesNothingAndIsCounted)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    fillRiffs (harness.manager(), 40);
    ASSERT_TRUE (presets.savePreset ("UMine", {0, 0, 0}));
    const auto mine = fileContent (presets.getPresetFile ("UMine"));
    presets.setFavorite ("UMine", true);

    struct Case
    {
        const char* what;
        juce::MemoryBlock body;
    };
    // The length 12 covers "not a preset" without the closing zero. The cut and flipped bodies are
    // made from the user's own saved preset, so they differ from a good one only by that damage.
    const std::vector<Case> cases{
        {"text", juce::MemoryBlock ("not a preset", 12)},
        {"an empty entry", {}},
        {"a preset cut off", firstBytes (mine, mine.getSize() / 2)},
        {"a preset with a bit flipped in its root header", withBitFlipped (mine, 9, 2)},
    };

    for (const auto& c : cases)
    {
        takePopups (harness.manager());
        // Each case uses its own description as the pack's name, because packs from earlier cases
        // stay and a repeated name would be refused. The third preset has a different root tag
        // from the one used now and must still be accepted.
        const auto archive = writeArchive (work.getChildFile ("bodies.ktpack"),
                                           {{"pack.zlx", packXml (c.what, {"Mine", "Fresh", "Old Style"})},
                                            {"_presets/p0.zlp", c.body},
                                            {"_presets/p1.zlp", presetFileBytes (3)},
                                            {"_presets/p2.zlp", "<ZephlorvaneKestro_Preset v=\"1\"/>"}});
        ASSERT_TRUE (importAndWait (presets, archive)) << c.what;

        EXPECT_EQ (fileContent (presets.getPresetFile ("UMine")), mine) << c.what;
        EXPECT_EQ (presets.favorites.count ("UMine"), 1u) << c.what;
        ASSERT_FALSE (presets.packs.empty()) << c.what;
        EXPECT_EQ (presets.packs.back()->name, c.what);
        // UMine exists as a user preset, yet it is not in the pack: an id is added only when its
        // own entry was taken.
        EXPECT_EQ (presets.packs.back()->presetIds, ZLPresetIdSet ({"UFresh", "UOld Style"})) << c.what;

        EXPECT_EQ (importFailureMessage (harness.manager()),
                   "1 of 3 presets could not be read and were left out.")
            << c.what;
    }
}

TEST_F (PackArchive, APackWhosePresetsAreAllRefusedIsNotAddedAndSaysSo)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    presets.userFolder.createDirectory();
    takePopups (harness.manager());

    // Three presets fail in three ways: p0 is plain text, p1 is cut to 10 bytes, and "Missing" has
    // no entry at all. The popup's count of 3 includes the missing one.
    const auto archive = writeArchive (work.getChildFile ("refused.ktpack"),
                                       {{"pack.zlx", packXml ("Refused", {"One", "Two", "Missing"}, "cover")},
                                        {"cover.png", writtenPng (20, 20)},
                                        {"_presets/p0.zlp", "not a preset"},
                                        {"_presets/p1.zlp", firstBytes (presetFileBytes (1), 10)}});
    ASSERT_TRUE (importAndWait (presets, archive));
    EXPECT_EQ (
        importFailureMessage (harness.manager()),
        "None of its 3 presets could be read, so the pack was not added.");
    EXPECT_TRUE (presets.packs.empty());
    EXPECT_EQ (presets.userFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // The image was whole, so it could have been stored. With the pack turned away, it must not
    // stay behind in the cache.
    EXPECT_EQ (presets.imageCacheFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
