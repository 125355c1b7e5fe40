/*
 * Checks ZLDualValueRangeControl, two number fields side by side in one bar, with an optional
 * caption to their left. Setting a caption narrows the bar and moves both fields, so layout and
 * painting are tested against the same 200 x 40 size. The fields are plain sliders reached through
 * the control; the tests set and drag them directly and find them independent of each other. The
 * last test follows the text scale pointer that the fields take from the surrounding look.
 */
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/look/ZLDefaultLAF.h"
#include "ui/widgets/ZLDualValueRangeControl.h"

#include <gtest/gtest.h>

using kestro::test::PaintRecording;
using kestro::test::recordPaint;

namespace
{
juce::String plainText (int value)
{
    return juce::String (value);
}
} // namespace

TEST (DualValueRange, TwoHalvesOfTheBandBesideAnOptionalCaption)
{
    ZLDualValueRangeControl control (0, 127, plainText);
    control.setSize (200, 40);
    // Without a caption each half is 100 px wide and its field is inset by 8 px on both sides,
    // which leaves 84.
    EXPECT_EQ (control.lowSlider->getBounds(), juce::Rectangle<int> (8, 12, 84, 16));
    EXPECT_EQ (control.highSlider->getBounds(), juce::Rectangle<int> (108, 12, 84, 16));

    control.setLabel ("VEL");
    // The caption takes 36 px and leaves halves of 82 px. An inset of 7 px gives 36 + 7 = 43 for
    // the low field, 118 + 7 = 125 for the high one, and a width of 82 - 14 = 68.
    EXPECT_EQ (control.lowSlider->getBounds(), juce::Rectangle<int> (43, 12, 68, 16));
    EXPECT_EQ (control.highSlider->getBounds(), juce::Rectangle<int> (125, 12, 68, 16));

    // The same text again does not lay the control out.
    control.lowSlider->setBounds (0, 0, 5, 5);
    control.setLabel ("VEL");
    // The odd rectangle set above is a marker: had setLabel() laid the control out, it would have
    // been overwritten.
    EXPECT_EQ (control.lowSlider->getBounds(), juce::Rectangle<int> (0, 0, 5, 5));
    control.setLabel ({});
    EXPECT_EQ (control.lowSlider->getBounds(), juce::Rectangle<int> (8, 12, 84, 16));

    for (auto* s : {control.lowSlider.get(), control.highSlider.get()})
    {
        EXPECT_EQ (s->getMinimum(), 0.0);
        EXPECT_EQ (s->getMaximum(), 127.0);
        EXPECT_EQ (s->getInterval(), 1.0);
        // The text function takes an int, so the value is rounded on the way; cutting it off would
        // give "99".
        EXPECT_EQ (s->getTextFromValue (99.5), "100");
    }
}

TEST (DualValueRange, OnePillBarWithADividerAndTheValues)
{
    ZLDualValueRangeControl control (0, 127, plainText);
    control.setSize (200, 40);
    control.setLabel ("VEL");
    control.setAccentColour (juce::Colour (0xFF59EDFD));
    control.lowSlider->setValue (20);
    control.highSlider->setValue (110);

    const auto rec = recordPaint (control);
    const auto bar = rec.fills (juce::Colour (ZLDualValueRangeControl::barColour));
    ASSERT_EQ (bar.size(), 1u);
    EXPECT_EQ (bar[0].bounds, juce::Rectangle<float> (36.0f, 8.0f, 164.0f, 24.0f));
    // Rounded at the outer ends only (corner 15 % of the band: 3.6 px).
    EXPECT_FALSE (bar[0].shape.contains (36.3f, 8.3f));
    EXPECT_FALSE (bar[0].shape.contains (199.7f, 31.7f));
    // The halves meet at 36 + 82 = 118. Points just left and right of that line are filled right
    // up to the bar's edge, so the join has no rounded corners.
    EXPECT_TRUE (bar[0].shape.contains (117.7f, 8.3f));
    EXPECT_TRUE (bar[0].shape.contains (118.3f, 31.7f));

    const auto divider = rec.fills (juce::Colour (ZLDualValueRangeControl::dividerColour));
    ASSERT_EQ (divider.size(), 1u);
    EXPECT_NEAR (divider[0].bounds.getCentreX(), 118.0f, 1.0e-3f);
    EXPECT_NEAR (divider[0].bounds.getHeight(), 24.0f, 1.0f);

    const auto caption = rec.glyphs (juce::Colour (0xFF59EDFD));
    ASSERT_EQ (caption.size(), 3u);
    EXPECT_NEAR (caption[0].fontHeight, 8.2f, 1.0e-4f);
    EXPECT_LT (caption[0].bounds.getX(), 2.0f); // left-aligned

    const auto values = rec.glyphs (juce::Colour (0xFFEEEEEE));
    ASSERT_EQ (values.size(), 5u); // "20", "110"
    EXPECT_NEAR (values[0].fontHeight, 16.0f * 0.65f, 1.0e-4f);
}

// Neither field limits the other, so code that reads the pair has to expect a low value above the
// high one.
TEST (DualValueRange, TheFieldsAreNotCoupled)
{
    ZLDualValueRangeControl control (0, 127, plainText);
    control.lowSlider->setValue (100);
    control.highSlider->setValue (10);
    EXPECT_EQ (control.lowSlider->getValue(), 100.0);
    EXPECT_EQ (control.highSlider->getValue(), 10.0);
}

TEST (DualValueRange, DragDirectionFollowsVerticalDrag)
{
    kestro::test::TestWindow window;
    ZLDualValueRangeControl control (0, 250, plainText);
    window.show (control, {10, 10, 200, 40});
    auto& slider = *control.lowSlider;
    kestro::test::MouseDriver mouse (window);

    // Each drag starts again from 100, so the results do not build on each other. With a range of
    // 250 spread over 250 px, one pixel is one unit.
    auto dragBy = [&] (float dx, float dy)
    {
        slider.setValue (100.0);
        mouse.down (slider, {40.0f, 8.0f});
        mouse.drag (slider, {40.0f + dx, 8.0f + dy});
        mouse.up (slider, {40.0f + dx, 8.0f + dy});
        return slider.getValue();
    };

    EXPECT_EQ (dragBy (25.0f, 0.0f), 125.0);
    EXPECT_EQ (dragBy (0.0f, -25.0f), 100.0);

    slider.verticalDrag = true;
    EXPECT_EQ (dragBy (25.0f, 0.0f), 100.0);
    // Screen y grows downwards, so moving up by 25 px adds 25, and moving down by 40 px below
    // takes 40 away.
    EXPECT_EQ (dragBy (0.0f, -25.0f), 125.0);
    EXPECT_EQ (dragBy (0.0f, 40.0f), 60.0);
}

// The pointer itself is compared, not the number, so a later change of the scale reaches the
// fields without another call. A look set on the control itself wins over the one inherited from
// the panel.
TEST (DualValueRange, TheFieldLookReadsTheTextHeightOfTheLookInEffect)
{
    float uiScale = 6.0f;
    ZLDefaultLAF editorLook (&uiScale);
    juce::Component panel;
    panel.setLookAndFeel (&editorLook);
    ZLDualValueRangeControl control (0, 127, plainText);
    panel.addAndMakeVisible (control);
    EXPECT_EQ (control.sliderLook->getScalePointer(), &uiScale);

    float other = 9.0f;
    ZLDefaultLAF otherLook (&other);
    control.setLookAndFeel (&otherLook);
    EXPECT_EQ (control.sliderLook->getScalePointer(), &other);
    // otherLook was declared after the control and is destroyed before it, so it has to be
    // detached here.
    control.setLookAndFeel (nullptr);
    panel.setLookAndFeel (nullptr);
}
