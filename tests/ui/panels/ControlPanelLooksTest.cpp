/*
 * Checks the button looks of the control panel by painting each button into a recording and
 * querying it for fills and glyphs by colour. A test sets percentages, properties and the toggle
 * or held state first and then records, since a recording shows the state at the moment of
 * painting. Icon and text geometry is read back from the component's properties after the paint,
 * while colours, font heights and bounds come from the recorded operations.
 */
#include "support/PaintRecorder.h"
#include "ui/look/ZLFonts.h"
#include "ui/panels/ControlDrawableButton.h"
#include "ui/panels/DiceButtonLAF.h"
#include "ui/panels/DiceModeButtonLAF.h"
#include "ui/panels/EditRiffButtonLAF.h"
#include "ui/widgets/ZLDrawableButton.h"

#include <gtest/gtest.h>

using kestro::test::recordPaint;

namespace
{
const juce::Colour blue (0xFFA1D6FF);
const juce::Colour grey (0xFFC9CCDB);
const juce::Colour ownBackground (0xFF2E3142);

// A property that was not set reads as 0, because a void var converts to 0.0, so it fails against
// a nonzero expectation.
double property (const juce::Component& c, const char* key)
{
    return (double) c.getProperties()[key];
}

/** A strip button as the panel sets it up, drawn by the dice-mode look. */
struct ModeButton
{
    ModeButton (const char* name, bool toggles, int w, int h)
        : button (name)
    {
        button.setLookAndFeel (&look);
        button.setClickingTogglesState (toggles);
        // Set whatever the button's name is, so an icon is drawn by default; the icon test
        // overrides it after construction.
        button.getProperties().set ("ctrlIconName", "createDefault");
        button.setSize (w, h);
    }
    ~ModeButton() { button.setLookAndFeel (nullptr); }

    // Declared before the button: members are destroyed in reverse order, so the look outlives the
    // button that points to it.
    DiceModeButtonLAF look;
    ControlDrawableButton button;
};
} // namespace

TEST (ControlPanelLooks, ButtonPublishesWhereItsIconAndTextGo)
{
    struct Case
    {
        int w, h;
        float iconX, iconSize, gap, textWidth, font, textY;
        double x, y, side, textStart, width, yOffset;
    };
    // Horizontal values are percentages of the width, icon size and text offset of the height.
    // Second row, 200 x 30: icon x is 12.5 % of 200 = 25, its side 36.3 % of 30 = 10.89, its y (30
    // - 10.89) / 2 = 9.555. The text starts at 25 + 10.89 + 12 % of 200 = 59.89, is 56 % of 200 =
    // 112 wide and is offset by 3 % of 30 = 0.9.
    const Case cases[] = {
        {100, 40, 8.0f, 50.0f, 2.0f, 48.0f, 38.0f, 0.0f, 8.0, 10.0, 20.0, 30.0, 48.0, 0.0},
        {200, 30, 12.5f, 36.3f, 12.0f, 56.0f, 38.0f, 3.0f, 25.0, 9.555, 10.89, 59.89, 112.0, 0.9},
        {80, 80, 0.0f, 100.0f, 2.0f, 48.0f, 30.0f, 0.0f, 0.0, 0.0, 80.0, 81.6, 38.4, 0.0},
    };

    for (const auto& c : cases)
    {
        ModeButton b ("CREATE", true, c.w, c.h);
        b.button.setIconXPercent (c.iconX);
        b.button.setIconSizePercent (c.iconSize);
        b.button.textGapPercent = c.gap;
        b.button.textWidthPercent = c.textWidth;
        b.button.fontPercentOfHeight = c.font;
        b.button.textYOffsetPercent = c.textY;
        recordPaint (b.button);

        const auto& p = b.button;
        EXPECT_NEAR (property (p, "ctrlIconX"), c.x, 1.0e-3) << c.w;
        EXPECT_NEAR (property (p, "ctrlIconY"), c.y, 1.0e-3) << c.w;
        EXPECT_NEAR (property (p, "ctrlIconW"), c.side, 1.0e-3) << c.w;
        EXPECT_NEAR (property (p, "ctrlIconH"), c.side, 1.0e-3) << c.w;
        EXPECT_NEAR (property (p, "ctrlTextStartX"), c.textStart, 1.0e-3) << c.w;
        EXPECT_NEAR (property (p, "ctrlTextWidth"), c.width, 1.0e-3) << c.w;
        EXPECT_NEAR (property (p, "ctrlFontPOH"), c.font, 1.0e-3) << c.w;
        EXPECT_NEAR (property (p, "ctrlTextYOffset"), c.yOffset, 1.0e-3) << c.w;
        EXPECT_EQ (b.button.getImageBounds(), juce::Rectangle<float> ((float) c.x, (float) c.y, (float) c.side,
                                                                      (float) c.side));
    }
}

TEST (ControlPanelLooks, ModeButtonsAreBlueWhileActive)
{
    struct Case
    {
        const char* name;
        bool toggles, toggledOn, heldDown;
        juce::Colour expected;
    };
    // A toggling button is blue by its toggle state alone, so holding REMIX down while it is off
    // leaves it grey. INSTANT has no toggle state to show and is blue just while it is held.
    const Case cases[] = {
        {"CREATE", true, true, false, blue},     {"REMIX", true, false, false, grey},
        {"REMIX", true, false, true, grey},      {"INSTANT", false, false, false, grey},
        {"INSTANT", false, false, true, blue},
    };

    for (const auto& c : cases)
    {
        ModeButton b (c.name, c.toggles, 120, 30);
        b.button.setToggleState (c.toggledOn, juce::dontSendNotification);
        if (c.heldDown)
            b.button.setState (juce::Button::buttonDown);

        const auto recording = recordPaint (b.button);
        EXPECT_FALSE (recording.glyphs (c.expected).empty()) << c.name;
        // Equal counts mean that no glyph was drawn in another colour.
        EXPECT_EQ (recording.allGlyphs().size(), recording.glyphs (c.expected).size()) << c.name;
        EXPECT_FALSE (recording.fills (c.expected).empty()) << c.name << ": the icon takes the text colour";
    }
}

TEST (ControlPanelLooks, OnlyAnActiveButtonWithoutTheSharedWellDrawsItsOwnBackground)
{
    for (const bool shared : {false, true})
        for (const bool on : {false, true})
        {
            ModeButton b ("CREATE", true, 120, 30);
            b.button.getProperties().set ("usesSharedDiceToggleBackground", shared);
            b.button.setToggleState (on, juce::dontSendNotification);

            // The background is recognised by its colour, so the icon's fills do not count here.
            // Of the four combinations, just on without the shared well may yield one.
            const auto backgrounds = recordPaint (b.button).fills (ownBackground);
            if (on && !shared)
            {
                // Stops the test here on a wrong count, because the next line indexes the first
                // element.
                ASSERT_EQ (backgrounds.size(), 1u);
                EXPECT_EQ (backgrounds[0].bounds, juce::Rectangle<float> (0.0f, 0.0f, 120.0f, 30.0f));
            }
            else
            {
                EXPECT_TRUE (backgrounds.empty()) << shared << on;
            }
        }
}

TEST (ControlPanelLooks, IconNeedsANameAndASize)
{
    struct Case
    {
        const char* icon;
        float size;
        bool drawn;
    };
    for (const auto& c : {Case{"createDefault", 50.0f, true}, Case{"createDefault", 0.0f, false}, Case{"", 50.0f, false}})
    {
        ModeButton b ("CREATE", true, 120, 30);
        b.button.getProperties().set ("ctrlIconName", c.icon);
        b.button.setIconSizePercent (c.size);
        // The button is off, so its icon would be grey. The grey label does not interfere, because
        // text is recorded as glyphs and not as fills.
        const auto icon = recordPaint (b.button).fills (grey);
        EXPECT_EQ (!icon.empty(), c.drawn) << c.icon << " " << c.size;
        if (!icon.empty())
        {
            // An icon may consist of several fills, so their union is compared; the 0.01 px margin
            // absorbs float rounding.
            EXPECT_TRUE (b.button.getImageBounds().expanded (0.01f).contains (
                kestro::test::PaintRecording::unionOf (icon)));
        }
    }
}

TEST (ControlPanelLooks, LabelFontShrinksToFitButNotBelowTwentyEightPercent)
{
    struct Case
    {
        int width;
        float textWidthPercent;
        float expectedHeight;
    };
    // 50 pixels high: 38 % is 19 px, the floor 28 % is 14 px.
    const Case cases[] = {{1000, 48.0f, 19.0f}, {30, 48.0f, 14.0f}};

    for (const auto& c : cases)
    {
        ModeButton b ("CREATE", true, c.width, 50);
        b.button.textWidthPercent = c.textWidthPercent;
        const auto glyphs = recordPaint (b.button).allGlyphs();
        ASSERT_FALSE (glyphs.empty());
        EXPECT_NEAR (glyphs[0].fontHeight, c.expectedHeight, 0.01f) << c.width;
    }

    // In between the font stops shrinking as soon as the word fits.
    const auto fullWidth = ZLFonts::getMainFont (19.0f, 0.1f).getStringWidthFloat ("CREATE");
    // Makes 48 % of the button's width equal to 85 % of the word's width at 19 px. Scaling the
    // font to fit would give about 0.85 * 19 = 16.15 px, clear of both the floor and the full
    // size.
    ModeButton b ("CREATE", true, juce::roundToInt (0.85f * fullWidth / 0.48f), 50);
    const auto fitted = recordPaint (b.button).allGlyphs();
    ASSERT_FALSE (fitted.empty());
    EXPECT_GT (fitted[0].fontHeight, 14.0f);
    EXPECT_LT (fitted[0].fontHeight, 19.0f);
}

TEST (ControlPanelLooks, DiceDiscsAndRimDarkenWhileHeld)
{
    DiceButtonLAF look;
    ControlDrawableButton dice ("dice");
    dice.setLookAndFeel (&look);
    dice.setSize (180, 180); // one design unit per pixel

    struct Case
    {
        bool down;
        juce::Colour innerTop, innerBottom, rimTop, rimBottom;
    };
    // Held colours are about 96 % of the resting ones in each channel: the inner top's red goes
    // from 0x63 (99) to 0x5F (95).
    const Case cases[] = {{false, juce::Colour (0xFF636984), juce::Colour (0xFF4C526B), juce::Colour (0xFF7981A2),
                           juce::Colour (0xFF555B76)},
                          {true, juce::Colour (0xFF5F647E), juce::Colour (0xFF494E66), juce::Colour (0xFF747C9B),
                           juce::Colour (0xFF515771)}};

    for (const auto& c : cases)
    {
        dice.setState (c.down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        const auto recording = recordPaint (dice);

        std::vector<kestro::test::PaintRecording::Op> gradients;
        // A flat fill has a transparent gradientStart and is skipped. The order of painting is
        // kept, so the indices below stand for outer disc, inner disc and rim.
        for (const auto& op : recording.ops)
            if (op.kind == kestro::test::PaintRecording::Op::Kind::fill && !op.gradientStart.isTransparent())
                gradients.push_back (op);
        ASSERT_EQ (gradients.size(), 3u) << "outer disc, inner disc, rim";

        // The outer disc is compared with fixed colours in both passes: holding the button must
        // not change it.
        EXPECT_EQ (gradients[0].gradientStart, juce::Colour (0xFF43485F));
        EXPECT_EQ (gradients[0].gradientEnd, juce::Colour (0xFF3C4055));
        EXPECT_NEAR (gradients[0].bounds.getWidth(), 174.16f, 0.01f);
        EXPECT_EQ (gradients[1].gradientStart, c.innerTop) << c.down;
        EXPECT_EQ (gradients[1].gradientEnd, c.innerBottom) << c.down;
        EXPECT_NEAR (gradients[1].bounds.getWidth(), 141.0f, 0.01f);
        EXPECT_EQ (gradients[2].gradientStart, c.rimTop) << c.down;
        EXPECT_EQ (gradients[2].gradientEnd, c.rimBottom) << c.down;
        // The rim spans the same 141 px as the inner disc. A 2 px stroke centred on the disc's
        // edge would measure 143.
        EXPECT_NEAR (gradients[2].bounds.getWidth(), 141.0f, 0.05f) << "a 2 px rim inside the inner disc";
    }
    dice.setLookAndFeel (nullptr);
}

TEST (ControlPanelLooks, EditButtonRecoloursItsIconAndWordWhileHeld)
{
    EditRiffButtonLAF look;
    ZLDrawableButton edit ("editRiff", juce::DrawableButton::ImageFitted);
    edit.setLookAndFeel (&look);
    edit.setSize (100, 30);
    // The icon's side is 10.92 px, centred in the 30 px height: (30 - 10.92) / 2 = 9.54.
    const juce::Rectangle<float> iconSquare (13.5f, 9.54f, 10.92f, 10.92f);

    for (const bool down : {false, true})
    {
        edit.setState (down ? juce::Button::buttonDown : juce::Button::buttonNormal);
        const auto recording = recordPaint (edit);
        const auto colour = down ? blue : grey;

        const auto glyphs = recording.glyphs (colour);
        EXPECT_EQ (glyphs.size(), 4u) << "EDIT";
        // The word begins 20 px after the icon's right edge, at 13.5 + 10.92 + 20 = 44.42. Half a
        // pixel of tolerance allows for glyph bounds that reach slightly left of the text origin.
        EXPECT_GE (kestro::test::PaintRecording::unionOf (glyphs).getX(), 13.5f + 10.92f + 20.0f - 0.5f);
        const auto icon = recording.fills (colour);
        ASSERT_FALSE (icon.empty()) << down;
        // The icon is fitted into the square and need not fill it, so containment is checked and
        // not equality.
        EXPECT_TRUE (iconSquare.expanded (0.5f).contains (kestro::test::PaintRecording::unionOf (icon))) << down;
    }
    edit.setLookAndFeel (nullptr);
}
