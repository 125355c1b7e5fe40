/*
 * Splits the look between the closed box, where the label is the only thing shown, and the menu,
 * whose placement, row size and row drawing are each overridden.
 */
#pragma once

#include "ui/widgets/ZLScaleComboLAF.h"

/** The RATE box: only its centred label, and a wider menu of tall rows opening to its left. */
class GategridRateComboLAF : public ZLScaleComboLAF
{
public:
    explicit GategridRateComboLAF (const float* fontScale);

    /* Left empty so that no background, outline or arrow appears. The label is a child component
       and paints the text itself, as set up by positionComboBoxText(). */
    void drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override {}
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
};
