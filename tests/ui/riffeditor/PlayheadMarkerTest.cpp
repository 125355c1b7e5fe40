/*
 * Feeds the playhead marker made-up readings at made-up times and checks the position it shows,
 * the bar it paints and the areas it repaints; later tests take real positions from a running
 * processor and switch visibility on and off. update() turns a reading into a shown position,
 * which getMarkerX() gives in pixels. Position and speed carry over from one update to the next,
 * so the order of frames matters, and a stopped reading serves as the reset.
 */
#include "RiffViewFixture.h"

#include "ui/riffeditor/ZLRiffViewPosition.h"

#include <cmath>

using kestro::test::pumpUntil;
using kestro::test::recordPaint;
using kestro::test::RiffViewFixture;

namespace
{
using Reading = ZLRiffView::Position::Reading;

constexpr float pixelsPerStep = 10.0f;

// The range's end is inclusive: 0 to 31 covers 32 steps, so the position may run up to 32.0.
Reading playingAt (double steps, uint8_t start = 0, uint8_t end = 31, int count = 32)
{
    Reading r;
    r.playing = true;
    r.steps = steps;
    r.range = {start, end};
    r.stepCount = count;
    return r;
}

Reading hostSyncedAt (double steps, uint8_t start)
{
    auto r = playingAt (steps, start);
    r.hostSynced = true;
    return r;
}

/** A marker on its own, 1000 px wide, one step every 10 px. */
struct Marker : testing::Test
{
    kestro::test::ProcessorHarness harness;
    ZLRiffView::Position marker{harness.manager(), 0, [] { return pixelsPerStep; }};

    Marker() { marker.setBounds (0, 0, 1000, 200); }

    /** Frames at the given times (ms) with the given readings; returns the shown position after the last. */
    double frames (const std::vector<std::pair<double, Reading>>& list)
    {
        for (const auto& [time, reading] : list)
            marker.update (reading, time);
        return marker.getDisplayPosition();
    }
};
} // namespace

TEST_F (Marker, GlidesBetweenPublishedPositionsAndJumpsOnLargeMoves)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<double, Reading>> frames;
        // A negative value means the marker is still gliding and only its direction and distance
        // are checked.
        double shown;
    };
    // After a first reading of 3 at 1000 ms and 4 at 1100 ms the measured speed is 0.01 steps per ms; the
    // prediction runs over at most 50 ms (3.5) and is pulled 8 % towards the reading (3.54).
    const std::vector<Case> cases{
        {"the first reading is shown at once", {{1000, playingAt (3.0)}}, 3.0},
        {"a gap of 100 ms predicts over 50 ms", {{1000, playingAt (3.0)}, {1100, playingAt (4.0)}}, 3.54},
        {"the next frame goes on at the measured speed",
         {{1000, playingAt (3.0)}, {1100, playingAt (4.0)}, {1116, playingAt (4.0)}},
         3.54 + 0.16 + (4.0 - 3.70) * 0.08},
        {"a move over half the range jumps",
         {{1000, playingAt (3.0)}, {1100, playingAt (4.0)}, {1116, playingAt (20.0)}}, 20.0},
        {"a move under half the range glides",
         {{1000, playingAt (3.0)}, {1100, playingAt (4.0)}, {1116, playingAt (19.0)}}, -1.0},
        {"a loop restart jumps back instead of gliding",
         {{1000, playingAt (31.5)}, {1016, playingAt (0.2)}}, 0.2},
        {"half of a short range counts",
         {{1000, playingAt (4.6, 2, 5)}, {1016, playingAt (2.1, 2, 5)}}, 2.1},
        {"a jump keeps the speed it measured",
         {{1000, playingAt (3.0)}, {1100, playingAt (4.0)}, {1200, playingAt (20.0)}, {1216, playingAt (20.0)}},
         20.16 + (20.0 - 20.16) * 0.08},
        {"the position stops at the range's end",
         {{1000, playingAt (6.0, 0, 7)}, {1010, playingAt (7.9, 0, 7)}, {1060, playingAt (7.9, 0, 7)}}, 8.0},
        {"the position stops at the step count", {{1000, playingAt (30.0, 0, 40, 32)}, {1010, playingAt (31.9, 0, 40, 32)},
                                                   {1060, playingAt (31.9, 0, 40, 32)}}, 32.0},
        {"the position stays at the range's start", {{1000, playingAt (4.0, 4, 30)}, {1100, playingAt (3.5, 4, 30)}}, 4.0},
        {"with host sync the computed position is shown", {{1000, hostSyncedAt (9.25, 0)}}, 9.25},
        {"with host sync it never glides", {{1000, hostSyncedAt (9.0, 0)}, {1100, hostSyncedAt (10.0, 0)},
                                             {1116, hostSyncedAt (10.0, 0)}}, 10.0},
        {"with host sync not before the range's start", {{1000, hostSyncedAt (2.0, 4)}}, 4.0},
        {"after a stop the next reading is shown at once, without the old speed",
         {{1000, playingAt (3.0)}, {1100, playingAt (4.0)}, {1116, Reading{}}, {1200, playingAt (5.0)},
          {1216, playingAt (5.0)}}, 5.0},
    };

    // The limits must be applied after the pull. With range 0..7 the speed is 1.9 / 10 = 0.19, so
    // 50 ms from 7.9 predict 17.4, the pull makes that 16.64, and the cut gives 8.0; cutting first
    // would give 7.992. With range 0..40 and 32 steps the lower limit, 32, wins.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Dropping position and speed also lets the times start again at 1000.
        marker.update (Reading{}, 0.0); // forget the previous case
        const auto shown = frames (c.frames);
        const auto last = std::prev (c.frames.end())->second.steps;
        if (c.shown < 0.0)
        {
            EXPECT_GT (std::abs (shown - last), 1.0) << "still on its way";
            EXPECT_LT (shown, last);
        }
        else
        {
            EXPECT_NEAR (shown, c.shown, 1e-9);
            EXPECT_NEAR (marker.getMarkerX(), pixelsPerStep * c.shown, 1e-3);
        }
    }
}

TEST_F (Marker, IsHiddenWithoutAPositionAndDrawnAsOneBarOtherwise)
{
    marker.update (Reading{}, 1000.0);
    EXPECT_EQ (marker.getDisplayPosition(), -1.0);
    EXPECT_EQ (marker.getMarkerX(), -1.0f);
    EXPECT_TRUE (recordPaint (marker).fills (juce::Colour (0xFFEEEEEE)).empty());

    marker.update (playingAt (12.5), 1016.0);
    const auto bars = recordPaint (marker).fills (juce::Colour (0xFFEEEEEE));
    ASSERT_EQ (bars.size(), 1u);
    EXPECT_EQ (bars[0].bounds, juce::Rectangle<float> (125.0f, 0.0f, 2.0f, 200.0f)) << "at least 2 px wide";

    // No update() follows the resize, so painting has to work out the bar's width from the current
    // size.
    marker.setSize (2000, 200);
    EXPECT_EQ (recordPaint (marker).fills (juce::Colour (0xFFEEEEEE))[0].bounds.getWidth(), 4.0f) << "0.2 % of 2000";
}

namespace
{
/** Stands in for the component's image cache to log the areas that each repaint asks for. */
struct RepaintLog : juce::CachedComponentImage
{
    std::vector<juce::Rectangle<int>>& areas;
    explicit RepaintLog (std::vector<juce::Rectangle<int>>& log) : areas (log) {}

    void paint (juce::Graphics&) override {}
    // The impossible rectangle marks a request for the whole component, so it cannot pass for a
    // strip.
    bool invalidateAll() override
    {
        areas.push_back ({-1, -1, -1, -1});
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        // Returning false makes JUCE stop here instead of passing the repaint on.
        return false;
    }
    void releaseResources() override {}
};
} // namespace

TEST_F (Marker, RepaintsOnlyTheStripItLeftAndEntered)
{
    std::vector<juce::Rectangle<int>> areas;
    // JUCE ignores repaints of an invisible component, which would leave the log empty.
    marker.setVisible (true);
    // The component takes ownership of the log object.
    marker.setCachedComponentImage (new RepaintLog (areas));

    marker.setMarkerX (100.0f);
    areas.clear();
    marker.setMarkerX (120.0f);
    EXPECT_EQ (areas, (std::vector<juce::Rectangle<int>>{{94, 0, 34, 200}})) << "from 100 - (2 + 4) to 120 + (2 + 4) + 2";

    areas.clear();
    marker.setMarkerX (120.05f);
    EXPECT_TRUE (areas.empty()) << "moves under 0.1 px repaint nothing";
    // The kept x stays at 120.0, so slow movement adds up against the last drawn place until it is
    // large enough to repaint.
    EXPECT_EQ (marker.getMarkerX(), 120.0f);

    // The strip starts at 120 - 6 = 114; its right side, 997 + 8 = 1005, is cut to 1000, which
    // leaves 886.
    marker.setMarkerX (997.0f);
    EXPECT_EQ (areas, (std::vector<juce::Rectangle<int>>{{114, 0, 886, 200}})) << "not past the right edge";

    areas.clear();
    marker.setMarkerX (-1.0f);
    EXPECT_EQ (areas, (std::vector<juce::Rectangle<int>>{{0, 0, 1000, 200}})) << "hiding clears where it was";
    // Deletes the log while the vector it refers to still exists; the marker belongs to the
    // fixture and outlives this function's locals.
    marker.setCachedComponentImage (nullptr);
}

//==============================================================================
// The marker on the piano roll, reading the published play position of the riffs.
class PlayheadOnView : public RiffViewFixture
{
};

TEST_F (PlayheadOnView, FollowsThePublishedPositionOfTheFirstRunningRiffAndHidesWhenStopped)
{
    auto& marker = view->getPlayheadMarker();
    EXPECT_EQ (marker.getBounds(), juce::Rectangle<int> (98, 0, width - 98, height)) << "the step area";

    harness.playhead().setPlaying (false, false);
    harness.run (4);
    EXPECT_FALSE (marker.read().playing);
    marker.update();
    EXPECT_EQ (marker.getMarkerX(), -1.0f) << "stopped: not drawn";

    for (int r = 0; r < ZLManager::numRiffs; ++r)
        riff (r).setEnabled (r != 0);
    harness.playhead().setPlaying (true, false);
    harness.run (20);

    const auto reading = marker.read();
    ASSERT_TRUE (reading.playing);
    // No block runs between read() and this line, so the two positions can be compared exactly.
    EXPECT_EQ (reading.steps, riff (1).getEmittedStepPosition()) << "riff 1 is off: riff 2 leads";
    EXPECT_GT (reading.steps, 0.0);
    marker.update();
    // The stopped update above left nothing to glide from, so the first playing reading is shown
    // where it is.
    EXPECT_NEAR (marker.getMarkerX(), marker.getPixelsPerStep() * reading.steps, 1e-3);
    EXPECT_NEAR (marker.getPixelsPerStep(), 100.0f, 1e-3f);

    harness.playhead().setPlaying (false, false);
    harness.run (1);
    marker.update();
    EXPECT_EQ (marker.getMarkerX(), -1.0f);
}

// The riff editor is hidden, not destroyed, when it closes: its marker must stop following the display
// then, and start again when it opens.
TEST (PlayheadMarkerDrive, FollowsTheDisplayOnlyWhileEveryComponentAboveItIsVisible)
{
    kestro::test::ProcessorHarness harness;
    juce::Component window, editor;
    // Declared after its parents, so it is destroyed before them.
    ZLRiffView::Position marker{harness.manager(), 0, [] { return pixelsPerStep; }};
    window.setBounds (0, 0, 400, 300);
    editor.setBounds (0, 0, 400, 300);
    editor.addAndMakeVisible (marker);
    window.addChildComponent (editor);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    EXPECT_FALSE (marker.isFollowing()) << "the editor starts closed";

    // JUCE calls visibilityChanged only on the component whose own flag changes, so the marker has
    // to notice a change in its parent by other means.
    editor.setVisible (true);
    EXPECT_TRUE (marker.isFollowing());
    editor.setVisible (false);
    EXPECT_FALSE (marker.isFollowing()) << "closed again";
    editor.setVisible (true);
    marker.setVisible (false);
    EXPECT_FALSE (marker.isFollowing()) << "the marker itself hidden";
    marker.setVisible (true);
    EXPECT_TRUE (marker.isFollowing());
    window.removeFromDesktop();
}
