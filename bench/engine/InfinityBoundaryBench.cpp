// The loop-boundary spike: the blocks in which six linked riffs end their loop and regenerate, with
// the lanes' infinity on, locked gate blocks to keep, and the gategrid infinity at rate 4 on top.
// Goal: the worst boundary block under 10 % of the period.
#include "AudioThreadRun.h"

#include <benchmark/benchmark.h>

using namespace kestro::bench;

namespace
{
void loopBoundaryBlock (benchmark::State& state)
{
    auto processor = makeProcessor();
    loadWorstCase (*processor);

    auto& manager = processor->getManager();
    manager.setAllMode (true, false); // six selected and linked riffs
    manager.forEachRiff (
        [] (ZLSequencer& riff)
        {
            // Four 1/64 steps at 200 BPM: a loop end every six or seven blocks.
            riff.setStepRange ({0, 3});
            riff.setVolumeInfinityActive (true);
            riff.setPitchInfinityActive (true);
            riff.setBendInfinityActive (true);
            riff.setGategridBlockLocked (5, riff.riffIndex % 2 == 0);
        });
    manager.setRiffInfinityState (ZLInfinityMode::infinity, 1, true);
    manager.setGategridInfinityRate (4);
    manager.setGategridInfinityState (ZLInfinityMode::infinity, 1, true);
    processor->getPlayhead().setPlaying (true, false);

    BlockHooks hooks;
    hooks.mark = [] (ZLProcessor& p) { return p.getLastBoundaries().cycleEnded; };

    for (auto _ : state)
    {
        const auto times = runOnAudioThread (*processor, blocksToRun(), Pace::backToBack, hooks);
        state.SetIterationTime (times.mean (true));
        reportFractions (state, times, true);
        reportFractions (state, times, false, "all_");
    }
}
} // namespace

BENCHMARK (loopBoundaryBlock)->UseManualTime()->Iterations (1);
