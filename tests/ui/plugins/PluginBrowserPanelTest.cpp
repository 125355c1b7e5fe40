/*
 * Fills a known plug-in list by hand and checks what the browser panel makes of it. Data flows
 * from that list and the failed-file list into sections, then into the filters of the chosen
 * section, then into rows, and a refresh rebuilds all three while keeping the selections where it
 * can. After changing the lists directly a test must call a refresh before reading the panel.
 * Choosing a row or a menu entry works the other way, changing the track manager's instrument or
 * the known list.
 */
#include "PluginBrowserTestSupport.h"

#include "ui/plugins/ZLPluginBrowserLists.h"
#include "support/PaintRecorder.h"
#include "ui/plugins/ZLPluginBrowserLooks.h"

// The browser's lists, layout, choices and menus, over a known list filled by hand.
using namespace kestro::test;

namespace
{
// Turns a menu into plain strings that can be compared in one go: a separator becomes "--" and a
// disabled entry gets " (off)" unless the caller leaves the state out. Submenus are not entered.
juce::StringArray itemTexts (const juce::PopupMenu& menu, bool withEnabledState = true)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            texts.add ("--");
        else
            texts.add (item.text + (withEnabledState && ! item.isEnabled ? " (off)" : ""));
    }
    return texts;
}

// The pointer leads into the menu itself, so it is good just as long as the menu lives. It is null
// when no entry has exactly this text.
const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}
} // namespace

using PluginBrowserPanel = BrowserFixture;

TEST_F (PluginBrowserPanel, LaysOutTheDesignSizes)
{
    auto& p = makePanel();

    // The frame's one-pixel border sets the rest: the header starts at 11 and is 700 - 2 = 698
    // wide.
    EXPECT_EQ (p.frame, juce::Rectangle<int> (10, 10, 700, 500));
    EXPECT_EQ (p.header, juce::Rectangle<int> (11, 11, 698, 52));
    EXPECT_EQ (p.manageButton.getBounds(), juce::Rectangle<int> (21, 469, 140, 32));
    // The lists start where the header ends, 11 + 52 = 63. Each column leaves one pixel for a
    // divider: 11 + 209 = 220, so the next begins at 221, and the last ends at 431 + 278 = 709,
    // inside the border.
    EXPECT_EQ (p.sectionList.getBounds(), juce::Rectangle<int> (11, 63, 209, 402));
    EXPECT_EQ (p.filterList.getBounds(), juce::Rectangle<int> (221, 63, 209, 402));
    EXPECT_EQ (p.pluginList.getBounds(), juce::Rectangle<int> (431, 63, 278, 402));
    EXPECT_EQ (p.closeButton.getBounds(), juce::Rectangle<int> (669, 19, 32, 36));

    p.setSize (10, 10); // nothing negative when too small
    for (auto* c : p.getChildren())
    {
        EXPECT_GE (c->getWidth(), 0);
        EXPECT_GE (c->getHeight(), 0);
    }
}

TEST_F (PluginBrowserPanel, CategoryNamesDropTheInstrumentPrefix)
{
    // The leading word goes in any letter case together with its separator and the spaces around
    // it. Just the first part is dropped, so "Instrument|Fx|Synth" keeps "Fx|Synth". A ">" counts
    // as a separator when it has spaces around it, so "Instrument>Bass" stays whole. A name with
    // nothing left becomes "Uncategorised".
    const std::pair<const char*, const char*> cases[] = {
        {"Instrument|Synth", "Synth"},        {"instrument - Piano ", "Piano"}, {"Instrument|", "Uncategorised"},
        {"Drum", "Drum"},                     {"INSTRUMENT|Bass", "Bass"},     {"Instrument>Bass", "Instrument>Bass"},
        {"Instrument > Pad", "Pad"},          {"Instrument: Organ", "Organ"},   {"Instrument/Keys", "Keys"},
        {"   ", "Uncategorised"},             {"Instrument|Fx|Synth", "Fx|Synth"},
    };

    for (const auto& [category, expected] : cases)
        EXPECT_EQ (ZLPluginBrowserPanel::getCategoryName (makeType ("a", "m", category, "/x.vst3")), expected)
            << category;

    // Maker, format, category and version are joined by four spaces.
    EXPECT_EQ (ZLPluginBrowserPanel::getRowDetails (makeType ("a", "Acme", "Instrument|Synth", "/x.vst3")),
               "Acme    VST3    Synth    1.0");
    // A maker of blanks counts as missing and is replaced by words, while an empty version is left
    // out together with its gap.
    auto bare = makeType ("a", " ", "", "/x.vst3");
    bare.version = "";
    EXPECT_EQ (ZLPluginBrowserPanel::getRowDetails (bare), "Unknown maker    VST3    Uncategorised");
}

TEST_F (PluginBrowserPanel, SectionsCountInstrumentsMakersAndFailedInstrumentFilesOnly)
{
    list().addType (makeType ("Zeta", "Acme", "Instrument|Synth", "/p/zeta.vst3"));
    list().addType (makeType ("alpha", "ACME", "instrument - synth", "/p/alpha.vst3"));
    list().addType (makeType ("Beta", "Zed", "Drum", "/p/beta.vst3"));
    // The one type that is not an instrument. If it counted, there would be four plug-ins, three
    // groups and three makers.
    list().addType (makeType ("Echo", "Other", "Fx", "/p/echo.vst3", false));

    auto& p = makePanel();
    // Zeta and alpha share a group and a maker, because neither letter case nor the form of the
    // prefix separates them. That leaves Synth and Drum, and Acme and Zed.
    EXPECT_EQ (sectionTexts(), juce::StringArray ({"None/Unload current instrument", "Basic Sounds/4 available",
                                                   "Favourites/0 saved", "All Plug-ins/3 available",
                                                   "Categories/2 groups", "Manufacturers/2 makers"}));

    // Both files go on the failed list, but what they declare decides whether they are shown: the
    // one naming "Synth" counts although it also names "Fx", and the one with "Fx" alone does not.
    const auto synth = makeBundleWithSubCategories (scratch.get(), "Synth.vst3", R"(["Fx", "Synth"])");
    const auto effect = makeBundleWithSubCategories (scratch.get(), "Effect.vst3", R"(["Fx"])");
    list().addToBlacklist (synth.getFullPathName());
    list().addToBlacklist (effect.getFullPathName());
    p.refreshAll();
    // The seventh section exists just while there is a failed instrument to show.
    ASSERT_EQ (p.sections.size(), 7u);
    EXPECT_EQ (sectionTexts()[6], "Failed to Scan/1 failed");

    chooseSection (ZLPluginBrowserPanel::failedToScan);
    EXPECT_EQ (rowTitles(), juce::StringArray ("Synth"));
    EXPECT_EQ (p.rows[0].key, synth.getFullPathName());

    // The section goes while chosen: the view falls back to "None" and nothing is unloaded.
    tracks.setInternalInstrument (ZLAudioTrackManager::basicSine);
    list().clearBlacklistedFiles();
    p.refreshAll();
    EXPECT_EQ (p.selectedSection, ZLPluginBrowserPanel::none);
    ASSERT_EQ (p.filters.size(), 1u);
    EXPECT_EQ (p.filters[0].label, "No Selection");
    EXPECT_TRUE (p.rows.empty());
    EXPECT_EQ (tracks.getInternalInstrument(), ZLAudioTrackManager::basicSine);
}

TEST_F (PluginBrowserPanel, FiltersMergeLetterCaseAndRowsSortIgnoringCase)
{
    list().addType (makeType ("Zeta", "Acme", "Instrument|Synth", "/p/zeta.vst3"));
    list().addType (makeType ("alpha", "ACME", "instrument - synth", "/p/alpha.vst3"));
    list().addType (makeType ("Beta", "Zed", "Drum", "/p/beta.vst3"));
    auto& p = makePanel();

    chooseSection (ZLPluginBrowserPanel::manufacturers);
    ASSERT_EQ (p.filters.size(), 2u);
    // The label is the form met first in the list.
    const auto firstAcme = list().getTypes()[0].manufacturerName == "Zed" ? list().getTypes()[1] : list().getTypes()[0];
    EXPECT_EQ (p.filters[0].label, firstAcme.manufacturerName);
    EXPECT_EQ (p.filters[0].count, 2);
    EXPECT_EQ (p.filters[1].label, "Zed");
    // The first filter is selected on entry, so its rows show at once. Ignoring case puts "alpha"
    // before "Zeta", where a plain comparison would put capitals first.
    EXPECT_EQ (rowTitles(), juce::StringArray ({"alpha", "Zeta"}));

    p.filterList.selectRow (1);
    EXPECT_EQ (rowTitles(), juce::StringArray ("Beta"));

    chooseSection (ZLPluginBrowserPanel::categories);
    ASSERT_EQ (p.filters.size(), 2u);
    EXPECT_EQ (p.filters[0].label, "Drum");
    // Either spelling may have been met first, so the label is compared in capitals.
    EXPECT_EQ (p.filters[1].label.toUpperCase(), "SYNTH");
    EXPECT_EQ (p.filters[1].count, 2);

    chooseSection (ZLPluginBrowserPanel::allPlugins);
    EXPECT_EQ (rowTitles(), juce::StringArray ({"alpha", "Beta", "Zeta"}));

    chooseSection (ZLPluginBrowserPanel::basicSounds);
    // The built-in sounds keep their fixed order and are not sorted by name.
    EXPECT_EQ (rowTitles(), juce::StringArray ({"Basic Sine", "Basic Square", "Basic Saw", "Basic Triangle"}));
}

TEST_F (PluginBrowserPanel, SelectionsSurviveARebuildFilterIgnoringCasePluginExactly)
{
    list().addType (makeType ("Zeta", "Acme", "Synth", "/p/zeta.vst3"));
    list().addType (makeType ("alpha", "Acme", "Synth", "/p/alpha.vst3"));
    list().addType (makeType ("Beta", "Zed", "Drum", "/p/beta.vst3"));
    auto& p = makePanel();

    chooseSection (ZLPluginBrowserPanel::manufacturers);
    // The arguments are the filter and the plug-in to select again after the rebuild. "zed" finds
    // the filter "Zed", whose one row is Beta.
    p.refreshContent ("zed", "/p/beta.vst3");
    EXPECT_EQ (p.getSelectedFilterKey(), "Zed");
    EXPECT_EQ (p.pluginList.getSelectedRow(), 0);

    p.filterList.selectRow (0);
    p.refreshContent ("ACME", "/p/zeta.vst3");
    EXPECT_EQ (p.getSelectedFilterKey(), "Acme");
    // Zeta is the second row, after alpha, so this cannot be the fallback to the first row.
    EXPECT_EQ (p.getRowInfo (p.pluginList.getSelectedRow()).title, "Zeta");

    p.refreshContent ("ACME", "/P/ZETA.VST3");
    // File paths may differ by case alone, so a path in capitals matches no row and the selection
    // falls back to alpha.
    EXPECT_EQ (p.pluginList.getSelectedRow(), 0) << "the plug-in key is compared exactly";

    // The selected plug-in goes: the first row is selected.
    p.refreshContent ("ACME", "/p/zeta.vst3");
    list().removeType (*list().getTypeForFile ("/p/zeta.vst3"));
    p.refreshAll();
    EXPECT_EQ (p.pluginList.getSelectedRow(), 0);
    EXPECT_EQ (rowTitles(), juce::StringArray ("alpha"));
}

TEST_F (PluginBrowserPanel, OpeningSelectsTheCurrentInstrumentsRow)
{
    auto& p = makePanel();
    tracks.setInternalInstrument (ZLAudioTrackManager::basicSquare);
    p.pluginList.deselectAllRows();
    // Set directly instead of through the list, so no selection callback runs. With no row
    // selected, the refresh has to take the row from the current instrument, the second one here.
    p.selectedSection = ZLPluginBrowserPanel::basicSounds;
    p.refreshAll();
    EXPECT_EQ (p.getRowInfo (p.pluginList.getSelectedRow()).title, "Basic Square");
}

TEST_F (PluginBrowserPanel, FavouritesFollowTheFileAndLastForTheRunOnly)
{
    // Two plug-ins in one file, as a bundle may hold. A favourite is kept by file path, so marking
    // either marks both.
    list().addType (makeType ("Duo A", "Acme", "Synth", "/p/duo.vst3", true, 1));
    list().addType (makeType ("Duo B", "Acme", "Synth", "/p/duo.vst3", true, 2));
    list().addType (makeType ("Solo", "Acme", "Synth", "/p/solo.vst3"));
    auto& p = makePanel();

    auto* rowComponent = dynamic_cast<ZLPluginBrowserPanel::PluginRowComponent*> (
        p.pluginList.getComponentForRowNumber (0));
    ASSERT_NE (rowComponent, nullptr);
    EXPECT_TRUE (rowComponent->heartButton.isVisible());
    EXPECT_FALSE (rowComponent->heartButton.getToggleState());

    p.toggleFavouritePlugin (0); // "Duo A"
    EXPECT_EQ (sectionTexts()[2], "Favourites/2 saved");
    // The key of a row is its file path, and the selection stays on the file that was toggled.
    EXPECT_EQ (p.getRowInfo (p.pluginList.getSelectedRow()).key, "/p/duo.vst3");
    // The row component is asked for again after the toggle, since a list may replace or reuse its
    // components when it is rebuilt.
    EXPECT_TRUE (dynamic_cast<ZLPluginBrowserPanel::PluginRowComponent*> (p.pluginList.getComponentForRowNumber (1))
                     ->heartButton.getToggleState());

    chooseSection (ZLPluginBrowserPanel::favourites);
    EXPECT_EQ (rowTitles(), juce::StringArray ({"Duo A", "Duo B"}));

    p.toggleFavouritePlugin (0);
    // Removing one takes the whole file out, so both rows leave together.
    EXPECT_TRUE (p.rows.empty());
    EXPECT_EQ (sectionTexts()[2], "Favourites/0 saved");

    chooseSection (ZLPluginBrowserPanel::basicSounds);
    auto* basicRow = dynamic_cast<ZLPluginBrowserPanel::PluginRowComponent*> (
        p.pluginList.getComponentForRowNumber (0));
    ASSERT_NE (basicRow, nullptr);
    EXPECT_FALSE (basicRow->heartButton.isVisible()) << "basic sounds have no heart";
}

TEST_F (PluginBrowserPanel, ChoosingABasicSoundOrNoneSetsTheInstrumentAndCloses)
{
    auto& p = makePanel();
    p.setVisible (true);
    chooseSection (ZLPluginBrowserPanel::basicSounds);
    // Row 1 is the square wave. A successful choice also hides the panel, which is why it is made
    // visible again before the next step.
    p.chooseRow (1);
    EXPECT_EQ (tracks.getInternalInstrument(), ZLAudioTrackManager::basicSquare);
    EXPECT_FALSE (p.isVisible());

    p.setVisible (true);
    // The section has four rows, so 7 is out of range: the call changes nothing and leaves the
    // panel open.
    p.chooseRow (7); // a row that does not exist
    EXPECT_TRUE (p.isVisible());

    // "None" acts as soon as it is selected: it unloads and closes without a row being chosen. The
    // section before it is kept for the next opening.
    chooseSection (ZLPluginBrowserPanel::none);
    EXPECT_EQ (tracks.getInternalInstrument(), ZLAudioTrackManager::none);
    EXPECT_FALSE (p.isVisible());
    EXPECT_EQ (p.selectedSection, ZLPluginBrowserPanel::basicSounds) << "None does not become the section";
}

TEST_F (PluginBrowserPanel, EscapeCloseButtonAndAClickOutsideHideWithoutChangingTheInstrument)
{
    auto& p = makePanel();
    tracks.setInternalInstrument (ZLAudioTrackManager::basicTriangle);

    p.setVisible (true);
    // Escape is tested through its registration as the button's shortcut; the click that follows
    // shows what it would do.
    EXPECT_TRUE (p.closeButton.isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
    p.closeButton.triggerClick();
    pumpFor (20);
    EXPECT_FALSE (p.isVisible());

    p.setVisible (true);
    // The framework calls this when a click lands outside a modal component. Calling it directly
    // needs neither a window nor a modal state.
    p.inputAttemptWhenModal();
    EXPECT_FALSE (p.isVisible());
    EXPECT_EQ (tracks.getInternalInstrument(), ZLAudioTrackManager::basicTriangle);
}

TEST_F (PluginBrowserPanel, OptionsMenuEntriesAndTheirStates)
{
    // The path is the scratch folder, which exists on disk, so the entry for showing the folder
    // can become available.
    list().addType (makeType ("Solo", "Acme", "Synth", scratch.get().getFullPathName()));
    auto& p = makePanel();
    chooseSection (ZLPluginBrowserPanel::basicSounds);

    // Clearing the failed list is off while that list is empty, and showing a folder is off
    // because a built-in sound has no file.
    EXPECT_EQ (itemTexts (p.createOptionsMenu()),
               juce::StringArray ({"Clear loaded plug-ins list", "Clear failed scan plug-ins list (off)", "--",
                                   "Remove all VST3 plug-ins", "--", "Remove selected plug-in from list",
                                   "Remove any plug-ins whose files no longer exist", "--",
                                   "Show folder containing selected plug-in (off)", "--",
                                   "Scan for new or updated VST3 plug-ins"}));

    chooseSection (ZLPluginBrowserPanel::allPlugins);
    list().addToBlacklist ("/p/failed.vst3");
    const auto menu = p.createOptionsMenu();
    EXPECT_TRUE (findItem (menu, "Clear failed scan plug-ins list")->isEnabled);
    EXPECT_TRUE (findItem (menu, "Show folder containing selected plug-in")->isEnabled);

    list().clear();
    // With no types left there is nothing to remove. The flag is read within the same expression,
    // while the temporary menu still exists.
    EXPECT_FALSE (findItem (p.createOptionsMenu(), "Remove all VST3 plug-ins")->isEnabled);
}

TEST_F (PluginBrowserPanel, RowMenusOfferWhatTheRowCanDo)
{
    list().addType (makeType ("Solo", "Acme", "Synth", "/p/solo.vst3"));
    const auto synth = makeBundleWithSubCategories (scratch.get(), "Synth.vst3", R"(["Synth"])");
    list().addToBlacklist (synth.getFullPathName());
    auto& p = makePanel();

    chooseSection (ZLPluginBrowserPanel::allPlugins);
    // The path of this plug-in does not exist, so its folder cannot be shown, though the entry can
    // still be removed.
    EXPECT_EQ (itemTexts (p.createMenuForRow (0)),
               juce::StringArray ({"Remove plug-in from list", "Show folder containing plug-in (off)"}));

    chooseSection (ZLPluginBrowserPanel::failedToScan);
    EXPECT_EQ (itemTexts (p.createMenuForRow (0)), juce::StringArray ({"Re-scan plug-in", "Remove from list"}));

    chooseSection (ZLPluginBrowserPanel::basicSounds);
    // Built-in sounds have neither a file nor a list entry, so their menu is empty.
    EXPECT_EQ (p.createMenuForRow (0).getNumItems(), 0);

    // Remove from list: the failed file goes and the section with it.
    chooseSection (ZLPluginBrowserPanel::failedToScan);
    // Runs the entry's callback without showing the menu. The temporary menu lives until the end
    // of the statement, long enough for the call.
    findItem (p.createMenuForRow (0), "Remove from list")->action();
    EXPECT_TRUE (list().getBlacklistedFiles().isEmpty());
    // No refresh is called here: the action itself must bring the panel up to date.
    EXPECT_EQ (p.sections.size(), 6u);
}

TEST_F (PluginBrowserPanel, MaintenanceRemovesWhatItSaysAndIgnoresStaleIndices)
{
    // The scratch folder exists but this file was not made in it, so the plug-in counts as
    // missing, and so does the one under "/p".
    list().addType (makeType ("Gone", "Acme", "Synth", scratch.get().getChildFile ("Gone.vst3").getFullPathName()));
    list().addType (makeType ("Solo", "Acme", "Synth", "/p/solo.vst3"));
    auto& p = makePanel();

    // An index can be out of date by the time a menu entry is used, so one past the end or below
    // zero must leave the list alone.
    p.removePluginItem (5);
    p.removePluginItem (-1);
    EXPECT_EQ (list().getNumTypes(), 2);

    p.removeMissingPlugins();
    EXPECT_EQ (list().getNumTypes(), 0);

    list().addType (makeType ("Solo", "Acme", "Synth", "/p/solo.vst3"));
    tracks.setInternalInstrument (ZLAudioTrackManager::basicSaw);
    findItem (p.createOptionsMenu(), "Clear loaded plug-ins list")->action();
    EXPECT_EQ (list().getNumTypes(), 0);
    // Clearing the list also unloads the instrument, even a built-in sound that was not on the
    // list.
    EXPECT_EQ (tracks.getInternalInstrument(), ZLAudioTrackManager::none);
}

TEST_F (PluginBrowserPanel, ModelsIgnoreSelectionChangesWhileTheListsAreRebuilt)
{
    list().addType (makeType ("Solo", "Acme", "Synth", "/p/solo.vst3"));
    auto& p = makePanel();
    chooseSection (ZLPluginBrowserPanel::allPlugins);

    // Set by hand to put the panel in the state it has during a rebuild, when lists change their
    // selection without the user. Without this guard, row 1 would switch the section and row 0
    // would unload the instrument.
    p.isUpdating = true;
    p.sectionList.selectRow (1);
    EXPECT_EQ (p.selectedSection, ZLPluginBrowserPanel::allPlugins);
    p.sectionList.selectRow (0);
    EXPECT_EQ (tracks.getInternalInstrument(), ZLAudioTrackManager::basicSaw) << "None did not unload";
    p.isUpdating = false;
}

TEST_F (PluginBrowserPanel, MenuLookSizesAndButtonLookStates)
{
    auto& p = makePanel();
    int w = 0, h = 0;
    // 180 is the least width. The height is the larger of 28 and the standard height passed in: 0
    // and 10 both give 28, while 40 is kept.
    p.menuLook->getIdealPopupMenuItemSize ("x", false, 0, w, h);
    EXPECT_EQ (w, 180);
    EXPECT_EQ (h, 28);
    p.menuLook->getIdealPopupMenuItemSize ("x", false, 40, w, h);
    EXPECT_EQ (h, 40);
    // 150 characters, long enough to push the width past its minimum.
    p.menuLook->getIdealPopupMenuItemSize (juce::String::repeatedString ("Wide ", 30), false, 10, w, h);
    EXPECT_GT (w, 180);
    EXPECT_EQ (h, 28);
}

TEST_F (PluginBrowserPanel, TheManageButtonDimsItsFillAndTextWhenDisabled)
{
    auto& p = makePanel();
    // The colours differ in opacity alone: disabled, the fill drops to 0x73, about 45 percent, and
    // the text to 0x61, about 38 percent.
    const juce::uint32 enabledFill = 0xFF252835, disabledFill = 0x73252835;
    const juce::uint32 enabledText = 0xFFEEEEEE, disabledText = 0x61EEEEEE;

    auto drawn = recordPaint (p.manageButton);
    EXPECT_FALSE (drawn.fills (juce::Colour (enabledFill)).empty());
    EXPECT_FALSE (drawn.glyphs (juce::Colour (enabledText)).empty());

    p.manageButton.setEnabled (false);
    drawn = recordPaint (p.manageButton);
    // Absence is checked as well, so a dimmed layer drawn over the full one would not pass.
    EXPECT_TRUE (drawn.fills (juce::Colour (enabledFill)).empty());
    EXPECT_FALSE (drawn.fills (juce::Colour (disabledFill)).empty());
    EXPECT_FALSE (drawn.glyphs (juce::Colour (disabledText)).empty());
    EXPECT_TRUE (drawn.glyphs (juce::Colour (enabledText)).empty());
}
