#pragma once

#include "ui/library/ZLGenreTagChooser.h"
#include "ui/library/ZLPresetRow.h"

#include <vector>

/** A preset row's genre chooser: one toggle per genre ("-" clears the tag) and a close button. Shown over
    the whole editor while it serves one of the row's genre boxes. Message thread only. */
class ZLPresetList::PresetItem::PresetComponent::TagPopup : public ZLGenreTagChooser
{
public:
    /** One genre; a click toggles it and reports its tag. */
    class TagPopupButton : public juce::Button
    {
    public:
        TagPopupButton (const juce::String& text, uint8_t tag);
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

        const uint8_t tag;
        const juce::String text;
    };

    TagPopup();
    ~TagPopup() override;

    std::vector<std::unique_ptr<TagPopupButton>> buttons;

private:
    JUCE_DECLARE_NON_COPYABLE (TagPopup)
};
