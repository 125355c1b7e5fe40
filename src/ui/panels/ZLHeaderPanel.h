#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ZLDrawableButton;
class ZLManager;
class ZLPresetController;
class ZLPresetList;
class ZLProcessor;
class ZLTransportComponent;

/** The top bar of the main window: the logo, the transport, the Styles button, the preset controller,
    undo and redo, MIDI learn and settings. It acts on undo and redo only; the editor listens to the
    other buttons and opens what they stand for. The destructor takes the children down in a fixed
    order. Message thread.
*/
class ZLHeaderPanel : public juce::Component, private juce::Button::Listener
{
public:
    ZLHeaderPanel (ZLProcessor& processor, ZLPresetList* presetList);
    ~ZLHeaderPanel() override;

    /** Called when the Styles button is released; set by the editor. */
    std::function<void()> onStyleButton;

    /** The preset selector, a pill together with the Styles button. */
    std::unique_ptr<ZLPresetController> presetController;
    /** A click on the logo clicks the info button. */
    std::unique_ptr<juce::DrawableButton> logoButton;
    std::unique_ptr<ZLTransportComponent> transport;
    /** Its release calls `onStyleButton` without a framework click, so its click listeners hear only
        keyboard and accessibility clicks. */
    std::unique_ptr<juce::Button> stylesButton;
    std::unique_ptr<ZLDrawableButton> undoButton;
    std::unique_ptr<ZLDrawableButton> redoButton;
    /** Never shown: the logo clicks it. */
    std::unique_ptr<ZLDrawableButton> infoButton;
    std::unique_ptr<ZLDrawableButton> settingsButton;
    std::unique_ptr<ZLDrawableButton> midiLearnButton;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void buttonClicked (juce::Button* button) override;

    ZLProcessor& processor;
    ZLManager& manager;

    JUCE_DECLARE_NON_COPYABLE (ZLHeaderPanel)
};
