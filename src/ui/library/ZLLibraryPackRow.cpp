/*
 * Gives a pack's row its erase and export buttons and makes it a drop target for presets. Clicks
 * and drops act on the preset manager shared with the panel, while hover state is kept in the
 * owning tree item. Erasing is asynchronous: a popup delivers the answer, the pack is looked up
 * again, and the panel rebuilds its rows in a later message. A drop moves presets between packs by
 * their ids and then saves once.
 */
#include "ui/library/ZLLibraryPackRow.h"

#include "engine/ZLManager.h"
#include "ui/library/ZLPresetList.h"
#include "ui/look/ZLImageCache.h"

ZLLibraryPanel::BrowserPresetItem::PackComponent::PackComponent (BrowserPresetItem& owner) : item (owner)
{
    setComponentID ("pack");
    setInterceptsMouseClicks (true, true);
    auto& cache = ZLImageCache::getInstance();
    exportButton = std::make_unique<ZLDrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
    exportButton->setImages (cache.getDrawable ("exportinactive"), nullptr, cache.getDrawable ("exportactive"));
    exportButton->imageInsetPercent = 32;
    exportButton->onClick = [this] { item.ownerPanel.exportPack (item.name); };
    addAndMakeVisible (*exportButton);
    eraseButton = std::make_unique<ZLDrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
    eraseButton->setImages (cache.getDrawable ("eraseinactive"), nullptr, cache.getDrawable ("eraseactive"));
    eraseButton->imageInsetPercent = 32;
    eraseButton->onClick = [this] { askToErase(); };
    addAndMakeVisible (*eraseButton);
}

void ZLLibraryPanel::BrowserPresetItem::PackComponent::askToErase()
{
    auto& panel = item.ownerPanel;
    auto& presets = *panel.presetManager;
    // The rows may be rebuilt before the answer comes: the pack is found by its name then.
    panel.manager.addPopupMessage (
        ZLPopupType::packDelete, item.name,
        [safePanel = juce::Component::SafePointer<ZLLibraryPanel> (&panel), &presets, name = item.name] (int answer)
        {
            // A negative answer cancels. Zero deletes the pack with a false second argument, a
            // positive answer with true.
            if (answer < 0)
                return;
            for (size_t i = 0; i < presets.packs.size(); ++i)
                if (presets.packs[i] != nullptr && presets.packs[i]->name == name)
                {
                    presets.deletePack (static_cast<int16_t> (i), answer != 0);
                    // Deleting changes the list being walked, so the loop ends here; of two packs
                    // with the same name only the first goes.
                    break;
                }
            // packsChanged destroys the pack rows, so it is posted to run after this callback has
            // returned. The panel may vanish in between, hence the second check.
            if (safePanel != nullptr)
                juce::MessageManager::callAsync (
                    [safePanel]
                    {
                        if (safePanel != nullptr)
                            safePanel->packsChanged();
                    });
        });
}

void ZLLibraryPanel::BrowserPresetItem::PackComponent::resized()
{
    // Sizes come from the tree's width, not the row's: with a width of 300 and a height of 40, a
    // is 280, erase starts at 240 and export at 200.
    const auto h = getHeight();
    const auto tw = item.getOwnerView() != nullptr ? item.getOwnerView()->getWidth() : getWidth();
    const auto a = juce::jmax (0, tw - h / 2);
    eraseButton->setBounds (a - h, 0, h, h);
    exportButton->setBounds (a - 2 * h, 0, h, h);
}

void ZLLibraryPanel::BrowserPresetItem::PackComponent::mouseDown (const juce::MouseEvent&)
{
    item.setSelected (true, true, juce::sendNotification);
}

bool ZLLibraryPanel::BrowserPresetItem::PackComponent::isInterestedInDragSource (const SourceDetails& details)
{
    auto& presets = *item.ownerPanel.presetManager;
    // The list is already showing this pack, so dropping its presets here would change nothing.
    if (presets.filterCategory == 5 && presets.selectedPack == item.packIndex())
        return false;
    const auto* ids = details.description.getArray();
    // Only the first entry is tested for the 'p' prefix; itemDropped strips one character from
    // each entry, turning "p12" into "12".
    return ids != nullptr && !ids->isEmpty() && ids->getFirst().toString().startsWithChar ('p');
}

void ZLLibraryPanel::BrowserPresetItem::PackComponent::setHover (bool hover)
{
    item.dragHover = hover;
    repaint();
    item.repaintItem();
}

void ZLLibraryPanel::BrowserPresetItem::PackComponent::itemDragEnter (const SourceDetails&)
{
    setHover (true);
}

void ZLLibraryPanel::BrowserPresetItem::PackComponent::itemDragExit (const SourceDetails&)
{
    setHover (false);
}

void ZLLibraryPanel::BrowserPresetItem::PackComponent::itemDropped (const SourceDetails& details)
{
    auto& panel = item.ownerPanel;
    auto& presets = *panel.presetManager;
    const auto index = item.packIndex();
    if (const auto* ids = details.description.getArray(); ids != nullptr && index >= 0
                                                            && static_cast<size_t> (index) < presets.packs.size())
        for (const auto& entry : *ids)
        {
            const auto id = entry.toString().substring (1);
            // A preset belongs to one pack at most.
            for (auto& pack : presets.packs)
                if (pack != nullptr)
                    pack->presetIds.erase (id);
            presets.packs[(size_t) index]->presetIds.insert (id);
        }
    // Saving waits until all entries have moved, so a drop of many presets writes once.
    presets.saveContent();
    if (presets.filterCategory == 5)
        panel.presetList->rebuild (false);
    setHover (false);
}
