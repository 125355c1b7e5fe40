#pragma once

#include "engine/ZLManager.h"
#include "ui/sequencer/ZLRiffSelectorButton.h"
#include "ui/widgets/ZLDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The left block of one riff row: the riff's selector button, regenerate and remix buttons and the
    solo ("S") and mute ("M") toggles. Bound to one riff for its whole life; it is the look of its four
    buttons. Message thread. */
class ZLRiffController : public juce::Component,
                         private ZLSequencer::Listener,
                         private ZLManager::Listener,
                         private juce::LookAndFeel_V4
{
public:
    ZLRiffController (uint8_t riffIndex, ZLManager& manager);
    ~ZLRiffController() override;

    void resized() override;

    ZLManager& manager;
    const uint8_t riff;
    std::unique_ptr<ZLRiffSelectorButton> selectorButton;
    std::unique_ptr<juce::TextButton> soloButton;
    std::unique_ptr<juce::TextButton> muteButton;
    std::unique_ptr<ZLDrawableButton> regenerateButton;
    std::unique_ptr<ZLDrawableButton> remixButton;

private:
    void riffMuteChanged (uint8_t riff, bool muted) override;
    void riffSoloChanged (uint8_t riff, bool soloed) override;
    void selectionMaskChanged (uint8_t mask) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    void regenerate (uint8_t diceMode);

    std::unique_ptr<juce::Drawable> regenerateImage, regenerateDownImage, remixImage, remixDownImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLRiffController)
};
