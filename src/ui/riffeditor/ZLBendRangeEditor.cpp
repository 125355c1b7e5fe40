/*
 * Splits input from drawing: a fully transparent slider takes the mouse and holds the range, while
 * paint draws that value over the bend's steps. The editor is also the slider's look and feel,
 * which lets createSliderButton supply the two buttons and remember them.
 */
#include "ui/riffeditor/ZLBendRangeEditor.h"

#include "ui/look/ZLFonts.h"
#include "ui/riffeditor/ZLBendStepBackground.h"

#include <cmath>

ZLSequencerPitchBendOverlay::BendRangeEditor::BendRangeEditor (juce::Colour tint) : colour (tint)
{
    slider.setSliderStyle (juce::Slider::IncDecButtons);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_Vertical);
    // Zero alpha hides the slider but, unlike making it invisible, still lets it receive the
    // mouse.
    slider.setAlpha (0.0f);
    // Setting the look makes the slider rebuild its buttons through createSliderButton.
    slider.setLookAndFeel (this);
    slider.setRange (1.0, 12.0, 1.0);
    addAndMakeVisible (slider);
}

ZLSequencerPitchBendOverlay::BendRangeEditor::~BendRangeEditor()
{
    // Detached first, so the slider never refers to a look that is being destroyed.
    slider.setLookAndFeel (nullptr);
}

juce::Button* ZLSequencerPitchBendOverlay::BendRangeEditor::createSliderButton (juce::Slider&, bool isIncrement)
{
    // The slider takes ownership of the button; the pointer kept here is only borrowed and is
    // replaced whenever the slider asks for new ones.
    auto* button = new juce::TextButton (isIncrement ? "+" : "-", {});
    (isIncrement ? incrementButton : decrementButton) = button;
    return button;
}

void ZLSequencerPitchBendOverlay::BendRangeEditor::setSteps (uint8_t firstStep, int noteLengthIndex, uint8_t stepCount)
{
    // Only stores the values; it does not request a repaint.
    startStep = firstStep;
    noteLength = noteLengthIndex;
    length = stepCount;
}

void ZLSequencerPitchBendOverlay::BendRangeEditor::resized()
{
    slider.setBounds (getLocalBounds());
}

void ZLSequencerPitchBendOverlay::BendRangeEditor::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.reduceClipRegion (getLocalBounds());
    ZL::paintBendSteps (g, w, h, startStep, noteLength, length, colour);
    ZL::paintBendSeparators (g, w, h, length);

    {
        // Confines the rotation to the number, so the edges below are drawn upright. At height 120
        // a width of 20 turns the text (100 < 120), a width of 30 does not.
        juce::Graphics::ScopedSaveState state (g);
        // A one-step bend is often taller than wide: its number turns to fit.
        if (5.0f * w < h)
            g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, w / 2.0f, h / 2.0f));
        g.setColour (juce::Colour (textColour));
        g.setFont (ZLFonts::getMainFont (0.25f * h, 0.1f));
        const auto box = juce::Rectangle<int> (juce::roundToInt (0.1f * w), juce::roundToInt (0.15f * h),
                                               juce::roundToInt (0.8f * w), juce::roundToInt (0.7f * h));
        g.drawFittedText (juce::String (juce::roundToInt (slider.getValue())), box, juce::Justification::centred, 1);
    }

    ZL::paintBendEdges (g, w, h);
}
