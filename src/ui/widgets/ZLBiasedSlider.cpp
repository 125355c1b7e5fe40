/*
 * Lays out and draws a title beside a thin horizontal slider whose two ends carry names. The
 * layout and the painting each work out the same 8 percent padding and 18 percent title column,
 * one partly in whole pixels and the other in floats, so a change to these proportions has to be
 * made in both. The slider draws through a look object owned by this component, which is passed a
 * scale whenever the look or the parent chain changes.
 */
#include "ui/widgets/ZLBiasedSlider.h"

#include "ui/look/ZLFonts.h"
#include "ui/widgets/ZLLookScale.h"

// Sizes follow the slider's height, and the style and the minimum and maximum positions are
// ignored. A height of 40 gives a track about 5.1 high and a thumb about 15.4 wide, but at a width
// of 100 the 12 percent limit cuts the thumb to 12.
void ZLBiasedSlider::SliderLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                  float sliderPos, float, float, juce::Slider::SliderStyle,
                                                  juce::Slider&)
{
    const auto trackHeight = juce::jmax (0.0f, (float) height * 0.128526f);
    const auto trackY = (float) y + (float) height / 2.0f - trackHeight / 2.0f;
    // Half the track height, which makes the ends fully round.
    const auto corner = trackHeight * 50.0f / 100.0f;

    g.setColour (juce::Colour (trackColour));
    g.fillRoundedRectangle ((float) x, trackY, (float) width, trackHeight, corner);

    const auto thumbWidth = juce::jmax (0.0f, juce::jmin (3.0f * trackHeight, (float) width * 0.12f));
    g.setColour (juce::Colour (thumbColour));
    g.fillRoundedRectangle (sliderPos - thumbWidth / 2.0f, trackY, thumbWidth, trackHeight, corner);
}

ZLBiasedSlider::ZLBiasedSlider (const juce::String& titleText, const juce::String& left,
                                const juce::String& right)
    : title (titleText)
    , leftLabel (left)
    , rightLabel (right)
    , slider (std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox))
    , sliderLook (std::make_unique<SliderLAF>())
{
    slider->setLookAndFeel (sliderLook.get());
    addAndMakeVisible (*slider);
}

ZLBiasedSlider::~ZLBiasedSlider()
{
    // The look is declared after the slider and so is destroyed before it. Detaching it here keeps
    // the slider from referring to a look that is gone.
    slider->setLookAndFeel (nullptr);
}

// At 300 by 50 the padding is 4, the title column 53 and the inner margin 2, so the slider lands
// at x 59, y 6 and measures 235 by 38. The zero limits keep very small components from giving
// negative sizes.
void ZLBiasedSlider::resized()
{
    const auto p = getHeight() * 8 / 100;
    const auto inner = getLocalBounds().reduced (p);
    const auto titleWidth = juce::roundToInt ((float) inner.getWidth() * 0.18f);
    const auto restWidth = juce::jmax (0, inner.getWidth() - titleWidth);
    const auto q = inner.getHeight() * 6 / 100;
    slider->setBounds (p + titleWidth + q, p + q, juce::jmax (0, restWidth - 2 * q),
                       juce::jmax (0, inner.getHeight() - 2 * q));
}

void ZLBiasedSlider::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto p = h * 8.0f / 100.0f;
    const auto iw = juce::jmax (0.0f, w - 2.0f * p);
    const auto ih = juce::jmax (0.0f, h - 2.0f * p);
    const auto titleWidth = juce::jmin (iw, iw * 0.18f);

    g.setColour (juce::Colour (titleColour));
    g.setFont (ZLFonts::getMainFont (lookTextHeightOr (*this, ih * 40.0f / 100.0f), 0.1f));
    g.drawFittedText (
        title,
        juce::Rectangle<float> (p + w * 5.88274f / 100.0f, p + titleOffsetY, titleWidth, ih).toNearestInt(),
        juce::Justification::centredLeft, 1);

    const auto shrink = ih * 6.0f / 100.0f;
    const auto rest = juce::Rectangle<float> (p + titleWidth, p, iw - titleWidth, ih).reduced (shrink);

    g.setColour (juce::Colour (extremeColour));
    g.setFont (ZLFonts::getMainFont (h * 22.2014f / 100.0f, 0.1f));
    // The left name sits at the bottom of a box lowered by 47 percent of the height, and the right
    // name at the top of the whole slider area, raised slightly. The two therefore lie on opposite
    // sides of the track.
    g.drawFittedText (
        leftLabel, juce::roundToInt (rest.getX()) + (int) (w * 5.47788f / 100.0f),
        juce::roundToInt (rest.getY()) + (int) (h * 47.0f / 100.0f), juce::roundToInt (rest.getWidth()),
        juce::roundToInt (juce::jmax (0.0f, rest.getHeight() * 0.4f)), juce::Justification::bottomLeft, 1);
    g.drawFittedText (rightLabel, juce::roundToInt (rest.getX()) - (int) (w * 5.73817f / 100.0f),
                      juce::roundToInt (rest.getY()) - (int) (h * 4.72096f / 100.0f),
                      juce::roundToInt (rest.getWidth()), juce::roundToInt (rest.getHeight()),
                      juce::Justification::topRight, 1);
}

void ZLBiasedSlider::lookAndFeelChanged()
{
    takeLookScale();
}

void ZLBiasedSlider::parentHierarchyChanged()
{
    takeLookScale();
}

// When no scale is found, the look keeps the pointer it had. A component that has no parent yet
// gets another try once it is added to one.
void ZLBiasedSlider::takeLookScale()
{
    if (const auto* scale = findLookScale (*this))
        sliderLook->setScalePointer (scale);
}
