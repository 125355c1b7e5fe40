/*
 * Shows two sliders as plain numbers on a bar that the control paints behind them. The sliders
 * share one look, which draws just the text each slider makes from its value. resized and paint
 * work out the caption column and the band separately from the same percentages, so a change to
 * one must be repeated in the other. The look's scale is fetched again whenever the control's look
 * or place in the hierarchy changes.
 */
#include "ui/widgets/ZLDualValueRangeControl.h"

#include "ui/look/ZLFonts.h"
#include "ui/widgets/ZLLookScale.h"
#include "ui/widgets/ZLVerticalDrag.h"

ZLDualValueRangeControl::ValueSlider::ValueSlider (int minimum, int maximum,
                                                   std::function<juce::String (int)> toText)
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
    , valueToText (std::move (toText))
{
    setRange (minimum, maximum, 1.0);
    // Makes a drag relative: pressing the mouse on the field does not make the value jump to that
    // position.
    setSliderSnapsToMousePosition (false);
    setWantsKeyboardFocus (false);
}

juce::String ZLDualValueRangeControl::ValueSlider::getTextFromValue (double value)
{
    // Without a text function the field stays blank. With one, 41.6 is passed on as 42.
    return valueToText ? valueToText (juce::roundToInt (value)) : juce::String();
}

void ZLDualValueRangeControl::ValueSlider::mouseDrag (const juce::MouseEvent& e)
{
    // The slider is of a horizontal style, so vertical movement has to be converted before the
    // base class handles it.
    if (verticalDrag && isEnabled())
        juce::Slider::mouseDrag (verticalDragAsHorizontal (e));
    else
        juce::Slider::mouseDrag (e);
}

void ZLDualValueRangeControl::RangeSliderLAF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float,
                                                                float, float, juce::Slider::SliderStyle,
                                                                juce::Slider& slider)
{
    // The position arguments are ignored; the value is centred over the whole slider, at a font
    // height of 65 percent of the slider's.
    g.setColour (textColour);
    g.setFont (ZLFonts::getMainFont ((float) slider.getHeight() * 65.0f / 100.0f, 0.1f));
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), slider.getLocalBounds(),
                      juce::Justification::centred, 1);
}

ZLDualValueRangeControl::ZLDualValueRangeControl (int minimum, int maximum,
                                                  std::function<juce::String (int)> toText)
    : valueToText (toText)
    , lowSlider (nullptr)
    , highSlider (nullptr)
    , sliderLook (std::make_unique<RangeSliderLAF>())
{
    // Each slider gets its own copy of the function, so assigning the control's `valueToText`
    // later does not change what the fields show.
    lowSlider = std::make_unique<ValueSlider> (minimum, maximum, toText);
    highSlider = std::make_unique<ValueSlider> (minimum, maximum, toText);

    for (auto* slider : {lowSlider.get(), highSlider.get()})
    {
        slider->setLookAndFeel (sliderLook.get());
        addAndMakeVisible (*slider);
    }

    takeLookScale();
}

ZLDualValueRangeControl::~ZLDualValueRangeControl()
{
    // `sliderLook` is declared after the sliders and is therefore destroyed before them, so they
    // must drop their pointer to it here.
    lowSlider->setLookAndFeel (nullptr);
    highSlider->setLookAndFeel (nullptr);
}

void ZLDualValueRangeControl::setLabel (const juce::String& text)
{
    if (text == label)
        return;

    label = text;
    // Going between an empty and a non-empty caption adds or removes the caption column, which
    // moves both fields.
    resized();
    repaint();
}

void ZLDualValueRangeControl::setAccentColour (juce::Colour colour)
{
    accentColour = colour;
    repaint();
}

void ZLDualValueRangeControl::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // With a caption, 200 x 50 gives a column of 36 and a rest of 164, so each half is 82. The
    // band is 30 high from y = 10, and after padding of 7 and 5 the fields are 68 x 20, at (43,
    // 15) and (125, 15).
    const auto labelWidth = label.isNotEmpty() ? juce::roundToInt ((float) w * 0.18f) : 0;
    const auto rest = juce::jmax (0, w - labelWidth);
    const auto half = rest / 2;
    const auto band = juce::jmax (0, juce::roundToInt ((float) h * 0.6f));
    const auto bandY = h / 2 - band / 2;
    const auto hpad = juce::roundToInt ((float) rest * 0.04f);
    const auto vpad = juce::roundToInt ((float) band * 0.18f);
    const auto fieldHeight = juce::jmax (0, band - 2 * vpad);

    lowSlider->setBounds (labelWidth + hpad, bandY + vpad, juce::jmax (0, half - 2 * hpad), fieldHeight);
    // Uses rest - half rather than half, so the odd pixel of an uneven width goes to the upper
    // field.
    highSlider->setBounds (labelWidth + half + hpad, bandY + vpad, juce::jmax (0, rest - half - 2 * hpad),
                           fieldHeight);
}

void ZLDualValueRangeControl::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto labelWidth = label.isNotEmpty() ? juce::jmin (w, w * 0.18f) : 0.0f;

    if (label.isNotEmpty())
    {
        g.setColour (accentColour);
        g.setFont (ZLFonts::getMainFont (h * 20.5f / 100.0f, 0.1f));
        g.drawFittedText (label, 0, 0, juce::roundToInt (labelWidth), getHeight(),
                          juce::Justification::centredLeft, 1);
    }

    const auto rest = w - labelWidth;
    const auto band = juce::jmax (0.0f, h * 0.6f);
    const auto bandY = h / 2.0f - band / 2.0f;
    const auto middle = labelWidth + rest / 2.0f;
    const auto halfWidth = rest / 2.0f;
    // Limited to half of either side so that the curves fit a very narrow or flat bar. A band of
    // 30 with halves of 82 gives 4.5.
    const auto corner = juce::jmin (band * 15.0f / 100.0f, halfWidth / 2.0f, band / 2.0f);

    // Two halves, each rounded only on its outer side, read as one pill-ended bar.
    juce::Path bar;
    bar.addRoundedRectangle (labelWidth, bandY, halfWidth, band, corner, corner, true, false, true, false);
    bar.addRoundedRectangle (middle, bandY, w - middle, band, corner, corner, false, true, false, true);
    g.setColour (juce::Colour (barColour));
    g.fillPath (bar);

    // Drawn after the bar so that it covers the seam between the halves.
    g.setColour (juce::Colour (dividerColour));
    g.drawLine (middle, bandY, middle, bandY + band, 1.0f);
}

void ZLDualValueRangeControl::lookAndFeelChanged()
{
    takeLookScale();
}

void ZLDualValueRangeControl::parentHierarchyChanged()
{
    // An inherited look can change with the parent, so the scale is looked up again here as well.
    takeLookScale();
}

void ZLDualValueRangeControl::takeLookScale()
{
    // When no scale is found, the look keeps the one it already has.
    if (const auto* scale = findLookScale (*this))
        sliderLook->setScalePointer (scale);
}
