/*
 * Checks what ZLPlainButtonLAF draws by painting a button into a recording and looking up its
 * fills and glyphs by colour. The fixture attaches the look to a 200 x 50 text button; tests then
 * alter the look's public fields or the button's state, paint again and compare bounds, shapes and
 * counts. A recording shows only the paint it was made from, so each change needs a new one before
 * it can be checked. Because parts are found by colour, the tests give the parts they must tell
 * apart different colours.
 */
#include "support/PaintRecorder.h"
#include "ui/widgets/ZLPlainButtonLAF.h"

#include <gtest/gtest.h>

using kestro::test::PaintRecording;
using kestro::test::recordPaint;

namespace
{
// True as soon as one fill matches; its place and size are not considered.
bool hasVisibleFillOf (const PaintRecording& rec, juce::Colour colour)
{
    return !rec.fills (colour).empty();
}

struct PlainButton : ::testing::Test
{
    // Declared before the button, so it is destroyed after it.
    ZLPlainButtonLAF look;
    juce::TextButton button{"LIBRARY"};

    void SetUp() override
    {
        button.setLookAndFeel (&look);
        // At this size 1 % of the width is 2 px and 1 % of the height is 0.5 px, which the
        // expected numbers below build on.
        button.setSize (200, 50);
    }

    // The button refers to the look without owning it, so the link is cut while both still exist.
    void TearDown() override { button.setLookAndFeel (nullptr); }
};
} // namespace

TEST_F (PlainButton, DefaultsShowTextAndADividerOnly)
{
    auto rec = recordPaint (button);

    for (const auto& op : rec.ops)
    {
        // Fully transparent fills are passed over; whatever else is filled must have the divider's
        // colour, which rules out a default background or indicator.
        if (op.kind == PaintRecording::Op::Kind::fill && op.colour.getAlpha() != 0)
        {
            EXPECT_EQ (op.colour, juce::Colour (0xff232832)) << op.bounds.toString();
        }
    }

    const auto divider = rec.fills (juce::Colour (0xff232832));
    ASSERT_EQ (divider.size(), 1u);
    // The divider lies flush with the right edge: 196 + 4 = 200.
    EXPECT_EQ (divider[0].bounds, juce::Rectangle<float> (196.0f, 0.0f, 4.0f, 50.0f));

    const auto text = rec.glyphs (juce::Colour (0xff9398b7));
    // One glyph for each letter of "LIBRARY".
    ASSERT_EQ (text.size(), 7u);
    EXPECT_FLOAT_EQ (text[0].fontHeight, 18.0f); // 36 % of 50
    EXPECT_TRUE (rec.glyphs (juce::Colour (0xffeeeeee)).empty());

    // Pressed: "on" text.
    button.setState (juce::Button::buttonDown);
    rec = recordPaint (button);
    EXPECT_EQ (rec.glyphs (juce::Colour (0xffeeeeee)).size(), 7u);
    EXPECT_TRUE (rec.glyphs (juce::Colour (0xff9398b7)).empty());
}

TEST_F (PlainButton, BackgroundAndTextFollowToggleOrPressIndicatorsOnlyToggle)
{
    look.backgroundOnColour = juce::Colour (0xff611e3e);
    look.backgroundOffColour = juce::Colour (0xff252835);
    look.showTopIndicator = true;
    look.showBottomIndicator = true;
    look.indicatorColour = juce::Colour (0xff59edfd);
    // A percentage of the height: 10 % of 50 is 5 px, so the bottom bar starts at 45.
    look.indicatorThicknessPercent = 10.0f;

    struct Case
    {
        bool toggled, pressed;
        juce::uint32 background, text;
        bool indicators;
    };

    // The second row tells the two rules apart: a press alone brings the "on" background and text
    // but no indicators.
    const Case cases[] = {
        {false, false, 0xff252835, 0xff9398b7, false},
        {false, true, 0xff611e3e, 0xffeeeeee, false},
        {true, false, 0xff611e3e, 0xffeeeeee, true},
        {true, true, 0xff611e3e, 0xffeeeeee, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("toggled ") + (c.toggled ? "yes" : "no") + ", pressed " +
                      (c.pressed ? "yes" : "no"));
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setState (c.pressed ? juce::Button::buttonDown : juce::Button::buttonNormal);
        const auto rec = recordPaint (button);

        const auto background = rec.fills (juce::Colour (c.background));
        // Stops the test here on a wrong count, since element 0 is read next.
        ASSERT_EQ (background.size(), 1u);
        EXPECT_EQ (background[0].bounds, juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 50.0f));
        EXPECT_FALSE (rec.glyphs (juce::Colour (c.text)).empty());

        const auto bars = rec.fills (look.indicatorColour);
        if (c.indicators)
        {
            ASSERT_EQ (bars.size(), 2u);
            // The top bar is expected first, so these checks depend on drawing order as well as
            // position.
            EXPECT_EQ (bars[0].bounds, juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 5.0f));
            EXPECT_EQ (bars[1].bounds, juce::Rectangle<float> (0.0f, 45.0f, 200.0f, 5.0f));
        }
        else
        {
            EXPECT_TRUE (bars.empty());
        }
    }
}

TEST_F (PlainButton, CornersDividerAndTabShape)
{
    look.backgroundOffColour = juce::Colour (0xff252835);

    // Default corner: 5 % of the height (2.5 px).
    auto rec = recordPaint (button);
    auto fill = rec.fills (look.backgroundOffColour);
    ASSERT_EQ (fill.size(), 1u);
    // With a 2.5 px radius the arc's centre is (2.5, 2.5): this point is about 3.25 px away and so
    // outside, while (1.5, 1.5) is about 1.4 px away and inside.
    EXPECT_FALSE (fill[0].shape.contains (0.2f, 0.2f));
    EXPECT_TRUE (fill[0].shape.contains (1.5f, 1.5f));

    // An unknown basis gives square corners.
    look.cornerSize = {7, 50.0f};
    rec = recordPaint (button);
    EXPECT_TRUE (rec.fills (look.backgroundOffColour)[0].shape.contains (0.2f, 0.2f));

    // Divider: none at 0, the whole width above 100.
    look.dividerWidthPercent = 0.0f;
    EXPECT_FALSE (hasVisibleFillOf (recordPaint (button), look.dividerColour));
    // 150 % is limited to the button's 200 px rather than giving 300.
    look.dividerWidthPercent = 150.0f;
    rec = recordPaint (button);
    ASSERT_EQ (rec.fills (look.dividerColour).size(), 1u);
    EXPECT_EQ (rec.fills (look.dividerColour)[0].bounds, juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 50.0f));

    // Tab: a dark fill, then a tab from 0.3 % to 0.5 % before the right edge with square corners unless
    // asked.
    look.dividerWidthPercent = 0.0f;
    look.tabShape = true;
    rec = recordPaint (button);
    const auto backdrop = rec.fills (juce::Colour (ZLPlainButtonLAF::tabBackdropColour));
    ASSERT_EQ (backdrop.size(), 1u);
    EXPECT_EQ (backdrop[0].bounds, juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 50.0f));
    fill = rec.fills (look.backgroundOffColour);
    ASSERT_EQ (fill.size(), 1u);
    // Both insets are shares of the width: 0.3 % of 200 is 0.6, and 0.5 % is 1, which puts the
    // right edge at 199.
    EXPECT_NEAR (fill[0].bounds.getX(), 0.6f, 1.0e-4f);
    EXPECT_NEAR (fill[0].bounds.getRight(), 199.0f, 1.0e-4f);
    EXPECT_TRUE (fill[0].shape.contains (0.8f, 0.2f));
    EXPECT_TRUE (fill[0].shape.contains (198.8f, 0.2f));

    // Corners of 11 % of the height (5.5 px) where asked; the bottom stays square.
    look.roundTopLeft = true;
    rec = recordPaint (button);
    fill = rec.fills (look.backgroundOffColour);
    // The arc's centre is (0.6 + 5.5, 5.5), so this point is 5.1 px off on both axes, about 7.2 px
    // away and beyond the radius.
    EXPECT_FALSE (fill[0].shape.contains (1.0f, 0.4f));
    EXPECT_TRUE (fill[0].shape.contains (198.8f, 0.2f));
    EXPECT_TRUE (fill[0].shape.contains (0.8f, 49.8f));
    // Cleared so that the right corner is tested alone, showing that the two flags work
    // independently.
    look.roundTopLeft = false;
    look.roundTopRight = true;
    rec = recordPaint (button);
    fill = rec.fills (look.backgroundOffColour);
    EXPECT_TRUE (fill[0].shape.contains (0.8f, 0.2f));
    EXPECT_FALSE (fill[0].shape.contains (198.6f, 0.4f));
}

// Runs the look on another button class, toggled on, so the "on" background must fill the whole
// 100 x 40 area and the divider must still appear once.
TEST (PlainButtonLook, DrawableButtonsGetTheSameBackground)
{
    ZLPlainButtonLAF look;
    look.backgroundOnColour = juce::Colour (0xff611e3e);
    juce::DrawableButton button ("b", juce::DrawableButton::ImageFitted);
    button.setLookAndFeel (&look);
    button.setSize (100, 40);
    button.setToggleState (true, juce::dontSendNotification);

    const auto rec = recordPaint (button);
    const auto fill = rec.fills (look.backgroundOnColour);
    ASSERT_EQ (fill.size(), 1u);
    EXPECT_EQ (fill[0].bounds, juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 40.0f));
    EXPECT_EQ (rec.fills (look.dividerColour).size(), 1u);
    button.setLookAndFeel (nullptr);
}
