// The instrument selector's shared look: its colour scheme and the volume knob it draws.
#include "ui/plugins/InstrumentSelectorLAF.h"

#include <gtest/gtest.h>

TEST (InstrumentSelectorLAF, OneSharedLookWithTheDarkColourScheme)
{
    auto& look = InstrumentSelectorLAF::getShared();
    EXPECT_EQ (&look, &InstrumentSelectorLAF::getShared());

    using Scheme = juce::LookAndFeel_V4::ColourScheme;
    const std::pair<Scheme::UIColour, juce::uint32> expected[] = {
        {Scheme::windowBackground, 0xFF323E44}, {Scheme::widgetBackground, 0xFF263238},
        {Scheme::menuBackground, 0xFF323E44},   {Scheme::outline, 0xFF8E989B},
        {Scheme::defaultText, 0xFFFFFFFF},      {Scheme::defaultFill, 0xFF42A2C8},
        {Scheme::highlightedText, 0xFFFFFFFF},  {Scheme::highlightedFill, 0xFF181F22},
        {Scheme::menuText, 0xFFFFFFFF},
    };
    const auto scheme = look.getCurrentColourScheme();
    for (const auto& [colour, argb] : expected)
        EXPECT_EQ (scheme.getUIColour (colour).getARGB(), argb) << (int) colour;

    // The scheme reaches the widgets' colours, as it does for every V4 look.
    EXPECT_EQ (look.findColour (juce::ResizableWindow::backgroundColourId).getARGB(), 0xFF323E44u);
}

TEST (InstrumentSelectorLAF, KnobIsADiscWithItsPointerAtTheSliderPosition)
{
    InstrumentSelectorLAF look;
    juce::Slider slider;

    // 104 × 104 at (0, 0): centre (52, 52), radius 32; the pointer runs 22.4 px from the centre.
    const auto draw = [&] (float position)
    {
        juce::Image image (juce::Image::ARGB, 104, 104, true);
        juce::Graphics g (image);
        look.drawRotarySlider (g, 0, 0, 104, 104, position, 0.0f, 0.0f, slider);
        return image;
    };

    const auto left = draw (0.0f);
    EXPECT_EQ (left.getPixelAt (52, 70).getARGB(), InstrumentSelectorLAF::knobColour)
        << "body below the centre";
    EXPECT_EQ (left.getPixelAt (36, 52).getARGB(), InstrumentSelectorLAF::pointerColour)
        << "pointer to the left";
    EXPECT_EQ (left.getPixelAt (52, 36).getARGB(), InstrumentSelectorLAF::knobColour);
    EXPECT_EQ (left.getPixelAt (0, 0).getAlpha(), 0) << "nothing outside the knob";
    // The leftmost tick lies between 1.25 and 1.45 radii from the centre, a thin line along y = 52.
    const auto tick = left.getPixelAt (52 - 43, 52).getAlpha() > 0 ? left.getPixelAt (52 - 43, 52)
                                                                   : left.getPixelAt (52 - 43, 51);
    EXPECT_GT (tick.getAlpha(), 0);
    const juce::Colour knob (InstrumentSelectorLAF::knobColour); // an edge pixel: its colour within rounding
    EXPECT_NEAR (tick.getRed(), knob.getRed(), 2);
    EXPECT_NEAR (tick.getGreen(), knob.getGreen(), 2);
    EXPECT_NEAR (tick.getBlue(), knob.getBlue(), 2);
    EXPECT_EQ (left.getPixelAt (52 - 36, 52).getAlpha(), 0) << "a gap between the body and the ticks";

    const auto top = draw (0.5f);
    EXPECT_EQ (top.getPixelAt (52, 36).getARGB(), InstrumentSelectorLAF::pointerColour) << "pointer upwards";
    EXPECT_EQ (top.getPixelAt (36, 52).getARGB(), InstrumentSelectorLAF::knobColour);
}
