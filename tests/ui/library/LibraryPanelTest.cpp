/*
 * Runs the library panel on a real processor and checks the source tree, the preset list, the save
 * form, the genre choosers and the dialogs they raise. Tests change the preset manager or click a
 * control, pump the message loop and then compare the manager's filter, packs and presets with
 * what the widgets show. Preset ids carry a leading letter, U for user and F for factory presets.
 * Dialogs are not shown but taken from the manager's queue, and a test answers one by calling its
 * callback with a button number. Changes to files are followed by readLibrary, and changes to
 * packs by writeLibrary before the panel is shown again.
 */
#include "engine/ZLConstants.h"
#include "engine/ZLManager.h"
#include "engine/ZLPopupMessage.h"
#include "persistence/ZLPresetPack.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "support/engine/ProcessorHarness.h"
#include "ui/library/GenreFilterButton.h"
#include "ui/library/ZLLibraryBrowserItem.h"
#include "ui/library/ZLLibraryPackHeader.h"
#include "ui/library/ZLLibraryPackRow.h"
#include "ui/library/ZLLibraryPanel.h"
#include "ui/library/ZLPresetController.h"
#include "ui/library/ZLPresetGenreFilterPopup.h"
#include "ui/library/ZLPresetList.h"
#include "ui/library/ZLPresetListItem.h"
#include "ui/library/ZLPresetRow.h"
#include "ui/library/ZLPresetRowRiffButton.h"
#include "ui/library/ZLPresetRowTagComboBox.h"
#include "ui/library/ZLPresetRowTagPopup.h"
#include "ui/library/ZLSavePresetPanel.h"
#include "ui/library/ZLSearchBox.h"

#include <gtest/gtest.h>

namespace kestro::test
{
namespace
{
// Empties the queue as it reads, so a second call returns only messages raised since the first.
// The one message object is filled again on each turn and copied into the result.
std::vector<ZLPopupMessage> takePopups (ZLManager& manager)
{
    std::vector<ZLPopupMessage> popups;
    ZLPopupMessage m;
    while (manager.getPopupController().popNext (m.type, m.text, m.onButton))
        popups.push_back (m);
    return popups;
}

/** A shown library panel on a prepared processor whose user folder holds only the presets a test saves. */
class LibraryPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The ids are copied first because deletePreset changes userPresets, and walking that
        // container while it shrinks would break the loop.
        for (const auto& id : std::vector<juce::String> (presets().userPresets.begin(), presets().userPresets.end()))
            presets().deletePreset (id, false);
        // Removing the first pack moves the others down, so index 0 is right until the list is
        // empty.
        while (!presets().packs.empty())
            presets().deletePack (0, false);
        presets().setFilter (0, -1);
        // The panel re-reads the library file when shown: it must hold this test's packs, not a former test's.
        ASSERT_TRUE (presets().writeLibrary());
        panel = std::make_unique<ZLLibraryPanel> (harness.manager());
        window.show (*panel, {0, 0, 1000, 700});
        panel->prepareToShow();
        pumpFor (20);
        // Throws away messages raised during the set-up, so that a test counts only its own.
        takePopups (harness.manager());
    }
    void TearDown() override
    {
        // The panel is destroyed while its window and manager are alive, and the pump delivers
        // what it had already posted.
        panel.reset();
        pumpFor (10);
    }

    ZLPresetManager& presets() { return harness.manager().getPresetManager(); }
    ZLPresetList& list() { return *panel->presetList; }

    // Adds the user prefix itself: saveUser ("A") makes the id "UA", with its three genre slots
    // empty.
    void saveUser (const juce::String& name) { ASSERT_TRUE (presets().savePreset ("U" + name, {0, 0, 0})); }

    ProcessorHarness harness;
    TestWindow window{1000, 700};
    std::unique_ptr<ZLLibraryPanel> panel;
};
} // namespace

TEST_F (LibraryPanelTest, TreeRowsSetTheirFilter)
{
    auto& tree = *panel->sourceTree;
    auto* root = tree.getRootItem();
    ASSERT_NE (root, nullptr);
    ASSERT_EQ (root->getNumSubItems(), 5);
    const char* names[] = {"All", "Factory Presets", "User Presets", "Favorites", "Packs"};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (static_cast<ZLLibraryPanel::BrowserPresetItem*> (root->getSubItem (k))->name, names[k]);

    // Gives null when no row or more than one is selected, so comparing with a row also proves
    // that it is the only one.
    const auto selectedRow = [&tree]
    { return tree.getNumSelectedItems() == 1 ? tree.getSelectedItem (0) : nullptr; };

    // A row the user picks sets its filter and stays the one selected row.
    MouseDriver mouse (window);
    // Runs downwards because the filter starts at 0: a first click on All would change nothing and
    // could pass without working.
    for (int k = 3; k >= 0; --k)
    {
        auto* row = root->getSubItem (k);
        // With true the position is relative to the tree as it is seen, not to its scrolled
        // content, which is what a click on the tree component needs.
        mouse.click (tree, row->getItemPosition (true).getCentre().toFloat());
        pumpFor (10);
        EXPECT_EQ (presets().filterCategory, k);
        EXPECT_EQ (presets().selectedPack, -1);
        EXPECT_EQ (selectedRow(), row) << names[k];
    }

    auto* packs = root->getSubItem (4);
    ASSERT_EQ (packs->getNumSubItems(), 2) << "no packs yet: create and import rows";
    EXPECT_EQ (static_cast<ZLLibraryPanel::BrowserPresetItem*> (packs->getSubItem (0))->name, "Create New Pack +");
    packs->getSubItem (0)->setSelected (true, true);
    pumpFor (10);
    // Category 5 stands for packs, and a pack index of -1 within it means that no existing pack is
    // chosen, which is the state of the create row.
    EXPECT_EQ (presets().filterCategory, 5);
    EXPECT_EQ (presets().selectedPack, -1);
    EXPECT_FALSE (packs->getSubItem (1)->canBeSelected()) << "the import row";

    // A filter set elsewhere (a pack lane, a load) moves the selection to its row.
    for (const auto* name : {"Alpha", "Beta"})
    {
        auto pack = std::make_unique<ZLPresetPack>();
        pack->name = name;
        ASSERT_TRUE (presets().addPack (pack));
    }
    ASSERT_TRUE (presets().writeLibrary());
    panel->prepareToShow();
    pumpFor (10);
    // Showing the panel again builds the rows anew, so the Packs row is fetched from the root once
    // more. It now has two packs followed by the create and import rows.
    packs = tree.getRootItem()->getSubItem (4);
    ASSERT_EQ (packs->getNumSubItems(), 4);
    // Outside category 5 the category is the index of the top row; within it the pack number is
    // the index below Packs. The order makes each entry move the selection to another row.
    const std::tuple<uint8_t, int16_t, juce::TreeViewItem*> filters[] = {
        {2, -1, tree.getRootItem()->getSubItem (2)},
        {5, 1, packs->getSubItem (1)},
        {0, -1, tree.getRootItem()->getSubItem (0)},
        {5, 0, packs->getSubItem (0)},
        {3, -1, tree.getRootItem()->getSubItem (3)}};
    for (const auto& [category, pack, row] : filters)
    {
        presets().setFilter (category, pack);
        pumpFor (10);
        EXPECT_EQ (selectedRow(), row) << (int) category << " " << pack;
    }
}

TEST_F (LibraryPanelTest, APackEraseAnswerFindsThePackByName)
{
    const auto addPack = [this] (const juce::String& name)
    {
        auto pack = std::make_unique<ZLPresetPack>();
        pack->name = name;
        ASSERT_TRUE (presets().addPack (pack));
    };
    addPack ("Alpha");
    addPack ("Beta");
    ASSERT_TRUE (presets().writeLibrary());
    panel->prepareToShow();
    pumpFor (10);
    auto* packs = panel->sourceTree->getRootItem()->getSubItem (4);
    ASSERT_EQ (packs->getNumSubItems(), 4) << "two packs, create, import";
    auto* beta = static_cast<ZLLibraryPanel::BrowserPresetItem*> (packs->getSubItem (1));
    ASSERT_EQ (beta->name, "Beta");

    // The component with the erase button is built by hand for this row, so the test does not
    // depend on the tree having made one on screen.
    ZLLibraryPanel::BrowserPresetItem::PackComponent row (*beta);
    row.eraseButton->triggerClick();
    pumpFor (10);
    auto popups = takePopups (harness.manager());
    ASSERT_EQ (popups.size(), 1u);
    EXPECT_EQ (popups[0].type, ZLPopupType::packDelete);
    EXPECT_EQ (popups[0].text, "Beta");

    // Before the answer arrives the first pack goes: Beta is now at the position Alpha had.
    presets().deletePack (0, false);
    // The packs go from Alpha, Beta to Beta, Gamma. Beta moved from index 1 to 0, so an answer
    // that had kept the index would delete Gamma.
    addPack ("Gamma");
    // A button number of -1 stands for a dismissed dialog and 0 for the confirming button.
    popups[0].onButton (-1);
    EXPECT_EQ (presets().packs.size(), 2u) << "cancel keeps the pack";
    popups[0].onButton (0);
    pumpFor (10);
    ASSERT_EQ (presets().packs.size(), 1u);
    EXPECT_EQ (presets().packs[0]->name, "Gamma");
    // One pack is left, with the create and import rows after it.
    EXPECT_EQ (packs->getNumSubItems(), 3) << "the rows follow";
}

TEST_F (LibraryPanelTest, PresetsDroppedOnAPackMoveIntoIt)
{
    saveUser ("X");
    for (const auto* name : {"A", "B"})
    {
        auto pack = std::make_unique<ZLPresetPack>();
        pack->name = name;
        ASSERT_TRUE (presets().addPack (pack));
    }
    presets().packs[0]->presetIds.insert ("UX");
    ASSERT_TRUE (presets().writeLibrary());
    // Puts pack A on show, which is why its row refuses the drag: the preset is in that pack
    // already.
    presets().setFilter (5, 0);
    panel->prepareToShow();
    pumpFor (10);
    auto* packs = panel->sourceTree->getRootItem()->getSubItem (4);
    ZLLibraryPanel::BrowserPresetItem::PackComponent rowA (*static_cast<ZLLibraryPanel::BrowserPresetItem*> (packs->getSubItem (0)));
    ZLLibraryPanel::BrowserPresetItem::PackComponent rowB (*static_cast<ZLLibraryPanel::BrowserPresetItem*> (packs->getSubItem (1)));

    const auto details = [&] (const juce::var& description)
    { return juce::DragAndDropTarget::SourceDetails (description, nullptr, {}); };
    // A dragged preset is described by "p" and its id, and several come as an array. A riff is
    // described by a plain string, which a pack row does not accept.
    juce::Array<juce::var> ids{juce::var ("pUX")};
    EXPECT_FALSE (rowA.isInterestedInDragSource (details (juce::var (ids)))) << "the pack on show";
    EXPECT_TRUE (rowB.isInterestedInDragSource (details (juce::var (ids))));
    EXPECT_FALSE (rowB.isInterestedInDragSource (details (juce::var ("pR1 UX")))) << "a riff";
    EXPECT_FALSE (rowB.isInterestedInDragSource (details (juce::var (juce::Array<juce::var>{})))) << "nothing";

    rowB.itemDropped (details (juce::var (ids)));
    // The drop is a move: the id leaves the pack on show as it enters the other one.
    EXPECT_EQ (presets().packs[0]->presetIds.count ("UX"), 0u);
    EXPECT_EQ (presets().packs[1]->presetIds.count ("UX"), 1u);
    EXPECT_TRUE (list().getRowIds().isEmpty()) << "the shown pack A lost it";
}

TEST_F (LibraryPanelTest, SearchMatchesTheIdWithItsPrefix)
{
    saveUser ("Mine");
    saveUser ("Other");
    presets().readLibrary();
    // Presets were added behind the list's back, so it is rebuilt before the search is tried.
    list().rebuild (false);

    const auto factoryCount = (int) presets().factoryPresets.size();
    for (const auto* text : {"f", "F"})
    {
        panel->searchBox->editor->setText (text, true);
        pumpFor (5);
        const auto ids = list().getRowIds();
        EXPECT_EQ (ids.size(), factoryCount) << text;
        for (const auto& id : ids)
            EXPECT_TRUE (id.startsWithChar ('F')) << id;
    }
    // This text spans the prefix and the start of the name, so it can only be found if both are
    // searched as one string.
    panel->searchBox->editor->setText ("umi", true);
    pumpFor (5);
    EXPECT_EQ (list().getRowIds(), juce::StringArray ({"UMine"}));

    panel->searchBox->clearButton->triggerClick();
    pumpFor (10);
    // Clearing the search brings back all rows: the factory presets and the two saved here.
    EXPECT_EQ (list().getRowIds().size(), factoryCount + 2);
}

TEST_F (LibraryPanelTest, PreviousAndNextWrapAroundTheRows)
{
    for (const auto* name : {"A", "B", "C"})
        saveUser (name);
    presets().readLibrary();
    presets().setFilter (2, -1);
    pumpFor (10);
    ASSERT_EQ (list().getRowIds(), juce::StringArray ({"UA", "UB", "UC"}));

    struct Step
    {
        const char* loaded;
        int delta;
        const char* expected;
    };
    // The first two steps wrap round at the ends and the third is an ordinary step. In the last,
    // the loaded factory preset is not among the user rows, so there is no place to step from and
    // even -1 lands on the first row.
    const Step steps[] = {{"UC", 1, "UA"}, {"UA", -1, "UC"}, {"UB", 1, "UC"}, {"FZero State", -1, "UA"}};
    for (const auto& s : steps)
    {
        presets().loadPreset (s.loaded, false);
        pumpFor (5);
        list().selectAdjacentPreset (s.delta);
        pumpFor (5);
        EXPECT_EQ (presets().currentPresetId, s.expected) << s.loaded << " " << s.delta;
    }

    presets().setFilter (3, -1); // no favourites: nothing to step to
    pumpFor (10);
    presets().loadPreset ("UB", false);
    list().selectAdjacentPreset (1);
    // With no rows to choose from, the loaded preset stays as it is.
    EXPECT_EQ (presets().currentPresetId, "UB");
}

TEST_F (LibraryPanelTest, OpeningARowGrowsItAndClosesTheOther)
{
    saveUser ("A");
    saveUser ("B");
    presets().readLibrary();
    presets().setFilter (2, -1);
    pumpFor (10);
    auto* a = list().findRow ("UA");
    auto* b = list().findRow ("UB");
    ASSERT_TRUE (a != nullptr && b != nullptr);
    // A closed row takes 7 % of the list's available height and an open one 15 %, cut to whole
    // pixels: with 610 available that is 42 and 91.
    const auto closed = (int) (7 * 0.01 * list().availableHeight);
    const auto open = (int) (15 * 0.01 * list().availableHeight);
    EXPECT_EQ (a->getItemHeight(), closed);

    a->setOpen (true);
    // The height is animated, so the test waits for the row to reach its target instead of
    // checking at once.
    EXPECT_TRUE (pumpUntil ([a] { return a->currentHeight == a->openHeight; }));
    EXPECT_EQ (a->getItemHeight(), open);

    b->setOpen (true);
    // Waits for both rows, since B grows while A shrinks; checking after B alone could catch A
    // halfway.
    EXPECT_TRUE (pumpUntil ([a, b] { return b->currentHeight == b->openHeight && a->currentHeight == a->closedHeight; }));
    EXPECT_FALSE (a->isOpen());
    EXPECT_EQ (a->getItemHeight(), closed);
    EXPECT_EQ (b->getItemHeight(), open);

    presets().setFilter (1, -1);
    pumpFor (10);
    auto* zero = list().findRow ("FZero State");
    ASSERT_NE (zero, nullptr);
    EXPECT_FALSE (zero->mightContainSubItems()) << "the zero state cannot be opened";
}

TEST_F (LibraryPanelTest, ADamagedPresetsRowOpensAndTheLibraryReopensWithoutAPopup)
{
    saveUser ("Broken");
    // The preset is saved properly first, so that it is known to the library, and its file is then
    // overwritten with text that is no preset.
    ASSERT_TRUE (presets().getPresetFile ("UBroken").replaceWithText ("zlst and nothing else"));
    presets().readLibrary();
    presets().setFilter (2, -1);
    pumpFor (10);
    // Reading the damaged file may itself raise messages; they are dropped so that only opening
    // the row and reopening the library are judged.
    takePopups (harness.manager());

    for (int i = 0; i < 3; ++i)
    {
        // Looked up on each turn, because showing the panel again can replace the rows.
        auto* row = list().findRow ("UBroken");
        ASSERT_NE (row, nullptr);
        row->setOpen (true);
        pumpFor (20);
        row->setOpen (false);
        panel->prepareToShow(); // as when the library is shown again
        pumpFor (20);
    }
    EXPECT_TRUE (takePopups (harness.manager()).empty());
}

TEST_F (LibraryPanelTest, AnOpenRowShowsThePresetsGenreTags)
{
    ASSERT_TRUE (presets().savePreset ("UTagged", {2, 0, 5}));
    presets().readLibrary();
    presets().setFilter (2, -1);
    pumpFor (10);
    auto* row = list().findRow ("UTagged");
    ASSERT_NE (row, nullptr);
    row->setOpen (true);
    ASSERT_TRUE (pumpUntil ([row] { return row->currentHeight == row->openHeight; }));
    ZLPresetList::PresetItem::PresetComponent* component = nullptr;
    // The row's component is made by the tree when it lays the row out, which may be after the row
    // has opened, so the test polls until it is there.
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            // The tree wraps the row's own component in one of its own.
            if (auto* wrapper = list().getItemComponent (row); wrapper != nullptr && wrapper->getNumChildComponents() > 0)
                component = dynamic_cast<ZLPresetList::PresetItem::PresetComponent*> (wrapper->getChildComponent (0));
            return component != nullptr;
        }));
    // Each box shows its own slot: 2 and 5 appear as genre names, while the 0 between them shows
    // "-" and does not pull the third tag forward.
    EXPECT_EQ (component->tagBoxes[0]->getText(), juce::String (kGenreNames[2]));
    EXPECT_EQ (component->tagBoxes[1]->getText(), "-");
    EXPECT_EQ (component->tagBoxes[2]->getText(), juce::String (kGenreNames[5]));
    EXPECT_TRUE (component->tagBoxes[0]->isShowing());
    EXPECT_TRUE (component->tagBoxes[0]->isEnabled()) << "user presets take new tags";
}

TEST_F (LibraryPanelTest, SavingTrimsRefusesFactoryNamesAndAsksBeforeOverwriting)
{
    panel->showSavePresetPanel (true);
    pumpFor (10);
    auto& form = *panel->savePresetPanel;
    ASSERT_TRUE (form.isVisible());

    form.nameEditor->setText (" Foo ", false);
    // The name is trimmed before the id is made, so " Foo " is stored as UFoo.
    form.saveClicked();
    pumpFor (10);
    EXPECT_EQ (presets().userPresets.count ("UFoo"), 1u);
    EXPECT_TRUE (presets().getPresetFile ("UFoo").existsAsFile());
    EXPECT_FALSE (form.isVisible()) << "a save closes the form";

    panel->showSavePresetPanel (true);
    // Clashes with the factory preset Zero State although the case differs. This message only
    // informs, and nothing is saved.
    form.nameEditor->setText ("zero state", false);
    form.saveClicked();
    auto popups = takePopups (harness.manager());
    ASSERT_EQ (popups.size(), 1u);
    EXPECT_EQ (popups[0].type, ZLPopupType::presetExists);
    EXPECT_EQ (presets().userPresets.count ("Uzero state"), 0u);

    // A clash with a user preset (in any letter case) is written only on "Yes".
    for (const int answer : {0, 2, 1})
    {
        form.nameEditor->setText ("FOO", false);
        form.saveClicked();
        popups = takePopups (harness.manager());
        ASSERT_EQ (popups.size(), 1u);
        EXPECT_EQ (popups[0].type, ZLPopupType::presetOverwrite);
        EXPECT_EQ (popups[0].text, "FOO");
        // Loads something else first, so that the current preset id shows whether the answer led
        // to a save.
        presets().loadPreset ("FZero State", false);
        popups[0].onButton (answer);
        pumpFor (5);
        EXPECT_EQ (presets().currentPresetId.equalsIgnoreCase ("UFoo"), answer == 1) << answer;
    }
    // FOO took the place of Foo; had both been kept there would be two.
    EXPECT_EQ (presets().userPresets.size(), 1u);
}

TEST_F (LibraryPanelTest, GenreFilterKeepsItsSlotsAndAtMostThreeTags)
{
    auto& popup = *panel->genreFilterPopup;
    panel->genreFilterButton->triggerClick();
    pumpFor (10);
    ASSERT_TRUE (popup.isVisible());

    int changes = 0;
    // The panel's own handler is kept and called from the counting one, or the label and the list
    // would no longer follow the clicks.
    const auto previous = popup.onTagsChanged;
    popup.onTagsChanged = [&] (std::array<uint8_t, 3>& tags)
    {
        ++changes;
        previous (tags);
    };
    const auto click = [&popup] (uint8_t tag)
    {
        // Genre tags start at 1, since 0 means an empty slot, so tag 2 is button 1.
        popup.tagButtons[(size_t) tag - 1]->triggerClick();
        pumpFor (5);
    };
    const auto label = [this] { return panel->genreFilterButton->label; };

    EXPECT_EQ (label(), "Genre/Style");
    click (2);
    EXPECT_EQ (label(), juce::String (kGenreNames[2]));
    click (5);
    EXPECT_EQ (label(), "2 genres");
    click (9);
    click (5); // remove the middle one
    click (11);
    // The slots go from {2, 5, 9} to {2, 0, 9} when 5 is removed, and 11 then fills the gap. The
    // other tags keep their places.
    EXPECT_EQ (panel->genreTags, (std::array<uint8_t, 3>{2, 11, 9}));
    EXPECT_EQ (list().genreTags, panel->genreTags) << "the list filters by them";

    changes = 0;
    click (20); // a fourth
    EXPECT_EQ (changes, 0);
    // The button switches itself on when clicked, so a refused fourth tag must also switch it off
    // again.
    EXPECT_FALSE (popup.tagButtons[19]->getToggleState());
    EXPECT_EQ (panel->genreTags, (std::array<uint8_t, 3>{2, 11, 9}));

    // Clicking a chosen tag removes it, and with all three gone the label returns to its neutral
    // text.
    for (const uint8_t tag : {2, 11, 9})
        click (tag);
    EXPECT_EQ (label(), "Genre/Style");
}

TEST_F (LibraryPanelTest, CreateNewPackShowsAsSelectedAfterAClickAndWhenTheLibraryOpensOnIt)
{
    auto* packs = panel->sourceTree->getRootItem()->getSubItem (4);
    ASSERT_NE (packs, nullptr);
    auto* create = packs->getSubItem (0);
    ASSERT_EQ (static_cast<ZLLibraryPanel::BrowserPresetItem*> (create)->name, "Create New Pack +");

    // A click on its row, as the mouse gives it.
    MouseDriver mouse (window);
    auto& tree = *panel->sourceTree;
    const auto row = create->getItemPosition (true);
    mouse.click (tree, row.getCentre().toFloat());
    pumpFor (20);
    EXPECT_EQ (presets().filterCategory, 5);
    EXPECT_EQ (presets().selectedPack, -1);
    // Fetched again from the root, as the click can cause the rows to be rebuilt and leave the old
    // pointer stale.
    create = panel->sourceTree->getRootItem()->getSubItem (4)->getSubItem (0);
    EXPECT_TRUE (create->isSelected()) << "after a click";
    EXPECT_TRUE (panel->packHeader->isVisible());

    // The library opening again with that filter stored (its rows are built anew).
    presets().setFilter (0, -1);
    panel->setVisible (false);
    presets().setFilter (5, -1);
    panel->prepareToShow();
    panel->setVisible (true);
    pumpFor (20);
    create = panel->sourceTree->getRootItem()->getSubItem (4)->getSubItem (0);
    EXPECT_TRUE (create->isSelected()) << "when the library opens on it";
    EXPECT_EQ (panel->sourceTree->getNumSelectedItems(), 1);
}

TEST_F (LibraryPanelTest, TheSavePagesGenreListSetsItsSlotAndClosesAsTheSelectorsAsk)
{
    panel->showSavePresetPanel (true);
    pumpFor (10);
    auto& form = *panel->savePresetPanel;
    auto& list = *form.tagPopup;
    form.tags = {0, 7, 0};
    // The tags were written straight into the form, so its selectors have to be told to show them.
    form.updateTagSelectors();

    // The list lives over the library, centred, 1.18 x the form's width and 2.6 x its height.
    ASSERT_EQ (list.getParentComponent(), panel.get());
    EXPECT_FALSE (list.isVisible());
    form.tagSelectors[1]->triggerClick();
    pumpFor (10);
    ASSERT_TRUE (list.isVisible());
    EXPECT_EQ (form.activeTagSelector, 1);
    EXPECT_TRUE (form.tagSelectors[1]->active);
    EXPECT_EQ (list.getBounds(), panel->getLocalBounds().withSizeKeepingCentre (
                                     juce::roundToInt (1.18f * (float) form.getWidth()),
                                     juce::roundToInt (2.6f * (float) form.getHeight())));
    EXPECT_EQ (list.choiceButtons.size(), kGenreNames.size()) << "\"-\" and every genre";
    // The buttons carry their tag, and exactly the one holding 7, the value in slot 1, must be
    // switched on.
    for (const auto& b : list.choiceButtons)
        EXPECT_EQ (b->getToggleState(), b->tag == 7) << "the slot's genre is marked";

    // In the look of the library's genre grids: the marked cell filled on the dark inner panel.
    const auto picture = list.createComponentSnapshot (list.getLocalBounds());
    const auto marked = list.choiceButtons[7]->getBounds();
    // The probes lie 3 pixels in from a cell's left edge at half height, where they meet the
    // cell's fill and not its centred text. The next cell gives the unmarked colour for
    // comparison.
    EXPECT_EQ (picture.getPixelAt (marked.getX() + 3, marked.getCentreY()), juce::Colour (0xff4c526b));
    EXPECT_EQ (picture.getPixelAt (list.choiceButtons[8]->getX() + 3, marked.getCentreY()),
               juce::Colour (0xff292c3a));
    EXPECT_EQ (picture.getPixelAt (2, list.getHeight() / 2), juce::Colour (0xff4c526b));

    // A genre chosen goes into the slot the list was opened for and closes the list.
    MouseDriver mouse (window);
    // Index 0 is the "-" entry, so in this list a button's index equals its genre tag, unlike in
    // the filter popup.
    auto& jazz = *list.choiceButtons[12];
    mouse.click (jazz, jazz.getLocalBounds().getCentre().toFloat());
    pumpFor (10);
    EXPECT_EQ (form.tags, (std::array<uint8_t, 3>{0, 12, 0}));
    EXPECT_FALSE (list.isVisible());
    // With the list closed no slot is waiting for a choice, which is written as -1.
    EXPECT_EQ (form.activeTagSelector, -1);
    EXPECT_EQ (form.tagSelectors[1]->label, juce::String (kGenreNames[12]));

    // The same selector twice opens and closes; another one retargets; "-" clears a slot.
    for (const auto& [slot, open] :
         std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {2, true}, {1, true}})
    {
        form.tagSelectors[(size_t) slot]->triggerClick();
        pumpFor (10);
        EXPECT_EQ (list.isVisible(), open) << slot;
        EXPECT_EQ (form.activeTagSelector, open ? slot : -1) << slot;
    }
    list.choiceButtons[0]->triggerClick();
    pumpFor (10);
    // The last selector pressed was slot 1, so "-" clears the 12 stored there.
    EXPECT_EQ (form.tags, (std::array<uint8_t, 3>{0, 0, 0}));

    // The close button closes it; hiding the form closes it too.
    form.tagSelectors[0]->triggerClick();
    pumpFor (10);
    list.closeButton->triggerClick();
    pumpFor (10);
    EXPECT_FALSE (list.isVisible());
    form.tagSelectors[0]->triggerClick();
    pumpFor (10);
    ASSERT_TRUE (list.isVisible());
    panel->showSavePresetPanel (false);
    // Checked without pumping: hiding the form must close the list at once, not through a later
    // message.
    EXPECT_FALSE (list.isVisible());
    EXPECT_EQ (form.activeTagSelector, -1);
}

TEST_F (LibraryPanelTest, NameFieldsDropPathCharacters)
{
    panel->showSavePresetPanel (true);
    auto& editor = *panel->savePresetPanel->nameEditor;
    editor.setText ({}, false);
    // Text inserted at the caret passes through the editor's input filter, as typing and pasting
    // do, whereas setText would bypass it.
    editor.insertTextAtCaret (juce::String::fromUTF8 ("a/b.c:d&e (f)-g_h \xc3\xa9"));
    // The slash, dot, colon and ampersand go. Spaces, brackets, hyphen and underscore stay, and so
    // does the accented letter, so the filter is not limited to ASCII.
    EXPECT_EQ (editor.getText(), juce::String::fromUTF8 ("abcde (f)-g_h \xc3\xa9"));
}

// The library as the README shows it (written when KESTRO_SHOTS_DIR names a folder): an open row's genre
// chooser is drawn over the window, and closing it leaves the picture as it was.
TEST_F (LibraryPanelTest, Picture)
{
    // Riffs with notes, so that the lanes name the preset they came from.
    for (int r = 0; r < ZLManager::numRiffs; r += 2)
        harness.manager().getRiff (r).generateSequence (5);
    for (const auto* name : {"Neon Riff 42", "Preset 2", "Preset 10"})
        saveUser (name);
    ASSERT_TRUE (presets().savePreset ("UCosmic Groove", {38, 17, 0}));
    presets().setFavorite ("UCosmic Groove", true);
    presets().readLibrary();
    presets().loadPreset ("UNeon Riff 42", false);
    presets().setFilter (2, -1);
    panel->prepareToShow();
    pumpFor (20);
    if (auto* row = list().findRow ("UCosmic Groove"))
        row->setOpen (true);
    // Waits until the row has its full open height, so that the picture does not show it halfway.
    pumpUntil ([this] { return list().findRow ("UCosmic Groove")->currentHeight == 15; });

    saveShotImage (panel->createComponentSnapshot (panel->getLocalBounds()), "library");

    // The genre chooser of the open row's first box, drawn over the whole window.
    auto* wrapper = list().getItemComponent (list().findRow ("UCosmic Groove"));
    // The tree puts each row component inside a wrapper of its own, so the row is the wrapper's
    // first child.
    ASSERT_TRUE (wrapper != nullptr && wrapper->getNumChildComponents() > 0);
    auto* row = dynamic_cast<ZLPresetList::PresetItem::PresetComponent*> (wrapper->getChildComponent (0));
    ASSERT_NE (row, nullptr);
    // Taken of the window and not just the panel, and before the chooser opens, so that anything
    // that differs later is the chooser.
    const auto closed = window.createComponentSnapshot (window.getLocalBounds());
    row->showTagPopup (0);
    pumpFor (20);
    const auto open = window.createComponentSnapshot (window.getLocalBounds());
    saveShotImage (open, "library-genres");
    const auto chooser = changedArea (closed, open);
    EXPECT_GT (chooser.getWidth(), wrapper->getWidth() / 2) << chooser.toString();
    EXPECT_GT (chooser.getHeight(), 100) << chooser.toString();
    // The changed area must reach outside the list, which proves that the chooser is not clipped
    // to it.
    EXPECT_FALSE (window.getLocalArea (&list(), list().getLocalBounds()).contains (chooser))
        << "over the whole window";
    // Asking for the same box a second time closes the chooser, and the window must then match the
    // first picture.
    row->showTagPopup (0);
    pumpFor (20);
    EXPECT_TRUE (changedArea (closed, window.createComponentSnapshot (window.getLocalBounds())).isEmpty())
        << "the chooser closes";

    panel->showSavePresetPanel (true);
    pumpFor (20);
    saveShotImage (panel->createComponentSnapshot (panel->getLocalBounds()), "library-save");

    // The controller is given the panel's list without owning it. Being a local, it is gone before
    // TearDown destroys the panel.
    ZLPresetController controller (harness.manager(), panel->presetList.get());
    TestWindow header (420, 60);
    header.show (controller, {10, 10, 400, 40});
    pumpFor (20);
    saveShotImage (controller.createComponentSnapshot (controller.getLocalBounds()), "preset-controller");
}

TEST (PresetController, LongNamesAreShortened)
{
    // The prefix letter is dropped before the length is judged. Twenty characters are shown whole,
    // while of twenty-one the first 19 are kept and two dots added.
    const struct
    {
        juce::String id;
        juce::String shown;
    } cases[] = {
        {"U12345678901234567890", "12345678901234567890"},
        {"U123456789012345678901", "1234567890123456789.."},
        {"FZero State", "Zero State"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ZLPresetController::nameTextOf (c.id), c.shown) << c.id;
}
} // namespace kestro::test
