#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** A compact horizontal slider with its caption under the track, its value at the track's right end
    (typed in after a click when enabled) and a small "LINK" toggle at its right. The owner sets the
    range and listens to the slider and the toggle; the control only draws, lays out and turns typed
    text into a value. Message thread. */
class ZLFillAmountSliderControl : public juce::Component, private juce::Slider::Listener
{
public:
    /** The invisible slider that takes the mouse; its text comes from the value-to-text function. */
    class ValueSlider : public juce::Slider
    {
    public:
        explicit ValueSlider (std::function<juce::String (int)> fn);
        juce::String getTextFromValue (double v) override { return valueToText (juce::roundToInt (v)); }

        std::function<juce::String (int)> valueToText;
    };

    /** The look of the "LINK" toggle. */
    class LinkButtonLAF : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;
    };

    ZLFillAmountSliderControl (juce::String captionText, std::function<juce::String (int)> fn);
    ~ZLFillAmountSliderControl() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Where the value is written, above the track's right end. */
    juce::Rectangle<float> getValueTextArea() const;
    /** Opens the editor over the value text with the current value selected. */
    void beginTextEntry();
    /** Hides the editor; with apply, a number typed before any "%" becomes the value, within the range. */
    void endTextEntry (bool apply);

    juce::String caption;
    std::function<juce::String (int)> valueToText;
    bool textEntryEnabled = false;
    std::unique_ptr<ValueSlider> slider;
    std::unique_ptr<juce::TextButton> linkButton;
    LinkButtonLAF linkLook;
    juce::TextEditor textEditor;

private:
    struct Geometry
    {
        float u, h, trackX, trackY, trackWidth, thickness;
    };
    Geometry getGeometry() const;

    void sliderValueChanged (juce::Slider*) override { repaint(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLFillAmountSliderControl)
};
