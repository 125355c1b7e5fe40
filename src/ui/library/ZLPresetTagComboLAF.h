#pragma once

#include "ui/widgets/ZLScaleComboLAF.h"

/** The look of a preset row's genre boxes: a plain rounded field with the genre centred, and an item menu
    drawn like the row's genre chooser. Must outlive the boxes that use it. Message thread. */
class ZLPresetTagComboLAF : public ZLScaleComboLAF
{
public:
    ZLPresetTagComboLAF() = default;

    void drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                             const juce::PopupMenu::Options& options) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    /** The genre menu: at the box, 5 to 8 columns, rows 3.8 % of the box's top-level component high. */
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    static constexpr juce::uint32 boxColour = 0xff4c526b;
    static constexpr juce::uint32 innerColour = 0xff292c3a;
};
