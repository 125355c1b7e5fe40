#pragma once

#include "ui/widgets/ZLScaleComboLAF.h"

/** The riff chooser's look: a rounded box whose "Riff N" text takes the riff's colour, and a one-column menu of
    rounded, riff-coloured rows. */
class RiffSelectorLAF : public ZLScaleComboLAF
{
public:
    RiffSelectorLAF() = default;

    /** The colour of a riff's name: "Riff 1" … "Riff 6" in their riff colours, "Default" in riff 1's, anything
        else grey-lavender. */
    static juce::Colour riffTextColour (const juce::String& text);

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;
    /** The box's own label never shows: the box draws its text itself. */
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    static constexpr juce::uint32 fieldColour = 0xFF383B4F;
    static constexpr juce::uint32 highlightColour = 0xFF252835;
};
