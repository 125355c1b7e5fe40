/*
 * Paints the riff chooser and its menu rows, with each name's colour derived from its text alone:
 * drawComboBox and drawPopupMenuItem both ask riffTextColour, so a riff looks the same closed and
 * in the list. Item sizes and menu options start from ZLScaleComboLAF's results and are then
 * adjusted here.
 */
#include "ui/riffeditor/RiffSelectorLAF.h"

#include "ui/look/ZLFonts.h"

juce::Colour RiffSelectorLAF::riffTextColour (const juce::String& text)
{
    static constexpr std::array<juce::uint32, 6> colours{0xFF94CDFA, 0xFF84F5B3, 0xFFD5F2A3,
                                                         0xFFFF9AC1, 0xFFC1A7ED, 0xFF92ABFF};
    constexpr juce::uint32 other = 0xFFA2A7C5;

    if (text == "Default")
        return juce::Colour (colours[0]);
    if (!text.startsWith ("Riff "))
        return juce::Colour (other);

    // The number after the five-character prefix is 1-based: "Riff 3" reads colours[2]. "Riff 7"
    // is out of range, and text without a leading number parses as 0, so both get the fallback
    // colour.
    const auto number = text.substring (5).getIntValue();
    return juce::Colour (number >= 1 && number <= 6 ? colours[(size_t) (number - 1)] : other);
}

void RiffSelectorLAF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                    juce::ComboBox& box)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (juce::Colour (fieldColour));
    g.fillRoundedRectangle (bounds, 4.0f);

    const auto text = box.getText();
    g.setColour (riffTextColour (text));
    g.setFont (ZLFonts::getMainFont (0.34f * (float) height, 0.1f));
    // A minimum scale of 1 stops the text from being squeezed; a name too long for the box is
    // shortened instead.
    g.drawFittedText (text, bounds.toNearestInt(), juce::Justification::centred, 1, 1.0f);
}

void RiffSelectorLAF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                 int& idealWidth, int& idealHeight)
{
    ZLScaleComboLAF::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    // Must follow the base call, which fills in idealHeight; a height of 30 becomes 27.
    idealHeight = juce::roundToInt ((float) idealHeight * 0.9f);
}

void RiffSelectorLAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool,
                                         bool isHighlighted, bool, bool, const juce::String& text, const juce::String&,
                                         const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator)
        return;

    // The inset comes from the height on all four sides: a row 30 high loses 3 at each edge,
    // leaving 24 for the highlight and text.
    const auto inner = area.toFloat().reduced (0.1f * (float) area.getHeight());
    if (isHighlighted)
    {
        g.setColour (juce::Colour (highlightColour));
        g.fillRoundedRectangle (inner, 0.1f * inner.getHeight());
    }

    g.setColour (riffTextColour (text));
    g.setFont (ZLFonts::getMainFont (0.34f * inner.getHeight(), 0.1f));
    g.drawFittedText (text, inner.toNearestInt(), juce::Justification::centred, 1, 1.0f);
}

juce::PopupMenu::Options RiffSelectorLAF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    return ZLScaleComboLAF::getOptionsForComboBoxPopupMenu (box, label).withMinimumNumColumns (1).withMaximumNumColumns (1);
}

void RiffSelectorLAF::positionComboBoxText (juce::ComboBox&, juce::Label&) {}
