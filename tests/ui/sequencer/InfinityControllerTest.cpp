/*
 * Checks ZLInfinityController from the outside: its texts, its listener calls and its reaction to
 * mouse, wheel and painting. The fixture puts a 100 by 50 control inside a parent that counts
 * wheel events and attaches a log, so a test drives the control and compares the joined log with
 * one expected string. Tests with mouse input first show the parent in a window, while the
 * stepping and painting tests call the control directly. Count dragging and wheel steps work only
 * after enableCounterDrag.
 */
#include "SequencerTestSupport.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/sequencer/ZLInfinityController.h"

#include <gtest/gtest.h>

using namespace kestro::test;

namespace
{
// Writes what the control tells its listeners, in order.
struct Log : ZLInfinityController::Listener
{
    juce::StringArray calls;
    void infinityGestureStarted (ZLInfinityController*) override { calls.add ("started"); }
    void infinityStateChanged (ZLInfinityController*, ZLInfinityMode, int count, bool active) override
    {
        // The mode is left out, so a log comparison covers only the count and the active flag:
        // count 5 while inactive becomes "changed 5 off".
        calls.add ("changed " + juce::String (count) + (active ? " on" : " off"));
    }
    void infinityGestureEnded (ZLInfinityController*) override { calls.add ("ended"); }
};

// A parent that counts the wheel events handed up to it.
struct WheelParent : juce::Component
{
    int wheels = 0;
    // The base class would pass the event on to the next parent; this override stops it here and
    // only counts it.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
};

struct InfinityControllerTest : ::testing::Test
{
    ImageCacheHold images;
    WheelParent parent;
    ZLInfinityController control;
    Log log;

    InfinityControllerTest()
    {
        parent.setSize (200, 100);
        parent.addAndMakeVisible (control);
        control.setBounds (0, 0, 100, 50); // layout 0: icon above, count from y 25
        control.addListener (&log);
    }
    // The log is declared after the control and so is destroyed first; without this the control
    // would be left with a pointer to a dead listener.
    ~InfinityControllerTest() override { control.removeListener (&log); }

    // Both points are in the control's own coordinates: y 37 lies in the lower half with the
    // count, y 12 in the upper half with the icon.
    const juce::Point<float> countPlace{50.0f, 37.0f};
    const juce::Point<float> iconPlace{50.0f, 12.0f};
};
} // namespace

TEST_F (InfinityControllerTest, CountStepsWalkThroughFractionsAndStopAtTheEnds)
{
    struct Case
    {
        bool fractions;
        int count;
        uint8_t rate;
        int direction;
        const char* text;
        bool changed;
    };
    // With fractions the steps run 1/4, 1/2, 1, 2 and on up to 16, where the rate is the divisor;
    // without them the lowest step is 1. A step past either end returns false and leaves the text
    // alone.
    const Case cases[] = {
        {true, 1, 1, -1, "1/2", true}, {true, 1, 2, -1, "1/4", true}, {true, 1, 4, -1, "1/4", false},
        {true, 1, 4, +1, "1/2", true}, {true, 1, 2, +1, "1", true},   {true, 1, 1, +1, "2", true},
        {true, 16, 1, +1, "16", false}, {false, 1, 1, -1, "1", false}, {false, 5, 1, -1, "4", true},
        {true, 3, 1, -1, "2", true},
    };
    for (const auto& c : cases)
    {
        // All rows share one control, so each sets its three inputs again rather than starting
        // where the last step ended.
        control.setAllowFractions (c.fractions);
        control.setLoopCount (c.count);
        control.setRate (c.rate);
        EXPECT_EQ (control.stepCount (c.direction), c.changed) << c.count << "/" << int (c.rate) << " " << c.direction;
        EXPECT_EQ (control.getCountText(), c.text) << c.count << "/" << int (c.rate) << " " << c.direction;
    }
}

TEST_F (InfinityControllerTest, WhileActiveItShowsTheLoopsStillToRun)
{
    control.setLoopCount (4);
    control.setActive (true);
    // The remaining number is the count less the progress, but never below 1: progress 1 of 4
    // gives 3, and progress 7 of 4 still gives 1.
    for (const auto& [progress, text] : std::vector<std::pair<int, const char*>>{{0, "4"}, {1, "3"}, {3, "1"}, {7, "1"}})
    {
        control.setProgress (progress);
        EXPECT_EQ (control.getCountText(), "4");
        EXPECT_EQ (control.getRemainingText(), juce::String (text)) << progress;
    }

    // The smaller number is painted only while active.
    const auto countColour = juce::Colour (0xFFC9CCDBu);
    // Progress is still 7 here, so the remaining text is the single digit 1, which accounts for
    // the one extra glyph.
    const auto active = recordPaint (control).glyphs (countColour).size();
    control.setActive (false);
    const auto inactive = recordPaint (control).glyphs (countColour).size();
    EXPECT_EQ (active, inactive + 1);
}

TEST_F (InfinityControllerTest, DraggingTheCountStepsOncePerStepDistance)
{
    TestWindow window (300, 200);
    window.show (parent, {0, 0, 200, 100});
    MouseDriver mouse (window);
    control.enableCounterDrag();
    control.setLoopCount (4);

    // The step distance of a 50 pixel high control is 6 pixels; a slow drag adds up.
    mouse.down (control, countPlace);
    // Steps follow the distance from the press: 3 pixels up is half a step and changes nothing, 6
    // pixels is the first whole one.
    mouse.drag (control, countPlace.translated (0, -3));
    EXPECT_EQ (control.loopCount, 4);
    mouse.drag (control, countPlace.translated (0, -6));
    EXPECT_EQ (control.loopCount, 5);
    // This move covers two more steps at once, and the log must show both, 6 and then 7, not just
    // the final count.
    mouse.drag (control, countPlace.translated (0, -18));
    EXPECT_EQ (control.loopCount, 7);
    mouse.up (control, countPlace.translated (0, -18));
    EXPECT_EQ (log.calls.joinIntoString ("|"), "started|changed 5 off|changed 6 off|changed 7 off|ended");

    // At the top a further drag says nothing.
    control.setLoopCount (16);
    log.calls.clear();
    // Twelve pixels would be two steps up, but 16 is the highest count, so only the gesture's
    // start and end are reported.
    mouse.down (control, countPlace);
    mouse.drag (control, countPlace.translated (0, -12));
    mouse.up (control, countPlace.translated (0, -12));
    EXPECT_EQ (control.loopCount, 16);
    EXPECT_EQ (log.calls.joinIntoString ("|"), "started|ended");
}

TEST_F (InfinityControllerTest, AClickOnTheIconSwitchesTheSettingBracketedByTheGesture)
{
    TestWindow window (300, 200);
    window.show (parent, {0, 0, 200, 100});
    MouseDriver mouse (window);

    // No count is set in this test, so the 4 in the log is the one the control starts with.
    mouse.click (control, iconPlace);
    EXPECT_TRUE (control.active);
    EXPECT_EQ (log.calls.joinIntoString ("|"), "started|changed 4 on|ended");

    // Released elsewhere: no change, but the gesture still ends.
    log.calls.clear();
    mouse.down (control, iconPlace);
    mouse.up (control, countPlace);
    EXPECT_TRUE (control.active);
    EXPECT_EQ (log.calls.joinIntoString ("|"), "started|ended");
}

TEST_F (InfinityControllerTest, TheWheelStepsADraggableCountAndElseScrollsTheParent)
{
    TestWindow window (300, 200);
    window.show (parent, {0, 0, 200, 100});
    MouseDriver mouse (window);
    control.setLoopCount (4);

    mouse.wheel (control, countPlace, 0.5f);
    EXPECT_EQ (control.loopCount, 4);
    EXPECT_EQ (parent.wheels, 1) << "without counter drag the wheel goes up";
    mouse.down (control, countPlace);
    mouse.drag (control, countPlace.translated (0, -12));
    mouse.up (control, countPlace.translated (0, -12));
    EXPECT_EQ (control.loopCount, 4) << "without counter drag the count ignores drags";

    control.enableCounterDrag();
    log.calls.clear();
    // A single negative wheel move takes one step down and gets its own start and end, though no
    // button is held. The control now uses the event itself, so the parent's tally stays at 1.
    mouse.wheel (control, countPlace, -0.5f);
    EXPECT_EQ (control.loopCount, 3);
    EXPECT_EQ (log.calls.joinIntoString ("|"), "started|changed 3 off|ended");
    EXPECT_EQ (parent.wheels, 1);
}

TEST_F (InfinityControllerTest, ArrowsStepTheCountAndPartsSetTheTooltip)
{
    TestWindow window (300, 200);
    window.show (parent, {0, 0, 200, 100});
    MouseDriver mouse (window);
    control.setLoopCount (4);
    control.setTooltip ("default");

    // Arrows are 0.18 of the width wide (capped at 0.28 of the height: 14 pixels).
    mouse.click (control, {5.0f, 25.0f});
    EXPECT_EQ (control.loopCount, 3);
    mouse.click (control, {95.0f, 25.0f});
    mouse.click (control, {95.0f, 25.0f});
    EXPECT_EQ (control.loopCount, 5);

    mouse.move (control, {95.0f, 25.0f});
    EXPECT_EQ (control.getTooltip(), "Increase the infinity loop count.");
    mouse.move (control, iconPlace);
    EXPECT_EQ (control.getTooltip(), "Toggle the current infinity mode on or off.");
    mouse.move (control, countPlace);
    EXPECT_EQ (control.getTooltip(), "default") << "the count is no part until it is draggable";

    control.hideArrows();
    mouse.click (control, {5.0f, 25.0f});
    EXPECT_EQ (control.loopCount, 5);
}

TEST_F (InfinityControllerTest, TheIconIsLitWhileActiveAndMissingForUnknownModes)
{
    const juce::Colour lit (0xFF94CDFAu);
    control.setActive (true);
    EXPECT_FALSE (recordPaint (control).fills (lit).empty());
    control.setActive (false);
    EXPECT_TRUE (recordPaint (control).fills (lit).empty());

    // The arrows are hidden first because their shapes would also be recorded; mode 3 has no icon,
    // which leaves nothing but glyphs.
    control.hideArrows();
    control.setMode (static_cast<ZLInfinityMode> (3));
    const auto recording = recordPaint (control);
    for (const auto& op : recording.ops)
        EXPECT_EQ (op.kind, PaintRecording::Op::Kind::glyph) << "only the count is drawn";
}
