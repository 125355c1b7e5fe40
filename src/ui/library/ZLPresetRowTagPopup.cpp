/*
 * Builds a row's genre chooser: the base class fills the button list with toggling cells, and each
 * cell hands its text and state to the filter popup's painter, so both choosers look alike.
 */
#include "ui/library/ZLPresetRowTagPopup.h"

#include "ui/library/ZLPresetGenreFilterPopup.h"

using TagPopup = ZLPresetList::PresetItem::PresetComponent::TagPopup;

TagPopup::TagPopupButton::TagPopupButton (const juce::String& t, uint8_t tagIndex)
    : juce::Button (t), tag (tagIndex), text (t)
{
    setClickingTogglesState (true);
}

void TagPopup::TagPopupButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // a row's chooser cuts long names instead of squeezing them
    ZLPresetGenreFilterPopup::TagButton::paintTag (g, *this, text, highlighted, 1.0f);
}

TagPopup::TagPopup()
{
    addGenreCells (buttons);
}

TagPopup::~TagPopup() = default;
