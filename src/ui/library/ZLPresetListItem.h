#pragma once

#include "ui/library/ZLPresetList.h"

/** One row of the preset list. Its height animates between 7 % (closed) and 15 % (open) of the list's
    available height in steps of one percent every 5 ms. Message thread only. */
class ZLPresetList::PresetItem : public juce::TreeViewItem, private juce::Timer
{
public:
    class PresetComponent;

    PresetItem (ZLPresetList& owner, const juce::String& id, bool madeForFavourites);
    ~PresetItem() override;

    /** Opens at full height at once, without animation. */
    void openAtOnce();

    bool mightContainSubItems() override { return !isZeroState; }
    juce::String getUniqueName() const override { return presetId; }
    void itemOpennessChanged (bool isNowOpen) override;
    int getItemWidth() const override;
    int getItemHeight() const override;
    std::unique_ptr<juce::Component> createItemComponent() override;
    bool canBeSelected() const override { return true; }
    bool customComponentUsesTreeViewMouseHandler() const override { return false; }
    void paintItem (juce::Graphics&, int, int) override {}
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) override { return false; }
    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }

    ZLPresetList& list;
    ZLPresetManager* const presetManager;
    juce::String presetId;
    bool isFactory = false;
    bool isZeroState = false;
    bool isCurrent = false;
    bool isPreviewed = false;
    bool isFavorite = false;
    /** Set by the row component; called with false when the row closes. */
    std::function<void (bool)> onOpennessChanged;

    int closedHeight = 7;
    int openHeight = 15;
    int heightStep = 1;
    int currentHeight = 7;
    int targetHeight = 7;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE (PresetItem)
};
