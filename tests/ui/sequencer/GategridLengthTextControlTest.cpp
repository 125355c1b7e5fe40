/*
 * Tests a control that edits a range of blocks as two numbers, by direct calls, dragging, wheel
 * and double click. The range keeps 0 <= start < end <= block count, so it covers at least one
 * block. The fixture logs the change callback as text, which lets the tests tell user changes,
 * which are reported, from programmatic ones, which stay silent.
 */
#include "SequencerTestSupport.h"
#include "support/MouseDriver.h"
#include "ui/sequencer/GategridLengthTextControl.h"

#include <gtest/gtest.h>

using namespace kestro::test;

namespace
{
struct GategridLengthTextControlTest : ::testing::Test
{
    GategridLengthTextControl control;
    juce::StringArray reports;

    GategridLengthTextControlTest()
    {
        control.setSize (100, 40); // text row 4..36, numbers 34 wide, steps of 7.2 pixels
        // Keeps the reports in order as "start..end", so a test can check how many came as well as
        // their content.
        control.onRangeChanged = [this] (int s, int e) { reports.add (juce::String (s) + ".." + juce::String (e)); };
    }

    juce::String range() const { return juce::String (control.startBlock) + ".." + juce::String (control.endBlock); }

    // With numbers 34 pixels wide at both ends, x = 15 hits the first, x = 85 the last and x = 50
    // the "<>" between them.
    const juce::Point<float> left{15.0f, 20.0f};
    const juce::Point<float> middle{50.0f, 20.0f};
    const juce::Point<float> right{85.0f, 20.0f};
};
} // namespace

TEST_F (GategridLengthTextControlTest, TheRangeIsClampedIntoTheBlockCount)
{
    struct Case
    {
        int start, end;
        const char* range;
    };
    // The end is settled first and the start must stay below it. For 10, 8 the start drops to 7;
    // for 3, 2 it drops to 1; for -2, 0 the start becomes 0 and the end rises to 1.
    for (const auto& c : {Case{7, 8, "7..8"}, Case{10, 8, "7..8"}, Case{3, 2, "1..2"}, Case{-2, 0, "0..1"},
                          Case{2, 20, "2..8"}, Case{0, 8, "0..8"}})
    {
        control.setRange (c.start, c.end, false);
        EXPECT_EQ (range(), c.range) << c.start << ", " << c.end;
    }
    EXPECT_TRUE (reports.isEmpty()) << "no report without notify";

    // The range was 0..8, so a smaller block count has to pull the end in.
    control.setBlockCount (4);
    EXPECT_EQ (range(), "0..4");
    // A count of zero becomes one, because the range could not hold a block otherwise.
    control.setBlockCount (0);
    EXPECT_EQ (control.blockCount, 1);
    EXPECT_EQ (range(), "0..1");
    EXPECT_TRUE (reports.isEmpty()) << "a new block count is no user change";
}

TEST_F (GategridLengthTextControlTest, DraggingANumberUpRaisesItFromWhereThePressBegan)
{
    TestWindow window (300, 200);
    window.show (control, {10, 10, 100, 40});
    MouseDriver mouse (window);

    // Ten steps up on the first number: "8 <> 8".
    mouse.down (control, left);
    // 72 pixels at 7.2 per step would raise the start from 0 to 10, but it stops at 7, one below
    // the end.
    mouse.drag (control, left.translated (0, -72.0f));
    mouse.up (control, left.translated (0, -72.0f));
    EXPECT_EQ (range(), "7..8");
    EXPECT_EQ (reports.joinIntoString ("|"), "7..8");

    // The last number dragged down below the first pushes the first down too.
    control.setRange (3, 8, false);
    reports.clear();
    mouse.down (control, right);
    // Six steps down take the end from 8 to 2. The start was 3 and has to give way to 1.
    mouse.drag (control, right.translated (0, 6 * 7.2f));
    mouse.up (control, right.translated (0, 6 * 7.2f));
    EXPECT_EQ (range(), "1..2");

    // The "<>" between them is no handle.
    reports.clear();
    mouse.down (control, middle);
    mouse.drag (control, middle.translated (0, -30.0f));
    mouse.up (control, middle.translated (0, -30.0f));
    // The wheel, too, must find no number here.
    mouse.wheel (control, middle, 0.5f);
    EXPECT_TRUE (reports.isEmpty());
}

TEST_F (GategridLengthTextControlTest, TheWheelStepsANumberAndADoubleClickRestoresTheFullRange)
{
    TestWindow window (300, 200);
    window.show (control, {10, 10, 100, 40});
    MouseDriver mouse (window);

    // Wheel up raises the start from 0 to 1, then wheel down lowers the end from 8 to 7. One wheel
    // event moves a number by one step and sends one report.
    mouse.wheel (control, left, 0.5f);
    mouse.wheel (control, right, -0.5f);
    EXPECT_EQ (range(), "1..7");
    EXPECT_EQ (reports.joinIntoString ("|"), "1..8|1..7");

    control.mouseDoubleClick (eventAt (control, middle, 2));
    EXPECT_EQ (range(), "0..8");
    reports.clear();
    // The range is already 0..8, so restoring it must stay silent.
    control.mouseDoubleClick (eventAt (control, middle, 2));
    EXPECT_TRUE (reports.isEmpty()) << "the full range again is no change";
}
