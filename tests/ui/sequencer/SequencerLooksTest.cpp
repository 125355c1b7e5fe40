/*
 * Draws the sequencer's looks and value sliders off screen and checks colours, shapes and texts
 * without building a panel. Two techniques are used: a paint recording, whose fills and glyphs are
 * counted by colour, and a plain image, whose pixels are read back. Components do not own the look
 * set on them, so a test that attaches one sets it back to nullptr when done. The last test needs
 * no drawing: it asks the sliders for their texts and sends wheel events to one.
 */
#include "SequencerTestSupport.h"
#include "support/PaintRecorder.h"
#include "ui/sequencer/GategridDivisionSlider.h"
#include "ui/sequencer/GategridRandomButtonLAF.h"
#include "ui/sequencer/GategridRateComboLAF.h"
#include "ui/sequencer/LinkRandomizersButtonLAF.h"
#include "ui/sequencer/OctaveValueSlider.h"
#include "ui/sequencer/PitchRangeLockButtonLAF.h"
#include "ui/sequencer/RootScaleLAF.h"
#include "ui/sequencer/SequencerTextButtonLAF.h"
#include "ui/sequencer/ZLSequencerPanelHelpers.h"

#include <gtest/gtest.h>

using namespace kestro::test;

namespace
{
struct SequencerLooksTest : ::testing::Test
{
    ImageCacheHold images;
    // Looks receive the address of this value, so it lives in the fixture, which outlives the
    // looks created inside a test body.
    float fontScale = 12.0f;

    // What the look's background draws for a button, as pixels.
    static juce::Image background (juce::LookAndFeel& look, juce::Button& button, bool down)
    {
        // The image starts cleared, so a pixel with alpha 0 means that the look drew nothing
        // there.
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        // The colour argument is left at its transparent default, so what appears comes from the
        // look's own choice. Calling the look directly also leaves out the button's text.
        look.drawButtonBackground (g, button, {}, false, down);
        return image;
    }
};

// Counts value changes.
struct ChangeCount : juce::Slider::Listener
{
    int changes = 0;
    void sliderValueChanged (juce::Slider*) override { ++changes; }
};
} // namespace

TEST_F (SequencerLooksTest, TextButtonsFillTheirColourWithTheChosenRoundCorners)
{
    SequencerTextButtonLAF leftHalf (&fontScale, true, false, 34.85f);
    juce::TextButton button ("LOCK");
    button.setSize (60, 20);
    button.setLookAndFeel (&leftHalf);
    // All three colours are made transparent to force the fallbacks, one for the fill and one for
    // the text.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::transparentBlack);

    auto recording = recordPaint (button);
    const auto fills = recording.fills (juce::Colour (0xFF252835u));
    ASSERT_EQ (fills.size(), 1u) << "fully transparent colours fall back to the default fill";
    // The two probes sit a tenth of a pixel from the top corners of the 60 x 20 button, where even
    // a small radius would exclude them.
    EXPECT_TRUE (fills[0].shape.contains (59.9f, 0.1f)) << "the right corners stay square";
    EXPECT_FALSE (fills[0].shape.contains (0.1f, 0.1f)) << "the left corners are round";
    EXPECT_EQ (recording.glyphs (juce::Colour (0xFF787EA5u)).size(), 4u) << "off text falls back to the caption colour";

    // The text-only colour draws no background, but the text.
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF21232Du));
    // This colour is opaque and still yields no fill, because the look treats it as a marker for
    // text-only buttons.
    recording = recordPaint (button);
    for (const auto& op : recording.ops)
        EXPECT_EQ (op.kind, PaintRecording::Op::Kind::glyph);
    // Without this count the loop above would also pass on an empty recording.
    EXPECT_EQ (recording.allGlyphs().size(), 4u);
    button.setLookAndFeel (nullptr);
}

TEST_F (SequencerLooksTest, CaptionedValuesAndTheLinkCaption)
{
    RootScaleLAF rootLook (&fontScale);
    juce::TextButton scale ("Dorian");
    scale.setSize (80, 30);
    scale.setLookAndFeel (&rootLook);
    scale.setColour (juce::TextButton::textColourOffId, juce::Colours::transparentBlack);
    // "Dorian" has six letters, so a second pass over the text would give 12 glyphs.
    EXPECT_EQ (recordPaint (scale).glyphs (juce::Colour (0xFFC9CCDBu)).size(), 6u)
        << "a transparent text colour reads in the value colour, drawn once";
    scale.setLookAndFeel (nullptr);

    OctaveValueSlider octave;
    // The slider's caption is taken from its component ID. Caption and value both have three
    // glyphs here, so the colour is what tells them apart.
    octave.setComponentID ("OCT");
    octave.setRange (-24.0, 24.0, 12.0);
    octave.setValue (12.0);
    octave.setSize (50, 40);
    octave.setLookAndFeel (&rootLook);
    const auto recording = recordPaint (octave);
    EXPECT_EQ (recording.glyphs (juce::Colour (0xFFC9CCDBu)).size(), 3u) << "+12";
    EXPECT_EQ (recording.glyphs (juce::Colour (0xFFA2A7C5u)).size(), 3u) << "OCT in the lighter caption colour";
    octave.setLookAndFeel (nullptr);

    LinkRandomizersButtonLAF linkLook;
    // The button's own text would give 12 glyphs, while RANDOM LINK gives 10 because the space
    // draws none.
    juce::TextButton link ("anything else");
    link.setSize (120, 24);
    link.setLookAndFeel (&linkLook);
    link.setClickingTogglesState (true);
    EXPECT_EQ (recordPaint (link).glyphs (juce::Colour (0xFFA2A7C5u)).size(), 10u) << "RANDOM LINK, not the button's text";
    link.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (recordPaint (link).glyphs (juce::Colour (0xFF94CDFAu)).size(), 10u);
    link.setLookAndFeel (nullptr);
}

TEST_F (SequencerLooksTest, APressedLockIsLighterUnlessOn)
{
    PitchRangeLockButtonLAF look;
    juce::TextButton lock ("L");
    lock.setSize (20, 20);
    lock.setClickingTogglesState (true);
    // The toggle state is not an argument: the look reads it from the button, so the same call
    // gives another colour once the lock is on.
    const auto centre = [&] (bool down) { return background (look, lock, down).getPixelAt (10, 10); };

    EXPECT_EQ (centre (false), juce::Colour (0xFF373B4Eu));
    // For the red channel, 0x37 is 55 and 255 - 200 * 0.9433963 = 66.3, which truncates to 66, or
    // 0x42.
    EXPECT_EQ (centre (true), juce::Colour (0xFF424658u)) << "255 - (255 - c) * 0.9433963, truncated";
    lock.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (centre (false), juce::Colour (0xFF745C74u));
    EXPECT_EQ (centre (true), juce::Colour (0xFF745C74u));
}

TEST_F (SequencerLooksTest, RateMenuRowsMarkTheTickedAndTheHighlightedActiveItem)
{
    GategridRateComboLAF look (&fontScale);
    const juce::Rectangle<int> area (0, 0, 100, 40);
    // Draws one menu row into a cleared image and samples a pixel near its left edge at half
    // height. The varied flags are active, highlighted and ticked; separator and submenu stay off.
    const auto row = [&] (bool active, bool highlighted, bool ticked)
    {
        juce::Image image (juce::Image::ARGB, 100, 40, true);
        juce::Graphics g (image);
        look.drawPopupMenuItem (g, area, false, active, highlighted, ticked, false, "1/8", {}, nullptr, nullptr);
        return image.getPixelAt (10, 20);
    };
    EXPECT_EQ (row (true, false, true), juce::Colour (0xFF4C526Bu));
    EXPECT_EQ (row (true, true, false), juce::Colour (0xFF373B4Eu));
    EXPECT_EQ (row (false, true, false).getAlpha(), 0) << "an inactive highlighted item has no background";
    EXPECT_EQ (row (true, false, false).getAlpha(), 0);

    int width = 0, height = 0;
    look.getIdealPopupMenuItemSize ("1/8", false, 0, width, height);
    EXPECT_EQ (juce::Point<int> (width, height), juce::Point<int> (60, 36));
}

TEST_F (SequencerLooksTest, TheRandomButtonDarkensWhileHeld)
{
    GategridRandomButtonLAF look;
    juce::TextButton button;
    button.setSize (180, 180);
    EXPECT_NEAR (background (look, button, false).getPixelAt (90, 90).getRed(), 74, 1) << "the middle of 84 to 64";
    // The limit of 73 is the lower end of the tolerance for the released button, so the two states
    // cannot overlap.
    EXPECT_LT (background (look, button, true).getPixelAt (90, 90).getRed(), 73);
    // A point 2 pixels in from the corner is about 124 pixels from the centre, well outside a
    // circle of radius 90.
    EXPECT_EQ (background (look, button, false).getPixelAt (2, 2).getAlpha(), 0) << "round";
}

TEST_F (SequencerLooksTest, OctaveAndDivisionTextsAndTheOctaveWheel)
{
    OctaveValueSlider octave;
    octave.setRange (-24.0, 24.0, 12.0);
    EXPECT_EQ (octave.getTextFromValue (12.0), "+12");
    EXPECT_EQ (octave.getTextFromValue (0.0), "0");
    EXPECT_EQ (octave.getTextFromValue (-24.0), "-24");

    GategridDivisionSlider division;
    // The slider's value is an index, not a block count: 0 reads 4, 1 reads 8 and 2 reads 16. An
    // index past the end, such as 7, reads like the last one.
    EXPECT_EQ (division.getTextFromValue (1.0), "8");
    EXPECT_EQ (division.getTextFromValue (0.0), "4");
    EXPECT_EQ (division.getTextFromValue (7.0), "16");

    // Positions matter as well as values: the panel selects a rate by item index, so index 4
    // stands for note length 5.
    EXPECT_EQ (ZL::getRateNoteLengths(), (std::vector<int>{0, 1, 2, 3, 5, 7, 9, 11, 13}));

    ChangeCount count;
    octave.addListener (&count);
    // Set silently, so the listener's count starts from 0 before the first wheel event.
    octave.setValue (12.0, juce::dontSendNotification);
    juce::MouseWheelDetails wheel{};
    // The delta is small on purpose: it must still move a whole interval, from 12 to 24.
    wheel.deltaY = 0.1f;
    octave.mouseWheelMove (eventAt (octave, {}), wheel);
    EXPECT_EQ (octave.getValue(), 24.0) << "one notch is one octave";
    EXPECT_EQ (count.changes, 1);
    octave.mouseWheelMove (eventAt (octave, {}), wheel);
    EXPECT_EQ (octave.getValue(), 24.0);
    EXPECT_EQ (count.changes, 1) << "at the top nothing is sent";
    octave.removeListener (&count);
}
