#include "SequencerTestSupport.h"
#include "support/MessagePump.h"
#include "support/PaintRecorder.h"

#include <gtest/gtest.h>

using namespace kestro::test;

// Pictures of the panel and its rows, written when KESTRO_SHOTS_DIR names a folder.
class SequencerShots : public ::testing::Test
{
protected:
    ImageCacheHold images;
    ProcessorHarness harness;
};

TEST_F (SequencerShots, PanelAtDesignSize)
{
    if (shotsFolder() == juce::File())
        GTEST_SKIP() << "only a picture to look at: KESTRO_SHOTS_DIR is not set";

    PanelHost host (harness.manager());
    saveShot (host, "panel-1024");

    auto& view = *host.panel->gategridViews[2];
    saveShot (view, "gategrid-riff3");
    saveShot (*host.panel->riffControllers[0], "riffcontroller-riff1");
    saveShot (*host.panel->gridControllers[0], "gridcontroller-riff1");
}

// While the riffs play, locking a gate block changes the picture of that block and of nothing else.
TEST_F (SequencerShots, PlayingAndLocked)
{
    auto& m = harness.manager();
    m.getRiff (1).setStepRange ({8, 23});
    harness.playhead().setPlaying (true, true);
    harness.run (40);
    PanelHost host (m, 1280, 960);
    for (auto* v : host.panel->gategridViews)
        v->updatePlaybackPosition();
    pumpFor (20);

    auto& view = *host.panel->gategridViews[1];
    const auto before = view.createComponentSnapshot (view.getLocalBounds());
    m.getRiff (1).setGategridBlockLocked (3, true);
    pumpFor (20);
    const auto after = view.createComponentSnapshot (view.getLocalBounds());

    // The lock's corner is smoothed one pixel into the gap before the block.
    const auto block = view.getBlockBounds (3);
    const auto changed = changedArea (before, after);
    EXPECT_FALSE (changed.isEmpty()) << "the lock shows";
    EXPECT_TRUE (block.expanded (1).contains (changed))
        << changed.toString() << " outside block 3 at " << block.toString();
    EXPECT_LT (changed.getTopLeft().getDistanceFrom (block.getTopLeft()), 3) << "in the block's corner";
    saveShot (host, "panel-1280-playing");
}
