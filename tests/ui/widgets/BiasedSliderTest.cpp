/*
 * Checks the geometry and drawing of a titled slider by painting it into a recorder and looking up
 * fills and glyphs by colour. Layout is tested at several sizes, then the track and thumb at both
 * ends of the range, then the font heights of the title and end labels. Recorded positions are
 * relative to the whole control, so slider coordinates need the slider's own offset added. The
 * title's height depends on the look and feel inherited from the parent, which the last test
 * attaches and detaches by hand.
 */
#include "support/PaintRecorder.h"
#include "ui/look/ZLDefaultLAF.h"
#include "ui/widgets/ZLBiasedSlider.h"

#include <gtest/gtest.h>

using kestro::test::PaintRecording;
using kestro::test::recordPaint;

TEST (BiasedSlider, SliderRightOfTheTitle)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> expected;
    };
    // The margin right of and below the slider shrinks with the control: 6 pixels at 300x50 (59 +
    // 235 = 294), 2 at 100x20 and none at 4x4, where the slider still keeps a width of 3.
    const Case cases[] = {
        {300, 50, {59, 6, 235, 38}},
        {100, 20, {20, 2, 78, 16}},
        {4, 4, {1, 0, 3, 4}},
    };

    for (const auto& c : cases)
    {
        ZLBiasedSlider control ("LENGTH", "SHORT", "LONG");
        control.setSize (c.w, c.h);
        EXPECT_EQ (control.slider->getBounds(), c.expected) << c.w << "x" << c.h;
        EXPECT_EQ (control.slider->getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ (control.slider->getTextBoxPosition(), juce::Slider::NoTextBox);
    }
}

TEST (BiasedSlider, ThinTrackAndBarThumbAtTheFrameworksPosition)
{
    ZLBiasedSlider control ("LENGTH", "STACCATO", "LEGATO");
    control.setSize (300, 50);
    control.slider->setRange (0.0, 1.0);
    control.slider->setValue (0.0);

    auto rec = recordPaint (control);
    const auto& s = *control.slider;
    // The slider is 38 high in a 50 high control, which makes the track about 4.88 pixels high and
    // the thumb, at three times that, about 14.65 wide.
    const auto trackHeight = 38.0f * 0.128526f;

    const auto track = rec.fills (juce::Colour (ZLBiasedSlider::trackColour));
    ASSERT_EQ (track.size(), 1u);
    EXPECT_NEAR (track[0].bounds.getHeight(), trackHeight, 1.0e-3f);
    EXPECT_NEAR (track[0].bounds.getCentreY(), (float) s.getY() + 19.0f, 1.0e-3f);

    const auto thumb = rec.fills (juce::Colour (ZLBiasedSlider::thumbColour));
    ASSERT_EQ (thumb.size(), 1u);
    EXPECT_NEAR (thumb[0].bounds.getWidth(), 3.0f * trackHeight, 1.0e-3f);
    // getPositionOfValue is relative to the slider, so its x is added to compare with the
    // recording.
    EXPECT_NEAR (thumb[0].bounds.getCentreX(), (float) s.getX() + s.getPositionOfValue (0.0), 1.0e-3f);

    control.slider->setValue (1.0);
    rec = recordPaint (control);
    EXPECT_NEAR (rec.fills (juce::Colour (ZLBiasedSlider::thumbColour))[0].bounds.getCentreX(),
                 (float) s.getX() + s.getPositionOfValue (1.0), 1.0e-3f);

    // Narrow: 12 % of the slider's travel (the track's length), though narrower than the track is high.
    control.setSize (100, 200);
    rec = recordPaint (control);
    const auto narrow = rec.fills (juce::Colour (ZLBiasedSlider::thumbColour));
    ASSERT_EQ (narrow.size(), 1u);
    const auto narrowTrack = rec.fills (juce::Colour (ZLBiasedSlider::trackColour));
    ASSERT_EQ (narrowTrack.size(), 1u);
    EXPECT_NEAR (narrow[0].bounds.getWidth(), narrowTrack[0].bounds.getWidth() * 0.12f, 1.0e-3f);
    EXPECT_LT (narrow[0].bounds.getWidth(), narrow[0].bounds.getHeight());
}

TEST (BiasedSlider, TitleHeightComesFromTheLookInEffectElse40PercentOfTheInnerHeight)
{
    ZLBiasedSlider control ("LENGTH", "SHORT", "LONG");
    control.setSize (300, 50);

    auto rec = recordPaint (control);
    auto title = rec.glyphs (juce::Colour (ZLBiasedSlider::titleColour));
    ASSERT_EQ (title.size(), 6u);
    // With no editor look in effect the title uses the fallback: the inner height is 42 of the 50
    // pixels, so the font is 16.8 high. The end labels below scale with the full height instead,
    // about 11.1.
    EXPECT_NEAR (title[0].fontHeight, 42.0f * 0.4f, 1.0e-3f);

    const auto extremes = rec.glyphs (juce::Colour (ZLBiasedSlider::extremeColour));
    ASSERT_EQ (extremes.size(), 9u); // "SHORT" and "LONG"
    EXPECT_NEAR (extremes[0].fontHeight, 50.0f * 0.222014f, 1.0e-3f);

    // The look is given a pointer to this variable, so the variable has to live as long as the
    // look does.
    float uiScale = 6.0f;
    ZLDefaultLAF editorLook (&uiScale);
    juce::Component panel;
    panel.setLookAndFeel (&editorLook);
    // As a child the control inherits the panel's look, and the title height becomes the scale
    // value itself, 6, in place of 16.8.
    panel.addAndMakeVisible (control);
    rec = recordPaint (control);
    title = rec.glyphs (juce::Colour (ZLBiasedSlider::titleColour));
    ASSERT_EQ (title.size(), 6u);
    EXPECT_NEAR (title[0].fontHeight, 6.0f, 1.0e-3f);
    EXPECT_EQ (control.sliderLook->getScalePointer(), &uiScale);

    // Moved down by titleOffsetY pixels.
    control.titleOffsetY = 4.0f;
    const auto moved = recordPaint (control).glyphs (juce::Colour (ZLBiasedSlider::titleColour));
    // The tolerance of about half a pixel leaves room for glyph positions being rounded.
    EXPECT_NEAR (moved[0].bounds.getY(), title[0].bounds.getY() + 4.0f, 0.51f);
    // The control was created before the look and is destroyed after it, so it must leave the
    // panel first. The panel's look is then cleared, as JUCE requires that no component still uses
    // a look when it is destroyed.
    panel.removeChildComponent (&control);
    panel.setLookAndFeel (nullptr);
}
