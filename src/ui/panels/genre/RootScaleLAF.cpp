/*
 * Gives a combo box and a toggle button the same look by sending both through drawShape, with the
 * open state taken from the popup or from the toggle. The box leaves its text to its label, which
 * positionComboBoxText styles and places, while the button draws its own caption. Both text areas
 * subtract the same chevron width that drawShape uses, so text and chevron stay apart.
 */
#include "ui/panels/genre/RootScaleLAF.h"

#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

namespace
{
constexpr juce::uint32 fill = 0xff252835;
constexpr juce::uint32 textColour = 0xff9398b7;

float chevronWidth (float w, float h)
{
    // The cap at the full width keeps the width less the chevron from going negative. At a height
    // of 40 a width of 100 gives 20, and a width of 10 gives 10.
    return juce::jmin (0.5f * h, w);
}

void drawShape (juce::Graphics& g, float w, float h, bool open)
{
    juce::Path shape;
    const auto corner = 0.5f * h;
    // The flags round the top left, top right, bottom left and bottom right corners, in that
    // order.
    shape.addRoundedRectangle (0.0f, 0.0f, w, h, corner, corner, true, true, !open, !open);
    g.setColour (juce::Colour (fill));
    g.fillPath (shape);

    const auto s = chevronWidth (w, h);
    if (const auto* image = ZLImageCache::getInstance().getDrawable (open ? "menudown" : "menu"))
        image->drawWithin (g, {w - s, 0.3f * h, s, 0.4f * h}, juce::RectanglePlacement::centred, 1.0f);
}
} // namespace

void genre::RootScaleLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                        juce::ComboBox& box)
{
    drawShape (g, (float) width, (float) height, box.isPopupActive());
}

void genre::RootScaleLAF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = (float) box.getWidth();
    const auto h = (float) box.getHeight();
    // Clicks pass through the label to the box below it, which opens the menu.
    label.setInterceptsMouseClicks (false, false);
    label.setColour (juce::Label::textColourId, juce::Colour (textColour));
    const auto font = ZLFonts::getMainFont (0.4f * h, 0.1f);
    if (label.getFont() != font)
        label.setFont (font);
    label.setBounds (0, 0, juce::roundToInt (w - chevronWidth (w, h)), box.getHeight());
    label.setJustificationType (juce::Justification::centred);
}

juce::PopupMenu::Options genre::RootScaleLAF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box,
                                                                              juce::Label& label)
{
    return ZLScaleComboLAF::getOptionsForComboBoxPopupMenu (box, label).withMaximumNumColumns (5);
}

void genre::RootScaleLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool, bool)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    drawShape (g, w, h, button.getToggleState());

    g.setColour (juce::Colour (textColour));
    g.setFont (ZLFonts::getMainFont (0.4f * h, 0.1f));
    // Half the height is taken off besides the chevron: 160 by 40 leaves 160 - 20 - 20 = 120 for
    // the text.
    const auto textWidth = juce::roundToInt (juce::jmax (0.0f, w - chevronWidth (w, h) - 0.5f * h));
    g.drawFittedText (button.getButtonText(), {0, 0, textWidth, button.getHeight()},
                      juce::Justification::centred, 1, 1.0f);
}
