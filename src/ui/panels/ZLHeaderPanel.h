#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ZLDrawableButton;
class ZLManager;
class ZLPresetController;
class ZLPresetList;
class ZLProcessor;

/** Placeholder for the header until the main panels land: the logo, the Styles button, the preset
    controller, undo and redo, MIDI learn and settings at their places in the bar; the transport's place
    stays empty. It acts on undo and redo only; the editor handles the other buttons. */
class ZLHeaderPanel : public juce::Component, private juce::Button::Listener
{
public:
    ZLHeaderPanel (ZLProcessor& processor, ZLPresetList* presetList);
    ~ZLHeaderPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Called when the Styles button is released; the button's own click listeners hear only keyboard
        clicks. */
    std::function<void()> onStylesClicked;

    std::unique_ptr<ZLPresetController> presetController;
    std::unique_ptr<juce::DrawableButton> logoButton;
    std::unique_ptr<juce::Button> stylesButton;
    std::unique_ptr<ZLDrawableButton> undoButton;
    std::unique_ptr<ZLDrawableButton> redoButton;
    std::unique_ptr<ZLDrawableButton> settingsButton;
    /** Never shown: the logo clicks it. */
    std::unique_ptr<ZLDrawableButton> infoButton;
    std::unique_ptr<ZLDrawableButton> midiLearnButton;

private:
    void buttonClicked (juce::Button* button) override;

    ZLManager& manager;

    JUCE_DECLARE_NON_COPYABLE (ZLHeaderPanel)
};
