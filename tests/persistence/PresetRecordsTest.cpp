/*
 * Checks how the preset manager turns preset ids into files, orders them, restores a preset and
 * tells its listeners. The fixture takes the manager from a fresh processor and registers a
 * recorder on it, so a test acts on the manager and then compares both its state and the recorded
 * callbacks. The first character of an id picks the folder and the rest is the file name without
 * its extension.
 */
#include <gtest/gtest.h>

#include "persistence/ZLPresetManager.h"
#include "persistence/ZLStoredIds.h"
#include "support/engine/ProcessorHarness.h"
#include "vorn/Vorn.h"

#include <map>

using kestro::test::ProcessorHarness;

namespace
{
struct PresetEvents : ZLPresetManager::Listener
{
    std::vector<juce::String> current, preview;
    std::vector<std::pair<uint8_t, juce::String>> riffs;
    std::vector<bool> smartFilter;
    int tagSelections = 0;

    void currentPresetChanged (const juce::String& id) override { current.push_back (id); }
    void previewPresetChanged (const juce::String& id) override { preview.push_back (id); }
    void riffPresetChanged (uint8_t riff, const juce::String& label) override { riffs.emplace_back (riff, label); }
    void smartFilterChanged (bool active) override { smartFilter.push_back (active); }
    void smartTagSelectionChanged() override { ++tagSelections; }
};

/** A preset file of the form the library writes: "zlst", a root holding the tag property first. */
void writePresetFile (const juce::File& file, std::array<uint8_t, 3> tags)
{
    file.getParentDirectory().createDirectory();
    // A juce::FileOutputStream opened on an existing file appends to it, so an older file must go
    // first or its content would stay in front of the new root.
    file.deleteFile();
    juce::FileOutputStream out (file);
    vorn::Writer writer (out);
    writer.writeProperty ({ZLStoredIds::presetHeader::tags}, tags);
}

class PresetRecords : public ::testing::Test
{
protected:
    ProcessorHarness harness;
    ZLPresetManager& presets = harness.manager().getPresetManager();
    PresetEvents events;

    // The manager holds a pointer to a member of the fixture, so TearDown has to take it back
    // before the recorder is destroyed.
    void SetUp() override { presets.addListener (&events); }
    void TearDown() override { presets.removeListener (&events); }
};
} // namespace

TEST_F (PresetRecords, StartsAtTheZeroStateWithNothingSelected)
{
    EXPECT_EQ (presets.getCurrentPresetId(), "FZero State");
    EXPECT_EQ (presets.factoryPresets.count ("FZero State"), 1u);
    EXPECT_EQ (presets.info.riffEmpty, (std::array<uint8_t, 6>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ (presets.selectedPack, -1);
    EXPECT_FALSE (presets.hasSelectedSmartTags());
}

TEST_F (PresetRecords, PresetFilesAreFoundByTheKindOfTheirId)
{
    struct Case
    {
        const char* id;
        juce::File expected;
    };
    // A capital F leads to the factory folder; U, an unknown X and even a lower-case f lead to the
    // user folder. A name holding a slash, a backslash or ".." gives an empty File, so no id
    // reaches outside the two folders.
    const Case cases[] = {
        {"FDeep House", presets.factoryFolder.getChildFile ("Deep House.zlp")},
        {"UMy Riff", presets.userFolder.getChildFile ("My Riff.zlp")},
        {"XOdd", presets.userFolder.getChildFile ("Odd.zlp")},
        {"fLower", presets.userFolder.getChildFile ("Lower.zlp")},
        {"U../escape", {}},
        {"F..", {}},
        {"Usub/dir", {}},
        {"Uback\\slash", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (presets.getPresetFile (c.id), c.expected) << c.id;
}

TEST (PresetIdSet, OrdersNaturallyAndIgnoresCase)
{
    // "Uriff 9" equals "URiff 9" when case is ignored, so the set keeps the spelling inserted
    // first. Numbers compare by value: 9 comes before 10, where plain text order would put "10"
    // first.
    ZLPresetIdSet ids{"URiff 10", "URiff 9", "Uriff 9", "UAlpha"};
    const std::vector<juce::String> ordered (ids.begin(), ids.end());
    EXPECT_EQ (ordered, (std::vector<juce::String>{"UAlpha", "URiff 9", "URiff 10"}));
}

TEST_F (PresetRecords, RestoringAPresetReadsItsTagsAndEndsAnyPreview)
{
    writePresetFile (presets.getPresetFile ("UTagged"), {7, 12, 0});
    // Set directly, which notifies nobody, so the single empty id recorded below comes from the
    // restore itself.
    presets.previewPresetId = "UOther";

    presets.restoreCurrentPreset ("UTagged");

    EXPECT_EQ (presets.getCurrentPresetId(), "UTagged");
    EXPECT_EQ (presets.currentPresetTags, (std::array<uint8_t, 3>{7, 12, 0}));
    EXPECT_TRUE (presets.previewPresetId.isEmpty());
    EXPECT_EQ (events.current, (std::vector<juce::String>{"UTagged"}));
    EXPECT_EQ (events.preview, (std::vector<juce::String>{""}));
}

TEST_F (PresetRecords, RestoringAnUnreadablePresetChangesNothing)
{
    // Values other than zero, so that a failed restore which cleared the tags would show.
    presets.currentPresetTags = {1, 2, 3};
    auto garbage = presets.getPresetFile ("UGarbage");
    garbage.getParentDirectory().createDirectory();
    garbage.replaceWithText ("not a preset");

    for (auto* id : {"UMissing", "UGarbage", "U../../outside"})
    {
        presets.restoreCurrentPreset (id);
        EXPECT_EQ (presets.getCurrentPresetId(), "FZero State") << id;
        EXPECT_EQ (presets.currentPresetTags, (std::array<uint8_t, 3>{1, 2, 3})) << id;
    }
    EXPECT_TRUE (events.current.empty());
    EXPECT_TRUE (events.preview.empty());
}

TEST_F (PresetRecords, RiffLabelsAreStoredAndAnnounced)
{
    // There are six riffs, 0 to 5, so 4 is stored and announced while 6 is dropped without a
    // callback.
    presets.notifyRiffPresetChanged (4, "FDeep House");
    presets.notifyRiffPresetChanged (6, "ignored");

    EXPECT_EQ (presets.getRiffLabel (4), "FDeep House");
    ASSERT_EQ (events.riffs.size(), 1u);
    EXPECT_EQ (events.riffs[0], (std::pair<uint8_t, juce::String>{4, "FDeep House"}));
}

TEST_F (PresetRecords, AtMostThreeSmartTagsAreSelected)
{
    presets.smartTags = {{3, false}, {5, false}, {8, false}, {9, false}};

    presets.selectSmartTag (42); // not in the map: nothing at all
    EXPECT_EQ (events.tagSelections, 0);
    EXPECT_FALSE (presets.smartFilterActive);

    // Each selection is announced, but the filter reports its change to active just once for the
    // three.
    for (uint8_t tag : {3, 5, 8})
        presets.selectSmartTag (tag);
    EXPECT_EQ (events.tagSelections, 3);
    EXPECT_EQ (events.smartFilter, (std::vector<bool>{true}));

    presets.selectSmartTag (9); // a fourth: only the notification
    EXPECT_EQ (events.tagSelections, 4);
    EXPECT_FALSE (presets.smartTags[9]);
    EXPECT_TRUE (presets.hasSelectedSmartTags());
}
