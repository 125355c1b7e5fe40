#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ZLManager;

/** Placeholder for the piano-roll overlay until the riff editor lands: an empty page with a close button
    that asks the editor to close it. */
class ZLRiffViewOverlay : public juce::Component
{
public:
    explicit ZLRiffViewOverlay (ZLManager& manager);
    ~ZLRiffViewOverlay() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Shows or hides the overlay's own MIDI-learn boxes. */
    void setMidiLearnActive (bool active) { midiLearnActive = active; }
    bool isMidiLearnActive() const noexcept { return midiLearnActive; }

    /** Asks the editor to close the overlay. */
    std::function<void()> onClose;

private:
    std::unique_ptr<juce::DrawableButton> closeButton;
    bool midiLearnActive = false;

    JUCE_DECLARE_NON_COPYABLE (ZLRiffViewOverlay)
};
