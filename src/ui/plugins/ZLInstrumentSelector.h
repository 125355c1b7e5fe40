#pragma once

#include "app/ZLAudioTrackManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZLManager;
class ZLPluginBrowserPanel;
class ZLPluginWindow;

/** The control strip's instrument strip: a headphones button that opens the hosted plug-in's window,
    the instrument's name (a press opens or closes the plug-in browser) and a volume knob (a click opens
    the plug-in's window). Follows the audio-track manager. Message thread only. */
class ZLInstrumentSelector : public juce::Component, public ZLAudioTrackManager::Listener
{
public:
    explicit ZLInstrumentSelector (ZLManager& manager);
    ~ZLInstrumentSelector() override;

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    /** Shows the instrument's name: the plug-in's, or the built-in sound's. */
    void updateInstrumentName();
    /** Opens the browser, or closes it when it is showing. */
    void showPluginBrowser();
    /** Opens the hosted plug-in's editor window; nothing without a plug-in or a main editor. */
    void showPluginWindow();

    void instrumentAboutToChange() override;
    void instrumentGainChanged (float gain) override;
    void instrumentChanged (const juce::String& name) override;

    /** The text the label shows for the internal instrument type. */
    static juce::String nameForInternalType (int type);

    ZLManager& manager;
    std::unique_ptr<juce::DrawableButton> headphonesButton;
    std::unique_ptr<juce::Label> nameLabel;
    std::unique_ptr<juce::Slider> volumeKnob;
    std::unique_ptr<ZLPluginBrowserPanel> browser;
    std::unique_ptr<ZLPluginWindow> pluginWindow;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ZLInstrumentSelector)
    JUCE_DECLARE_NON_COPYABLE (ZLInstrumentSelector)
};
