#pragma once

#include "ui/riffeditor/ZLSequencerPitchBendOverlay.h"

/** The upper editor of one bend: the bend's range in semitones (1 to 12) over the bend's steps. An invisible
    inc/dec slider covers it: a click on the right (or upper) half steps the range up, on the other half down,
    and a vertical drag changes it. The overlay installs what a change does. Message thread. */
class ZLSequencerPitchBendOverlay::BendRangeEditor : public juce::Component,
                                                      private juce::LookAndFeel_V4
{
public:
    explicit BendRangeEditor (juce::Colour tint);
    ~BendRangeEditor() override;

    /** What the editor draws: the bend's first step, the riff's note length index and the bend's length. */
    void setSteps (uint8_t firstStep, int noteLengthIndex, uint8_t stepCount);

    juce::Button* getIncrementButton() const noexcept { return incrementButton; }
    juce::Button* getDecrementButton() const noexcept { return decrementButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Its value is the bend's range. */
    juce::Slider slider;
    /** The bend's place in the shared list as last laid out. */
    uint8_t bendIndex = 0;

    static constexpr juce::uint32 edgeColour = 0xFF00FFBE;
    static constexpr juce::uint32 textColour = 0xFFEEEEEE;

private:
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;

    juce::Colour colour;
    uint8_t startStep = 0;
    int noteLength = 4;
    uint8_t length = 1;
    juce::Button* incrementButton = nullptr;
    juce::Button* decrementButton = nullptr;

    JUCE_DECLARE_NON_COPYABLE (BendRangeEditor)
};
