#pragma once

#include "ui/library/ZLPresetRow.h"

/** One genre box of an open preset row. A click runs onClick (the row's genre chooser) instead of the
    box's own item menu; a disabled box (factory presets) never reacts. Message thread only. */
class ZLPresetList::PresetItem::PresetComponent::TagComboBox : public juce::ComboBox
{
public:
    /** Lists every genre name with item id = tag + 1. */
    TagComboBox();

    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    std::function<void()> onClick;
    bool pressed = false;

private:
    JUCE_DECLARE_NON_COPYABLE (TagComboBox)
};
