/*
 * Draws a genre box in its closed state and the menu that can open from it, with one palette for
 * both. The menu calls size its rows, paint the background and then paint each item over it, while
 * the box calls paint the field and lay the label across it. Sizes follow the height of the box,
 * row or window, so the look scales with the editor.
 */
#include "ui/library/ZLPresetTagComboLAF.h"

#include "ui/look/ZLFonts.h"

void ZLPresetTagComboLAF::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                              const juce::PopupMenu::Options&)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    // The corner follows the height but never exceeds half a side. At 400 high it is 7.6, and the
    // inner field, 4 pixels further in, gets 3.6; below about 211 high the inner corners are
    // square.
    const auto corner = juce::jmin (0.019f * h, w / 2.0f, h / 2.0f);
    g.setColour (juce::Colour (boxColour));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);
    g.setColour (juce::Colour (innerColour));
    g.fillRoundedRectangle (4.0f, 4.0f, juce::jmax (0.0f, w - 8.0f), juce::jmax (0.0f, h - 8.0f),
                            juce::jmax (0.0f, corner - 4.0f));
}

void ZLPresetTagComboLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                             bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                             const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    const auto row = area.toFloat();
    // A ticked row keeps its own colour even under the pointer; a row that is neither shows the
    // menu background.
    if (isTicked || isHighlighted)
    {
        g.setColour (juce::Colour (isTicked ? boxColour : highlightedRowColour));
        g.fillRoundedRectangle (row, 0.18f * row.getHeight());
    }
    g.setColour (juce::Colour (isTicked ? valueColour : captionColour));
    g.setFont (ZLFonts::getMainFont (0.4f * row.getHeight(), 0.1f));
    g.drawFittedText (text, area, juce::Justification::centred, 1);
}

void ZLPresetTagComboLAF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                     int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // The base class must set the height first, as the next step scales it by 1.1 and drops the
    // fraction: 25 becomes 27.
    ZLScaleComboLAF::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth,
                                                idealHeight);
    idealHeight = static_cast<int> (static_cast<float> (idealHeight) * 1.1f);
}

void ZLPresetTagComboLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                        juce::ComboBox&)
{
    const auto h = static_cast<float> (height);
    g.setColour (juce::Colour (boxColour));
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), h, 0.1f * h);
}

void ZLPresetTagComboLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label covers the whole box, so it lets clicks through to the box beneath.
    label.setInterceptsMouseClicks (false, false);
    label.setColour (juce::Label::textColourId, juce::Colour (valueColour));
    label.setJustificationType (juce::Justification::centred);
    label.setBorderSize ({});
    const auto font = ZLFonts::getMainFont (0.4f * static_cast<float> (box.getHeight()), 0.1f);
    if (label.getFont() != font)
        label.setFont (font);
    label.setBounds (box.getLocalBounds());
}

juce::PopupMenu::Options ZLPresetTagComboLAF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    // This is never null, since a box without a parent is its own top level component. A height of
    // 700 gives rows of 26 pixels, 26.6 with the fraction dropped.
    const auto* top = box.getTopLevelComponent();
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withMinimumNumColumns (5)
        .withMaximumNumColumns (8)
        .withStandardItemHeight (static_cast<int> (static_cast<float> (top->getHeight()) * 3.8f / 100.0f));
}
