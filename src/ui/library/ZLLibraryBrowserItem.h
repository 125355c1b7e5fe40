#pragma once

#include "ui/library/ZLLibraryPanel.h"

/** A row of the library's source tree. Selecting it sets the preset manager's filter. Message thread only. */
class ZLLibraryPanel::BrowserPresetItem : public juce::TreeViewItem
{
public:
    /** The rows' kinds; the first four equal the filter category they select. */
    enum Kind : uint16_t
    {
        all = 0,
        factory = 1,
        user = 2,
        favorites = 3,
        pack = 5,
        root = 16,
        packs = 17,
        createPack = 18,
        importPack = 19
    };

    class PackComponent;
    class ImportButton;

    BrowserPresetItem (ZLLibraryPanel& owner, uint16_t kind, juce::String name, juce::Colour textColour,
                       juce::Drawable* iconInactive, juce::Drawable* iconActive, bool isGroup);

    bool mightContainSubItems() override { return isGroup; }
    bool canBeSelected() const override { return !isGroup && kind != importPack; }
    int getItemHeight() const override;
    juce::String getUniqueName() const override { return juce::String (kind) + name; }
    void paintItem (juce::Graphics& g, int width, int height) override;
    void itemSelectionChanged (bool isNowSelected) override;
    std::unique_ptr<juce::Component> createItemComponent() override;
    /** The row's position among the packs, or -1 when it is not one of them. */
    int16_t packIndex() const;

    /** The filter a selection of this row sets: {category, pack index}. */
    std::pair<uint8_t, int16_t> filterOf() const;

    ZLLibraryPanel& ownerPanel;
    const uint16_t kind;
    juce::String name;
    juce::Colour textColour;
    juce::Drawable* iconInactive;
    juce::Drawable* iconActive;
    const bool isGroup;
    /** Presets dragged from the list hover over this pack's row. */
    bool dragHover = false;
};
