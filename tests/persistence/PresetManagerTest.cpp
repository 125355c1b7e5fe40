// The preset manager: first and later starts, saving, loading, previews, renaming, deleting, filters.
#include "app/FactoryPresetData.h"
#include "engine/ZLPlayhead.h"
#include "persistence/PresetTestSupport.h"
#include "persistence/ZLStoredIds.h"
#include "support/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace kestro::test;

namespace
{
// Runs the preset manager against real folders: start-up, save, load, preview, rename, delete,
// favourites and packs. An id is one prefix letter, "F" for factory or "U" for user, followed by
// the file name without ".zlp". Saves and loads set the current preset, while a preview only
// replaces the live state until it ends, and the tests compare presetBody before and after to
// prove the return. Failures reach the user through the popup queue, which tests drain before the
// step they count.
struct PresetManager : PresetsFolderTest {};

// Writes the callbacks as text into one list, so that a test can compare their order as well as
// their content. An ended preview shows as "preview " with nothing after it.
struct PresetLog : ZLPresetManager::Listener
{
    std::vector<juce::String> events;
    void currentPresetChanged (const juce::String& id) override { events.push_back ("current " + id); }
    void previewPresetChanged (const juce::String& id) override { events.push_back ("preview " + id); }
    void favoritesChanged() override { events.push_back ("favorites"); }
    void filterChanged() override { events.push_back ("filter"); }
    void riffPresetChanged (uint8_t riff, const juce::String& label) override
    {
        // The riff number is kept zero-based as delivered, while the label counts from one: "riff
        // 5 Riff 6: Song".
        events.push_back ("riff " + juce::String (riff) + " " + label);
    }
};

juce::MemoryBlock fileBytes (const juce::File& f)
{
    // A file that does not exist gives an empty block, since the result of the load is not looked
    // at.
    juce::MemoryBlock b;
    f.loadFileAsData (b);
    return b;
}
} // namespace

TEST_F (PresetManager, FirstStartMakesTheFoldersAndInstallsEveryFactoryPreset)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();

    EXPECT_TRUE (presets.factoryFolder.isDirectory());
    EXPECT_TRUE (presets.userFolder.isDirectory());
    EXPECT_TRUE (presets.imageCacheFolder.isDirectory());

    // The list size is asserted first because index 300 is read below. The first and last names
    // then pin the order of the list.
    ASSERT_EQ (FactoryPresetData::namedResourceListSize, 301);
    EXPECT_EQ (juce::String (FactoryPresetData::fileNames[0]), "Kestro Bass Hooks 01.zlp");
    EXPECT_EQ (juce::String (FactoryPresetData::fileNames[300]), "Zero State.zlp");
    EXPECT_EQ (juce::String (FactoryPresetData::namedResourceList[300]), "Zero_State_zlp");
    // The loop ends at the null pointer that follows the last name.
    for (int i = 0; FactoryPresetData::fileNames[i] != nullptr; ++i)
    {
        const auto name = juce::String (FactoryPresetData::fileNames[i]);
        EXPECT_TRUE (presets.factoryFolder.getChildFile (name).existsAsFile()) << name;
        // The id is built from the file name: "Zero State.zlp" becomes "FZero State".
        EXPECT_EQ (presets.factoryPresets.count ("F" + name.upToLastOccurrenceOf (".zlp", false, false)), 1u);
    }
    EXPECT_EQ (presets.factoryPresets.size(), 301u);
    EXPECT_EQ (presets.currentPresetId, ZLPresetManager::zeroStateId);
    EXPECT_TRUE (takePopups (harness.manager()).empty());
}

TEST_F (PresetManager, LaterStartsWriteOnlyTheZeroStateAndRepairMissingFiles)
{
    {
        // The first start is over before the files are altered, so the second one finds them as a
        // later run of the program would.
        ProcessorHarness first;
    }

    const auto factory = presetsFolder().getChildFile ("Factory");
    // Months count from zero here, so this is 1 January 2001. With all files set to this old time,
    // a file that is written again stands out by its newer one.
    const auto old = juce::Time (2001, 0, 1, 0, 0);
    for (const auto& f : factory.findChildFiles (juce::File::findFiles, false, "*.zlp"))
        f.setLastModificationTime (old);

    const auto deleted = factory.getChildFile ("Kestro Pulse 07.zlp");
    ASSERT_TRUE (deleted.deleteFile());

    // the user's own edit of the same size is kept
    const auto edited = factory.getChildFile ("Kestro Hybrid 12.zlp");
    auto editedBytes = fileBytes (edited);
    // The XOR always changes the last byte but leaves the size alone, so a check by size could not
    // tell this file from the installed one.
    static_cast<char*> (editedBytes.getData())[editedBytes.getSize() - 1] ^= 0x5A;
    ASSERT_TRUE (edited.replaceWithData (editedBytes.getData(), editedBytes.getSize()));
    // Writing the edit gave the file a new time. It has to be set back, or the loop at the end
    // would take the test's own write for one by the manager.
    edited.setLastModificationTime (old);

    ProcessorHarness later;
    EXPECT_TRUE (takePopups (later.manager()).empty());

    int size = 0;
    const auto* resource = FactoryPresetData::getNamedResource ("Kestro_Pulse_07_zlp", size);
    ASSERT_NE (resource, nullptr);
    // The deleted file must come back with the exact bytes of the built-in resource, not merely
    // exist.
    EXPECT_EQ (fileBytes (deleted), juce::MemoryBlock (resource, (size_t) size));
    EXPECT_EQ (fileBytes (edited), editedBytes);

    for (const auto& f : factory.findChildFiles (juce::File::findFiles, false, "*.zlp"))
    {
        const bool written = f.getLastModificationTime() != old;
        // The comparison works both ways: these two files must have been written, and no other
        // preset may have been.
        const bool expected = f.getFileName() == "Zero State.zlp" || f == deleted;
        EXPECT_EQ (written, expected) << f.getFileName();
    }
}

TEST_F (PresetManager, AUserPresetCannotTakeAFactoryName)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();

    // The factory name is compared without regard to case or prefix: "Uzero state" and even
    // "Xkestro lead arps 50" are refused.
    for (const char* id : {"UKestro Pulse 01", "UZero State", "Uzero state", "Xkestro lead arps 50"})
    {
        EXPECT_FALSE (presets.savePreset (id, {0, 0, 0})) << id;
        EXPECT_FALSE (presets.userFolder.getChildFile (juce::String (id).substring (1) + ".zlp").exists()) << id;
    }
    EXPECT_TRUE (presets.userPresets.empty());
    // The refusal is reported by the return value alone; nothing is queued for the user.
    EXPECT_TRUE (takePopups (harness.manager()).empty());
}

TEST_F (PresetManager, NamesThatAreNotPlainFileNamesAreRefused)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();

    // The cases cover both kinds of slash, names made of dots, a control character, a prefix with
    // no name and an empty id.
    for (const juce::String id : {"U../Outside", "Ua/b", "U..", "U.", "U", "", "Utab\there", "Ua\\b"})
        EXPECT_FALSE (presets.savePreset (id, {0, 0, 0})) << id;

    EXPECT_FALSE (presetsFolder().getChildFile ("Outside.zlp").exists());
    // Folders are counted along with files, so a subfolder "a" made on the way to "Ua/b" would be
    // noticed.
    EXPECT_EQ (presets.userFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (PresetManager, IdsThatDifferOnlyInCaseAreOnePreset)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();

    ASSERT_TRUE (presets.savePreset ("UMy Riff", {1, 0, 0}));
    ASSERT_TRUE (presets.savePreset ("Umy riff", {2, 0, 0}));

    EXPECT_EQ (presets.userPresets.size(), 1u);
    EXPECT_EQ (presets.userFolder.getNumberOfChildFiles (juce::File::findFiles), 1);
    // The second save replaces the content but keeps the first spelling of the id and of the file.
    // Tag 2 below shows that the later content won.
    EXPECT_EQ (presets.currentPresetId, "UMy Riff");
    EXPECT_TRUE (presets.presetHasTag ("UMY RIFF", 2));

    // The lower-case prefix is accepted as well, and the current id still takes the stored
    // spelling.
    presets.loadPreset ("umy riff", false);
    EXPECT_EQ (presets.currentPresetId, "UMy Riff");
    EXPECT_TRUE (takePopups (harness.manager()).empty());
}

TEST_F (PresetManager, SavingMakesThePresetCurrentAndEndsAPreview)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    PresetLog log;
    presets.addListener (&log);

    ASSERT_TRUE (presets.savePreset ("UFirst", {7, 0, 0}));
    // A preview has to be running for the next save to end it.
    presets.setPreviewPreset ("UFirst");
    ASSERT_EQ (presets.previewPresetId, "UFirst");
    // Drops the events of the set-up, so the list below holds just those of the second save.
    log.events.clear();

    ASSERT_TRUE (presets.savePreset ("USecond", {8, 0, 0}));
    EXPECT_EQ (presets.currentPresetId, "USecond");
    EXPECT_EQ (presets.currentPresetTags, (std::array<uint8_t, 3>{8, 0, 0}));
    // The order is part of the check: the new current preset is announced before the end of the
    // preview.
    EXPECT_EQ (log.events, (std::vector<juce::String>{"current USecond", "preview "}));
    presets.removeListener (&log);
}

TEST_F (PresetManager, LoadingSetsTheCurrentPresetTagsAndRiffLabels)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();
    fillRiffs (m, 60);
    // The fourth riff is emptied before the save, so the loaded preset has one riff that must get
    // no label.
    m.getRiff (3).clearNotesAndSilence();
    ASSERT_TRUE (presets.savePreset ("USong", {20, 21, 0}));

    fillRiffs (m, 40);
    // Saving another preset makes that one current, so loading "USong" has a real change to show.
    ASSERT_TRUE (presets.savePreset ("UOther", {0, 0, 0}));
    // -2 is the value seen during a preview; setting it here makes the return to -1 visible.
    m.getPlayhead().setTriggeredRiff (-2);

    PresetLog log;
    presets.addListener (&log);
    presets.loadPreset ("USong", false);
    presets.removeListener (&log);

    EXPECT_EQ (presets.currentPresetId, "USong");
    EXPECT_EQ (presets.currentPresetTags, (std::array<uint8_t, 3>{20, 21, 0}));
    EXPECT_EQ (m.getPlayhead().getTriggeredRiff(), -1);
    // The label is made of the riff's number counted from one and the preset's name without its
    // prefix.
    EXPECT_EQ (presets.riffLabels[0], "Riff 1: Song");
    EXPECT_EQ (presets.riffLabels[3], "");
    EXPECT_EQ (presets.riffLabels[5], "Riff 6: Song");
    // The current preset comes first, then the end of the preview, and the riff labels last,
    // closing with the last riff.
    EXPECT_EQ (log.events.front(), "current USong");
    EXPECT_EQ (log.events[1], "preview ");
    EXPECT_EQ (log.events.back(), "riff 5 Riff 6: Song");
}

TEST_F (PresetManager, LoadingTheZeroStateClearsTheLabelsAndSelectsEveryRiff)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();
    fillRiffs (m, 60);
    ASSERT_TRUE (presets.savePreset ("USong", {0, 0, 0}));
    // Loads an ordinary preset first so that there are labels for the zero state to clear.
    presets.loadPreset ("USong", false);
    // A single riff is picked so that the load has a selection to reset; mask 0 is what the test
    // takes as every riff selected.
    m.selectRiff (2);

    presets.loadPreset (ZLPresetManager::zeroStateId, false);
    for (const auto& label : presets.riffLabels)
        EXPECT_TRUE (label.isEmpty());
    EXPECT_EQ (m.getSelectionMask(), 0);
}

TEST_F (PresetManager, AMissingOrBrokenPresetQueuesTheLoadFailure)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();
    // Empties the queue of anything from the start, so that the counts below belong to the loads.
    takePopups (m);

    // The text begins with the right tag but has no valid content after it, so the load has to
    // fail further in than the tag check.
    ASSERT_TRUE (presets.userFolder.getChildFile ("Broken.zlp").replaceWithText ("zlst and nothing else"));
    for (const char* id : {"UBroken", "UNowhere"})
    {
        presets.loadPreset (id, false);
        const auto popups = takePopups (m);
        ASSERT_EQ (popups.size(), 1u) << id;
        EXPECT_EQ (popups[0].type, ZLPopupType::presetLoadFailed);
        // The popup carries the name without the prefix letter.
        EXPECT_EQ (popups[0].text, juce::String (id).substring (1));
    }
    // A failed load leaves the preset that was current before in place.
    EXPECT_EQ (presets.currentPresetId, ZLPresetManager::zeroStateId);
}

TEST_F (PresetManager, ADamagedPresetIsReportedOnceUntilItChangesAndOnlyWhenAskedFor)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();
    const auto broken = presets.userFolder.getChildFile ("Broken.zlp");
    ASSERT_TRUE (broken.replaceWithText ("zlst and nothing else"));
    takePopups (m);

    // Views and scans read headers over and over; none of them reports.
    for (int i = 0; i < 3; ++i)
    {
        presets.rescanUserPresets();
        presets.readLibrary();
        presets.readPresetHeader ("UBroken");
        presets.pickRiffFromPreset (0, std::nullopt);
    }
    EXPECT_TRUE (takePopups (m).empty());

    // The user's own attempts report the file once.
    presets.loadPreset ("UBroken", false);
    presets.setPreviewPreset ("UBroken");
    presets.loadPreset ("UBroken", true);
    presets.loadPreset ("UBroken", false);
    auto popups = takePopups (m);
    ASSERT_EQ (popups.size(), 1u);
    EXPECT_EQ (popups[0].type, ZLPopupType::presetLoadFailed);
    EXPECT_EQ (popups[0].text, "Broken");

    // A changed file that still fails is new: another size, or the same size written later.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"another size", [&] { broken.replaceWithText ("zlst, still nothing"); }},
        {"the same size, later",
         [&]
         {
             broken.replaceWithText ("zlst, still nothinG");
             // The time is moved on by hand because two writes in quick succession may get the
             // same time stamp.
             broken.setLastModificationTime (broken.getLastModificationTime() +
                                             juce::RelativeTime::seconds (5));
         }},
    };
    for (const auto& [what, change] : changes)
    {
        change();
        presets.loadPreset ("UBroken", false);
        // The second load of the same changed file must stay silent, which is why one popup is
        // expected per change.
        presets.loadPreset ("UBroken", false);
        popups = takePopups (m);
        EXPECT_EQ (popups.size(), 1u) << what;
    }

    // Each damaged file has its own report.
    ASSERT_TRUE (presets.userFolder.getChildFile ("Other.zlp").replaceWithText ("zlst"));
    presets.loadPreset ("UOther", false);
    popups = takePopups (m);
    ASSERT_EQ (popups.size(), 1u);
    EXPECT_EQ (popups[0].text, "Other");
}

TEST_F (PresetManager, WithTheScaleLockOnAPresetMovesIntoTheKeptScale)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();

    // Root 2 and type 3 are saved with the preset. The riffs then get root 0 and type 13, so the
    // two outcomes can be told apart.
    m.forEachRiff ([] (ZLSequencer& r) { r.setScaleRoot (2); r.setScaleType (3); });
    fillRiffs (m, 61);
    ASSERT_TRUE (presets.savePreset ("UInD", {0, 0, 0}));

    m.forEachRiff ([] (ZLSequencer& r) { r.setScaleRoot (0); r.setScaleType (13); });
    m.setScaleLock (true);
    presets.loadPreset ("UInD", false);

    m.forEachRiff (
        [] (ZLSequencer& r)
        {
            EXPECT_EQ (r.getScale().getRoot(), 0);
            EXPECT_EQ (r.getScale().getTypeId(), 13);
            // Keeping the scale is not enough: the loaded notes must also have moved onto pitches
            // it contains.
            r.forEachNote ([&] (uint8_t, ZLNote& n) { EXPECT_TRUE (r.getScale().contains (n.pitch)) << (int) n.pitch; });
        });

    // With the lock off the same file brings its own scale back, which shows that the locked load
    // moved the notes in memory only.
    m.setScaleLock (false);
    presets.loadPreset ("UInD", false);
    EXPECT_EQ (m.getRiff (0).getScale().getRoot(), 2);
    EXPECT_EQ (m.getRiff (0).getScale().getTypeId(), 3);
}

TEST_F (PresetManager, PreviewingTwoPresetsAndEndingRestoresTheStateFromBefore)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();
    m.setScaleLock (false);

    fillRiffs (m, 50);
    ASSERT_TRUE (presets.savePreset ("UA", {0, 0, 0}));
    fillRiffs (m, 70);
    ASSERT_TRUE (presets.savePreset ("UB", {0, 0, 0}));
    // The live state differs from both saved presets, so going back to either of them by mistake
    // would be caught.
    fillRiffs (m, 90);
    const auto live = presetBody (m);

    presets.setPreviewPreset ("UA");
    EXPECT_EQ (presets.previewPresetId, "UA");
    // The playhead holds -2 while a preview runs and returns to -1 when it ends.
    EXPECT_EQ (m.getPlayhead().getTriggeredRiff(), -2);
    EXPECT_NE (presetBody (m), live);
    // Switching from one preview to another must keep the state from before the first. If it were
    // stored again here, the end would bring back "UA" instead.
    presets.setPreviewPreset ("UB");
    EXPECT_EQ (presets.previewPresetId, "UB");
    // An empty id ends the preview.
    presets.setPreviewPreset ({});

    EXPECT_EQ (presets.previewPresetId, "");
    EXPECT_EQ (m.getPlayhead().getTriggeredRiff(), -1);
    EXPECT_EQ (presetBody (m), live);
}

TEST_F (PresetManager, DeletingThePreviewedPresetRestoresTheLiveState)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();
    fillRiffs (m, 50);
    ASSERT_TRUE (presets.savePreset ("UGone", {0, 0, 0}));
    fillRiffs (m, 80);
    // Taken before the preview starts; deleting the file must not cost the user this state.
    const auto live = presetBody (m);

    presets.setPreviewPreset ("UGone");
    // The deletion has to end the preview as well, or the riffs of a preset that is gone would
    // stay in the live state.
    presets.deletePreset ("UGone", false);

    EXPECT_EQ (presets.previewPresetId, "");
    EXPECT_EQ (presetBody (m), live);
    EXPECT_FALSE (presets.userFolder.getChildFile ("Gone.zlp").exists());
    EXPECT_EQ (presets.userPresets.count ("UGone"), 0u);
}

TEST_F (PresetManager, AFailedPreviewRestoresTheLiveStateAndTheNextPreviewKeepsIt)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();
    m.setScaleLock (false);

    fillRiffs (m, 50);
    ASSERT_TRUE (presets.savePreset ("UGood", {0, 0, 0}));

    // a preset whose riffs read but whose performance element is missing fails part-way
    fillRiffs (m, 66);
    juce::MemoryBlock bytes;
    {
        // The stream may hold spare room in the block and trims it on destruction, so the block is
        // used only after this inner scope has closed.
        juce::MemoryOutputStream out (bytes, false);
        vorn::Writer writer (out);
        for (int i = 0; i < ZLManager::numRiffs; ++i)
        {
            // Only the riff elements are written. Loading therefore replaces riffs first and fails
            // afterwards, when the live state has already been touched.
            auto riff = writer.element ({ZLStoredIds::state::sequencer[i]});
            m.getRiff (i).serialize_V2 (riff);
        }
    }
    ASSERT_TRUE (presets.userFolder.getChildFile ("Half.zlp").replaceWithData (bytes.getData(), bytes.getSize()));
    presets.rescanUserPresets();

    fillRiffs (m, 90);
    const auto live = presetBody (m);

    presets.setPreviewPreset ("UHalf");
    // The failed preview must leave no preview id behind, and the riffs it had already replaced
    // must be put back.
    EXPECT_EQ (presets.previewPresetId, "");
    EXPECT_EQ (presetBody (m), live);
    EXPECT_EQ (takePopups (m).size(), 1u);

    presets.setPreviewPreset ("UGood");
    presets.setPreviewPreset ("UHalf"); // fails during a running preview
    // The failure falls back to the state from before "UGood", not to the preview that was
    // running.
    EXPECT_EQ (presetBody (m), live);
    // After a failure the next preview has to store the live state afresh. Ending it must give the
    // same bytes again, not an empty or older backup.
    presets.setPreviewPreset ("UGood");
    presets.setPreviewPreset ({});
    EXPECT_EQ (presetBody (m), live);
}

TEST_F (PresetManager, RenameOntoATakenNameQueuesTheNameTakenPopup)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();
    ASSERT_TRUE (presets.savePreset ("UAlpha", {0, 0, 0}));
    ASSERT_TRUE (presets.savePreset ("UBeta", {0, 0, 0}));
    const auto alpha = fileBytes (presets.getPresetFile ("UAlpha"));
    takePopups (m);

    // The new name is taken in three ways: by the same id, by one that differs only in case, and
    // by a factory preset in spite of the other prefix.
    for (const char* taken : {"UBeta", "Ubeta", "UKestro Pulse 01"})
    {
        EXPECT_FALSE (presets.renamePreset ("UAlpha", taken)) << taken;
        const auto popups = takePopups (m);
        ASSERT_EQ (popups.size(), 1u);
        EXPECT_EQ (popups[0].type, ZLPopupType::presetExists);
        EXPECT_EQ (popups[0].text, juce::String (taken).substring (1));
    }
    // The refused renames must leave the source file byte for byte as it was.
    EXPECT_EQ (fileBytes (presets.getPresetFile ("UAlpha")), alpha);
    EXPECT_EQ (presets.userPresets.size(), 2u);
}

TEST_F (PresetManager, RenameMovesTheFileAndFollowsTheIdEverywhere)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    ASSERT_TRUE (presets.savePreset ("UOld", {0, 0, 0}));
    presets.setFavorite ("UOld", true);
    // Put into the set directly, so that the rename has an entry to follow here too.
    presets.smartPresets.insert ("UOld");
    for (int i = 0; i < 2; ++i)
    {
        auto pack = std::make_unique<ZLPresetPack>();
        pack->name = "Pack " + juce::String (i);
        pack->presetIds.insert ("UOld");
        // A successful addPack takes the pack and leaves the pointer null, so each pass makes a
        // new one.
        ASSERT_TRUE (presets.addPack (pack));
    }

    ASSERT_TRUE (presets.renamePreset ("UOld", "UNew"));
    EXPECT_FALSE (presets.userFolder.getChildFile ("Old.zlp").exists());
    EXPECT_TRUE (presets.userFolder.getChildFile ("New.zlp").existsAsFile());
    // "UOld" became current when it was saved, so the current id has to change along with the
    // file.
    EXPECT_EQ (presets.currentPresetId, "UNew");
    EXPECT_EQ (presets.favorites.count ("UNew"), 1u);
    EXPECT_EQ (presets.smartPresets.count ("UNew"), 1u);
    // only the first pack that holds the preset follows the rename
    EXPECT_EQ (presets.packs[0]->presetIds.count ("UNew"), 1u);
    EXPECT_EQ (presets.packs[1]->presetIds.count ("UOld"), 1u);
}

TEST_F (PresetManager, FavouritesFiltersAndPacks)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    PresetLog log;
    presets.addListener (&log);

    presets.setFavorite ("FKestro Pulse 02", true);
    // Setting a favourite again, or clearing one that was not set, changes nothing. The three
    // calls therefore give one event.
    presets.setFavorite ("FKestro Pulse 02", true);
    presets.setFavorite ("FKestro Pulse 03", false);
    EXPECT_EQ (log.events, (std::vector<juce::String>{"favorites"}));

    for (int i = 0; i < 3; ++i)
    {
        auto pack = std::make_unique<ZLPresetPack>();
        pack->name = "P" + juce::String (i);
        ASSERT_TRUE (presets.addPack (pack));
        // A null pointer shows that the manager now owns the pack. When the name is taken, as for
        // the second "P1" below, the caller keeps it.
        ASSERT_EQ (pack, nullptr);
    }
    auto same = std::make_unique<ZLPresetPack>();
    same->name = "P1";
    EXPECT_FALSE (presets.addPack (same));
    EXPECT_NE (same, nullptr);
    // The pack added last is selected, and the refused one does not alter that.
    EXPECT_EQ (presets.selectedPack, 2);

    // Pairs the values handed to setFilter with those it is expected to keep.
    struct Case
    {
        uint8_t category;
        int16_t pack;
        uint8_t storedCategory;
        int16_t storedPack;
    };
    // There are three packs, so 7 and -3 are out of range and are stored as -1. Category 4 with
    // pack 1 is stored as category 0, while 5 and 2 stay as given. The last case leaves pack 2
    // selected for the deletion below.
    const Case cases[] = {{4, 1, 0, 1}, {5, 7, 5, -1}, {5, -3, 5, -1}, {2, 2, 2, 2}};
    for (const auto& c : cases)
    {
        presets.setFilter (c.category, c.pack);
        EXPECT_EQ (presets.filterCategory, c.storedCategory);
        EXPECT_EQ (presets.selectedPack, c.storedPack);
    }

    presets.deletePack (2, false);
    EXPECT_EQ (presets.packs.size(), 2u);
    // Deleting the selected pack clears the selection instead of passing it to a neighbour.
    EXPECT_EQ (presets.selectedPack, -1);
    presets.removeListener (&log);
}

TEST_F (PresetManager, DeletingAPackWithItsPresetsTakesThemOutOfFavouritesAndSmartPresets)
{
    ProcessorHarness harness;
    auto& presets = harness.manager().getPresetManager();
    ASSERT_TRUE (presets.savePreset ("UMine", {0, 0, 0}));
    const juce::String factoryId ("FKestro Pulse 04"), keptId ("FKestro Pulse 05");
    ASSERT_EQ (presets.factoryPresets.count (factoryId), 1u);
    const auto factoryFile = presets.getPresetFile (factoryId);
    // Kept to prove that deleting the pack does not touch the factory preset's file.
    const auto factoryBytes = fileBytes (factoryFile);

    // All three ids start in both lists, so what is left at the end shows exactly which were taken
    // out.
    for (const auto& id : {factoryId, keptId, juce::String ("UMine")})
    {
        presets.setFavorite (id, true);
        presets.smartPresets.insert (id);
    }
    for (const auto* name : {"Gone", "Stays"})
    {
        auto pack = std::make_unique<ZLPresetPack>();
        pack->name = name;
        ASSERT_TRUE (presets.addPack (pack));
    }
    // The factory preset is placed in both packs to see whether deleting one pack reaches into the
    // other.
    presets.packs[0]->presetIds = {factoryId, "UMine"};
    presets.packs[1]->presetIds = {factoryId, keptId};

    presets.deletePack (0, true);

    // The user preset is gone; the factory preset stays installed but leaves both lists.
    EXPECT_FALSE (presets.getPresetFile ("UMine").exists());
    EXPECT_EQ (presets.userPresets.count ("UMine"), 0u);
    EXPECT_EQ (presets.factoryPresets.count (factoryId), 1u);
    EXPECT_EQ (fileBytes (factoryFile), factoryBytes);
    // Only the preset that was not in the deleted pack remains. The factory preset leaves the
    // lists although the second pack still holds it.
    EXPECT_EQ (presets.favorites, ZLPresetIdSet ({keptId}));
    EXPECT_EQ (presets.smartPresets, ZLPresetIdSet ({keptId}));
    ASSERT_EQ (presets.packs.size(), 1u);
    // After the deletion "Stays" has moved down to index 0.
    EXPECT_EQ (presets.packs[0]->presetIds, ZLPresetIdSet ({factoryId, keptId})) << "other packs keep it";

    // A pack deleted without its presets leaves every list alone.
    presets.deletePack (0, false);
    EXPECT_EQ (presets.favorites, ZLPresetIdSet ({keptId}));
    EXPECT_EQ (presets.smartPresets, ZLPresetIdSet ({keptId}));
}
