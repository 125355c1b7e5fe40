/*
 * Shows the presets of the chosen category as tree rows, narrowed by genre tags and search text,
 * and steps through them. The preset manager holds the category, the id sets and the current
 * preset; rebuild turns these into a fresh root with one row per id that passes the filters.
 * Selecting, stepping and sorting then work on that root, which is null until the first rebuild.
 * TreeView doesn't own its root, so it has to be detached before the root is deleted.
 */
#include "ui/library/ZLPresetList.h"

#include "engine/ZLManager.h"
#include "ui/library/ZLPresetListItem.h"
#include "ui/library/ZLPresetRow.h"
#include "ui/library/ZLViewportDragScroller.h"

#include <algorithm>

// An invisible parent for the rows; it draws nothing and only has to report that it can hold
// children.
class ZLPresetList::RootItem : public juce::TreeViewItem
{
public:
    bool mightContainSubItems() override { return true; }
};

namespace
{
/** The thumb-only scroll bar of the list. */
class PresetScrollBarLAF : public juce::LookAndFeel_V4
{
public:
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height, bool,
                        int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override
    {
        // The thumb runs along the longer side. Drawing no track lets the background show around
        // it.
        const bool vertical = height > width;
        auto thumb = vertical ? juce::Rectangle<int> (x, thumbStart, width, thumbSize)
                              : juce::Rectangle<int> (thumbStart, y, thumbSize, height);
        thumb = thumb.reduced (1);
        g.setColour (juce::Colour (isMouseOver || isMouseDown ? 0xff4f5269 : 0xff42455a));
        g.fillRoundedRectangle (thumb.toFloat(), 4.0f);
    }
};

// One shared instance serves the lists and outlives them, since a component keeps only a reference
// to its look.
PresetScrollBarLAF& scrollBarLook()
{
    static PresetScrollBarLAF look;
    return look;
}
} // namespace

ZLPresetList::ZLPresetList (ZLManager& m) : manager (m), presetManager (&m.getPresetManager())
{
    setRootItemVisible (false);
    setOpenCloseButtonsVisible (false);
    setMultiSelectEnabled (true);
    setIndentSize (0);
    setColour (juce::TreeView::backgroundColourId, juce::Colour (0xff1f222c));
    getViewport()->setScrollBarsShown (true, false);
    getViewport()->getVerticalScrollBar().setLookAndFeel (&scrollBarLook());
    dragScroller = std::make_unique<ZLViewportDragScroller> (*getViewport());
    presetManager->addListener (this);
}

ZLPresetList::~ZLPresetList()
{
    // Notifications are cut off first, so none can start a rebuild during the teardown. The tree
    // then lets go of the root before it is deleted, and the scroller goes while the viewport it
    // refers to still exists.
    presetManager->removeListener (this);
    getViewport()->getVerticalScrollBar().setLookAndFeel (nullptr);
    setRootItem (nullptr);
    root.reset();
    dragScroller.reset();
}

// One matching tag is enough, but the search text must match as well. With tags {3, 0, 7}, a
// preset tagged 7 passes the first test; with three zeros that test is skipped.
bool ZLPresetList::passesFilters (const juce::String& presetId) const
{
    const bool anyTag = std::any_of (genreTags.begin(), genreTags.end(), [] (uint8_t t) { return t != 0; });
    if (anyTag)
    {
        bool found = false;
        for (const auto tag : genreTags)
            if (tag != 0 && presetManager->presetHasTag (presetId, tag))
            {
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    return searchText.isEmpty() || presetId.containsIgnoreCase (searchText);
}

void ZLPresetList::rebuild (bool keepOpenness)
{
    juce::String keptId;
    bool keptOpen = false;
    if (keepOpenness)
        if (auto* selected = dynamic_cast<PresetItem*> (getSelectedItem (0)))
        {
            keptId = selected->presetId;
            keptOpen = selected->isOpen();
        }

    // Replacing the root can move the view, so the scroll position is saved here and set again at
    // the end.
    const auto viewY = getViewport()->getViewPositionY();

    std::vector<juce::String> ids;
    const auto addAll = [&ids] (const ZLPresetIdSet& set) { ids.insert (ids.end(), set.begin(), set.end()); };
    const auto category = presetManager->filterCategory;
    switch (category)
    {
        case 0: addAll (presetManager->factoryPresets); addAll (presetManager->userPresets); break;
        case 1: addAll (presetManager->factoryPresets); break;
        case 2: addAll (presetManager->userPresets); break;
        case 3: addAll (presetManager->favorites); break;
        case 5:
        {
            // A pack index out of range, or an empty entry, leaves the list without rows instead
            // of reading past the vector.
            const auto pack = presetManager->selectedPack;
            if (pack >= 0 && static_cast<size_t> (pack) < presetManager->packs.size() && presetManager->packs[(size_t) pack])
                addAll (presetManager->packs[(size_t) pack]->presetIds);
            break;
        }
        default: break;
    }

    auto newRoot = std::make_unique<RootItem>();
    for (const auto& id : ids)
    {
        if (!passesFilters (id))
            continue;
        auto* item = new PresetItem (*this, id, category == 3);
        // The root takes ownership of the item, so deleting the root frees its rows.
        newRoot->addSubItem (item);
        if (id == keptId)
        {
            // Restoring the selection is not a user's choice, so the item is not notified.
            item->setSelected (true, false, juce::dontSendNotification);
            if (keptOpen)
                item->openAtOnce();
        }
    }

    // The assignment below deletes the old root, so the tree must drop its pointer first.
    setRootItem (nullptr);
    root = std::move (newRoot);
    setRootItem (root.get());
    root->setOpen (true);
    getViewport()->setViewPosition (0, viewY);
}

// If the filters hide the preset, no row is found and the selection stays as it was. Unlike the
// restore in rebuild, this one notifies the row.
void ZLPresetList::selectPreset (const juce::String& presetId)
{
    if (presetId.isEmpty())
        return;
    if (auto* row = findRow (presetId))
    {
        row->setSelected (true, true, juce::sendNotification);
        scrollToKeepItemVisible (row);
    }
}

// The step starts from the loaded preset, not from the selected row. If the loaded preset isn't
// listed, the first row is taken for either direction.
void ZLPresetList::selectAdjacentPreset (int delta)
{
    if (root == nullptr || root->getNumSubItems() == 0)
        rebuild (true);
    if (root == nullptr || root->getNumSubItems() == 0)
        return;

    const auto n = root->getNumSubItems();
    int target = 0;
    for (int i = 0; i < n; ++i)
        if (static_cast<PresetItem*> (root->getSubItem (i))->presetId == presetManager->currentPresetId)
        {
            // The second modulo is needed because % keeps the sign in C++: with 5 rows, going back
            // from row 0 gives (-1 + 5) % 5 = 4, and going on from row 4 gives 0.
            target = ((i + delta) % n + n) % n;
            break;
        }
    // Copied first: loading may notify listeners that rebuild the rows.
    const auto id = static_cast<PresetItem*> (root->getSubItem (target))->presetId;
    presetManager->loadPreset (id, false);
}

void ZLPresetList::closeOtherItems (juce::TreeViewItem* parent, juce::TreeViewItem* item)
{
    if (parent == nullptr)
        return;
    for (int i = 0; i < parent->getNumSubItems(); ++i)
        if (auto* other = parent->getSubItem (i); other != item && other->isOpen())
            other->setOpen (false);
}

void ZLPresetList::relayoutRows()
{
    // Passing false leaves the current selection alone.
    restoreOpennessState (relayoutState, false);
}

juce::StringArray ZLPresetList::getRowIds() const
{
    juce::StringArray ids;
    if (root != nullptr)
        for (int i = 0; i < root->getNumSubItems(); ++i)
            ids.add (static_cast<PresetItem*> (root->getSubItem (i))->presetId);
    return ids;
}

// The cast needs no check because rebuild puts nothing but PresetItems under the root.
ZLPresetList::PresetItem* ZLPresetList::findRow (const juce::String& presetId) const
{
    if (root != nullptr)
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* row = static_cast<PresetItem*> (root->getSubItem (i)); row->presetId == presetId)
                return row;
    return nullptr;
}

void ZLPresetList::closeTagPopups()
{
    if (root == nullptr)
        return;
    // A row may have no component at the moment, for example when scrolled out of view, and is
    // then skipped. The row's own component is looked for among the children of the one the tree
    // returns.
    for (int i = 0; i < root->getNumSubItems(); ++i)
        if (auto* wrapper = getItemComponent (root->getSubItem (i)); wrapper != nullptr)
            for (auto* child : wrapper->getChildren())
                if (auto* row = dynamic_cast<PresetItem::PresetComponent*> (child))
                    row->hideTagPopup();
}

void ZLPresetList::sortRows()
{
    if (root == nullptr)
        return;
    struct ByNaturalId
    {
        static int compareElements (juce::TreeViewItem* a, juce::TreeViewItem* b)
        {
            // Natural order compares runs of digits as numbers, so "Bass 2" comes before "Bass
            // 10".
            return static_cast<PresetItem*> (a)->presetId.compareNatural (static_cast<PresetItem*> (b)->presetId);
        }
    } comparator;
    root->sortSubItems (comparator);
    // Sorting only reorders the items, so the tree has to lay out its rows afterwards. The next
    // rebuild returns to the order of the id sets.
    relayoutRows();
}

void ZLPresetList::filterChanged()
{
    // Openness is dropped under a new filter, and the loaded preset is selected instead if it
    // still has a row.
    rebuild (false);
    selectPreset (presetManager->currentPresetId);
}

void ZLPresetList::favoritesChanged()
{
    // Other categories don't take their rows from the favorites, so they need no rebuild.
    if (presetManager->filterCategory == 3)
        rebuild (true);
}
