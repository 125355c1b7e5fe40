/*
 * Plays the host around one processor: it feeds MIDI and silence through processBlock and collects
 * what comes back. The constructor prepares the processor before any block runs, run splits a
 * timed script into blocks, and runBlock reuses the same midi and audio buffers for each call.
 */
#include "support/engine/ProcessorHarness.h"

#include "app/ZLWrapperType.h"

#include <algorithm>

namespace kestro::test
{
ProcessorHarness::ProcessorHarness()
    : audio (2, blockSize)
{
    // The stand-alone application sets this before it creates its processor.
    ZL::setPluginWrapperType (juce::AudioProcessor::wrapperType_Standalone);

    proc = std::make_unique<ZLProcessor>();
    proc->setPlayConfigDetails (0, 2, sampleRate, blockSize);
    proc->prepareToPlay (sampleRate, blockSize);
    proc->getPlayhead().setTempo (120.0);
    midi.ensureSize (8192);
}

ProcessorHarness::~ProcessorHarness()
{
    proc->releaseResources();
}

const juce::MidiBuffer& ProcessorHarness::runBlock (const juce::MidiBuffer& incoming)
{
    midi.clear();
    for (const auto event : incoming) // every event, as given, even outside the block
        midi.addEvent (event.data, event.numBytes, event.samplePosition);
    audio.clear();

    const juce::ScopedLock sl (proc->getCallbackLock());
    proc->processBlock (audio, midi);
    // The returned reference is the shared buffer that the next call clears, so read or copy it
    // first.
    return midi;
}

std::vector<TimedMidiEvent> ProcessorHarness::run (int numBlocks, const std::vector<TimedMidiEvent>& incoming)
{
    auto script = incoming;
    std::stable_sort (script.begin(), script.end(),
                      [] (const auto& a, const auto& b) { return a.sample < b.sample; });

    std::vector<TimedMidiEvent> emitted;
    auto next = script.begin();
    juce::MidiBuffer blockInput;

    for (int block = 0; block < numBlocks; ++block)
    {
        // At 512 samples a block, an event at sample 1000 goes into block 1 at position 488, and
        // output at that position is reported as 1000 again.
        const int64_t blockStart = (int64_t) block * blockSize;
        blockInput.clear();

        for (; next != script.end() && next->sample < blockStart + blockSize; ++next)
            if (next->sample >= blockStart)
                blockInput.addEvent (next->message, (int) (next->sample - blockStart));

        for (const auto metadata : runBlock (blockInput))
            emitted.push_back ({blockStart + metadata.samplePosition, metadata.getMessage()});
    }
    return emitted;
}
} // namespace kestro::test
