#pragma once

#include "ui/widgets/ZLDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZLManager;
class ZLPresetList;

/** The header's preset selector: previous and next arrows that step through the library's list, the
    loaded preset's name, a heart for the loaded preset and the save icon. The editor listens to the
    name and save buttons. Message thread only. */
class ZLPresetController : public juce::Component
{
public:
    ZLPresetController (ZLManager& manager, ZLPresetList* presetList);
    ~ZLPresetController() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The shown text of a preset id: the name whole up to 20 characters, else 19 characters and "..". */
    static juce::String nameTextOf (const juce::String& presetId);

    ZLManager& manager;
    ZLPresetList* const presetList;
    std::unique_ptr<juce::TextButton> presetButton;
    std::unique_ptr<ZLDrawableButton> previousButton;
    std::unique_ptr<ZLDrawableButton> nextButton;
    std::unique_ptr<ZLDrawableButton> favoriteButton;
    std::unique_ptr<ZLDrawableButton> downloadButton;

private:
    class PresetButton;
    class FavoriteButton;

    JUCE_DECLARE_NON_COPYABLE (ZLPresetController)
};
