/*
 * Pairs a slider drawn as bare text with a caption that the control paints below it. Vertical
 * drags are converted for the horizontal base slider, while wheel events set the value directly.
 * The caption takes the bottom 35 percent of the height and the slider sits within the other 65,
 * so resized and paint must keep these shares in step.
 */
#include "ui/widgets/ZLLabelledSlider.h"

#include "ui/look/ZLFonts.h"
#include "ui/widgets/ZLLookScale.h"
#include "ui/widgets/ZLVerticalDrag.h"

ZLLabelledSlider::ValueSlider::ValueSlider (std::function<juce::String (int)> toText)
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
    , valueToText (std::move (toText))
{
    setWantsKeyboardFocus (false);
    setSliderSnapsToMousePosition (false);
}

juce::String ZLLabelledSlider::ValueSlider::getTextFromValue (double value)
{
    return valueToText ? valueToText (juce::roundToInt (value)) : juce::String();
}

void ZLLabelledSlider::ValueSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseDrag (verticalDragAsHorizontal (e));
    else
        juce::Slider::mouseDrag (e);
}

void ZLLabelledSlider::ValueSlider::mouseWheelMove (const juce::MouseEvent& e,
                                                    const juce::MouseWheelDetails& wheel)
{
    // Purely sideways wheel movement and a disabled slider are left to the base class.
    if (wheel.deltaY == 0.0f || !isEnabled())
    {
        juce::Slider::mouseWheelMove (e, wheel);
        return;
    }

    // One step per event, however far the wheel turned.
    const auto interval = getInterval();
    // An interval of 0 means a continuous slider in JUCE; it then moves by 1.
    const auto step = interval != 0.0 ? interval : 1.0;
    const auto target = getValue() + (wheel.deltaY > 0.0f ? step : -step);
    // Limited to the range: with an interval of 5 and a maximum of 50, one step up from 48 aims at
    // 53 and gives 50. Listeners have run by the time this returns.
    setValue (juce::jlimit (getMinimum(), getMaximum(), target), juce::sendNotificationSync);
}

void ZLLabelledSlider::SliderLAF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float,
                                                    float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    g.setColour (juce::Colour (valueColour));
    g.setFont (ZLFonts::getMainFont ((float) slider.getHeight() * 60.0f / 100.0f, 0.1f));
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), slider.getLocalBounds(),
                      juce::Justification::centred, 1);
}

ZLLabelledSlider::ZLLabelledSlider (const juce::String& caption,
                                    std::function<juce::String (int)> valueToText)
    : label (caption)
    , slider (std::make_unique<ValueSlider> (std::move (valueToText)))
    , sliderLook (std::make_unique<SliderLAF>())
{
    slider->setLookAndFeel (sliderLook.get());
    addAndMakeVisible (*slider);
    takeLookScale();
}

ZLLabelledSlider::~ZLLabelledSlider()
{
    // The look is declared after the slider and so is destroyed first; the slider must not still
    // point to it.
    slider->setLookAndFeel (nullptr);
}

void ZLLabelledSlider::resized()
{
    const auto h = getHeight();
    const auto band = juce::jmax (0, juce::roundToInt (0.65f * (float) h));
    const auto pad = juce::roundToInt ((float) h * 8.0f / 100.0f);
    const auto sliderHeight = juce::jmax (0, band - 2 * pad);
    // With a caption the slider stays at the top; without one the band is centred. A height of 60
    // gives a band of 39, a pad of 5 and a slider 29 high, at y = 5 or at 30 - 19 + 5 = 16.
    const auto y = label.isNotEmpty() ? pad : h / 2 - band / 2 + pad;
    slider->setBounds (0, y, getWidth(), sliderHeight);
}

void ZLLabelledSlider::paint (juce::Graphics& g)
{
    // Comes before the caption test so that a control without a caption still gets its background.
    g.fillAll (backgroundColour);

    if (label.isEmpty())
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto captionHeight = 0.35f * h;
    g.setColour (juce::Colour (captionColour));
    g.setFont (ZLFonts::getMainFont (captionHeight * 49.5f / 100.0f, 0.1f));
    // At a height of 60 the caption box is 21 high and starts at 39, right below the slider's
    // band; a `labelLift` of 5 raises it by 3 to 36.
    g.drawFittedText (label, 0, juce::roundToInt (h - captionHeight - labelLift * h / 100.0f), (int) w,
                      juce::roundToInt (captionHeight), juce::Justification::centred, 1);
}

void ZLLabelledSlider::lookAndFeelChanged()
{
    takeLookScale();
}

void ZLLabelledSlider::parentHierarchyChanged()
{
    // The look in effect also changes when the control moves under another parent.
    takeLookScale();
}

void ZLLabelledSlider::takeLookScale()
{
    // If the lookup finds nothing, the earlier scale stays in use.
    if (const auto* scale = findLookScale (*this))
        sliderLook->setScalePointer (scale);
}
