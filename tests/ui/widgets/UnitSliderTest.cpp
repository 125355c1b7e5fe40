/*
 * Tests a slider field with an optional label beside it: how the width is split, how label and
 * value text are painted, and how a vertical drag changes the value. The layout test reads the
 * inner slider's bounds, while the painting tests record the control and find its glyphs and fills
 * by colour. The value text comes from a function handed to the constructor, here one that prints
 * the plain integer.
 */
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/widgets/ZLUnitSlider.h"

#include <gtest/gtest.h>

using kestro::test::PaintRecording;
using kestro::test::recordPaint;

namespace
{
juce::String plainText (int value)
{
    return juce::String (value);
}

// Gives -1 when no label glyph was painted, which no label inside the control would give.
float firstGlyphX (ZLUnitSlider& control)
{
    const auto glyphs = recordPaint (control).glyphs (juce::Colour (ZLUnitSlider::labelColour));
    return glyphs.empty() ? -1.0f : glyphs.front().bounds.getX();
}
} // namespace

TEST (UnitSlider, TheFieldTakesTheRight35PercentBesideALabel)
{
    struct Case
    {
        const char* label;
        int w, h;
        juce::Rectangle<int> expected;
    };
    // An empty label leaves the whole width to the field. Otherwise the field's width is cut to
    // whole pixels and kept at the right edge: 3 * 0.35 = 1.05 gives 1 px at x = 2.
    const Case cases[] = {
        {"", 100, 30, {0, 0, 100, 30}},
        {"MIN", 100, 30, {65, 0, 35, 30}},
        {"MAX", 101, 30, {66, 0, 35, 30}}, // 35.35 cut to 35
        {"VEL", 3, 30, {2, 0, 1, 30}},
    };

    for (const auto& c : cases)
    {
        ZLUnitSlider control (c.label, plainText);
        control.setSize (c.w, c.h);
        EXPECT_EQ (control.slider->getBounds(), c.expected) << c.label << " " << c.w;
        EXPECT_TRUE (control.slider->isVertical());
        EXPECT_FALSE (control.slider->getWantsKeyboardFocus());
    }
}

TEST (UnitSlider, MinAndMaxLabelsSitFurtherRight)
{
    // "MIN" and "NIM" are the same letters, so only the shift for "MIN" tells them apart.
    ZLUnitSlider minLabel ("MIN", plainText), sameWidth ("NIM", plainText);
    minLabel.setSize (200, 30);
    sameWidth.setSize (200, 30);
    // The label area is 65 % of 200 = 130 px and the shift a tenth of that, 13 px. The tolerance
    // allows for the different first letters.
    EXPECT_NEAR (firstGlyphX (minLabel) - firstGlyphX (sameWidth), 0.1f * 0.65f * 200.0f, 1.0f);

    ZLUnitSlider maxLabel ("MAX", plainText), maxLike ("AXM", plainText);
    maxLabel.setSize (200, 30);
    maxLike.setSize (200, 30);
    EXPECT_NEAR (firstGlyphX (maxLabel) - firstGlyphX (maxLike), 13.0f, 1.5f);

    const auto glyphs = recordPaint (minLabel).glyphs (juce::Colour (ZLUnitSlider::labelColour));
    ASSERT_EQ (glyphs.size(), 3u);
    EXPECT_NEAR (glyphs[0].fontHeight, 13.5f, 1.0e-4f); // 45 % of 30
}

TEST (UnitSlider, ValueTextBackgroundAndOffsets)
{
    ZLUnitSlider control ({}, plainText);
    control.setSize (60, 23);
    control.slider->setRange (0.0, 127.0, 1.0);
    // The step of 1 snaps this to 64.
    control.slider->setValue (64.4);

    auto rec = recordPaint (control);
    ASSERT_EQ (rec.fills (juce::Colour (ZLUnitSlider::backgroundColour)).size(), 1u);
    const auto text = rec.glyphs (control.sliderLook->textColour);
    ASSERT_EQ (text.size(), 2u); // "64"
    // The text area is 4 px narrower and 3 px lower than the control, so 60 x 23 gives 56 x 20,
    // and the font is 55 % of 20 = 11 px.
    EXPECT_NEAR (text[0].fontHeight, 0.55f * 20.0f, 1.0e-4f);
    // Fitted into (0, 0, 56, 20), centred.
    EXPECT_TRUE (juce::Rectangle<float> (0.0f, 0.0f, 56.0f, 20.0f)
                     .contains (PaintRecording::unionOf (text).getTopLeft()));

    control.sliderLook->textOffsetX = 3.0f;
    control.sliderLook->textOffsetY = -2.0f;
    control.drawBackground = false;
    rec = recordPaint (control);
    EXPECT_TRUE (rec.fills (juce::Colour (ZLUnitSlider::backgroundColour)).empty());
    const auto moved = rec.glyphs (control.sliderLook->textColour);
    ASSERT_EQ (moved.size(), 2u);
    // Offsets move the glyphs pixel for pixel from where the first recording had them.
    EXPECT_NEAR (moved[0].bounds.getX(), text[0].bounds.getX() + 3.0f, 1.0e-3f);
    EXPECT_NEAR (moved[0].bounds.getY(), text[0].bounds.getY() - 2.0f, 1.0e-3f);

    // Left-justified text starts at the field's left edge.
    control.sliderLook->textOffsetX = 0.0f;
    control.sliderLook->textOffsetY = 0.0f;
    control.sliderLook->justification = juce::Justification::centredLeft;
    rec = recordPaint (control);
    EXPECT_LT (rec.glyphs (control.sliderLook->textColour)[0].bounds.getX(), 1.5f);

    // A field 3 px high has no room: its text height is 0 (the framework's smallest font).
    control.setSize (60, 3);
    rec = recordPaint (control);
    for (const auto& g : rec.glyphs (control.sliderLook->textColour))
        EXPECT_LE (g.fontHeight, 0.1f);
}

TEST (UnitSlider, DraggingUpRaisesTheValue)
{
    kestro::test::TestWindow window;
    ZLUnitSlider control ("MAX", plainText);
    window.show (control, {10, 10, 100, 30});
    auto& slider = *control.slider;
    slider.setRange (0.0, 100.0, 1.0);
    slider.setValue (50.0);
    kestro::test::MouseDriver mouse (window);

    mouse.down (slider, {10.0f, 15.0f});
    // 25 px up adds 10 of the 100 units, so the full range would take 250 px. The end point lies
    // above the field, and the drag goes on outside it.
    mouse.drag (slider, {10.0f, -10.0f});
    EXPECT_DOUBLE_EQ (slider.getValue(), 60.0);
    mouse.up (slider, {10.0f, -10.0f});
    // The value is rounded before it becomes text; a plain conversion to int would give 59.
    EXPECT_EQ (slider.getTextFromValue (59.6), "60");
}
