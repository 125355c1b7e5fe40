/*
 * Styles a combo box as a bare centred label and its menu as one column of tall rows. The label's
 * font follows the box height, the menu's position and row height are derived from the box's
 * screen bounds, and each row then sizes its text from the height it is given. Both parts
 * therefore scale with the box.
 */
#include "ui/sequencer/GategridRateComboLAF.h"

#include "ui/look/ZLFonts.h"

GategridRateComboLAF::GategridRateComboLAF (const float* fontScale) : ZLScaleComboLAF (fontScale)
{
    // Transparent colours hide the scroll bar if a long menu needs one.
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00000000u));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x00000000u));
    setColour (juce::ScrollBar::trackColourId, juce::Colour (0x00000000u));
}

void GategridRateComboLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    const auto font = ZLFonts::getMainFont (static_cast<float> (box.getHeight()) * 40.66f / 100.0f, 0.1f);
    // Font, justification and colour are written only when they differ, so repeated layouts don't
    // set off needless label updates.
    if (label.getFont() != font)
        label.setFont (font);
    if (label.getJustificationType() != juce::Justification::centred)
    {
        label.setJustificationType (juce::Justification::centred);
        label.repaint();
    }
    const juce::Colour textColour (0xFFC9CCDBu);
    if (label.findColour (juce::Label::textColourId) != textColour)
        label.setColour (juce::Label::textColourId, textColour);
}

juce::PopupMenu::Options GategridRateComboLAF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    auto options = ZLScaleComboLAF::getOptionsForComboBoxPopupMenu (box, label);
    const int w = box.getWidth();
    const int wide = juce::jmax (w, juce::roundToInt (w * 2.24));
    auto area = box.getScreenBounds();
    // The target area is widened to 2.24 times the box and its right edge lies 0.29 widths beyond
    // the box's. For a box 100 wide at x 0, the area starts at 100 - 224 + 29 = -95 and ends at
    // 129.
    area = area.withX (area.getX() + w - wide + juce::roundToInt (w * 0.29)).withWidth (wide);
    return options.withTargetScreenArea (area)
        .withMinimumWidth (wide)
        .withStandardItemHeight (juce::roundToInt (box.getHeight() * 1.7))
        .withMaximumNumColumns (1);
}

void GategridRateComboLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                              bool isActive, bool isHighlighted, bool isTicked, bool,
                                              const juce::String& text, const juce::String&, const juce::Drawable*,
                                              const juce::Colour*)
{
    if (isSeparator)
        return;
    const juce::Rectangle<float> r{static_cast<float> (area.getX()) + 6.0f, static_cast<float> (area.getY()) + 3.5f,
                                   juce::jmax (0.0f, static_cast<float> (area.getWidth()) - 12.0f),
                                   juce::jmax (0.0f, static_cast<float> (area.getHeight()) - 7.0f)};
    // A ticked row keeps its own fill even under the mouse; a disabled row gets no highlight.
    if (isTicked || (isHighlighted && isActive))
    {
        g.setColour (juce::Colour (isTicked ? 0xFF4C526Bu : 0xFF373B4Eu));
        g.fillRoundedRectangle (r, 4.0f);
    }
    g.setColour (juce::Colour (isTicked ? 0xFFC9CCDBu : 0xFFA2A7C5u));
    g.setFont (ZLFonts::getMainFont (r.getHeight() * 0.363f, 0.1f));
    g.drawText (text, r.toNearestInt(), juce::Justification::centred, false);
}

void GategridRateComboLAF::getIdealPopupMenuItemSize (const juce::String&, bool, int standardMenuItemHeight,
                                                      int& idealWidth, int& idealHeight)
{
    // A small fixed width is enough here, because the menu options already set the minimum width.
    idealWidth = 60;
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : 36;
}
