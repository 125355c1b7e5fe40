#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** Edits a range of MIDI pitches on one horizontal track whose scale gives the middle register (36 to 84)
    most of its length. The two ends live in two hidden, inert sliders that the owner reads, listens to and
    maps to controllers; the control draws and handles the mouse itself. Message thread.
*/
class ZLPitchRangeMatrixControl : public juce::Component, private juce::Slider::Listener
{
public:
    /** One end of the range: invisible and ignoring the mouse, but keeping its bounds, value and listeners.
     */
    class ValueSlider : public juce::Slider
    {
    public:
        ValueSlider (int minPitch, int maxPitch, std::function<juce::String (int)> valueToText);

        /** The text function applied to the value rounded to the nearest whole number. */
        juce::String getTextFromValue (double value) override;

        std::function<juce::String (int)> valueToText;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueSlider)
    };

    /** A control for pitches minPitch to maxPitch with this label text function. */
    ZLPitchRangeMatrixControl (int minPitch, int maxPitch, std::function<juce::String (int)> valueToText);
    ~ZLPitchRangeMatrixControl() override;

    /** Where a pitch sits along the track, 0 to 1. */
    float valueToProportion (int value) const;
    /** The pitch at a place along the track, 0 to 1. */
    int proportionToValue (float proportion) const;
    /** The x of a pitch in the control. */
    float valueToX (int value) const;
    /** The left edge and width of the track. */
    juce::Range<float> getTrackRange() const;
    /** The current range, limited to the allowed pitches with the high end not below the low end. */
    juce::Range<int> getCurrentRange() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    const int minPitch;
    const int maxPitch;
    std::function<juce::String (int)> valueToText;
    /** The low end, read and mapped by the owner. */
    std::unique_ptr<ValueSlider> lowSlider;
    /** The high end, read and mapped by the owner. */
    std::unique_ptr<ValueSlider> highSlider;

    static constexpr juce::uint32 trackColour = 0xFF373B4E;
    static constexpr juce::uint32 rangeColour = 0xFF94CDFA;
    static constexpr juce::uint32 nameColour = 0xFFC9CCDB;

private:
    void sliderValueChanged (juce::Slider* slider) override;
    void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                    bool centred) const;

    int lowerBreak() const;
    int upperBreak() const;

    int dragMode = 0;
    int lowAtDown = 0;
    int highAtDown = 0;
    int pitchAtDown = 0;
    float mouseDownX = 0.0f;
    bool handleGrabbed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLPitchRangeMatrixControl)
};
