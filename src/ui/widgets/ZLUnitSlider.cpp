/*
 * Combines a caption with a vertical slider whose look paints nothing but the value text. resized
 * gives the slider the right 35 percent of the box and paint centres the label in a strip 65
 * percent wide; with an empty label the slider fills the box. The look's text scale comes from
 * findLookScale, which is asked at construction and again when the look or the parent chain
 * changes.
 */
#include "ui/widgets/ZLUnitSlider.h"

#include "ui/look/ZLFonts.h"
#include "ui/widgets/ZLLookScale.h"

ZLUnitSlider::ValueSlider::ValueSlider (std::function<juce::String (int)> toText)
    : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox)
    , valueToText (std::move (toText))
{
    setWantsKeyboardFocus (false);
    // A press leaves the value where it is, and the drag then moves it relative to that.
    setSliderSnapsToMousePosition (false);
}

juce::String ZLUnitSlider::ValueSlider::getTextFromValue (double value)
{
    // A value of 3.6 is passed on as 4; without a function the text is empty.
    return valueToText ? valueToText (juce::roundToInt (value)) : juce::String();
}

void ZLUnitSlider::SliderLAF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                                juce::Slider::SliderStyle, juce::Slider& slider)
{
    const juce::Rectangle<int> area (0, 0, juce::jmax (0, slider.getWidth() - 4),
                                     juce::jmax (0, slider.getHeight() - 3));

    // Restores the graphics state on return, so the text offset does not shift whatever is painted
    // next.
    const juce::Graphics::ScopedSaveState saved (g);

    if (textOffsetX != 0.0f || textOffsetY != 0.0f)
        g.addTransform (juce::AffineTransform::translation (textOffsetX, textOffsetY));

    g.setColour (textColour);
    g.setFont (ZLFonts::getDisplayFontSemiBold (0.55f * (float) area.getHeight(), 0.1f));
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), area, juce::Justification (justification),
                      1);
}

ZLUnitSlider::ZLUnitSlider (const juce::String& label, std::function<juce::String (int)> valueToText)
    : unitLabel (label)
    , slider (std::make_unique<ValueSlider> (std::move (valueToText)))
    , sliderLook (std::make_unique<SliderLAF>())
{
    slider->setSliderStyle (juce::Slider::LinearVertical);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider->setLookAndFeel (sliderLook.get());
    addAndMakeVisible (*slider);
    takeLookScale();
}

ZLUnitSlider::~ZLUnitSlider()
{
    // Members are destroyed in reverse order, so sliderLook goes before slider. The slider has to
    // let go of the look first.
    slider->setLookAndFeel (nullptr);
}

void ZLUnitSlider::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (unitLabel.isEmpty())
    {
        slider->setBounds (0, 0, w, h);
        return;
    }

    // The width is cut down to a whole pixel: a 90 pixel box gives a field of 31 starting at x 59.
    const auto fieldWidth = juce::jmin (w, (int) ((float) w * 0.35f));
    slider->setBounds (w - fieldWidth, 0, fieldWidth, h);
}

void ZLUnitSlider::paint (juce::Graphics& g)
{
    if (drawBackground)
        g.fillAll (juce::Colour (backgroundColour));

    if (unitLabel.isEmpty())
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto labelWidth = 0.65f * w;
    // In a 200 pixel box the label strip is 130 wide, so these two captions sit 13 pixels further
    // right than others.
    const auto x = unitLabel == "MIN" || unitLabel == "MAX" ? 0.1f * labelWidth : 0.0f;

    g.setColour (juce::Colour (labelColour));
    g.setFont (ZLFonts::getMainFont (h * 45.0f / 100.0f, 0.1f));
    g.drawFittedText (unitLabel, juce::roundToInt (x), 0, juce::roundToInt (labelWidth), getHeight(),
                      juce::Justification::centred, 1);
}

void ZLUnitSlider::lookAndFeelChanged()
{
    takeLookScale();
}

void ZLUnitSlider::parentHierarchyChanged()
{
    takeLookScale();
}

void ZLUnitSlider::takeLookScale()
{
    // When no scale is found, the look keeps the pointer it already has.
    if (const auto* scale = findLookScale (*this))
        sliderLook->setScalePointer (scale);
}
