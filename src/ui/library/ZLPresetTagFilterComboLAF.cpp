/*
 * Gives a genre combo box a bare look, with a caption and a small icon but no background of its
 * own, and supplies the options for its menu. The options are built in a static method, so they
 * can be had without an instance of this look.
 */
#include "ui/library/ZLPresetTagFilterComboLAF.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

void ZLPresetTagFilterComboLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                              juce::ComboBox&)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    const auto side = juce::jmin (w, h);
    const auto square = juce::Rectangle<float> (w - side, 0.0f, side, side);
    // In a box wider than high the trims leave 0.16 by 0.32 of the height: 8 by 16 pixels at 50
    // high. A box narrower than 0.84 of its height leaves nothing, and the icon is skipped.
    const auto area = square.withTrimmedLeft (0.42f * h)
                          .withTrimmedRight (0.42f * h)
                          .withTrimmedTop (0.34f * h)
                          .withTrimmedBottom (0.34f * h);
    if (auto* icon = ZLImageCache::getInstance().getDrawable ("combobutton");
        icon != nullptr && !area.isEmpty())
        icon->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}

void ZLPresetTagFilterComboLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setInterceptsMouseClicks (false, false);
    label.setColour (juce::Label::textColourId, juce::Colour (captionColour));
    // The genre button's text height, so a filter box reads like it.
    const auto font = ZLFonts::getDisplayFontSemiBold (0.46f * static_cast<float> (box.getHeight()), 0.1f);
    if (label.getFont() != font)
        label.setFont (font);
    // The caption stops half a box height before the right edge, which keeps long text out of the
    // outer part of the icon's square: a 120 by 30 box gives it 105 pixels.
    label.setBounds (box.getLocalBounds().withTrimmedRight (box.getHeight() / 2));
}

juce::PopupMenu::Options ZLPresetTagFilterComboLAF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box,
                                                                                    juce::Label&)
{
    return genreMenuOptions (box);
}

juce::PopupMenu::Options ZLPresetTagFilterComboLAF::genreMenuOptions (juce::ComboBox& box)
{
    // A box without a parent returns itself here, so the height can be read without a null check.
    const auto* top = box.getTopLevelComponent();
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withMinimumNumColumns (5)
        .withMaximumNumColumns (8)
        .withStandardItemHeight (static_cast<int> (static_cast<float> (top->getHeight()) * 3.8f / 100.0f));
}
