#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ZLManager;
class ZLPresetList;

/** Placeholder for the preset library overlay until the library browser lands: an empty page with the
    close button and the members the editor drives. */
class ZLLibraryPanel : public juce::Component
{
public:
    explicit ZLLibraryPanel (ZLManager& manager);
    ~ZLLibraryPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Resets the page for a new opening. */
    void prepareToShow() {}
    /** Shows or hides the save-preset page. */
    void showSavePresetPanel (bool show);

    std::unique_ptr<juce::DrawableButton> closeButton;
    std::function<void()> onClose;
    /** The list the header's preset controller steps through; none in the placeholder. */
    ZLPresetList* presetList = nullptr;
    std::unique_ptr<juce::Component> savePresetPanel;

private:
    JUCE_DECLARE_NON_COPYABLE (ZLLibraryPanel)
};
