/*
 * Checks ZLDrawableButton by setting its public fields, painting it into a recording or driving it
 * with a mouse, and comparing what was painted or called with worked numbers. The geometry tests
 * share one model: a square as high as the button is centred across its width, and both the image
 * and the rounded background are placed from that square. The image rectangle is tested twice,
 * once as computed and once as painted, so that the two cannot drift apart. The last two tests
 * cover the background request made to the look and feel, and the order of the mouse callbacks
 * around a click.
 */
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/widgets/ZLDrawableButton.h"

#include <gtest/gtest.h>

using kestro::test::recordPaint;
using Kind = kestro::test::PaintRecording::Op::Kind;

namespace
{
// Tests find the image's fills in a recording by this colour, so it must differ from every
// background colour used in the same test.
const juce::Colour imageColour (0xFF12AB34);

// A plain square image, so that where the framework places it can be read from the paint.
std::unique_ptr<juce::Drawable> squareImage()
{
    auto image = std::make_unique<juce::DrawablePath>();
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    image->setPath (p);
    image->setFill (imageColour);
    return image;
}
} // namespace

// The image rectangle is worked out from the size, the inset in percent of the square's side, and
// offsets in percent of the button's own width and height.
TEST (DrawableButton, ImageBoundsFollowInsetAndOffsets)
{
    struct Case
    {
        int w, h, inset;
        float offsetX, offsetY;
        juce::Rectangle<float> expected;
    };

    // First row: the 50 px square starts at (100 - 50) / 2 = 25, the inset is 38 % of 50 = 19, so
    // the image starts at 25 + 19 = 44 and is 50 - 38 = 12 wide. The third row is narrower than
    // high, yet the side is still the height of 60. An inset of 70 % moves the origin on to 60 but
    // holds the size at zero instead of letting it go negative. Offsets of 10 % and 20 % on 100 x
    // 50 both shift by 10 px.
    const Case cases[] = {
        {100, 50, 38, 0.0f, 0.0f, {44.0f, 19.0f, 12.0f, 12.0f}},
        {101, 50, 38, 0.0f, 0.0f, {44.0f, 19.0f, 12.0f, 12.0f}},        // (w - h) / 2 is whole pixels
        {41, 60, 38, 0.0f, 0.0f, {-9.0f + 22.8f, 22.8f, 14.4f, 14.4f}}, // halves toward zero
        {100, 50, 50, 0.0f, 0.0f, {50.0f, 25.0f, 0.0f, 0.0f}},
        {100, 50, 70, 0.0f, 0.0f, {60.0f, 35.0f, 0.0f, 0.0f}},
        {100, 50, 38, 10.0f, 20.0f, {54.0f, 29.0f, 12.0f, 12.0f}},
        {100, 50, 0, -5.0f, 0.0f, {20.0f, 0.0f, 50.0f, 50.0f}},
        {40, 40, 34, 0.0f, 0.0f, {13.6f, 13.6f, 12.8f, 12.8f}},
    };

    for (const auto& c : cases)
    {
        // A fresh button for each row keeps the inset and offsets of one case out of the next.
        ZLDrawableButton button ("b", juce::DrawableButton::ImageFitted);
        button.setSize (c.w, c.h);
        button.imageInsetPercent = c.inset;
        button.imageOffsetXPercent = c.offsetX;
        button.imageOffsetYPercent = c.offsetY;
        const auto r = button.getImageBounds();
        EXPECT_NEAR (r.getX(), c.expected.getX(), 1.0e-4f) << c.w << "x" << c.h << " inset " << c.inset;
        EXPECT_NEAR (r.getY(), c.expected.getY(), 1.0e-4f) << c.w << "x" << c.h << " inset " << c.inset;
        EXPECT_NEAR (r.getWidth(), c.expected.getWidth(), 1.0e-4f)
            << c.w << "x" << c.h << " inset " << c.inset;
        EXPECT_NEAR (r.getHeight(), c.expected.getHeight(), 1.0e-4f)
            << c.w << "x" << c.h << " inset " << c.inset;
    }
}

// Paints a real image, because getImageBounds() alone does not show that the framework uses its
// result. The 10 x 10 picture has to be scaled up to the 12 x 12 rectangle of the first row above.
TEST (DrawableButton, TheFrameworkDrawsTheImageIntoTheImageBounds)
{
    ZLDrawableButton button ("b", juce::DrawableButton::ImageFitted);
    const auto image = squareImage();
    button.setImages (image.get());
    button.setSize (100, 50);

    const auto rec = recordPaint (button);
    const auto fills = rec.fills (imageColour);
    ASSERT_FALSE (fills.empty());
    // The union of the fills is compared, so the result does not depend on how many pieces the
    // drawable is painted in.
    EXPECT_EQ (kestro::test::PaintRecording::unionOf (fills),
               juce::Rectangle<float> (44.0f, 19.0f, 12.0f, 12.0f));
}

TEST (DrawableButton, OpaqueBackgroundIsACentredRoundedSquare)
{
    ZLDrawableButton button ("b", juce::DrawableButton::ImageFitted);
    button.setSize (60, 40);
    button.backgroundColour = juce::Colour (0xFF336699);

    auto rec = recordPaint (button);
    auto fills = rec.fills (button.backgroundColour);
    ASSERT_EQ (fills.size(), 1u);
    // The square is 40 px, the button's height, and starts at (60 - 40) / 2 = 10.
    EXPECT_EQ (fills[0].bounds, juce::Rectangle<float> (10.0f, 0.0f, 40.0f, 40.0f));
    // Corner radius 2.8 (7 % of the square's 40): a point 0.4 in from the corner is cut away, one 1.2 in
    // is filled; a radius taken from another rectangle would get one of them wrong.
    EXPECT_FALSE (fills[0].shape.contains (10.4f, 0.4f));
    // The corner arc has its centre 2.8 px in from both edges. From there the point 1.2 in is 1.6
    // x 1.41 = 2.3 away, inside the radius, while the point 0.4 in is 2.4 x 1.41 = 3.4 away,
    // outside it.
    EXPECT_TRUE (fills[0].shape.contains (11.2f, 1.2f));
    EXPECT_FALSE (fills[0].shape.contains (49.6f, 39.6f));

    // Every basis is resolved against the square, not the button: 20 % of the width is radius 8 (the
    // button's width would give 12).
    button.backgroundCornerSize = {ZLRelativeSize::width, 20.0f};
    rec = recordPaint (button);
    fills = rec.fills (button.backgroundColour);
    ASSERT_EQ (fills.size(), 1u);
    EXPECT_FALSE (fills[0].shape.contains (11.0f, 1.0f));
    // With radius 8 this point is 5.5 x 1.41 = 7.8 from the arc's centre and so just inside; with
    // radius 12 it would be 13.4 away and cut off.
    EXPECT_TRUE (fills[0].shape.contains (12.5f, 2.5f));

    // An unknown basis gives square corners.
    button.backgroundCornerSize = {9, 25.0f};
    // Had the 25 % been resolved, the radius would be 10 and the point 0.2 px in from the corner
    // would be cut away.
    rec = recordPaint (button);
    fills = rec.fills (button.backgroundColour);
    ASSERT_EQ (fills.size(), 1u);
    EXPECT_TRUE (fills[0].shape.contains (10.2f, 0.2f));
}

// JUCE picks another background colour for a toggled DrawableButton, so the toggle is on here to
// show that this colour does not come through either. No image is set, which leaves the background
// as the only thing that could be visible.
TEST (DrawableButton, NoBackgroundFillWhenTransparentOrToggledOn)
{
    ZLDrawableButton button ("b", juce::DrawableButton::ImageFitted);
    button.setSize (60, 40);
    button.backgroundColour = juce::Colour (0x00FF0000);
    button.setToggleState (true, juce::dontSendNotification);

    const auto rec = recordPaint (button);
    for (const auto& op : rec.ops)
        EXPECT_EQ (op.colour.getAlpha(), 0) << "a visible fill over " << op.bounds.toString();
}

TEST (DrawableButton, ButtonOnBackgroundStylesAskTheLookForTheBackground)
{
    // Stands in for the look and feel and notes the colour it was last asked to draw, together
    // with the number of requests.
    struct Look : juce::LookAndFeel_V4
    {
        juce::Colour asked;
        int calls = 0;
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& colour, bool,
                                   bool) override
        {
            asked = colour;
            ++calls;
        }
    } look;

    for (auto style :
         {juce::DrawableButton::ImageOnButtonBackground,
          juce::DrawableButton::ImageOnButtonBackgroundOriginalSize, juce::DrawableButton::ImageFitted})
    {
        ZLDrawableButton button ("b", style);
        button.setLookAndFeel (&look);
        button.setSize (60, 40);
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF010203));
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xFF040506));
        // The count starts again for each style, but the noted colour does not: in the ImageFitted
        // round it still holds the value from the round before, so it is read only where a call is
        // expected.
        look.calls = 0;
        recordPaint (button);
        const auto expectCalls = style == juce::DrawableButton::ImageFitted ? 0 : 1;
        EXPECT_EQ (look.calls, expectCalls) << (int) style;
        if (expectCalls == 1)
        {
            EXPECT_EQ (look.asked, juce::Colour (0xFF010203));
        }

        button.setToggleState (true, juce::dontSendNotification);
        recordPaint (button);
        if (expectCalls == 1)
        {
            EXPECT_EQ (look.asked, juce::Colour (0xFF040506));
        }
        // The look is detached while both objects are alive; it is declared outside the loop and
        // so outlives each button.
        button.setLookAndFeel (nullptr);
    }
}

// One log takes all three callbacks, so comparing it checks their order as well as their number.
TEST (DrawableButton, MouseCallbacksSurroundTheClick)
{
    kestro::test::TestWindow window;
    ZLDrawableButton button ("b", juce::DrawableButton::ImageFitted);
    window.show (button, {20, 20, 100, 50});
    kestro::test::MouseDriver mouse (window);

    std::vector<juce::String> events;
    button.onMouseDown = [&] { events.push_back ("down"); };
    button.onClick = [&] { events.push_back ("click"); };
    button.onMouseUp = [&] { events.push_back ("up"); };

    mouse.down (button, {50.0f, 25.0f});
    mouse.up (button, {50.0f, 25.0f});
    EXPECT_EQ (events, (std::vector<juce::String>{"down", "click", "up"}));

    events.clear();
    mouse.down (button, {50.0f, 25.0f});
    // The button is 100 px wide, so x = 250 is outside it. Releasing there cancels the click, but
    // onMouseUp still has to run, or an owner that started something in onMouseDown would never
    // end it.
    mouse.drag (button, {250.0f, 25.0f});
    mouse.up (button, {250.0f, 25.0f});
    EXPECT_EQ (events, (std::vector<juce::String>{"down", "up"}));

    // A button that fires on mouse-down clicks before onMouseDown is told.
    events.clear();
    button.setTriggeredOnMouseDown (true);
    mouse.click (button, {50.0f, 25.0f});
    EXPECT_EQ (events, (std::vector<juce::String>{"click", "down", "up"}));
}
