/*
 * Drives the manager's calls for adding, removing, loading and writing custom scales against a
 * real processor and its scales file. The list behind ZLManager::getUserScales is static and
 * shared by the whole process, and managers also share one file path, so the fixture empties both
 * around each test. Riffs belong to a harness and refer to a scale by type id, which has to be
 * resolved again whenever the list changes. The tests therefore compare three places: the list in
 * memory, the riffs' scales, and the file as ZLCustomScales::readFile sees it. After a failed
 * write the list may be ahead of the file.
 */
#include <gtest/gtest.h>

#include "engine/ZLCustomScales.h"
#include "sequencer/ZLSequencer.h"
#include "support/FileFaults.h"
#include "support/engine/ProcessorHarness.h"

#include <memory>
#include <optional>
#include <vector>

using kestro::test::ProcessorHarness;

namespace
{
using Scales = std::vector<ZLUserScale>;

struct ScalesChangedCounter : ZLManager::Listener
{
    int count = 0;
    void scalesChanged() override { ++count; }
};

/** A processor whose scales file and process-wide list start empty and are emptied again. */
struct CustomScalesTest : ::testing::Test
{
    // The harness is initialised before this body runs, so reset can reach the file. It also
    // clears whatever the new manager loaded from a file left by an earlier run.
    CustomScalesTest() { reset(); }
    // Members are destroyed after this body, so the harness can still supply the file path here.
    ~CustomScalesTest() override { reset(); }

    void reset()
    {
        ZLManager::getUserScales().clear();
        // Some tests put a folder at the file's path, so the deletion has to be recursive.
        if (harness != nullptr)
            harness->manager().getScalesFile().deleteRecursively();
    }

    ZLManager& manager() { return harness->manager(); }
    ZLSequencer& riff (int i) { return manager().getRiff (i); }

    // Replaces the notes under the riff's lock, so that code taking the same lock never sees a
    // half-built list. Starts are 100 apart: three pitches begin at 0, 100 and 200.
    void setNotes (ZLSequencer& r, std::initializer_list<int> pitches)
    {
        const ZLRiffLock::ScopedLockType sl (r.getLock());
        r.notes.clear();
        uint16_t start = 0;
        for (int p : pitches)
        {
            r.notes.push_back ({start, 100, static_cast<uint8_t> (p), 0, 0, 0});
            start = static_cast<uint16_t> (start + 100);
        }
    }

    std::vector<uint16_t> ids() const
    {
        std::vector<uint16_t> result;
        for (const auto& s : ZLManager::getUserScales())
            result.push_back (s.id);
        return result;
    }

    // Reads from disk and bypasses the list in memory, so a test can tell whether a change was
    // really stored.
    std::optional<Scales> fileContents() { return ZLCustomScales::readFile (manager().getScalesFile()); }

    // The list is cleared first because it outlives any harness. The file can be deleted only
    // after construction, as its path comes from the manager. The lambda works on h because the
    // member is not yet initialised.
    std::unique_ptr<ProcessorHarness> harness = [this]
    {
        ZLManager::getUserScales().clear();
        auto h = std::make_unique<ProcessorHarness>();
        h->manager().getScalesFile().deleteRecursively();
        return h;
    }();
};
} // namespace

//==============================================================================
TEST_F (CustomScalesTest, IdsStartAt68AndAreNotReusedBelowTheHighest)
{
    ScalesChangedCounter counter;
    // The counter is local to the test while the manager lives on in the fixture, so it has to be
    // removed again before the test ends.
    manager().addListener (&counter);

    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE (manager().addUserScale (name));
    EXPECT_EQ (ids(), (std::vector<uint16_t>{68, 69, 70}));

    EXPECT_TRUE (manager().removeUserScale (68));
    EXPECT_TRUE (manager().removeUserScale (69));
    EXPECT_TRUE (manager().removeUserScale (500)); // no such scale: nothing erased, file still written
    ASSERT_TRUE (manager().addUserScale ("d"));
    // With 68 and 69 gone the highest id is 70, so the new scale gets 71 and the gaps stay unused.
    EXPECT_EQ (ids(), (std::vector<uint16_t>{70, 71}));
    // Three additions, three removals and one more addition. The removal of the unknown id 500
    // notifies listeners as well.
    EXPECT_EQ (counter.count, 7);

    // Every change reaches the file.
    EXPECT_EQ (fileContents(), std::optional<Scales> (ZLManager::getUserScales()));
    manager().removeListener (&counter);
}

TEST_F (CustomScalesTest, AddingTakesThePitchClassesOfTheSelectedRiffAndGivesItTheScale)
{
    manager().selectRiff (3);
    auto& r = riff (3);
    r.setScaleRoot (2);
    // Relative to root 2 these are 0, 4, 7 and again 0: 74 is 62 an octave higher and merges with
    // it in the set.
    setNotes (r, {62, 66, 69, 74});

    ASSERT_TRUE (manager().addUserScale ("Triad"));
    EXPECT_EQ (ZLManager::getUserScales(), (Scales{{"Triad", {0, 4, 7}, 68}}));
    EXPECT_EQ (r.getScale().getTypeId(), 68);
    EXPECT_TRUE (r.getScale().contains (66));
    EXPECT_FALSE (r.getScale().contains (64));
    // Only the selected riff is given the new scale.
    EXPECT_NE (riff (0).getScale().getTypeId(), 68);

    // A riff without notes gives just its root.
    manager().selectRiff (1);
    setNotes (riff (1), {});
    ASSERT_TRUE (manager().addUserScale (""));
    EXPECT_EQ (ZLManager::getUserScales().back(), (ZLUserScale{"", {0}, 69}));
}

TEST_F (CustomScalesTest, RemovingAScaleMovesItsRiffsToTypeOneAndKeepsTheOthers)
{
    manager().selectRiff (0);
    setNotes (riff (0), {60, 63});
    ASSERT_TRUE (manager().addUserScale ("first"));
    manager().selectRiff (1);
    setNotes (riff (1), {60, 64, 67});
    ASSERT_TRUE (manager().addUserScale ("second"));
    // Riff 2 is given the scale by its id instead of by adding one, and riff 4 uses a type outside
    // the custom range, which the removal must not touch.
    riff (2).setScaleType (68);
    riff (4).setScaleType (9);

    ASSERT_TRUE (manager().removeUserScale (68));
    EXPECT_EQ (riff (0).getScale().getTypeId(), 1);
    EXPECT_EQ (riff (2).getScale().getTypeId(), 1);
    EXPECT_EQ (riff (1).getScale().getTypeId(), 69);
    EXPECT_TRUE (riff (1).getScale().contains (64)); // still resolved to the right set after the list moved
    // 63 was a note of the first scale only, so finding it here would mean riff 1 had picked up
    // the wrong set.
    EXPECT_FALSE (riff (1).getScale().contains (63));
    EXPECT_EQ (riff (4).getScale().getTypeId(), 9);
    EXPECT_EQ (ids(), (std::vector<uint16_t>{69}));
}

//==============================================================================
TEST_F (CustomScalesTest, LoadingReadsTheFileBackAndReResolvesEveryRiff)
{
    manager().selectRiff (0);
    setNotes (riff (0), {60, 62});
    ASSERT_TRUE (manager().addUserScale ("kept"));
    manager().selectRiff (1);
    setNotes (riff (1), {60, 61});
    ASSERT_TRUE (manager().addUserScale ("dropped"));
    // A copy, not a reference, so it survives the clearing of the shared list below.
    const auto written = ZLManager::getUserScales();

    // Empties only the memory; the file still holds both scales, and loading has to bring them
    // back.
    ZLManager::getUserScales().clear();
    ASSERT_TRUE (manager().loadUserScales());
    EXPECT_EQ (ZLManager::getUserScales(), written);
    EXPECT_EQ (riff (0).getScale().getTypeId(), 68);
    EXPECT_TRUE (riff (0).getScale().contains (62));

    // A file without scale 69 sends riff 1 back to type 1.
    ASSERT_TRUE (ZLCustomScales::writeFile (*ZLCustomScales::createDocument ({written[0]}),
                                            manager().getScalesFile()));
    ASSERT_TRUE (manager().loadUserScales());
    EXPECT_EQ (ZLManager::getUserScales(), (Scales{written[0]}));
    EXPECT_EQ (riff (0).getScale().getTypeId(), 68);
    EXPECT_EQ (riff (1).getScale().getTypeId(), 1);
}

TEST_F (CustomScalesTest, ADamagedOrMissingFileLeavesTheListAndTheRiffsAlone)
{
    ASSERT_TRUE (manager().addUserScale ("mine"));
    const auto before = ZLManager::getUserScales();
    const auto type = riff (0).getScale().getTypeId();
    const auto file = manager().getScalesFile();

    for (const char* text : {"", "<ZephlorvaneKestro_Scales><Scale", "<Other/>", "plain text"})
    {
        ASSERT_TRUE (file.replaceWithText (text));
        EXPECT_FALSE (manager().loadUserScales()) << text;
        EXPECT_EQ (ZLManager::getUserScales(), before) << text;
        EXPECT_EQ (riff (0).getScale().getTypeId(), type) << text;
    }

    ASSERT_TRUE (file.deleteFile());
    EXPECT_FALSE (manager().loadUserScales());
    EXPECT_EQ (ZLManager::getUserScales(), before);

    // Nothing that a damaged file holds reaches the list.
    ASSERT_TRUE (file.replaceWithText ("<ZephlorvaneKestro_Scales>"
                                       "<Scale id=\"5\" name=\"built-in\"><I>0</I></Scale>"
                                       "<Scale id=\"80\" name=\"high\"><I>0</I><I>40</I></Scale>"
                                       "<Scale id=\"81\" name=\"ok\"><I>0</I><I>3</I></Scale>"
                                       "<Scale id=\"81\" name=\"again\"><I>0</I></Scale>"
                                       "</ZephlorvaneKestro_Scales>"));
    // Loading succeeds although three of four entries are dropped: id 5 is below 68, 40 is no
    // pitch class, and the second 81 is a repeat. The result replaces the list and is not merged
    // into it, so "mine" disappears.
    EXPECT_TRUE (manager().loadUserScales());
    EXPECT_EQ (ZLManager::getUserScales(), (Scales{{"ok", {0, 3}, 81}}));
    EXPECT_EQ (riff (0).getScale().getTypeId(), 1); // its scale 68 is gone
}

TEST_F (CustomScalesTest, AFailedWriteIsReportedAndTheListStaysValid)
{
    const auto file = manager().getScalesFile();

    // The disk fills up while an addition is written over the stored list: the file keeps the
    // stored list, the addition stays in memory, and the next write that works stores both.
    ASSERT_TRUE (manager().addUserScale ("stored"));
    const auto stored = fileContents();
    ASSERT_TRUE (stored.has_value());
    {
        // The limit equals the present file size, so the longer document with a second scale
        // cannot fit.
        const kestro::test::ScopedFileSizeLimit full ((size_t) file.getSize());
        EXPECT_FALSE (manager().addUserScale ("unsaved with a long name that no longer fits on the disk"));
    }
    EXPECT_EQ (fileContents(), stored);
    EXPECT_EQ (ids(), (std::vector<uint16_t>{68, 69}));
    EXPECT_TRUE (manager().writeUserScales());
    EXPECT_EQ (fileContents()->size(), 2u);
    ASSERT_TRUE (manager().removeUserScale (69));
    ASSERT_TRUE (manager().removeUserScale (68));
    // The removals wrote an empty list, so the file still exists and must go before a folder can
    // take its name.
    ASSERT_TRUE (file.deleteFile());

    ASSERT_TRUE (file.createDirectory()); // a folder where the file should go
    ASSERT_TRUE (file.getChildFile ("inside").replaceWithText ("x"));

    // False reports only that storing failed. The scale is in the list and the selected riff uses
    // it, as the next two checks show.
    EXPECT_FALSE (manager().addUserScale ("unsaved"));
    EXPECT_EQ (ids(), (std::vector<uint16_t>{68}));
    EXPECT_EQ (riff (manager().getSelectedRiff()).getScale().getTypeId(), 68);
    EXPECT_FALSE (manager().writeUserScales());
    // The same holds for removal: the scale leaves the list although the file could not be
    // written.
    EXPECT_FALSE (manager().removeUserScale (68));
    EXPECT_TRUE (ids().empty());
    EXPECT_EQ (file.getChildFile ("inside").loadFileAsString(), "x");

    ASSERT_TRUE (file.deleteRecursively());
    EXPECT_TRUE (manager().writeUserScales());
    // Now that the folder is gone the write works, and the file holds an empty list, which differs
    // from having no file.
    EXPECT_EQ (fileContents(), std::optional<Scales> (Scales{}));
}

TEST_F (CustomScalesTest, NoIdLeftMeansNoNewScale)
{
    auto& scales = ZLManager::getUserScales();
    // Fills the shared list directly, past the manager, so no file is written. The absence of a
    // file at the end then shows that the refused addition wrote none either.
    for (int id = 68; id <= 65535; ++id)
        scales.push_back ({"s", {0}, static_cast<uint16_t> (id)});
    const auto type = riff (manager().getSelectedRiff()).getScale().getTypeId();

    EXPECT_FALSE (manager().addUserScale ("one too many"));
    EXPECT_EQ (scales.size(), 65468u);
    EXPECT_EQ (riff (manager().getSelectedRiff()).getScale().getTypeId(), type);
    EXPECT_FALSE (manager().getScalesFile().exists());
}

TEST_F (CustomScalesTest, AFullListTakesNoNewScale)
{
    auto& scales = ZLManager::getUserScales();
    for (size_t i = 0; i < ZLCustomScales::maxScales; ++i)
        scales.push_back ({"s", {0}, static_cast<uint16_t> (68 + i)});

    EXPECT_FALSE (manager().addUserScale ("one too many")) << "ids are left, but the list is full";
    EXPECT_EQ (scales.size(), ZLCustomScales::maxScales);
    EXPECT_FALSE (manager().getScalesFile().exists());

    // Room for one scale is enough: the next addition brings the list back to exactly maxScales.
    scales.pop_back();
    EXPECT_TRUE (manager().addUserScale ("fits"));
    EXPECT_EQ (scales.size(), ZLCustomScales::maxScales);
}

TEST_F (CustomScalesTest, ANewManagerLoadsTheScalesFile)
{
    // The ids skip 69, so the comparison below also shows that loading keeps the stored numbers
    // and does not renumber.
    const Scales stored{{"Triad", {0, 4, 7}, 68}, {"Fifths", {0, 7}, 70}};
    ASSERT_TRUE (
        ZLCustomScales::writeFile (*ZLCustomScales::createDocument (stored), manager().getScalesFile()));
    ZLManager::getUserScales().clear();

    // Constructing a second processor is enough to load the file. The first one is still alive,
    // and both work on the same static list.
    ProcessorHarness second;
    EXPECT_EQ (ZLManager::getUserScales(), stored);
    EXPECT_EQ (second.manager().getScalesFile(), manager().getScalesFile());
}
