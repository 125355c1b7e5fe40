#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The instrument selector's look: the V4 look in the program's dark colour scheme, with the volume
    knob drawn as a disc with ticks over the upper half-circle. One shared instance serves every
    selector. Message thread.
*/
class InstrumentSelectorLAF : public juce::LookAndFeel_V4
{
public:
    InstrumentSelectorLAF();
    ~InstrumentSelectorLAF() override;

    /** The process-wide instance, built on first use and kept until the program ends. */
    static InstrumentSelectorLAF& getShared();

    /** The colour scheme of the look, in the V4 scheme's order. */
    static juce::LookAndFeel_V4::ColourScheme getSelectorColourScheme();

    /** The knob: ticks, body and pointer; the rotary angles passed in are not used. */
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    /** Colour of the knob's body and ticks. */
    static constexpr juce::uint32 knobColour = 0xFFA2A7C5;
    /** Colour of the knob's pointer. */
    static constexpr juce::uint32 pointerColour = 0xFF383B4F;
};
