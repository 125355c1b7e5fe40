/*
 * Checks ZLDualButtonControl, a caption with an optional value between two arrow buttons. The
 * tests reach into its public buttons for bounds, pictures and clicks, and read the texts from a
 * recorded paint. The control has two layouts: arrows left and right of the text, or, after
 * setActiveLook(), arrows stacked with no text. The expected rectangles hold for a 200 x 40
 * control.
 */
#include "support/PaintRecorder.h"
#include "ui/look/ZLImageCache.h"
#include "ui/widgets/ZLDualButtonControl.h"

#include <gtest/gtest.h>

using kestro::test::recordPaint;

TEST (DualButtonControl, ArrowsLeftAndRightOfTheTexts)
{
    // Declared before the control, so it is still alive while the buttons point to it.
    juce::LookAndFeel_V4 look;
    ZLDualButtonControl control ("TUNE", &look);
    control.setSize (200, 40);

    EXPECT_EQ (control.leftButton->getName(), "shiftLeft");
    EXPECT_EQ (control.rightButton->getName(), "shiftRight");
    EXPECT_EQ (&control.leftButton->getLookAndFeel(), &look);
    EXPECT_EQ (control.leftButton->getStyle(), juce::DrawableButton::ImageFitted);
    EXPECT_EQ (control.leftButton->getBounds(), juce::Rectangle<int> (24, 0, 36, 40));
    // The margins match: the right arrow ends at 140 + 36 = 176, leaving the same 24 px as on the
    // left.
    EXPECT_EQ (control.rightButton->getBounds(), juce::Rectangle<int> (140, 0, 36, 40));

    // A pressed arrow shows the active picture; hovering shows the normal one.
    for (auto* b : {control.leftButton.get(), control.rightButton.get()})
    {
        ASSERT_NE (b->getNormalImage(), nullptr);
        ASSERT_NE (b->getDownImage(), nullptr);
        EXPECT_NE (b->getNormalImage(), b->getDownImage());
        // JUCE returns the normal image when no hover image was set, so equal pointers mean that
        // none was. A missing down image would fall back in the same way, which is why the line
        // above asks for a different one.
        EXPECT_EQ (b->getOverImage(), b->getNormalImage());
    }
}

// triggerClick() only posts a message, so the loop has to run before any effect can be seen.
// Running it between the two arrows also fixes the order of the log.
TEST (DualButtonControl, ArrowsRunTheOwnersCallbacks)
{
    ZLDualButtonControl control ("SHIFT", nullptr);
    control.setSize (200, 40);

    // No callbacks: clicks do nothing.
    control.leftButton->triggerClick();
    // Calling an empty std::function throws, so the control has to cope with callbacks that were
    // never set.
    control.rightButton->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    std::vector<juce::String> calls;
    control.setOnLeftClicked ([&] { calls.push_back ("left"); });
    control.setOnRightClicked ([&] { calls.push_back ("right"); });
    control.leftButton->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    control.rightButton->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (calls, (std::vector<juce::String>{"left", "right"}));

    // A callback set later has to take the place of the earlier one.
    control.setOnLeftClicked ([&] { calls.push_back ("left again"); });
    control.leftButton->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (calls.back(), "left again");
}

TEST (DualButtonControl, TextsInThePlainLook)
{
    ZLDualButtonControl control ("TUNE", nullptr);
    control.setSize (200, 40);

    auto rec = recordPaint (control);
    auto glyphs = rec.glyphs (control.textColour);
    // Only the four letters of "TUNE": an empty value adds no glyphs.
    ASSERT_EQ (glyphs.size(), 4u);
    EXPECT_NEAR (glyphs[0].fontHeight, 10.0f, 1.0e-4f); // 25 % of 40

    control.valueText = "+3";
    control.labelFontScale = 1.2f;
    control.textColour = juce::Colour (0xFFA2A7C5);
    rec = recordPaint (control);
    glyphs = rec.glyphs (control.textColour);
    ASSERT_EQ (glyphs.size(), 6u);
    int caption = 0, value = 0;
    float captionBaseline = 0.0f, valueBaseline = 0.0f;
    // Caption and value share one colour, so they are told apart by font height: 10 x 1.2 = 12 for
    // the caption and 38.5 % of 40 = 15.4 for the value.
    for (const auto& g : glyphs)
    {
        if (std::abs (g.fontHeight - 12.0f) < 1.0e-3f)
        {
            ++caption;
            captionBaseline = g.bounds.getY();
        }
        else if (std::abs (g.fontHeight - 15.4f) < 1.0e-3f)
        {
            ++value;
            valueBaseline = g.bounds.getY();
        }
    }
    EXPECT_EQ (caption, 4);
    EXPECT_EQ (value, 2);
    EXPECT_LT (valueBaseline, captionBaseline); // the value sits above the caption
}

TEST (DualButtonControl, ActiveLookStacksTheArrowsAndDrawsNoText)
{
    ZLDualButtonControl control ("SHIFT", nullptr);
    control.setSize (200, 40);
    control.valueText = "+1";
    control.setActiveLook();

    EXPECT_TRUE (control.activeLook);
    // The two arrows share x and width; 5 + 14 = 19 leaves a gap of 2 px before the second one at
    // 21, and 5 px remain below it.
    EXPECT_EQ (control.leftButton->getBounds(), juce::Rectangle<int> (32, 5, 128, 14));
    EXPECT_EQ (control.rightButton->getBounds(), juce::Rectangle<int> (32, 21, 128, 14));
    for (auto* b : {control.leftButton.get(), control.rightButton.get()})
    {
        EXPECT_EQ (b->imageInsetPercent, 34);
        EXPECT_EQ (b->findColour (juce::DrawableButton::backgroundColourId), juce::Colour (0x00000000));
        EXPECT_EQ (b->findColour (juce::DrawableButton::backgroundOnColourId), juce::Colour (0x00000000));
    }
    // The caption and the value are both non-empty here, so it is the active look that suppresses
    // them.
    EXPECT_TRUE (recordPaint (control).allGlyphs().empty());

    // Switched while it has no size: laid out only once it gets one.
    ZLDualButtonControl empty ("SHIFT", nullptr);
    empty.setActiveLook();
    // With no area there is nothing to lay out, but the chosen look has to be remembered until
    // setSize() brings the first real layout.
    EXPECT_TRUE (empty.leftButton->getBounds().isEmpty());
    empty.setSize (200, 40);
    EXPECT_EQ (empty.rightButton->getBounds(), juce::Rectangle<int> (32, 21, 128, 14));
}
