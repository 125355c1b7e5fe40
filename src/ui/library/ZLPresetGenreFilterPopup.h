#pragma once

#include "ui/widgets/ZLDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** The library's genre filter: one toggle per genre, at most three on; each chosen tag keeps the slot
    it was written to. Message thread only. */
class ZLPresetGenreFilterPopup : public juce::Component
{
public:
    /** One genre's toggle. */
    class TagButton : public juce::Button
    {
    public:
        TagButton (uint8_t tag, const juce::String& label);
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
        const uint8_t tag;

        /** The genre choosers' shared look of one genre cell. */
        static void paintTag (juce::Graphics& g, juce::Button& button, const juce::String& text, bool highlighted,
                              float minimumHorizontalScale);
    };

    ZLPresetGenreFilterPopup();
    ~ZLPresetGenreFilterPopup() override;

    /** Shows the tags on the toggles. */
    void setTags (const std::array<uint8_t, 3>& tags);

    void paint (juce::Graphics& g) override;
    void resized() override;

    std::function<void (std::array<uint8_t, 3>&)> onTagsChanged;
    std::function<void()> onClose;
    std::array<uint8_t, 3> genreTags{0, 0, 0};
    std::unique_ptr<ZLDrawableButton> closeButton;
    std::vector<std::unique_ptr<TagButton>> tagButtons;

private:
    void tagClicked (TagButton& button);

    JUCE_DECLARE_NON_COPYABLE (ZLPresetGenreFilterPopup)
};
