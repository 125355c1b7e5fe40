/*
 * Fills a combo box with genre names and replaces its mouse handling by a press and release pair
 * that ends in onClick. The pressed flag joins the two.
 */
#include "ui/library/ZLPresetRowTagComboBox.h"

#include "engine/ZLConstants.h"

ZLPresetList::PresetItem::PresetComponent::TagComboBox::TagComboBox()
{
    // Ids start at 1 because a combo box keeps 0 for no selection. Empty names are skipped without
    // renumbering the rest.
    for (size_t i = 0; i < kGenreNames.size(); ++i)
        if (juce::String name (kGenreNames[i]); name.isNotEmpty())
            addItem (name, static_cast<int> (i) + 1);
    setWantsKeyboardFocus (false);
    setColour (juce::ComboBox::textColourId, juce::Colour (0xffc9ccdb));
}

void ZLPresetList::PresetItem::PresetComponent::TagComboBox::mouseExit (const juce::MouseEvent&)
{
    pressed = false;
}

void ZLPresetList::PresetItem::PresetComponent::TagComboBox::mouseDown (const juce::MouseEvent&)
{
    // The framework's own item menu stays shut: the row's chooser takes its place.
    pressed = isEnabled();
}

void ZLPresetList::PresetItem::PresetComponent::TagComboBox::mouseUp (const juce::MouseEvent&)
{
    const bool click = pressed && isEnabled();
    pressed = false;
    if (click && onClick)
        onClick();
}
