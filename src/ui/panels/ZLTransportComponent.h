#pragma once

#include "engine/ZLPlayhead.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ZLDiceSliderLAF;
class ZLDrawableButton;
class ZLManager;

/** The header's transport group: play/stop, the host-sync toggle (plug-in builds only) and the tempo
    field. It keeps no transport state: it writes into the manager's playhead and mirrors what the
    playhead reports. Message thread.
*/
class ZLTransportComponent : public juce::Component, private ZLPlayhead::Listener, private juce::Slider::Listener
{
public:
    /** The tempo field: a left click opens the number for typing at once; other buttons drag, and every
        value reached by dragging is a whole BPM. */
    class ZLTransportSlider : public juce::Slider
    {
    public:
        ZLTransportSlider() = default;

        /** Called on a left-button press, before the value box opens. */
        std::function<void()> onLeftMouseDown;

        void mouseDown (const juce::MouseEvent& e) override;
        /** While dragging: the value rounded to a whole BPM, halves to even; otherwise unchanged. */
        double snapValue (double attemptedValue, juce::Slider::DragMode dragMode) override;

    private:
        JUCE_DECLARE_NON_COPYABLE (ZLTransportSlider)
    };

    explicit ZLTransportComponent (ZLManager& manager);
    ~ZLTransportComponent() override;

    void resized() override;

    /** Shown only when the processor runs as a plug-in. */
    juce::Button& getSyncButton() noexcept { return *syncButton; }
    ZLDrawableButton& getPlayButton() noexcept { return *playButton; }
    ZLTransportSlider& getTempoSlider() noexcept { return *tempoSlider; }

private:
    void hostSyncChanged (bool sync) override;
    void playingChanged (bool) override;
    void tempoChanged (double bpm) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    void playClicked();
    void tempoClicked();
    void syncClicked();
    /** On while the transport plays, or while the keyboard plays in the Keyboard trigger mode. */
    bool playStateShown() const;

    ZLManager& manager;
    std::unique_ptr<ZLDiceSliderLAF> look;
    std::unique_ptr<juce::Button> syncButton;
    std::unique_ptr<ZLDrawableButton> playButton;
    std::unique_ptr<ZLTransportSlider> tempoSlider;
    /** Set when a click on the tempo field switched host sync off: that change keeps the focus in the
        field. */
    bool skipNextFocusRestore = false;

    JUCE_DECLARE_NON_COPYABLE (ZLTransportComponent)
};
