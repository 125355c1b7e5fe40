#pragma once

#include "persistence/ZLPresetManager.h"
#include "ui/library/ZLPresetTagComboLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class ZLManager;
class ZLViewportDragScroller;

/** The library's scrolling list of presets: one row per preset of the preset manager's filter,
    narrowed by the search text and the genre tags the library panel hands over. Reads the preset
    manager and sends every change there; owns no model data. Message thread only. */
class ZLPresetList : public juce::TreeView, private ZLPresetManager::Listener
{
public:
    class PresetItem;

    /** Registers with the manager's preset manager; the owner fills the list with rebuild. */
    explicit ZLPresetList (ZLManager& manager);
    ~ZLPresetList() override;

    /** Refills the rows; with keepOpenness the selected row comes back selected and as open as it was. */
    void rebuild (bool keepOpenness);
    /** Selects the row of the id alone and scrolls it into view; an empty or unknown id does nothing. */
    void selectPreset (const juce::String& presetId);
    /** Loads the preset delta rows away from the loaded one, wrapping; the first row when the loaded
        preset is not listed. Changes neither the selection nor the scroll position. */
    void selectAdjacentPreset (int delta);
    /** Closes every open child of parent but item. */
    static void closeOtherItems (juce::TreeViewItem* parent, juce::TreeViewItem* item);

    /** Lays the rows out again at their current heights without changing any openness. */
    void relayoutRows();
    /** The listed ids, top to bottom. */
    juce::StringArray getRowIds() const;
    /** The row of the id, or null. */
    PresetItem* findRow (const juce::String& presetId) const;
    /** Hides every row's genre chooser. */
    void closeTagPopups();
    /** Sorts the rows by id in natural order, ignoring case (after a rename). */
    void sortRows();

    /** Called after a double click loaded a preset. */
    std::function<void()> onPresetLoaded;
    /** The height rows take their percentages of; set by the library panel at every layout. */
    int availableHeight = 0;
    /** Kept when empty or found in the id (with its "F"/"U" prefix), ignoring case. */
    juce::String searchText;
    /** Genre tags; 0 is an empty slot. A row passes when all are 0 or it carries any of them. */
    std::array<uint8_t, 3> genreTags{0, 0, 0};

    ZLManager& manager;
    ZLPresetManager* const presetManager;
    /** The look every row's genre boxes share; outlives the rows. */
    ZLPresetTagComboLAF tagComboLAF;
    /** Momentum drag-scrolling of the viewport, engaged by a row under a second pointer. */
    std::unique_ptr<ZLViewportDragScroller> dragScroller;

private:
    class RootItem;

    void filterChanged() override;
    void favoritesChanged() override;
    bool passesFilters (const juce::String& presetId) const;

    std::unique_ptr<juce::TreeViewItem> root;
    // Neither "OPEN" nor "CLOSED": restoring it changes no openness and only relays the rows out.
    juce::XmlElement relayoutState{"X"};

    JUCE_DECLARE_NON_COPYABLE (ZLPresetList)
};
