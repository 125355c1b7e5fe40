/*
 * Keeps the state of one preset row and animates its height. Opening or closing sets a target
 * percentage, and a timer moves the current one towards it, having the list lay the rows out again
 * at every step. The flags are read from the preset manager at construction; the row's component
 * updates some of them later.
 */
#include "ui/library/ZLPresetListItem.h"

#include "ui/library/ZLPresetRow.h"

ZLPresetList::PresetItem::PresetItem (ZLPresetList& owner, const juce::String& id, bool madeForFavourites)
    : list (owner), presetManager (owner.presetManager), presetId (id)
{
    isFactory = presetId.startsWithChar ('F');
    isZeroState = presetId == ZLPresetManager::zeroStateId;
    isCurrent = presetId == presetManager->currentPresetId;
    isPreviewed = presetId == presetManager->previewPresetId;
    isFavorite = madeForFavourites || presetManager->favorites.count (presetId) != 0;
    setOpenness (juce::TreeViewItem::Openness::opennessClosed);
}

ZLPresetList::PresetItem::~PresetItem()
{
    stopTimer();
}

void ZLPresetList::PresetItem::openAtOnce()
{
    // With both heights equal beforehand, itemOpennessChanged finds nothing to animate and starts
    // no timer.
    currentHeight = targetHeight = openHeight;
    setOpen (true);
}

void ZLPresetList::PresetItem::itemOpennessChanged (bool isNowOpen)
{
    if (isNowOpen)
    {
        presetManager->readPresetHeader (presetId);
        closeOtherItems (getParentItem(), this);
    }
    // The open button follows openings from the keyboard and the code too.
    if (onOpennessChanged)
        onOpennessChanged (isNowOpen);

    targetHeight = isNowOpen ? openHeight : closedHeight;
    if (targetHeight != currentHeight)
        startTimer (5);
}

int ZLPresetList::PresetItem::getItemWidth() const
{
    return list.getWidth();
}

int ZLPresetList::PresetItem::getItemHeight() const
{
    return static_cast<int> (currentHeight * 0.01 * list.availableHeight);
}

std::unique_ptr<juce::Component> ZLPresetList::PresetItem::createItemComponent()
{
    return std::make_unique<PresetComponent> (*this);
}

void ZLPresetList::PresetItem::timerCallback()
{
    // The stop test needs an exact match, so the distance must be a multiple of heightStep: 7 to
    // 15 takes eight ticks.
    currentHeight += currentHeight < targetHeight ? heightStep : -heightStep;
    list.relayoutRows();
    if (currentHeight == targetHeight)
        stopTimer();
}
