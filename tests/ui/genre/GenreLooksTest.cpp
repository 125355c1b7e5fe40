/*
 * Paints the genre panel's buttons and combo box off the normal screen path and checks the
 * recorded drawing operations against fixed colours, shapes and glyphs. Each test puts a look on a
 * live component, changes the component's state, records one paint and searches the recording by
 * operation kind or colour. The recording is a snapshot, so a new one is taken after each state
 * change. The looks are locals that the components only refer to, so each test detaches them at
 * its end.
 */
#include "../sequencer/SequencerTestSupport.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/panels/genre/ButtonLAF.h"
#include "ui/panels/genre/PreviewLAF.h"
#include "ui/panels/genre/RootScaleLAF.h"

#include <gtest/gtest.h>

using namespace kestro::test;

namespace
{
using Kind = PaintRecording::Op::Kind;

// Keeps the order of painting, so front() of the result is the first operation of that kind, which
// for a button is its background.
std::vector<PaintRecording::Op> opsOf (const PaintRecording& r, Kind kind)
{
    std::vector<PaintRecording::Op> found;
    for (const auto& op : r.ops)
        if (op.kind == kind)
            found.push_back (op);
    return found;
}

// Whether the first fill of the colour covers the bottom-left corner pixel.
bool squareBottomLeft (const PaintRecording& r, juce::Colour fill, float height)
{
    const auto fills = r.fills (fill);
    // The probe sits one pixel in from the left and bottom, (1, 39) for a height of 40. A rounded
    // corner leaves that point outside the shape and a square one takes it in. No fill in this
    // colour counts as not square.
    return !fills.empty() && fills.front().shape.contains (1.0f, height - 1.0f);
}
} // namespace

TEST (GenreLooks, TextButtonsDimBackgroundAndTextWhenDisabledAndBrightenWhenPressed)
{
    ImageCacheHold images;
    genre::ButtonLAF look;
    juce::TextButton button ("MAKE NEW RIFF");
    button.setLookAndFeel (&look);
    button.setSize (160, 40);

    struct Case
    {
        bool enabled, pressed;
        juce::uint32 fill, text;
    };
    for (const auto& c : {Case{true, false, 0xff252835, 0xffeeeeee}, Case{true, true, 0xff383b47, 0xffeeeeee},
                          Case{false, false, 0x7f252835, 0x7feeeeee}})
    {
        button.setEnabled (c.enabled);
        button.setState (c.pressed ? juce::Button::buttonDown : juce::Button::buttonNormal);
        const auto r = recordPaint (button);
        const auto fills = opsOf (r, Kind::fill);
        ASSERT_FALSE (fills.empty());
        // The top byte of the ARGB value is the alpha: 0x7f252835 >> 24 gives 127, about half of
        // 255. One step of tolerance allows for rounding when the look scales the alpha.
        EXPECT_NEAR ((int) fills.front().colour.getAlpha(), (int) (c.fill >> 24), 1)
            << c.enabled << c.pressed;
        // Both alphas are forced to 255, so this compares red, green and blue alone and an alpha
        // off by one cannot fail it.
        EXPECT_EQ (fills.front().colour.withAlpha ((juce::uint8) 255),
                   juce::Colour (c.fill).withAlpha ((juce::uint8) 255))
            << fills.front().colour.toString();
        const auto glyphs = r.allGlyphs();
        ASSERT_FALSE (glyphs.empty());
        for (const auto& g : glyphs)
            EXPECT_NEAR ((int) g.colour.getAlpha(), (int) (c.text >> 24), 1);
    }
    button.setLookAndFeel (nullptr);
}

TEST (GenreLooks, ThePreviewShowsStopWhileOnAndIgnoresEnablement)
{
    ImageCacheHold images;
    genre::PreviewLAF look;
    juce::TextButton button;
    button.setClickingTogglesState (true);
    button.setLookAndFeel (&look);
    button.setSize (140, 36);

    struct Case
    {
        bool on, enabled;
        juce::uint32 image; // PlayV2 is drawn in the text grey, StopV2 in cyan
    };
    for (const auto& c :
         {Case{false, true, 0xffc9ccdb}, Case{true, true, 0xff59edfd}, Case{true, false, 0xff59edfd}})
    {
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        const auto r = recordPaint (button);
        EXPECT_FALSE (r.fills (juce::Colour (c.image)).empty()) << c.on;
        // The other state's image colour must be absent, so drawing both images at once fails too.
        EXPECT_TRUE (r.fills (juce::Colour (c.on ? 0xffc9ccdb : 0xff59edfd)).empty()) << c.on;
        EXPECT_FALSE (r.fills (juce::Colour (0xff252835)).empty());
        EXPECT_FALSE (r.glyphs (juce::Colour (0xffeeeeee)).empty()) << "PREVIEW, opaque";
    }
    button.setLookAndFeel (nullptr);
}

TEST (GenreLooks, RootAndScaleSquareTheirLowerCornersAndTurnTheChevronWhileOpen)
{
    ImageCacheHold images;
    genre::RootScaleLAF look;
    TestWindow window (400, 200);

    juce::TextButton scale ("Minor");
    scale.setClickingTogglesState (true);
    scale.setLookAndFeel (&look);
    window.show (scale, {10, 10, 200, 40});

    juce::ComboBox root;
    // Item ids start at 1 because a JUCE combo box uses id 0 for no selection.
    for (int i = 0; i < 12; ++i)
        root.addItem (juce::String (i), i + 1);
    root.setLookAndFeel (&look);
    window.show (root, {10, 60, 80, 40});

    const auto grey = juce::Colour (0xff9398b7), light = juce::Colour (0xffeeeeee);
    const auto check = [&] (juce::Component& c, bool open)
    {
        const auto r = recordPaint (c);
        // Open and closed are told apart by three signs that must change together: the square
        // corner and the light chevron appear, and the grey chevron goes.
        EXPECT_EQ (squareBottomLeft (r, juce::Colour (0xff252835), (float) c.getHeight()), open) << open;
        EXPECT_EQ (r.fills (light).empty(), !open) << "menudown";
        EXPECT_EQ (r.fills (grey).empty(), open) << "menu";
    };

    check (scale, false);
    scale.setToggleState (true, juce::dontSendNotification);
    check (scale, true);

    check (root, false);
    root.showPopup();
    // Lets the popup's pending messages run before its state is read and the box is painted.
    pumpFor (20);
    ASSERT_TRUE (root.isPopupActive());
    check (root, true);
    root.hidePopup();
    pumpFor (20);

    juce::Label label;
    EXPECT_EQ (look.getOptionsForComboBoxPopupMenu (root, label).getMaximumNumColumns(), 5);
    scale.setLookAndFeel (nullptr);
    root.setLookAndFeel (nullptr);
}
