#pragma once

#include "ui/widgets/ZLScaleComboLAF.h"

namespace genre
{
/** The Styles tab's root box and scale button: a pill with a chevron whose lower corners square off while
    its menu or popup is open. Keeps the combo look's menus and their shadow. */
class RootScaleLAF : public ZLScaleComboLAF
{
public:
    void drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
};
} // namespace genre
