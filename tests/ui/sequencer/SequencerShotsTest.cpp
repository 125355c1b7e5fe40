#include "SequencerTestSupport.h"
#include "support/PaintRecorder.h"

#include <gtest/gtest.h>

using namespace kestro::test;

// Pictures of the panel and its rows for looking at by eye: written only when KESTRO_SHOTS_DIR is set.
class SequencerShots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("KESTRO_SHOTS_DIR", {}).isEmpty())
            GTEST_SKIP() << "KESTRO_SHOTS_DIR is not set";
    }

    ImageCacheHold images;
    ProcessorHarness harness;
};

TEST_F (SequencerShots, PanelAtDesignSize)
{
    PanelHost host (harness.manager());
    saveShot (host, "panel-1024");

    auto& view = *host.panel->gategridViews[2];
    saveShot (view, "gategrid-riff3");
    saveShot (*host.panel->riffControllers[0], "riffcontroller-riff1");
    saveShot (*host.panel->gridControllers[0], "gridcontroller-riff1");
}

TEST_F (SequencerShots, PlayingAndLocked)
{
    auto& m = harness.manager();
    m.getRiff (1).setGategridBlockLocked (3, true);
    m.getRiff (1).setStepRange ({8, 23});
    harness.playhead().setPlaying (true, true);
    harness.run (40);
    PanelHost host (m, 1280, 960);
    for (auto* v : host.panel->gategridViews)
        v->updatePlaybackPosition();
    saveShot (host, "panel-1280-playing");
}
