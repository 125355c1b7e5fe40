/*
 * Draws the save-preset panel's tag selector and the cells of its tag popup, and fills that popup
 * with genre choices. The popup's constructor hands choiceButtons to addGenreCells, and addButton
 * passes the same container on with one label and tag. Cells are painted by the genre filter
 * popup's own paintTag.
 */
#include "ui/library/ZLSavePresetPanel.h"

#include "ui/library/ZLPresetGenreFilterPopup.h"
#include "ui/look/ZLFonts.h"

ZLSavePresetPanel::TagSelector::TagSelector()
    : juce::Button ("savePresetTagSelector")
{
}

void ZLSavePresetPanel::TagSelector::paintButton (juce::Graphics& g, bool, bool)
{
    // Sizes follow the height: at 30 px the corner radius is 3 and the requested font height 12,
    // before the font-size setting scales it.
    const auto h = static_cast<float> (getHeight());
    g.setColour (juce::Colour (0xff323647));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.1f * h);
    g.setColour (juce::Colour (0xffc9ccdb));
    g.setFont (ZLFonts::getMainFont (0.4f * h, 0.1f));
    g.drawFittedText (label, getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}

ZLSavePresetPanel::TagPopupButton::TagPopupButton (const juce::String& l, uint8_t t)
    : juce::Button (l)
    , tag (t)
    , label (l)
{
}

void ZLSavePresetPanel::TagPopupButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    ZLPresetGenreFilterPopup::TagButton::paintTag (g, *this, label, highlighted, 1.0f);
}

ZLSavePresetPanel::TagPopup::TagPopup()
{
    addGenreCells (choiceButtons);
}

ZLSavePresetPanel::TagPopup::~TagPopup() = default;

void ZLSavePresetPanel::TagPopup::addButton (const juce::String& label, uint8_t tag)
{
    addGenreCell (choiceButtons, label, tag);
}
