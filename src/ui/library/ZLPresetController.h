#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZLManager;
class ZLPresetList;

/** Placeholder for the header's preset selector until the library browser lands: the preset-name button
    and the save button that the editor opens the library with. */
class ZLPresetController : public juce::Component
{
public:
    ZLPresetController (ZLManager& manager, ZLPresetList* presetList);
    ~ZLPresetController() override;

    void resized() override;

    std::unique_ptr<juce::TextButton> presetNameButton;
    std::unique_ptr<juce::DrawableButton> saveButton;

private:
    JUCE_DECLARE_NON_COPYABLE (ZLPresetController)
};
