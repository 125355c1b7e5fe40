// The default look: pill text buttons, text fonts, title bar and tooltips.

#include "FontsSettingsScope.h"

#include "ui/look/ZLDefaultLAF.h"
#include "ui/look/ZLFonts.h"

#include <gtest/gtest.h>

namespace
{
// Counts the fully opaque pixels of each colour.
std::map<juce::uint32, int> opaqueColours (const juce::Image& image)
{
    // Antialiased edges on a clear image are partly transparent and skipped, so a shape in one
    // flat colour gives a map with one entry.
    std::map<juce::uint32, int> colours;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (auto c = image.getPixelAt (x, y); c.getAlpha() == 255)
                ++colours[c.getARGB()];

    return colours;
}

class DefaultLAFTest : public ::testing::Test
{
protected:
    // No enlargement, so the font heights expected below are the plain ones. Declared before the
    // look, it stays in force for as long as the look lives.
    kestro::test::FontsSettingsScope settings{0};
    ZLDefaultLAF look;
};
} // namespace

TEST_F (DefaultLAFTest, TextButtonFontIsTheExtraBoldDisplayFaceAt43Percent)
{
    juce::TextButton button ("b");
    const auto font = look.getTextButtonFont (button, 40);
    // 43 percent of the button height: 40 x 0.43 = 17.2.
    EXPECT_FLOAT_EQ (font.getHeight(), 17.2f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.1f);
    // Only the typeface is compared here, so the height of 10 asked for does not matter.
    EXPECT_EQ (font.getTypefacePtr(), ZLFonts::getDisplayFontExtraBold (10.0f, 0.1f).getTypefacePtr());
}

TEST_F (DefaultLAFTest, ButtonBackgroundIsAPillThatDarkensWhenDown)
{
    juce::TextButton button ("b");
    button.setSize (120, 40);

    for (const bool down : {false, true})
    {
        juce::Image image (juce::Image::ARGB, 120, 40, true);
        {
            // The inner block ends the Graphics before any pixel is read, so the drawing is
            // complete by then.
            juce::Graphics g (image);
            // The highlighted flag is true in both rounds, so the change of colour comes from the
            // down flag alone.
            look.drawButtonBackground (g, button, juce::Colours::red, true, down);
        }

        const auto expected = down ? 0xFF262B35u : 0xFF252835u;
        EXPECT_EQ (image.getPixelAt (60, 20).getARGB(), expected);
        EXPECT_EQ (image.getPixelAt (3, 20).getARGB(), expected); // the round end reaches the edge
        // With round ends of radius 20 centred at (20, 20), this pixel lies about 26 away and so
        // outside the pill.
        EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);        // corners stay clear
        EXPECT_EQ (image.getPixelAt (118, 38).getAlpha(), 0);
        EXPECT_EQ (opaqueColours (image).size(), 1u); // neither the given colour nor an outline
    }
}

TEST_F (DefaultLAFTest, ButtonTextIsLitWhenToggledOnOrDown)
{
    struct Case
    {
        bool toggled, down;
        juce::uint32 colour;
    };

    // All four combinations: either state alone lights the text, and both together look no
    // different.
    const Case cases[] = {
        {false, false, 0xFF4C4F58},
        {true, false, 0xFFEEEEEE},
        {false, true, 0xFFEEEEEE},
        {true, true, 0xFFEEEEEE},
    };

    for (const auto& c : cases)
    {
        juce::TextButton button ("MIX");
        button.setSize (120, 40);
        button.setToggleState (c.toggled, juce::dontSendNotification);

        juce::Image image (juce::Image::ARGB, 120, 40, true);
        {
            juce::Graphics g (image);
            look.drawButtonText (g, button, false, c.down);
        }

        const auto colours = opaqueColours (image);
        // Shows that some text was drawn, and stops the test before begin() is read from an empty
        // map.
        ASSERT_EQ (colours.size(), 1u) << c.toggled << c.down;
        EXPECT_EQ (colours.begin()->first, c.colour) << c.toggled << c.down;
    }
}

TEST_F (DefaultLAFTest, ButtonTextStaysInsideItsInsetArea)
{
    juce::TextButton button ("A TEXT FAR TOO WIDE FOR THIS BUTTON");
    button.setSize (80, 40);
    juce::Image image (juce::Image::ARGB, 80, 40, true);
    {
        juce::Graphics g (image);
        look.drawButtonText (g, button, false, false);
    }

    // Checks a frame two pixels wide: columns 0, 1, 78 and 79 and rows 0, 1, 38 and 39. Even a
    // faint antialiased pixel there fails.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            if (x < 2 || y < 2 || x >= 78 || y >= 38)
            {
                EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
            }
}

TEST_F (DefaultLAFTest, TextEditorBackgroundUsesTheEditorsColour)
{
    juce::TextEditor editor;
    // Set on the editor itself, so the look has to ask the editor for its colour rather than use
    // one of its own.
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF3C4055));
    juce::Image image (juce::Image::ARGB, 100, 30, true);
    {
        juce::Graphics g (image);
        look.fillTextEditorBackground (g, 100, 30, editor);
    }

    EXPECT_EQ (image.getPixelAt (50, 15).getARGB(), 0xFF3C4055u);
    // The corner stays clear, so the background is not a full rectangle.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}

TEST_F (DefaultLAFTest, TitleBarOfAnInactiveWindow)
{
    // Kept off the desktop: on an X server without a window manager the framework asks for window-manager
    // atoms that do not exist yet and the server ends the process.
    juce::DocumentWindow window ("Kestro 4", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    // The colours checked below hold for an inactive window only.
    ASSERT_FALSE (window.isActiveWindow());

    juce::Image image (juce::Image::ARGB, 400, 30, true);
    {
        juce::Graphics g (image);
        // The last argument asks for the title on the left; the centring check below shows that
        // the look does not follow it.
        look.drawDocumentWindowTitleBar (window, g, 400, 30, 0, 400, nullptr, true);
    }

    const auto colours = opaqueColours (image);
    EXPECT_GT (colours.count (0xFF1C1D25), 0u);
    EXPECT_GT (colours.count (0xFF9398B7), 0u);
    EXPECT_EQ (colours.count (0xFFC9CCDB), 0u);

    // The title is centred.
    int left = 400, right = 0;

    // Finds the outermost columns that differ from the bar colour. The start values are the wrong
    // way round on purpose: if no pixel differs, left stays 400 and right 0, and the assertion
    // below fails.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 400; ++x)
            if (image.getPixelAt (x, y).getARGB() != 0xFF1C1D25u)
                left = juce::jmin (left, x), right = juce::jmax (right, x);

    ASSERT_LT (left, right);
    EXPECT_NEAR ((left + right) / 2.0, 200.0, 3.0);

    // A bar of no width with no title space must leave the image untouched.
    juce::Image untouched (juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g (untouched);
        look.drawDocumentWindowTitleBar (window, g, 0, 30, 0, 0, nullptr, true);
    }
    EXPECT_TRUE (opaqueColours (untouched).empty());
}

TEST_F (DefaultLAFTest, OneLineTooltipIsItsTextPlusTwentyPixels)
{
    const juce::String tip ("Generate a new riff instantly");
    const auto layout = ZLDefaultLAF::layoutTooltipText (tip, juce::Colours::white);
    EXPECT_EQ (layout.getNumLines(), 1);

    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    const auto bounds = look.getTooltipBounds (tip, {100, 100}, screen);
    // The cast drops the fraction after the twenty pixels are added, so the expected size has to
    // be worked out in the same order.
    EXPECT_EQ (bounds.getWidth(), (int) (layout.getWidth() + 20.0f));
    EXPECT_EQ (bounds.getHeight(), (int) (layout.getHeight() + 20.0f));
    EXPECT_EQ (bounds.getPosition(), juce::Point<int> (124, 106)); // right of and below the mouse
}

TEST_F (DefaultLAFTest, TooltipOpensAwayFromTheNearEdgesAndStaysOnScreen)
{
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    const juce::String tip ("Open Settings Panel");

    // left and above say on which side of the mouse the tooltip opens.
    struct Case
    {
        juce::Point<int> mouse;
        bool left, above;
    };

    const Case cases[] = {{{100, 100}, false, false},
                          {{1900, 100}, true, false},
                          {{100, 1070}, false, true},
                          {{1900, 1070}, true, true}};

    for (const auto& c : cases)
    {
        const auto b = look.getTooltipBounds (tip, c.mouse, screen);
        EXPECT_TRUE (screen.contains (b)) << c.mouse.toString();
        // Compared with the flag both ways, so a tooltip that opens to the left when it should not
        // fails too.
        EXPECT_EQ (b.getRight() <= c.mouse.x, c.left) << c.mouse.toString();
        EXPECT_EQ (b.getBottom() <= c.mouse.y, c.above) << c.mouse.toString();

        if (c.left)
        {
            // The gap is 12 pixels on the left, but 24 on the right, as the one-line test above
            // shows.
            EXPECT_EQ (b.getRight(), c.mouse.x - 12);
        }

        if (c.above)
        {
            EXPECT_EQ (b.getBottom(), c.mouse.y - 6);
        }
    }

    // A mouse right at an edge: moved back inside the parent area.
    const auto b = look.getTooltipBounds (tip, {1000, 5}, {900, 0, 300, 200});
    // This area starts at x = 900, so the tooltip has to respect the area's own origin, not only
    // its size.
    EXPECT_TRUE (juce::Rectangle<int> (900, 0, 300, 200).contains (b));
}

TEST_F (DefaultLAFTest, LongTooltipWrapsIntoBalancedLinesAtMost800Wide)
{
    juce::String tip;

    // Forty sentences of 49 characters make 1960, far too many for one line of 800 pixels.
    for (int i = 0; i < 40; ++i)
        tip << "While you are in this mode, riffs are generated. ";

    const auto layout = ZLDefaultLAF::layoutTooltipText (tip, juce::Colours::white);
    // Several lines are needed for the comparison of the first and last line to mean anything.
    ASSERT_GT (layout.getNumLines(), 2);
    EXPECT_LE (layout.getWidth(), 800.0f);

    // Balanced: the last line is not a short remainder.
    const auto& first = layout.getLine (0);
    const auto& last = layout.getLine (layout.getNumLines() - 1);
    EXPECT_GT (last.getLineBoundsX().getLength(), 0.5f * first.getLineBoundsX().getLength());

    const auto bounds = look.getTooltipBounds (tip, {10, 10}, {0, 0, 1920, 1080});
    // The widest text of 800 plus the twenty pixels of the box.
    EXPECT_LE (bounds.getWidth(), 820);
}

TEST_F (DefaultLAFTest, TooltipPaintsItsBoxAndText)
{
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g (image);
        look.drawTooltip (g, "Play / Stop", 200, 40);
    }

    const auto colours = opaqueColours (image);
    EXPECT_GT (colours.count (0xFF2B2B3B), 0u);
    EXPECT_GT (colours.count (0xFFC2C5D4), 0u);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // rounded corners
}

TEST (DefaultLAFScale, PointsAtItsOwnOrTheGivenScale)
{
    // Deriving from the look gives the test access to its scale pointer.
    struct Probe : ZLDefaultLAF
    {
        using ZLDefaultLAF::ZLDefaultLAF;
        float read() const { return *scale; }
    };

    float external = 0.75f;
    const Probe own;
    const Probe shared (&external);
    EXPECT_FLOAT_EQ (own.read(), 1.0f);
    EXPECT_FLOAT_EQ (shared.read(), 0.75f);
    // The look keeps the pointer and not the value, so a later change shows at once. The variable
    // has to outlive the look.
    external = 1.5f;
    EXPECT_FLOAT_EQ (shared.read(), 1.5f);
}
