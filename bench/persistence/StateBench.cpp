// Writing and reading the processor's state: the largest one (six riffs of 128 notes and 128 steps,
// 24 remix slots each holding six such riffs, 220 mappings) and the same riffs with empty remix
// slots. Each benchmark reports the blob's size in bytes.

#include "app/ZLWrapperType.h"
#include "app/platform/ZLPlatform.h"
#include "engine/ZLProcessor.h"
#include "midi/ZLMidiCommand.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
enum class RemixSlots
{
    empty,
    full
};

// Builds the fixture that both benchmarks measure. The order matters: remix slots are stored last,
// because each one is to hold the six riffs filled before it.
std::unique_ptr<ZLProcessor> makeProcessor (RemixSlots slots)
{
    ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);
    auto processor = std::make_unique<ZLProcessor>();
    auto& manager = processor->getManager();

    for (int r = 0; r < 6; ++r)
    {
        auto& riff = manager.getRiff (r);
        riff.clearNotesAndSilence();
        // The first argument runs from 0 to 127 * 25 = 3175, well inside uint16_t. The third stays
        // within 36 to 83 and is shifted by one per riff, so riff 0 begins at 36 and riff 1 at 37.
        for (int i = 0; i < 128; ++i)
            riff.addNote (static_cast<uint16_t> (i * 25), 25, static_cast<uint8_t> (36 + (i + r) % 48), 0,
                          static_cast<uint8_t> (i % 3 == 0));
        // Held until the end of this pass, as the steps are written directly and not through a
        // method of the riff.
        const ZLRiffLock::ScopedLockType sl (riff.getLock());
        // The periods 127, 8, 5 and 7 vary the steps: s = 10 gives {11, 3, true, false}, s = 35
        // sets both flags, and s = 127 wraps the first value back to 1.
        for (size_t s = 0; s < riff.steps.size(); ++s)
            riff.steps[s] = {static_cast<uint8_t> (1 + s % 127), static_cast<uint8_t> (1 + s % 8), s % 5 == 0,
                             s % 7 == 0};
    }

    // every one of the 220 commands is stored; the first 128 are bound to a controller
    auto& mapping = manager.getMidiManager().getMapping();
    for (uint8_t i = 0; i < 128; ++i)
        mapping.learnController (midiCommandTable[i].id, i);

    if (slots == RemixSlots::full)
        for (uint32_t slot = 0; slot < 24; ++slot)
            manager.getPerformanceManager().storeRemix (slot);

    return processor;
}

void writeState (benchmark::State& state, RemixSlots slots)
{
    auto processor = makeProcessor (slots);
    juce::MemoryBlock blob;
    // The processor is built before the loop, so only serialising is timed. The reset frees the
    // previous blob, which makes every pass start from an empty block.
    for (auto _ : state)
    {
        blob.reset();
        processor->getStateInformation (blob);
        benchmark::DoNotOptimize (blob.getData());
    }
    state.counters["bytes"] = (double) blob.getSize();
}

// The blob comes from the same processor that reads it back, so each pass restores the state it
// already has.
void readState (benchmark::State& state, RemixSlots slots)
{
    auto processor = makeProcessor (slots);
    juce::MemoryBlock blob;
    processor->getStateInformation (blob);

    for (auto _ : state)
        processor->setStateInformation (blob.getData(), (int) blob.getSize());

    state.counters["bytes"] = (double) blob.getSize();
    // setStateInformation returns nothing, so a refusal is detected by a popup left waiting after
    // the loop.
    if (processor->getManager().getPopupController().size() != 0)
        state.SkipWithError ("the state was refused");
}

void writeLargestState (benchmark::State& state)
{
    writeState (state, RemixSlots::full);
}
void readLargestState (benchmark::State& state)
{
    readState (state, RemixSlots::full);
}
void writeStateWithEmptyRemixSlots (benchmark::State& state)
{
    writeState (state, RemixSlots::empty);
}
void readStateWithEmptyRemixSlots (benchmark::State& state)
{
    readState (state, RemixSlots::empty);
}
} // namespace

BENCHMARK (writeLargestState)->Unit (benchmark::kMillisecond);
BENCHMARK (readLargestState)->Unit (benchmark::kMillisecond);
BENCHMARK (writeStateWithEmptyRemixSlots)->Unit (benchmark::kMillisecond);
BENCHMARK (readStateWithEmptyRemixSlots)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // This only picks an unused name; the folder itself is made by the next line.
    const juce::TemporaryFile home;
    home.getFile().createDirectory();
    // Must precede the run, since the processors are constructed inside the benchmarks.
    ZLPlatform::overrideFolders (home.getFile());

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    home.getFile().deleteRecursively();
    return 0;
}
