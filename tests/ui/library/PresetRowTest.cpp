// An open preset row: its genre boxes with their chooser, and its riff buttons dragged onto the riff lanes.
#include "engine/ZLConstants.h"
#include "engine/ZLManager.h"
#include "engine/ZLPopupMessage.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/engine/ProcessorHarness.h"
#include "ui/library/ZLLibraryPanel.h"
#include "ui/library/ZLLibraryRiffLane.h"
#include "ui/library/ZLPresetList.h"
#include "ui/library/ZLPresetListItem.h"
#include "ui/library/ZLPresetRow.h"
#include "ui/library/ZLPresetRowRiffButton.h"
#include "ui/library/ZLPresetRowTagComboBox.h"
#include "ui/library/ZLPresetRowTagPopup.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestro::test
{
namespace
{
using Row = ZLPresetList::PresetItem::PresetComponent;

/** A shown library panel whose riffs 0..5 each hold notes of their own. */
class PresetRowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is emptied before the panel exists, so the list does not start with rows left
        // by an earlier suite.
        clearUserFolder();
        panel = std::make_unique<ZLLibraryPanel> (manager());
        window.show (*panel, {0, 0, 1000, 700});
        panel->prepareToShow();
        pumpFor (20);
        for (int r = 0; r < ZLManager::numRiffs; ++r)
        {
            auto& riff = manager().getRiff (r);
            // The third argument differs by riff: riff 0 gets 40 to 47 and riff 5 gets 55 to 62. A
            // riff loaded into another lane can thus be recognised by comparing notes.
            riff.setLocked (false);
            riff.clearSequence();
            for (int n = 0; n < 8; ++n)
                riff.addNote ((uint16_t) (n * 200), 100, (uint8_t) (40 + 3 * r + n), 0, 0);
        }
        // Undo steps and popups caused by the setup are dropped before a test begins.
        manager().clearUndoHistory();
        takePopups();
    }
    void TearDown() override
    {
        // The panel is destroyed and its pending messages run before the presets it lists are
        // deleted.
        panel.reset();
        pumpFor (10);
        clearUserFolder();
    }

    void clearUserFolder()
    {
        // Iterates over a copy, because deletePreset changes the container the ids come from.
        for (const auto& id : std::vector<juce::String> (presets().userPresets.begin(), presets().userPresets.end()))
            presets().deletePreset (id, false);
        while (!presets().packs.empty())
            presets().deletePack (0, false);
        presets().setFilter (0, -1);
        presets().writeLibrary();
    }

    ZLManager& manager() { return harness.manager(); }
    ZLPresetManager& presets() { return manager().getPresetManager(); }
    ZLPresetList& list() { return *panel->presetList; }
    std::vector<ZLNote> notesOf (int r)
    {
        auto& riff = manager().getRiff (r);
        return {riff.notes.begin(), riff.notes.end()};
    }
    void takePopups()
    {
        // Drains the queue until popNext reports that nothing is left; the messages themselves are
        // discarded.
        ZLPopupMessage m;
        while (manager().getPopupController().popNext (m.type, m.text, m.onButton))
        {
        }
    }
    std::array<uint8_t, 3> storedTags (const juce::String& id)
    {
        // The manager keeps the header it read last in info, so the tags are returned by value and
        // survive the next read.
        presets().readPresetHeader (id);
        return presets().info.tags;
    }

    /** Shows the filter's rows, opens the row of the id at full height and returns its component. */
    Row* openRow (int filter, const juce::String& id)
    {
        // The library is read again so that a preset saved just before the call gets a row.
        // Callers must check the result, which is null when the id has no row under the filter.
        presets().readLibrary();
        presets().setFilter (filter, -1);
        pumpFor (10);
        auto* item = list().findRow (id);
        if (item == nullptr)
            return nullptr;
        item->setOpen (true);
        Row* row = nullptr;
        // The row's component can appear later than its item, and the height changes over time.
        // Each pass therefore looks the component up again and ends the wait only when it exists
        // and the item has reached its open height.
        pumpUntil (
            [&]
            {
                // The tree wraps the row's own component in one of its own.
                if (auto* wrapper = list().getItemComponent (item); wrapper != nullptr && wrapper->getNumChildComponents() > 0)
                    row = dynamic_cast<Row*> (wrapper->getChildComponent (0));
                return row != nullptr && item->currentHeight == item->openHeight;
            });
        pumpFor (10);
        return row;
    }

    static std::vector<uint8_t> toggledTags (Row& row)
    {
        // Tags come out in button order, so the result can be compared with a literal list.
        std::vector<uint8_t> on;
        for (auto& b : row.tagPopup->buttons)
            if (b->getToggleState())
                on.push_back (b->tag);
        return on;
    }

    // The panel is declared last and so destroyed first, ahead of the window and the manager it
    // refers to.
    ProcessorHarness harness;
    TestWindow window{1000, 700};
    std::unique_ptr<ZLLibraryPanel> panel;
};
} // namespace

TEST_F (PresetRowTest, TheGenreChooserServesOneBoxAtATimeAndWritesTheChosenTag)
{
    ASSERT_TRUE (presets().savePreset ("UTagged", {2, 0, 5}));
    auto* row = openRow (2, "UTagged");
    ASSERT_NE (row, nullptr);
    auto& popup = *row->tagPopup;
    // A stored tag is an index into kGenreNames, and tag 0 reads as "-".
    EXPECT_EQ (row->tagBoxes[0]->getText(), juce::String (kGenreNames[2]));
    EXPECT_EQ (row->tagBoxes[1]->getText(), "-");
    EXPECT_EQ (row->tagBoxes[2]->getText(), juce::String (kGenreNames[5]));
    EXPECT_EQ (&row->tagBoxes[0]->getLookAndFeel(), &list().tagComboLAF);
    // There is one button for each genre name, which lets the choices below pick a button by its
    // tag.
    ASSERT_EQ (popup.buttons.size(), kGenreNames.size());

    MouseDriver mouse (window);
    const auto clickBox = [&] (int t) { mouse.click (*row->tagBoxes[(size_t) t], {10.0f, 5.0f}); };

    clickBox (1);
    ASSERT_TRUE (popup.isShowing());
    EXPECT_EQ (popup.getParentComponent(), &window) << "drawn over the whole editor";
    // The chooser is centred in the 1000 by 700 window: (1000 - 820) / 2 = 90 and (700 - 434) / 2
    // = 133.
    EXPECT_EQ (popup.getBounds(), juce::Rectangle<int> (90, 133, 820, 434));
    EXPECT_EQ (row->popupBoxIndex, 1);
    // Box 1 holds tag 0, so that button alone is on.
    EXPECT_EQ (toggledTags (*row), std::vector<uint8_t> ({0}));

    clickBox (1);
    EXPECT_FALSE (popup.isVisible()) << "a second click on the same box closes it";
    // popupBoxIndex is -1 whenever no box has the chooser open.
    EXPECT_EQ (row->popupBoxIndex, -1);

    clickBox (2);
    ASSERT_TRUE (popup.isShowing());
    EXPECT_EQ (toggledTags (*row), std::vector<uint8_t> ({5}));
    // Each case builds on the one before. From {2, 0, 5}, box 2 takes 7, box 0 is set to 0, and
    // box 1 takes 66, which ends at {0, 66, 7}. The full triple is compared so that a write to one
    // box cannot alter the others unnoticed.
    const struct
    {
        int box;
        uint8_t tag;
        std::array<uint8_t, 3> stored;
    } choices[] = {{2, 7, {2, 0, 7}}, {0, 0, {0, 0, 7}}, {1, 66, {0, 66, 7}}};
    for (const auto& c : choices)
    {
        // The chooser is still open for box 2 on the first pass, and another click on that box
        // would close it.
        if (!popup.isVisible())
            clickBox (c.box);
        ASSERT_EQ (row->popupBoxIndex, c.box);
        auto& button = *popup.buttons[c.tag];
        mouse.click (button, button.getLocalBounds().getCentre().toFloat());
        EXPECT_FALSE (popup.isVisible());
        EXPECT_EQ (row->popupBoxIndex, -1);
        EXPECT_EQ (storedTags ("UTagged"), c.stored) << "box " << c.box << " tag " << (int) c.tag;
        for (size_t t = 0; t < 3; ++t)
            EXPECT_EQ (row->tagBoxes[t]->getText(), juce::String (kGenreNames[c.stored[t]]));
    }

    clickBox (0);
    mouse.click (*popup.closeButton, popup.closeButton->getLocalBounds().getCentre().toFloat());
    EXPECT_FALSE (popup.isVisible());
    EXPECT_EQ (row->popupBoxIndex, -1);
    // Closing without a choice leaves the stored tags as the last case wrote them.
    EXPECT_EQ (storedTags ("UTagged"), (std::array<uint8_t, 3>{0, 66, 7}));
}

TEST_F (PresetRowTest, AHiddenLibraryTakesTheOpenChooserWithIt)
{
    ASSERT_TRUE (presets().savePreset ("UTagged", {2, 0, 5}));
    auto* row = openRow (2, "UTagged");
    ASSERT_NE (row, nullptr);
    row->showTagPopup (2);
    ASSERT_TRUE (row->tagPopup->isShowing());
    // The chooser is a child of the window, so hiding the panel does not hide it by itself; the
    // row has to close it.
    panel->setVisible (false);
    EXPECT_FALSE (row->tagPopup->isVisible()) << "it lives in the window, not in the library";
    EXPECT_EQ (row->popupBoxIndex, -1);
    EXPECT_EQ (storedTags ("UTagged"), (std::array<uint8_t, 3>{2, 0, 5}));
}

TEST_F (PresetRowTest, FactoryBoxesShowTheirTagsButOpenNoChooser)
{
    presets().setFilter (1, -1);
    pumpFor (10);
    juce::String factory;
    // Takes the last listed id other than the zero state. The check below fails if there is no
    // such preset.
    for (const auto& id : list().getRowIds())
        if (id != "FZero State")
            factory = id;
    ASSERT_TRUE (factory.isNotEmpty());
    auto* row = openRow (1, factory);
    ASSERT_NE (row, nullptr);
    MouseDriver mouse (window);
    for (auto& box : row->tagBoxes)
    {
        EXPECT_TRUE (box->isShowing());
        // The boxes stay visible so the tags can be read, but they are disabled, and a click must
        // not reach the chooser.
        EXPECT_FALSE (box->isEnabled());
        mouse.click (*box, {10.0f, 5.0f});
        EXPECT_FALSE (row->tagPopup->isVisible());
    }
}

TEST_F (PresetRowTest, ATagChosenUnderAGenreFilterRebuildsTheListAfterTheClick)
{
    ASSERT_TRUE (presets().savePreset ("UHouse", {2, 0, 0}));
    ASSERT_TRUE (presets().savePreset ("UOther", {2, 3, 0}));
    // Both presets carry tag 2 and pass this filter. Once "UHouse" becomes {9, 0, 0} it no longer
    // matches, while "UOther" with {2, 3, 0} stays.
    list().genreTags = {2, 0, 0};
    auto* row = openRow (2, "UHouse");
    ASSERT_NE (row, nullptr);
    ASSERT_EQ (list().getRowIds(), juce::StringArray ({"UHouse", "UOther"}));

    MouseDriver mouse (window);
    mouse.click (*row->tagBoxes[0], {10.0f, 5.0f});
    ASSERT_TRUE (row->tagPopup->isShowing());
    // A SafePointer turns null when its component is deleted, so it can tell whether the row still
    // exists without touching freed memory.
    const juce::Component::SafePointer<Row> alive (row);
    auto& button = *row->tagPopup->buttons[9];
    mouse.click (button, button.getLocalBounds().getCentre().toFloat());
    // The clicked button belongs to the row's chooser. Rebuilding the list inside the click would
    // delete the row while its own handler is still running, so the rebuild has to wait for a
    // later message.
    EXPECT_NE (alive.getComponent(), nullptr) << "the row outlives its own click";
    EXPECT_EQ (storedTags ("UHouse"), (std::array<uint8_t, 3>{9, 0, 0}));

    EXPECT_TRUE (pumpUntil ([&] { return list().getRowIds() == juce::StringArray ({"UOther"}); }));
    EXPECT_EQ (alive.getComponent(), nullptr);
}

TEST_F (PresetRowTest, ARiffButtonDraggedOntoALaneLoadsThatRiffOrClearsIt)
{
    manager().getRiff (3).clearSequence();
    // Riff 3 is emptied before saving, so the preset's fourth button reads "-". The notes of riff
    // 2 are kept as the expected result of the first drag.
    const auto third = notesOf (2);
    ASSERT_TRUE (presets().savePreset ("URiffs", {0, 0, 0}));
    auto* row = openRow (2, "URiffs");
    ASSERT_NE (row, nullptr);

    const char* labels[] = {"Riff 1", "Riff 2", "Riff 3", "-", "Riff 5", "Riff 6"};
    for (size_t i = 0; i < 6; ++i)
    {
        auto& b = *row->riffButtons[i];
        EXPECT_EQ (b.label, labels[i]);
        // The number in the description counts from 1: the button at index 2 gives "pR3 URiffs".
        EXPECT_EQ (b.dragDescription(), "pR" + juce::String (i + 1) + " URiffs");
        EXPECT_TRUE (b.isShowing());
        EXPECT_TRUE (row->getLocalBounds().contains (b.getBounds())) << i;
        for (auto& box : row->tagBoxes)
            EXPECT_FALSE (box->getBounds().intersects (b.getBounds())) << i;
    }

    MouseDriver mouse (window);
    auto& lane = *panel->riffLanes[5];
    const auto laneCentre = lane.getLocalBounds().getCentre().toFloat();
    // The short move on the button starts the drag, and the next one brings it over the lane. The
    // release posts or triggers further work, so messages are pumped before the notes are read.
    const auto dragToLane = [&] (Row::RiffButton& b)
    {
        const auto press = b.getLocalBounds().getCentre().toFloat();
        mouse.down (b, press);
        mouse.drag (b, press + juce::Point<float> (0.0f, 20.0f));
        mouse.drag (lane, laneCentre);
        mouse.up (lane, laneCentre);
        pumpFor (30);
    };

    // A click alone carries nothing.
    const auto before = notesOf (5);
    mouse.click (*row->riffButtons[2], {5.0f, 5.0f});
    EXPECT_FALSE (panel->isDragAndDropActive());
    EXPECT_EQ (notesOf (5), before);

    dragToLane (*row->riffButtons[2]);
    // Button index 2 carries the saved copy of riff 2, so lane 5 must now hold those notes.
    EXPECT_EQ (notesOf (5), third);
    dragToLane (*row->riffButtons[3]);
    EXPECT_TRUE (notesOf (5).empty()) << "an empty riff clears the lane's riff";
}

TEST_F (PresetRowTest, AClosedRowShowsNeitherBoxesNorRiffs)
{
    ASSERT_TRUE (presets().savePreset ("UShut", {1, 0, 0}));
    auto* row = openRow (2, "UShut");
    ASSERT_NE (row, nullptr);
    auto* item = list().findRow ("UShut");
    // The row was opened fully first, so this covers boxes and buttons that had been shown and
    // must be hidden again.
    item->setOpen (false);
    ASSERT_TRUE (pumpUntil ([item] { return item->currentHeight == item->closedHeight; }));
    pumpFor (10);
    // The component is looked up again, because the tree may have replaced it while the row was
    // closing.
    if (auto* wrapper = list().getItemComponent (item); wrapper != nullptr && wrapper->getNumChildComponents() > 0)
        row = dynamic_cast<Row*> (wrapper->getChildComponent (0));
    ASSERT_NE (row, nullptr);
    for (auto& box : row->tagBoxes)
        EXPECT_FALSE (box->isVisible());
    for (auto& b : row->riffButtons)
        EXPECT_FALSE (b->isVisible());
}
} // namespace kestro::test
