/*
 * Draws combo boxes as a filled shape with centred text and opens their menus inside the settings
 * page. The box shape and the menu rows come from static helpers of SettingsPanelLAF, and the
 * sizes follow the height of the box.
 */
#include "ui/editor/settings/MappingComboLAF.h"

#include "ui/editor/ZLSettingsPanel.h"
#include "ui/look/ZLFonts.h"

void MappingComboLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                    juce::ComboBox& box)
{
    const auto corner = (float) box.getHeight() * 0.1f;
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillPath (SettingsPanelLAF::comboShape ((float) width, (float) height, corner, true,
                                              !SettingsPanelLAF::isOpen (box)));
}

void MappingComboLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setFont (ZLFonts::getMainFont ((float) box.getHeight() * 0.375f, 0.1f));
    // The label covers the whole box, so the text is centred over the full width with no space
    // kept free at the right.
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, box.findColour (juce::ComboBox::textColourId));
}

juce::PopupMenu::Options MappingComboLAF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box,
                                                                          juce::Label& label)
{
    // Items are three quarters of the box height, so a 40 pixel box gives 30 pixel items. Outside
    // a ZLSettingsPanel the parent search returns null and the menu opens in a window of its own.
    return juce::LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label)
        .withStandardItemHeight ((int) ((float) box.getHeight() * 0.75f))
        .withTargetComponent (&box)
        .withParentComponent (box.findParentComponentOfClass<ZLSettingsPanel>());
}

void MappingComboLAF::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (juce::Colour (0xff2a2d3b));
}

void MappingComboLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool,
                                         bool isActive, bool isHighlighted, bool isTicked, bool,
                                         const juce::String& text, const juce::String&, const juce::Drawable*,
                                         const juce::Colour*)
{
    SettingsPanelLAF::drawItem (g, area, isActive, isHighlighted, isTicked, text, 0.5f);
}
