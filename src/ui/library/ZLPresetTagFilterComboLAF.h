#pragma once

#include "ui/widgets/ZLScaleComboLAF.h"

/** A genre combo box's look: the caption on the left, a small "combobutton" icon on the right and a
    several-column genre menu. Its menu options are shared with the row tag boxes. Message thread. */
class ZLPresetTagFilterComboLAF : public ZLScaleComboLAF
{
public:
    ZLPresetTagFilterComboLAF() = default;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    /** The genre menu's options: targeted at the box, 5 to 8 columns, rows 3.8 % of the box's
        top-level component high. */
    static juce::PopupMenu::Options genreMenuOptions (juce::ComboBox& box);
};
