#include <gtest/gtest.h>

#include "support/engine/ProcessorHarness.h"

using kestro::test::ProcessorHarness;

// The step position the emission leaves after each block is what the gate grids draw: it must agree
// with the transport's own idea of the step at the last sample of the block, in either direction.
TEST (EmittedStepPosition, FollowsTheTransportBlockByBlock)
{
    for (const auto motion : {ZLMotion::forward, ZLMotion::backwards})
    {
        ProcessorHarness harness;
        auto& riff = harness.manager().getRiff (0);
        riff.setMotion (motion);
        EXPECT_LT (riff.getEmittedStepPosition(), 0.0) << "nothing played yet";

        harness.playhead().setPlaying (true, false);
        double previous = -1.0;
        for (int block = 0; block < 30; ++block)
        {
            harness.run (1);
            const auto lastSample = static_cast<double> (harness.playhead().getPositionSamples() - 1);
            const double expected = riff.getPlayPositionInSteps (lastSample);
            EXPECT_NEAR (riff.getEmittedStepPosition(), expected, 0.01) << "block " << block;
            if (block > 0 && motion == ZLMotion::forward)
            {
                EXPECT_GT (riff.getEmittedStepPosition(), previous);
            }
            previous = riff.getEmittedStepPosition();
        }
    }
}

TEST (EmittedStepPosition, StaysWhereItWasWhileTheRiffIsSilent)
{
    ProcessorHarness harness;
    auto& riff = harness.manager().getRiff (2);
    harness.playhead().setPlaying (true, false);
    harness.run (4);
    riff.setRiffMute (true);
    harness.run (1);
    const double kept = riff.getEmittedStepPosition();
    harness.run (10);
    EXPECT_DOUBLE_EQ (riff.getEmittedStepPosition(), kept);
}
