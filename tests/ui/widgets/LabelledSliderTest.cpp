/*
 * Checks ZLLabelledSlider, a value field with an optional caption below it. The first tests fix
 * the layout and the painted texts, the next ones what the text function receives, how the wheel
 * steps and how a drag is measured. The last test follows the text scale pointer that the inner
 * slider look takes from a ZLDefaultLAF above the control. Mouse tests work in the slider's own
 * coordinates, inside a 100 x 40 control.
 */
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/look/ZLDefaultLAF.h"
#include "ui/widgets/ZLLabelledSlider.h"

#include <gtest/gtest.h>

using kestro::test::PaintRecording;
using kestro::test::recordPaint;

namespace
{
// Shared by the whole file and filled whenever a slider asks for its text, painting included.
// Clear it right before the call under test.
std::vector<int> seen;

juce::String recordingText (int value)
{
    seen.push_back (value);
    return juce::String (value);
}
} // namespace

TEST (LabelledSlider, SliderBandIsTheTop65PercentOrCentredWithoutCaption)
{
    struct Case
    {
        int w, h;
        const char* caption;
        juce::Rectangle<int> expected;
    };
    // The slider's height does not depend on the caption, only its position does. At 40 px the
    // band is 26, so a 20 px slider sits at (26 - 20) / 2 = 3; with no caption it is centred in
    // all 40 px, at 10. The last row shows that a control only 2 px high still gets a slider of 1
    // px.
    const Case cases[] = {
        {100, 40, "LENGTH", {0, 3, 100, 20}}, {100, 40, "", {0, 10, 100, 20}},
        {100, 41, "", {0, 10, 100, 21}},      {60, 100, "RATE", {0, 8, 60, 49}},
        {60, 100, "", {0, 26, 60, 49}},       {10, 2, "", {0, 1, 10, 1}},
    };

    for (const auto& c : cases)
    {
        ZLLabelledSlider control (c.caption, recordingText);
        control.setSize (c.w, c.h);
        EXPECT_EQ (control.slider->getBounds(), c.expected) << c.w << "x" << c.h << " '" << c.caption << "'";
    }
}

TEST (LabelledSlider, CaptionUnderTheValueLiftedOnRequest)
{
    ZLLabelledSlider control ("SWING", recordingText);
    control.setSize (100, 40);
    // setValue() limits to the current range, so the range is set first; otherwise 42 could be cut
    // down.
    control.slider->setRange (0.0, 100.0, 1.0);
    control.slider->setValue (42.0);

    auto rec = recordPaint (control);
    const auto caption = rec.glyphs (juce::Colour (ZLLabelledSlider::captionColour));
    ASSERT_EQ (caption.size(), 5u);
    // The caption box is the 35 % below the band, 14 px of 40, and the font is 49.5 % of that,
    // 6.93 px.
    EXPECT_NEAR (caption[0].fontHeight, 14.0f * 49.5f / 100.0f, 1.0e-4f);
    // The caption box is (0, 26, 100, 14): every baseline falls inside it.
    for (const auto& g : caption)
        EXPECT_TRUE (juce::Rectangle<float> (0.0f, 26.0f, 100.0f, 14.0f).contains (g.bounds.getTopLeft()));

    const auto value = rec.glyphs (juce::Colour (ZLLabelledSlider::valueColour));
    ASSERT_EQ (value.size(), 2u);                      // "42"
    EXPECT_NEAR (value[0].fontHeight, 12.0f, 1.0e-4f); // 60 % of the 20 px slider

    // Lifted by 25 % of the height: 10 px higher.
    control.labelLift = 25.0f;
    rec = recordPaint (control);
    const auto lifted = rec.glyphs (juce::Colour (ZLLabelledSlider::captionColour));
    ASSERT_EQ (lifted.size(), 5u);
    // The tolerance of about half a pixel leaves room for a baseline placed on whole pixels.
    EXPECT_NEAR (lifted[0].bounds.getY(), caption[0].bounds.getY() - 10.0f, 0.51f);

    ZLLabelledSlider bare ({}, recordingText);
    bare.setSize (100, 40);
    bare.backgroundColour = juce::Colour (0xFF202330);
    rec = recordPaint (bare);
    // An empty caption paints no glyphs, while the background still covers the whole control.
    EXPECT_TRUE (rec.glyphs (juce::Colour (ZLLabelledSlider::captionColour)).empty());
    ASSERT_EQ (rec.fills (bare.backgroundColour).size(), 1u);
    EXPECT_EQ (rec.fills (bare.backgroundColour)[0].bounds,
               juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 40.0f));
}

TEST (LabelledSlider, TheTextFunctionGetsWholeNumbers)
{
    ZLLabelledSlider control ("X", recordingText);
    struct Case
    {
        double value;
        int expected;
    };
    // The rows tell rounding to the nearest whole number from cutting off, which would turn 2.6
    // into 2 and -2.6 into -2.
    const Case cases[] = {{2.4, 2}, {2.6, 3}, {-2.6, -3}, {99.0, 99}};

    for (const auto& c : cases)
    {
        seen.clear();
        EXPECT_EQ (control.slider->getTextFromValue (c.value), juce::String (c.expected));
        EXPECT_EQ (seen, std::vector<int>{c.expected});
    }
}

// Only the sign of the wheel movement counts: 0.1 and 3.0 both move by a single step.
TEST (LabelledSlider, WheelMovesOneStepPerEventWithinTheRange)
{
    kestro::test::TestWindow window;
    ZLLabelledSlider control ("X", recordingText);
    window.show (control, {10, 10, 100, 40});
    auto& slider = *control.slider;
    kestro::test::MouseDriver mouse (window);

    // With an interval of zero there is no step to take from the range, and the wheel then moves
    // by 1.
    slider.setRange (0.0, 10.0, 0.0);
    slider.setValue (5.0);
    mouse.wheel (slider, {50.0f, 10.0f}, 0.1f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 6.0);
    mouse.wheel (slider, {50.0f, 10.0f}, 3.0f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 7.0);
    mouse.wheel (slider, {50.0f, 10.0f}, -0.5f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 6.0);

    slider.setRange (0.0, 100.0, 5.0);
    slider.setValue (95.0);
    mouse.wheel (slider, {50.0f, 10.0f}, 1.0f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 100.0);
    mouse.wheel (slider, {50.0f, 10.0f}, 1.0f);
    // At either end of the range a further step changes nothing.
    EXPECT_DOUBLE_EQ (slider.getValue(), 100.0);
    slider.setValue (0.0);
    mouse.wheel (slider, {50.0f, 10.0f}, -1.0f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.0);
}

TEST (LabelledSlider, DraggingFollowsVerticalMovementOnly)
{
    kestro::test::TestWindow window;
    ZLLabelledSlider control ("X", recordingText);
    window.show (control, {10, 10, 100, 40});
    auto& slider = *control.slider;
    slider.setRange (0.0, 100.0, 1.0);
    slider.setValue (50.0);
    kestro::test::MouseDriver mouse (window);

    // Sideways: nothing, wherever the mouse goes.
    mouse.down (slider, {50.0f, 10.0f});
    mouse.drag (slider, {90.0f, 10.0f});
    mouse.drag (slider, {5.0f, 10.0f});
    mouse.up (slider, {5.0f, 10.0f});
    EXPECT_DOUBLE_EQ (slider.getValue(), 50.0);

    // Up 25 px: a tenth of the range (250 px for all of it), relative to the value at mouse-down.
    mouse.down (slider, {50.0f, 10.0f});
    // From y = 10 to y = -15 is 25 px up, and 25 / 250 x 100 = 10. The sideways part of the
    // movement adds nothing.
    mouse.drag (slider, {70.0f, -15.0f});
    EXPECT_DOUBLE_EQ (slider.getValue(), 60.0);
    // y = 60 is 50 px below the starting point, so the value is 50 - 20 = 30. Had the drag counted
    // on from the last position, 75 px down from 60 would have given 30 as well, so the sum holds
    // either way while no limit is hit.
    mouse.drag (slider, {30.0f, 60.0f});
    EXPECT_DOUBLE_EQ (slider.getValue(), 30.0);
    mouse.up (slider, {30.0f, 60.0f});
}

TEST (LabelledSlider, TheSliderLookReadsTheTextHeightOfTheLookInEffect)
{
    // Declared first and so destroyed last, because the slider looks keep pointing to it to the
    // end of the test.
    float uiScale = 6.0f;
    ZLDefaultLAF editorLook (&uiScale);
    juce::Component panel;

    // Set on an ancestor after the control is there.
    ZLLabelledSlider early ("A", recordingText);
    panel.addAndMakeVisible (early);
    panel.setLookAndFeel (&editorLook);
    EXPECT_EQ (early.sliderLook->getScalePointer(), &uiScale);

    // Added under an ancestor that already has it.
    ZLLabelledSlider late ("B", recordingText);
    // Built with no parent, the control cannot know the editor's look yet; it has to pick the
    // pointer up when it is added.
    EXPECT_NE (late.sliderLook->getScalePointer(), &uiScale);
    panel.addAndMakeVisible (late);
    EXPECT_EQ (late.sliderLook->getScalePointer(), &uiScale);

    // A framework look changes nothing.
    juce::LookAndFeel_V4 plain;
    panel.setLookAndFeel (&plain);
    // A look that is not a ZLDefaultLAF has no scale to offer, so the last pointer found stays in
    // use.
    EXPECT_EQ (early.sliderLook->getScalePointer(), &uiScale);
    // The plain look is destroyed before the panel, so the panel has to give it up here.
    panel.setLookAndFeel (nullptr);
}
